#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostics/webgl_profiles.h"

namespace tavrine {

/// Ticks of the replaceable clock since Start, in 64 bits: a 32-bit count of nanoseconds would wrap after 2.1 s.
class ProfileStopwatch {
 public:
  static constexpr int64_t kFrequency = 1'000'000'000;

  void Start();
  void Stop() { isRunning_ = false; }
  bool IsRunning() const { return isRunning_; }
  /// 0 while stopped.
  int64_t GetElapsedTicks() const;

 private:
  double startSeconds_ = 0;
  bool isRunning_ = false;
};

/// Frame times of up to an hour at 60 frames a second, with their running sum. Allocated once, at the first Add.
class FrameTimeRing {
 public:
  static constexpr int kMaxFrameSaveCount = 216000;

  void Add(float frameSeconds);
  void Clear();
  /// 1 over the mean frame time; -1 without one.
  float GetAverageFps() const;
  /// 1 over the mean of the slowest `percent` of the frames; -1 when that is not one frame.
  float GetLowFps(float percent) const;
  size_t GetCount() const { return frameList_.size(); }
  size_t GetCapacity() const { return frameList_.capacity(); }

 private:
  int curFramePointer_ = 0;
  std::vector<float> frameList_;
  float totalFrameCost_ = 0;
};

/// The game events of each whole second of the frame clock, for the graphs whose rows are seconds.
class EventsBySecond {
 public:
  void Add(std::string_view name);
  /// "{name};" for each event of that second, with its commas made spaces.
  std::string Write(int second) const;

 private:
  std::map<int, std::vector<std::string>> eventDic_;
};

/// The kind of a type, as the registry holds it.
template <class Kind>
Kind* ProfileOf(WebGLProfileType type) {
  return static_cast<Kind*>(WebGLProfiles::GetProfile(type).get());
}

}  // namespace tavrine
