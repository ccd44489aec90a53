#pragma once

#include <string>

#include "engine/base/clock.h"

namespace tavrine {

/// The client's frame clock, which every timer, delay and life time reads. Each value is taken on its first use in a
/// frame and stays the same for the rest of it. The clock stands still while the engine layer is not running.
class SRPTime {
 public:
  /// Begins a frame; for the engine layer's frame step only.
  static void Update() { ++frameCount_; }

  static int GetFrameCount() { return frameCount_; }
  /// Real seconds since start-up.
  static float GetFrameTime();
  static const DateTime& GetFrameDateTimeNow();
  /// The stamp that log lines begin with.
  static const std::string& GetLogerTimeStr();

 private:
  static inline int frameCount_ = 0;
};

}  // namespace tavrine
