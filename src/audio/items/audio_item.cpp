/*
 * Turns a designer's sound description into playable controllers within limits on pace and number.
 * AudioItem::Play asks the item's limits first and its group's second, counts the play, picks a
 * variant by the play mode and wraps it in a controller that the group also counts.
 * ReducePlayingCount is the other end of that path and takes the play off both counts. The
 * shuffled order and the position in it live in the item, so successive plays continue where the
 * last one left off.
 */
#include "audio/items/audio_item.h"

#include "audio/items/audio_controllers.h"
#include "core/utility/array_extensions.h"
#include "engine/base/clock.h"
#include "engine/scene/declaration.h"
#include "engine/scene/transform.h"

namespace tavrine {
namespace {

// Value 1 with spread 0.2 gives something from 0.8 to 1.2. Nothing is clamped, so a spread larger
// than the value can give a negative result.
float Stray(float value, float spread) { return value + Random::Range(-1.f, 1.f) * spread; }

}  // namespace

void AudioSubItem::Declare(Declaration<AudioSubItem>& type) {
  using Self = AudioSubItem;
  type.Field("audioClip", &Self::audioClip).Field("outputAudioMixerGroup", &Self::outputAudioMixerGroup);
  type.Field("weight", &Self::weight).Field("volume", &Self::volume).Field("randomVolume", &Self::randomVolume);
  type.Field("pitch", &Self::pitch).Field("randomPitch", &Self::randomPitch);
  type.Field("delay", &Self::delay).Field("randomDelay", &Self::randomDelay);
  type.Field("startAt", &Self::startAt).Field("randomStartAt", &Self::randomStartAt);
  type.Field("fadeInTime", &Self::fadeInTime).Field("fadeOutTime", &Self::fadeOutTime);
}

float AudioSubItem::GetVolume() const { return Stray(volume, randomVolume); }
float AudioSubItem::GetPitch() const { return Stray(pitch, randomPitch); }
float AudioSubItem::GetStartAt() const { return Stray(startAt, randomStartAt); }
float AudioSubItem::GetDelay() const { return Stray(delay, randomDelay); }

bool PlayLimits::IsPlayable() const {
  // The interval runs from the start of the last counted play, not from its end: with 0.5 and a
  // play at 10.0, the next may come at 10.5.
  return Time::GetRealtimeSinceStartup() >= lastTime + interval && (maxCount <= 0 || playingCount < maxCount);
}

void PlayLimits::CountPlay() {
  ++playingCount;
  lastTime = Time::GetRealtimeSinceStartup();
}

TAVRINE_DEFINE(AudioGroup, "Tavrine.AudioGroup") {
  type.Field("eliminationMode", &Self::eliminationMode);
  type.Field("interval", &Self::interval).Field("maxCount", &Self::maxCount);
}

// Only StopByLeftTime fills playgings_, so under SkipCurrent the search finds nothing and the new
// sound is refused. Stopping a member does not lower the count here: with maxCount 3 and three
// playing, the new sound brings it to 4 until the stopped one is finished.
bool AudioGroup::CheckPlayableAndTryToEliminate() {
  if (IsPlayable()) return true;
  IAudioController* nearestEnd = nullptr;
  for (const auto& controller : playgings_) {
    if (!controller->IsPlaying() || controller->LeftTime() < 0) continue;
    // On a tie the member added earlier is stopped.
    if (!nearestEnd || controller->LeftTime() < nearestEnd->LeftTime()) nearestEnd = controller.get();
  }
  if (nearestEnd) nearestEnd->Stop();
  return nearestEnd != nullptr;
}

void AudioGroup::AddPlaying(std::shared_ptr<IAudioController> controller) {
  CountPlay();
  if (eliminationMode == EliminationMode::StopByLeftTime) playgings_.push_back(std::move(controller));
}

// The count falls whether or not the list holds the controller, so this must be called once for
// each AddPlaying.
void AudioGroup::StopPlaying(const IAudioController& controller) {
  --playingCount;
  std::erase_if(playgings_, [&](const auto& member) { return member.get() == &controller; });
}

TAVRINE_DEFINE(AudioItem, "Tavrine.AudioItem") {
  type.Field("playMode", &Self::playMode).Field("subItems", &Self::subItems);
  type.Field("outputAudioMixerGroup", &Self::outputAudioMixerGroup).Field("volume", &Self::volume);
  type.Field("delay", &Self::delay).Field("spatialBlend", &Self::spatialBlend).Field("interval", &Self::interval);
  type.Field("maxCount", &Self::maxCount).Field("audioGroup", &Self::audioGroup);
}

std::shared_ptr<IAudioController> AudioItem::Play(const std::shared_ptr<AudioSourcePool>& pool) {
  if (!pool) throw Error("the sound {0} needs a source pool to play", GetName());
  // The group is asked last because its check may stop a playing sound, which must not happen for
  // a play that the item's own limits refuse.
  if (subItems.empty() || !IsPlayable() || (audioGroup && !audioGroup->CheckPlayableAndTryToEliminate())) {
    return AudioDummyController::Default();
  }
  CountPlay();

  const bool loops = playMode == AudioPlayMode::SequenceLoop;
  std::shared_ptr<IAudioController> controller;
  // A loop of one variant needs no sequence; the single controller gets the loop flag instead.
  if (loops && subItems.size() > 1) {
    controller = std::make_shared<AudioSequenceController>(pool, *this);
  } else if (const AudioSubItem* subItem = Pick()) {
    controller = std::make_shared<AudioSingleController>(pool, *this, *subItem, loops);
  } else {
    return AudioDummyController::Default();
  }
  if (audioGroup) audioGroup->AddPlaying(controller);
  return controller;
}

// The shuffled order is kept, so the next shuffled plays repeat it from its beginning.
void AudioItem::Reset() {
  index_ = 0;
  lastTime = 0;
  playingCount = 0;
}

bool AudioItem::IsValid() const {
  // An item without variants counts as valid too.
  return std::ranges::all_of(subItems, [](const AudioSubItem& subItem) { return subItem.audioClip != nullptr; });
}

void AudioItem::ReducePlayingCount(const IAudioController& controller) {
  --playingCount;
  if (audioGroup) audioGroup->StopPlaying(controller);
}

void AudioItem::SetupAudioSource(AudioSource& source, const AudioSubItem& subItem) const {
  source.GetTransform()->SetPositionAndRotation({}, {});
  source.GetTransform()->SetLocalScale(Vector3(1));
  source.SetClip(subItem.audioClip);
  source.outputGroup = subItem.outputAudioMixerGroup ? subItem.outputAudioMixerGroup : outputAudioMixerGroup;
  // An item at 0.5 and a variant at 0.8 sound at 0.4.
  source.volume = volume * subItem.GetVolume();
  source.pitch = subItem.GetPitch();
  source.SetTime(subItem.GetStartAt());
  source.spatialBlend = spatialBlend;
}

const AudioSubItem* AudioItem::Pick() {
  switch (playMode) {
    case AudioPlayMode::SequencePick:
      // Wrapping happens before use, which also covers a list that has become shorter: three
      // variants go 0, 1, 2, 0.
      if (index_ >= subItems.size()) index_ = 0;
      return &subItems[index_++];
    case AudioPlayMode::ShufflePick:
      return PickShuffled();
    case AudioPlayMode::RandomPick:
      return PickByWeight();
    case AudioPlayMode::SequenceLoop:
      return &subItems.front();
    default:
      return nullptr;
  }
}

const AudioSubItem* AudioItem::PickShuffled() {
  // The first pick lands here too, as the copy is still empty. Each variant is heard once before a
  // new shuffle, though the last of one round may open the next.
  const bool isOutdated = sequence_.size() != subItems.size();
  if (isOutdated) sequence_ = subItems;
  if (isOutdated || index_ >= sequence_.size()) {
    index_ = 0;
    ArrayExtensions::Shuffle(sequence_);
  }
  return &sequence_[index_++];
}

const AudioSubItem* AudioItem::PickByWeight() const {
  float sum = 0;
  for (const AudioSubItem& subItem : subItems) sum += subItem.weight;
  // Without any weight to go by, the variants have equal chances.
  if (Approximately(sum, 0.f)) return &subItems[Random::Range(0, static_cast<int>(subItems.size()))];
  float left = Random::Range(0.f, sum);
  for (const AudioSubItem& subItem : subItems) {
    left -= subItem.weight;
    if (left <= 0) return &subItem;
  }
  return nullptr;
}

}  // namespace tavrine
