/*
 * Holds the pose of a skeleton and plays animations onto it. Update moves each track's current
 * entry on, raises its events and hands over to the next in the queue; Apply then samples the
 * current entries into local poses, and UpdateWorldTransform must follow before world transforms
 * are read. Apply writes only what has keys, so a bone or slot that is no longer animated keeps
 * its last pose until SetToSetupPose. Listeners run in the middle of an update and may change the
 * tracks, so state is looked up again after each call to them.
 */
#include "engine/animation/skeleton/skeleton.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/math/math.h"

namespace tavrine {
namespace {

/// A frame that skips this many passes of a looping animation fires the events of the last ones only.
constexpr int kMostPassesAStep = 100;

float Mix(float from, float to, float share) { return from + (to - from) * share; }
Vector2 Mix(const Vector2& from, const Vector2& to, float share) { return from + (to - from) * share; }
Color Mix(const Color& from, const Color& to, float share) {
  return Color(from.ToVector() + (to.ToVector() - from.ToVector()) * share);
}

/// The keys' value at `time`, straight between keys and held beyond the first and the last.
template <class V>
V Sample(const std::vector<SkeletonModel::Key<V>>& keys, float time) {
  // Finds the first key later than `time`; the list must not be empty. Of two keys at the same
  // time the second wins there, which makes a jump: with keys at 0, 1, 1 and 2, time 1 starts from
  // the second key at 1.
  const auto after = std::ranges::upper_bound(keys, time, {}, &SkeletonModel::Key<V>::time);
  if (after == keys.begin()) return keys.front().value;
  if (after == keys.end()) return keys.back().value;
  const auto& before = *(after - 1);
  const float span = after->time - before.time;
  // With keys at 1 and 3, time 1.5 gives a share of 0.25.
  return Mix(before.value, after->value, span > 0 ? (time - before.time) / span : 1);
}

}  // namespace

// Bones and slots take the model's order and count, since indices from the model are used on both.
Skeleton::Skeleton(std::shared_ptr<const SkeletonModel> model) : model_(std::move(model)) {
  bones.resize(model_->bones.size());
  slots.resize(model_->slots.size());
  SetToSetupPose();
  UpdateWorldTransform();
}

// Changes local poses only; world transforms stay as they were until UpdateWorldTransform.
void Skeleton::SetToSetupPose() {
  for (size_t i = 0; i < bones.size(); ++i) {
    const SkeletonModel::Bone& setup = model_->bones[i];
    Bone& bone = bones[i];
    bone.position = setup.position;
    bone.angle = setup.angle;
    bone.scale = setup.scale;
  }
  for (size_t i = 0; i < slots.size(); ++i) slots[i] = {model_->slots[i].color, model_->slots[i].attachmentIndex};
}

void Skeleton::UpdateWorldTransform() {
  for (size_t i = 0; i < bones.size(); ++i) {
    Bone& bone = bones[i];
    const float radians = glm::radians(bone.angle);
    // The axes are the columns of rotation times scale. An angle of 90 with scale (2, 1) gives
    // axisX (0, 2) and axisY (-1, 0).
    const Vector2 axisX = Vector2(std::cos(radians), std::sin(radians)) * bone.scale.x;
    const Vector2 axisY = Vector2(-std::sin(radians), std::cos(radians)) * bone.scale.y;
    const Vector2& position = bone.position;
    const int parentIndex = model_->bones[i].parentIndex;
    if (parentIndex < 0) {
      bone.worldX = axisX;
      bone.worldY = axisY;
      bone.worldPosition = position;
      continue;
    }
    // The model puts parents before their children, so the parent's world transform is already
    // that of this pass.
    const Bone& parent = bones[parentIndex];
    bone.worldX = parent.worldX * axisX.x + parent.worldY * axisX.y;
    bone.worldY = parent.worldX * axisY.x + parent.worldY * axisY.y;
    // Only the parent's transform moves the origin; the bone's own angle and scale affect what is
    // attached to it.
    bone.worldPosition = parent.ToWorld(position);
  }
}

// With a duration of 2, time 5 gives 1 when looped and 2 otherwise. An entry still waiting gives
// 0.
float TrackEntry::GetAnimationTime() const {
  const float duration = animation->duration;
  if (time <= 0 || duration <= 0) return 0;
  return loop ? std::fmod(time, duration) : std::min(time, duration);
}

// Checks its arguments before it changes anything, and does not put the entry on the track. It may
// grow `tracks_`, so a reference to a track must be taken after this call.
std::shared_ptr<TrackEntry> AnimationState::Make(int track, const std::string& animationName, bool loop) {
  if (track < 0) throw Error("[AnimationState] track {0}: it cannot be below 0", track);
  const SkeletonModel::Animation* animation = model_->FindAnimation(animationName);
  if (!animation) throw Error("[AnimationState] there is no animation \"{0}\"", animationName);
  if (static_cast<size_t>(track) >= tracks_.size()) tracks_.resize(track + 1);
  auto entry = std::make_shared<TrackEntry>();
  entry->model_ = model_;
  entry->animation = animation;
  entry->track = track;
  entry->loop = loop;
  return entry;
}

std::shared_ptr<TrackEntry> AnimationState::Play(int track, const std::string& animationName, bool loop) {
  // Made before the track is stopped, so an unknown name throws while the old animation still
  // plays. Started is raised by the next Update, not here.
  auto entry = Make(track, animationName, loop);
  Stop(track);
  tracks_[track].current = entry;
  return entry;
}

std::shared_ptr<TrackEntry> AnimationState::Queue(int track, const std::string& animationName, bool loop, float delay) {
  auto entry = Make(track, animationName, loop);
  Track& queue = tracks_[track];
  const std::shared_ptr<TrackEntry>& last = queue.queued.empty() ? queue.current : queue.queued.back();
  if (!last) {
    // With nothing to follow, the wait is counted in the entry's own time, which climbs from below
    // 0.
    entry->time = -std::max(delay, 0.f);
    queue.current = entry;
    return entry;
  }
  // A delay of 0 or below counts from the end of the one before: duration 2 and delay -0.5 give
  // 1.5 after its start. `last` may refer into the queue, so it is read before push_back can move
  // the elements.
  entry->delay = delay > 0 ? delay : std::max(last->animation->duration + delay, 0.f);
  queue.queued.push_back(entry);
  return entry;
}

void AnimationState::Stop(int track) {
  if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return;
  Track& queue = tracks_[track];
  // Queued entries are dropped without Ended, as they never started.
  queue.queued.clear();
  // The track is emptied before listeners hear of it, so what they play on it from Ended is not
  // cleared here.
  if (const std::shared_ptr<TrackEntry> ended = std::exchange(queue.current, nullptr)) {
    if (ended->started_) Raise(Ended, ended);
  }
}

void AnimationState::StopAll() {
  // The size is read on each turn because an Ended listener may add tracks.
  for (size_t i = 0; i < tracks_.size(); ++i) Stop(static_cast<int>(i));
}

std::shared_ptr<TrackEntry> AnimationState::GetPlaying(int track) const {
  if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return nullptr;
  return tracks_[track].current;
}

void AnimationState::Raise(const TrackEntryDelegate& listeners, const std::shared_ptr<TrackEntry>& entry) {
  // Calls a copy, so a listener may replace or clear the delegate while it runs.
  if (const TrackEntryDelegate held = listeners) Guarded([&] { held(entry); });
}

void AnimationState::Update(float deltaTime) {
  // Listeners may set, add and clear animations, so each step looks again at what the track holds.
  for (size_t i = 0; i < tracks_.size(); ++i) UpdateTrack(static_cast<int>(i), deltaTime * speed);
}

void AnimationState::UpdateTrack(int track, float deltaTime) {
  // An owning copy keeps the entry alive when a listener takes it off the track.
  const std::shared_ptr<TrackEntry> entry = tracks_[track].current;
  if (!entry) return;
  const auto isCurrent = [&] { return tracks_[track].current == entry; };
  // An entry whose wait runs out during a step starts on the next Update: from -0.1, a step of 0.3
  // leads to 0.2 without Started. No event key is lost, as `eventsUpTo_` is still -1 then.
  if (!entry->started_ && entry->time >= 0) {
    entry->started_ = true;
    Raise(Started, entry);
    if (!isCurrent()) return;
  }
  const float before = entry->time, after = before + deltaTime * entry->speed;
  entry->time = after;
  if (!entry->started_) return;

  FireEvents(track, entry);
  if (!isCurrent()) return;
  const float duration = entry->animation->duration;
  // A loop completes when the step enters a later pass: with duration 2, going from 1.9 to 2.1
  // moves from pass 0 to pass 1. A step over several passes still raises Completed once. Without a
  // loop, or with no duration, `completed_` lets it happen once per entry.
  const bool completed = entry->loop && duration > 0
                             ? std::floor(std::max(before, 0.f) / duration) < std::floor(after / duration)
                             : !entry->completed_ && after >= duration;
  if (completed) {
    entry->completed_ = true;
    Raise(Completed, entry);
    if (!isCurrent()) return;
  }

  std::vector<std::shared_ptr<TrackEntry>>& queued = tracks_[track].queued;
  if (queued.empty() || after < queued.front()->delay) return;
  const std::shared_ptr<TrackEntry> next = queued.front();
  queued.erase(queued.begin());
  // The overshoot carries over, so timing does not drift with the frame rate: at 2.1 with a delay
  // of 2, the next entry begins at 0.1.
  next->time = after - next->delay;
  // Set before Ended is raised, so listeners already see the new entry as current.
  tracks_[track].current = next;
  Raise(Ended, entry);
}

void AnimationState::FireEvents(int track, const std::shared_ptr<TrackEntry>& entry) {
  // Moves the mark even when time went back, so keys passed again later fire again.
  const float after = entry->time, from = std::exchange(entry->eventsUpTo_, after);
  // Played backwards, or not at all: no key lies between.
  if (!(after > from)) return;
  const float duration = entry->animation->duration;
  const bool loops = entry->loop && duration > 0;
  // A script's speed or a file's tiny duration can put the pass beyond any int; it then stays at the limit.
  const int64_t lastPass = loops ? FloorToInt(after / duration) : 0;
  // The passes are 64-bit so that the loop below can step beyond the greatest int and end.
  const int64_t firstPass =
      loops ? std::max<int64_t>(from < 0 ? 0 : FloorToInt(from / duration), lastPass - kMostPassesAStep) : 0;
  for (int64_t pass = firstPass; pass <= lastPass; ++pass) {
    for (const std::shared_ptr<SkeletonEvent>& event : entry->animation->events) {
      // The range excludes `from` and includes `after`, so a key on the border of two steps fires
      // once. With duration 2 and a step from 1.5 to 4.5, a key at 0.25 fires at 2.25 and 4.25.
      const float at = static_cast<float>(pass) * duration + event->time;
      if (at <= from || at > after) continue;
      if (const TrackEntryEventDelegate held = Fired) Guarded([&] { held(entry, event); });
      if (tracks_[track].current != entry) return;
    }
  }
}

// The skeleton must be of the same model, as the timelines' indices are used on it unchecked.
// Values build on the setup pose and not on the current one, so a later track replaces what an
// earlier one wrote instead of adding to it.
void AnimationState::Apply(Skeleton& skeleton) const {
  const SkeletonModel& model = skeleton.GetModel();
  for (const Track& each : tracks_) {
    const TrackEntry* entry = each.current.get();
    if (!entry || entry->time < 0) continue;
    const float time = entry->GetAnimationTime();
    for (const SkeletonModel::BoneTimeline& timeline : entry->animation->bones) {
      Skeleton::Bone& bone = skeleton.bones[timeline.bone];
      const SkeletonModel::Bone& setup = model.bones[timeline.bone];
      if (!timeline.rotate.empty()) bone.angle = setup.angle + Sample(timeline.rotate, time);
      if (!timeline.translate.empty()) bone.position = setup.position + Sample(timeline.translate, time);
      if (!timeline.scale.empty()) bone.scale = setup.scale * Sample(timeline.scale, time);
    }
    for (const SkeletonModel::SlotTimeline& timeline : entry->animation->slots) {
      // Unlike bone keys, colour keys replace the setup value outright.
      if (!timeline.color.empty()) skeleton.slots[timeline.slot].color = Sample(timeline.color, time);
    }
  }
}

}  // namespace tavrine
