#pragma once

#include "engine/assets/asset.h"
#include "engine/audio/sound_samples.h"

namespace tavrine {

/// A sound that sources play.
class AudioClip : public Asset {
  TAVRINE_OBJECT(AudioClip, Asset)

 public:
  static Ref<AudioClip> Create(SoundSamples samples);
  /// Keeps the file, so the clip can be stored in a bundle and played again after an unload. Throws DataError.
  static Ref<AudioClip> FromFile(Bytes file, SoundFormat format = SoundFormat::Detect);

  /// In seconds.
  float GetLength() const { return length_; }
  int GetChannels() const { return samples_.channels; }
  int GetFrequency() const { return samples_.frequency; }
  /// Stops the sources that play it and frees the decoded sound.
  void UnloadData();

  void OnFieldsRead() override;

 protected:
  void OnDestroy() override { UnloadData(); }

 private:
  friend class AudioSource;

  void SetSamples(SoundSamples samples);
  /// Moves the samples to the output at first use; 0 when there are none.
  unsigned GetBuffer();

  Bytes file_;
  SoundSamples samples_;
  float length_ = 0;
  unsigned buffer_ = 0;
};

}  // namespace tavrine
