/*
 * Plays clips through OpenAL voices and mixes in groups, distance and direction. A source that
 * plays or waits out a delay is in the playing list; it gets a voice when its start time comes and
 * gives up both in Stop. Step, run for each listed source, starts due voices, updates sounding
 * ones and clears away ended ones. Positions are worked out relative to the listener here, and
 * OpenAL's own listener is never moved.
 */
#include "engine/audio/audio_source.h"

#include <AL/alext.h>

#include "engine/audio/audio_output.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/scene/declaration.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/transform.h"

namespace tavrine {
namespace {

constexpr float kMaxVolume = 16, kMaxPitch = 3;
/// Also ends a chain of groups that leads back into itself.
constexpr int kDeepestGroup = 16;

// Step and StopAllPlaying stop sources from inside ForEach, so entries are removed while the list
// is walked.
SafeList<AudioSource*> playing;
std::vector<AudioListener*> listeners;

/// NaN gives zero.
float Limit(float value, float most) { return value > 0 ? std::min(value, most) : 0; }

Vector3 AsHeard(const Vector3& position) {
  if (listeners.empty()) return position;
  const Transform& ears = *listeners.back()->GetTransform();
  return ears.InverseTransformDirection(position - ears.GetPosition());
}

}  // namespace

struct AudioSteps {
  static void StepAll() {
    playing.ForEach([](AudioSource* source) { source->Step(); });
  }
  static void CatchUp() { AudioSource::CatchUp(); }
  static void Shutdown() { AudioSource::Shutdown(); }
};

void engine_steps::SoundCatchUp() { AudioSteps::CatchUp(); }
void engine_steps::Sounds() { AudioSteps::StepAll(); }
void engine_steps::StopSounds() { AudioSteps::Shutdown(); }

TAVRINE_DEFINE(AudioMixerGroup, "Engine.AudioMixerGroup") {
  type.Field("volume", &AudioMixerGroup::volume).Field("parent", &AudioMixerGroup::parent);
}

float AudioMixerGroup::GetTotalVolume() const {
  float total = 1;
  const AudioMixerGroup* group = this;
  // A group at 0.5 under a parent at 0.5 gives 0.25.
  for (int depth = 0; group && depth < kDeepestGroup; ++depth, group = group->parent.Get()) total *= group->volume;
  return total;
}

TAVRINE_DEFINE(AudioListener, "Engine.AudioListener") {}

void AudioListener::OnEnable() { listeners.push_back(this); }

// Erased by value, since any listener may go first; the latest of those left then counts.
void AudioListener::OnDisable() { std::erase(listeners, this); }

TAVRINE_DEFINE(AudioSource, "Engine.AudioSource") {
  type.Field("clip", &AudioSource::clip_).Field("volume", &AudioSource::volume).Field("pitch", &AudioSource::pitch);
  type.Field("loop", &AudioSource::loop).Field("playOnWake", &AudioSource::playOnWake);
  type.Field("spatialBlend", &AudioSource::spatialBlend).Field("minDistance", &AudioSource::minDistance);
  type.Field("outputGroup", &AudioSource::outputGroup);
}

void AudioSource::SetClip(Ref<AudioClip> clip) {
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::PlayDelayed(float seconds) {
  // Stop clears the time, which is why a playing source restarts from zero while an idle one keeps
  // what SetTime gave it.
  if (entry_) Stop();
  if (!clip_ || !IsActiveAndEnabled() || !AudioOutput::Open()) return;
  // Must come before the source is listed: elapsed time is mixed without it, or skipped if nothing
  // else was playing, so the new sound begins now.
  CatchUp();
  entry_ = playing.Add(this);
  startsAt_ = Clock::GetSeconds() + Limit(seconds, kInfinity);
  // Without a delay this starts the voice at once.
  Step();
}

void AudioSource::Stop() {
  playing.Remove(std::exchange(entry_, {}));
  if (voice_) alDeleteSources(1, &voice_);
  voice_ = 0;
  time_ = 0;
}

bool AudioSource::IsPlaying() const {
  // Listed but without a voice means that a delay is running.
  if (!voice_) return static_cast<bool>(entry_);
  ALint state = 0;
  alGetSourcei(voice_, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

float AudioSource::GetTime() const {
  float seconds = time_;
  if (voice_) alGetSourcef(voice_, AL_SEC_OFFSET, &seconds);
  return seconds;
}

void AudioSource::SetTime(float seconds) {
  // An ended sound keeps its voice until the next step. Releasing it here keeps StartVoice below
  // from playing it again.
  if (!IsPlaying()) Stop();
  // Infinity is excluded because fmod would turn it into NaN.
  time_ = Limit(seconds, std::numeric_limits<float>::max());
  if (voice_) StartVoice();
}

void AudioSource::OnEnable() {
  if (playOnWake) Play();
}

void AudioSource::StopAllPlaying(const AudioClip& clip) {
  playing.ForEach([&](AudioSource* source) {
    if (source->clip_ == &clip) source->Stop();
  });
}

// Sources waiting out a delay count as sounding too.
void AudioSource::CatchUp() { AudioOutput::CatchUp(!playing.IsEmpty()); }

void AudioSource::Shutdown() { AudioOutput::Close(); }

void AudioSource::Step() {
  if (!IsPlaying()) return Stop();
  if (voice_) return UpdateVoice();
  if (Clock::GetSeconds() >= startsAt_) StartVoice();
}

void AudioSource::StartVoice() {
  const unsigned buffer = clip_->GetBuffer();
  const float length = clip_->GetLength();
  // In a clip of 5 seconds, a time of 7 ends the sound, or starts it at 2 when it loops.
  if (!buffer || (!loop && time_ >= length)) return Stop();
  if (!voice_) alGenSources(1, &voice_);
  if (!voice_) {
    Log::Warning(Format("too many sounds at once to play {0}", clip_->GetName()));
    return Stop();
  }
  // OpenAL accepts another buffer only on a source that is not playing, and SetTime comes here
  // with a sounding voice.
  alSourceStop(voice_);
  alSourcei(voice_, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcei(voice_, AL_SOURCE_RELATIVE, AL_TRUE);
  // Lets stereo go straight to its own channels, without being placed in space.
  alSourcei(voice_, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
  // The default maximum of 1 would cut off louder volumes.
  alSourcef(voice_, AL_MAX_GAIN, kMaxVolume);
  alSourcef(voice_, AL_SEC_OFFSET, std::fmod(time_, length));
  // Before playing, so that the first samples already have the right gain, pitch and direction.
  UpdateVoice();
  alSourcePlay(voice_);
}

void AudioSource::UpdateVoice() {
  float gain = volume * (outputGroup ? outputGroup->GetTotalVolume() : 1);
  Vector3 direction = kForward;
  if (const float blend = Limit(spatialBlend, 1); blend > 0) {
    const Vector3 offset = AsHeard(GetTransform()->GetPosition());
    const float distance = glm::length(offset);
    // With a minDistance of 1, a distance of 4 and a blend of 0.5, the gain is multiplied by
    // 0.625, halfway between 1 and 0.25.
    if (distance > minDistance) gain *= Lerp(1.f, minDistance / distance, blend);
    direction = Lerp(kForward, Normalized(offset), blend);
  }
  alSourcef(voice_, AL_GAIN, Limit(gain, kMaxVolume));
  alSourcef(voice_, AL_PITCH, Limit(pitch, kMaxPitch));
  alSourcei(voice_, AL_LOOPING, loop);
  // The mixer's z points backwards.
  alSource3f(voice_, AL_POSITION, direction.x, direction.y, -direction.z);
}

}  // namespace tavrine
