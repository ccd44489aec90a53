#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/bytes.h"

namespace tavrine {

enum class SoundFormat { Detect, Wav };

/// A decoded sound of one or two channels.
struct SoundSamples {
  /// Reads a WAV or an MP3 file; throws DataError for anything else. Any thread may call it.
  static SoundSamples Decode(ByteView file, SoundFormat format = SoundFormat::Detect);

  double GetSeconds() const { return static_cast<double>(values.size()) / channels / frequency; }

  /// The channels take turns.
  std::vector<int16_t> values;
  int channels = 1, frequency = 44100;
};

}  // namespace tavrine
