#pragma once

#include <span>

#include "engine/base/callback.h"
#include "engine/math/math.h"

namespace tavrine {

/// Where the mix goes: the machine's sound device, or else a mixer in memory that the clock drives, so that sounds
/// take their time all the same. It opens with the first sound and closes when the engine shuts down.
class AudioOutput {
 public:
  /// Of the mixer in memory.
  static constexpr int kFrequency = 44100;

  /// Whether the sound device is tried.
  static inline bool useDevice = false;
  /// Is given what the mixer in memory makes while anything sounds; x is left and y right.
  static inline Callback<void(std::span<const Vector2>)> mixed;

 private:
  friend class AudioSource;

  /// False when not even the mixer in memory can be had.
  static bool Open();
  static void Close();
  /// Brings the mixer in memory up to the clock.
  static void CatchUp(bool isAnythingSounding);
};

}  // namespace tavrine
