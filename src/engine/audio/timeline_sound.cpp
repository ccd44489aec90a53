#include "engine/audio/timeline_sound.h"

#include "engine/animation/timeline/timeline.h"
#include "engine/audio/audio_source.h"

namespace tavrine {
namespace {

/// Further apart than this, the sound is moved to the timeline's time: the timeline was set or changed its speed.
constexpr double kDrift = 0.15;

void Play(SceneObject& object, const Ref<Asset>& clip, double offset) {
  const Ref<AudioClip> sound = clip.As<AudioClip>();
  Ref<AudioSource> source = object.GetComponent<AudioSource>();
  if (!sound) {
    if (source && source->IsPlaying()) source->Stop();
    return;
  }
  if (!source) source = object.AddComponent<AudioSource>();
  const bool isInStep = source->GetClip() == sound && source->IsPlaying();
  if (isInStep && std::abs(source->GetTime() - offset) <= kDrift) return;
  if (source->GetClip() != sound) source->SetClip(sound);
  source->SetTime(static_cast<float>(offset));
  if (!source->IsPlaying()) source->Play();
}

}  // namespace

void ConnectTimelineSound() { TimelineSound::play = &Play; }

void DisconnectTimelineSound() { TimelineSound::play = nullptr; }

}  // namespace tavrine
