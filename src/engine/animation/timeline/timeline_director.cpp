/*
 * Plays a timeline by turning its tracks into a flat list of outputs, each with its own clips and
 * object, and stepping them together. Whether that list exists is what tells playing from stopped.
 * A step moves the time first, then applies the outputs at the new time, and only then sends the
 * animation events of the span just passed. Callbacks may stop or rebuild playback midway, so a
 * rebuild makes a new list and leaves the old one to the step that is using it.
 */
#include "engine/animation/timeline/timeline_director.h"

#include "engine/animation/animation_step.h"
#include "engine/animation/clips/rig.h"
#include "engine/scene/declaration.h"
#include "engine/scene/transform.h"

namespace tavrine {
namespace {

// A track can be listed below itself, so the descent needs an end. The top is depth 0, and depth
// 16 is still taken.
constexpr int kMaxTrackDepth = 16;

/// What is left of a clip where it overlaps its neighbours.
double GetWeight(std::span<const TimelineTrack::Clip> clips, size_t index, double time) {
  const TimelineTrack::Clip& clip = clips[index];
  double weight = 1;
  // Fades in until the clip before ends. With clips from 0 to 4 and from 3 to 6, the second weighs
  // (3.25 - 3) / (4 - 3) = 0.25 at 3.25. Apply asks only for clips that cover the time, so without
  // an overlap `end` is not after the time and nothing is divided.
  if (index > 0) {
    const double end = std::min(clips[index - 1].GetEnd(), clip.GetEnd());
    if (time < end) weight *= (time - clip.start) / (end - clip.start);
  }
  // Fades out from the next clip's start. In the same example the first clip weighs 0.75 at 3.25,
  // so the two add up to 1.
  if (index + 1 < clips.size()) {
    const TimelineTrack::Clip& next = clips[index + 1];
    const double end = std::min(clip.GetEnd(), next.GetEnd());
    if (time > next.start && time < end) weight *= (end - time) / (end - next.start);
  }
  return weight;
}

}  // namespace

/// A track as it was at the last rebuild, with its object.
struct TimelineDirector::Output {
  void Apply(double time);
  void Sound(double time) const;
  void Silence() const;
  void SendEvents(double from, double to, bool isStart) const;

