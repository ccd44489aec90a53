#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/scene/component.h"

namespace tavrine {

/// A volume that the sources sent to it share.
class AudioMixerGroup : public Asset {
  TAVRINE_OBJECT(AudioMixerGroup, Asset)

 public:
  /// Its volume times those of the groups above it.
  float GetTotalVolume() const;

  float volume = 1;
  Ref<AudioMixerGroup> parent;
};

/// The ears of the scene. The one enabled last counts; without any, sounds are heard from the origin.
class AudioListener : public Behaviour {
  TAVRINE_OBJECT(AudioListener, Behaviour)

 public:
  void OnEnable() override;
  void OnDisable() override;
};

/// Plays one clip at a time, in real time, while it is active and enabled. Changes to its fields are heard from the
/// end of the frame.
class AudioSource : public Behaviour {
  TAVRINE_OBJECT(AudioSource, Behaviour)

 public:
  const Ref<AudioClip>& GetClip() const { return clip_; }
  /// Another clip stops it.
  void SetClip(Ref<AudioClip> clip);

  /// From the time that was set; from the start if it is playing already.
  void Play() { PlayDelayed(0); }
  void PlayDelayed(float seconds);
  /// Also sets the time back to zero, as the end of the clip does.
  void Stop();
  /// True throughout a delay too.
  bool IsPlaying() const;
  /// Seconds into the clip.
  float GetTime() const;
  /// A time past the end wraps in a loop and ends any other sound.
  void SetTime(float seconds);

  void OnEnable() override;
  void OnDisable() override { Stop(); }

  /// May exceed 1.
  float volume = 1;
  /// From 0 to 3; it changes the speed as well.
  float pitch = 1;
  bool loop = false;
  /// Plays whenever it is enabled.
  bool playOnWake = true;
  /// At 0 its place does not matter. At 1 it falls off with distance and, if the clip has one channel, comes from
  /// its object's direction.
  float spatialBlend = 0;
  /// The distance up to which it has its full volume.
  float minDistance = 1;
  Ref<AudioMixerGroup> outputGroup;

 private:
  friend class AudioClip;
  friend struct AudioSteps;

  static void StopAllPlaying(const AudioClip& clip);
  static void CatchUp();
  static void Shutdown();
  void Step();
  void StartVoice();
  void UpdateVoice();

  Ref<AudioClip> clip_;
  /// Where the next voice starts.
  float time_ = 0;
  double startsAt_ = 0;
  unsigned voice_ = 0;
  ListHandle entry_;
};

}  // namespace tavrine
