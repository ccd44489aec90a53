#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_source.h"

namespace tavrine {

class AudioSourcePool;
class IAudioController;

/// One variant of a sound. Each `random` field is how far its value may stray either way; times are seconds.
struct AudioSubItem {
  static void Declare(Declaration<AudioSubItem>& type);

  // Each call draws anew.
  float GetVolume() const;
  float GetPitch() const;
  float GetStartAt() const;
  float GetDelay() const;
  float GetFadeInTime() const { return fadeInTime; }
  float GetFadeOutTime() const { return fadeOutTime; }

  Ref<AudioClip> audioClip;
  Ref<AudioMixerGroup> outputAudioMixerGroup;
  /// Its share of the random picks.
  float weight = 1;
  float volume = 1, randomVolume = 0;
  float pitch = 1, randomPitch = 0;
  float delay = 0, randomDelay = 0;
  float startAt = 0, randomStartAt = 0;
  float fadeInTime = 0, fadeOutTime = 0;
};

/// How often, in real seconds, and how many times at once something may sound.
struct PlayLimits {
  bool IsPlayable() const;
  void CountPlay();

  float interval = 0;
  /// Zero or less for no limit.
  int maxCount = 0;
  float lastTime = 0;
  int playingCount = 0;
};

/// Limits that several items share.
class AudioGroup : public SettingsAsset, public PlayLimits {
  TAVRINE_OBJECT(AudioGroup, SettingsAsset)

 public:
  /// At the limit, the new sound is refused, or the one nearest its end is stopped.
  enum class EliminationMode { SkipCurrent, StopByLeftTime };

  /// A member stopped here is counted out only when the manager finishes it.
  bool CheckPlayableAndTryToEliminate();
  void AddPlaying(std::shared_ptr<IAudioController> controller);
  void StopPlaying(const IAudioController& controller);

  EliminationMode eliminationMode = EliminationMode::SkipCurrent;

 private:
  std::vector<std::shared_ptr<IAudioController>> playgings_;
};

/// A sound as a designer describes it: variants, the way to choose among them, and limits.
class AudioItem : public SettingsAsset, public PlayLimits {
  TAVRINE_OBJECT(AudioItem, SettingsAsset)

 public:
  /// ShuffleLoop counts its plays but never sounds.
  enum class AudioPlayMode { SequencePick, ShufflePick, RandomPick, SequenceLoop, ShuffleLoop };

  /// Counts the play and answers its controller, not started yet; the do-nothing one when a limit refuses it.
  std::shared_ptr<IAudioController> Play(const std::shared_ptr<AudioSourcePool>& pool);
  void Reset();
  /// Whether every variant has a clip.
  bool IsValid() const;
  /// A controller has finished.
  void ReducePlayingCount(const IAudioController& controller);
  void SetupAudioSource(AudioSource& source, const AudioSubItem& subItem) const;

  AudioPlayMode playMode = AudioPlayMode::SequencePick;
  std::vector<AudioSubItem> subItems;
  /// For variants that name none.
  Ref<AudioMixerGroup> outputAudioMixerGroup;
  /// A factor on the variants' volumes, and an addition to their delays.
  float volume = 1, delay = 0;
  float spatialBlend = 0;
  Ref<AudioGroup> audioGroup;

 private:
  /// Null when there is nothing to play.
  const AudioSubItem* Pick();
  const AudioSubItem* PickShuffled();
  const AudioSubItem* PickByWeight() const;

  std::vector<AudioSubItem> sequence_;
  size_t index_ = 0;
};

}  // namespace tavrine