  TimelineTrack::Kind kind;
  std::vector<TimelineTrack::Clip> clips;
  Ref<SceneObject> object;
  Rig rig;
};

void TimelineDirector::Output::Apply(double time) {
  // AddOutputs takes no track without an object, so this is for an object that has gone since.
  if (!object) return;
  const auto isInside = [time](const TimelineTrack::Clip& clip) { return clip.Covers(time); };
  if (kind == TimelineTrack::Kind::Activation) return object->SetActive(std::ranges::any_of(clips, isInside));
  if (kind == TimelineTrack::Kind::Audio) return Sound(time);

  for (size_t i = 0; i < clips.size(); ++i) {
    const TimelineTrack::Clip& clip = clips[i];
    if (!clip.animation || !isInside(clip)) continue;
    const float local = clip.animation->GetLocalTime((time - clip.start) * clip.speed);
    rig.Add(*clip.animation, local, static_cast<float>(GetWeight(clips, i, time)));
  }
  rig.EndLayer();
  rig.Apply(Rig::Released::Stay);
}

void TimelineDirector::Output::Sound(double time) const {
  if (!TimelineSound::play) return;
  // Sounds do not cross-fade: the first clip in the list that covers the time is the one heard. Of
  // clips from 0 to 4 and from 3 to 6, the second is heard from 4 on, one second in at speed 1.
  const auto playing =
      std::ranges::find_if(clips, [time](const TimelineTrack::Clip& clip) { return clip.audio && clip.Covers(time); });
  if (playing == clips.end()) return Silence();
  TimelineSound::play(*object, playing->audio, (time - playing->start) * playing->speed);
}

void TimelineDirector::Output::Silence() const {
  if (kind == TimelineTrack::Kind::Audio && object && TimelineSound::play) TimelineSound::play(*object, {}, 0);
}

void TimelineDirector::Output::SendEvents(double from, double to, bool isStart) const {
  for (const TimelineTrack::Clip& clip : clips) {
    if (!object || !clip.animation) continue;
    // The time played within the clip, held at its two ends. For a clip from 2 to 5 at speed 2, a
    // step from 1 to 4 plays 0 to 4.
    const auto played = [&](double time) { return Clamp(time - clip.start, 0, clip.duration) * clip.speed; };
    clip.animation->SendEvents(*object, played(from), played(to), isStart || from <= clip.start);
  }
}

TAVRINE_DEFINE(TimelineDirector, "Engine.TimelineDirector") {
  type.Field("timeline", &TimelineDirector::timeline).Field("bindings", &TimelineDirector::bindings_);
  type.Field("playOnAwake", &TimelineDirector::playOnAwake).Field("endMode", &TimelineDirector::endMode);
}

void TimelineDirector::Binding::Declare(Declaration<Binding>& type) {
  type.Field("track", &Binding::track).Field("object", &Binding::object);
}

void TimelineDirector::Play() {
  if (IsPlaying() || !timeline) return;
  isStart_ = true;
  Build();
}

void TimelineDirector::Stop() {
  // Cleared before the sounds are silenced, so the director already counts as stopped by then.
  if (const auto outputs = std::exchange(outputs_, nullptr)) {
    std::ranges::for_each(*outputs, &Output::Silence);
    // A cutscene that was skipped while it stood still must not start frozen the next time.
    speed = 1;
  }
  // Done even when nothing was playing, so a stop also undoes an earlier SetTime.
  time_ = 0;
}

void TimelineDirector::Rebuild() {
  if (IsPlaying()) Build();
}

void TimelineDirector::SetTime(double seconds) { time_ = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0; }

double TimelineDirector::GetDuration() const {
  // The length that Build took, which later edits of the timeline do not change.
  if (IsPlaying()) return duration_;
  return timeline ? timeline->GetDuration() : 0;
}

Ref<SceneObject> TimelineDirector::GetBinding(Ref<TimelineTrack> track) const {
  const auto found = std::ranges::find(bindings_, track, &Binding::track);
  return found == bindings_.end() ? Ref<SceneObject>() : found->object;
}

// Replaces every earlier binding of the track. With an empty object the track falls back on the
// object it inherits.
void TimelineDirector::SetBinding(Ref<TimelineTrack> track, Ref<SceneObject> object) {
  std::erase_if(bindings_, [&](const Binding& binding) { return binding.track == track; });
  bindings_.push_back({track, object});
}

void TimelineDirector::Advance(float seconds) {
  if (!IsPlaying()) return;
  // Activating an object or sending an event may stop or rebuild the director.
  const auto outputs = outputs_;
  // Compares the lists before each output, so that the rest of a replaced list no longer acts.
  // Holding the old list also keeps its address from being given to a new one.
  const auto forEach = [&](auto act) {
    for (Output& output : *outputs) {
      if (outputs == outputs_) act(output);
    }
  };

  const double from = time_;
  SetTime(from + seconds * speed);
  // With a duration of 10, a step of 1 from 9.5 wraps to 0.5 and sends the events from 9.5 to 10,
  // then those from 0 to 0.5. A timeline without length never wraps, since fmod by zero gives NaN.
  const bool isAtEnd = time_ >= duration_, wraps = isAtEnd && endMode == EndMode::Loop && duration_ > 0;
  if (isAtEnd) time_ = wraps ? std::fmod(time_, duration_) : duration_;
  // One value for the whole step, even if something called below sets the time.
  const double to = time_;
  // Stays set through steps in which the time stands still, so the first step that moves still
  // counts as the start.
  const bool isStart = std::exchange(isStart_, isStart_ && to == from);

  // A clip does not include its end, but the last ones must show there.
  forEach([&](Output& output) { output.Apply(std::min(to, std::nextafter(duration_, 0.0))); });
  if (wraps) forEach([&](Output& output) { output.SendEvents(from, duration_, isStart); });
  forEach([&](Output& output) { output.SendEvents(wraps ? 0 : from, to, isStart); });
  // If a callback has restarted playback, there is a new list, and that must not be stopped here.
  if (isAtEnd && endMode == EndMode::Stop && outputs == outputs_) Stop();
}

void TimelineDirector::OnEnable() {
  step_ = AnimationStep::directors.Add(this);
  if (playOnAwake) Play();
}

void TimelineDirector::OnDisable() {
  AnimationStep::directors.Remove(std::exchange(step_, {}));
  Stop();
}

void TimelineDirector::Build() {
  // A track muted since is heard no more; the others sound again in the next step.
  if (outputs_) std::ranges::for_each(*outputs_, &Output::Silence);
  // A new list rather than a cleared one, as Advance may be going through the old one.
  outputs_ = std::make_shared<std::vector<Output>>();
  duration_ = timeline ? timeline->GetDuration() : 0;
  if (timeline) AddOutputs(timeline->tracks, {}, 0);
}

void TimelineDirector::AddOutputs(std::span<const Ref<TimelineTrack>> tracks, Ref<SceneObject> inherited, int depth) {
  for (const Ref<TimelineTrack>& track : tracks) {
    if (!track || track->muted || depth > kMaxTrackDepth) continue;
    const Ref<SceneObject> bound = GetBinding(track), object = bound ? bound : inherited;
    // Without an object the track itself does nothing, but its children may have bindings of their
    // own.
    if (object && track->kind != TimelineTrack::Kind::Group) {
      outputs_->push_back({track->kind, track->clips, object, Rig(object->GetTransform())});
    }
    AddOutputs(track->children, object, depth + 1);
  }
}

}  // namespace tavrine
