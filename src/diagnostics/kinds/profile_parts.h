#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/profiling/webgl_profiles.h"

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

/// Named begin and end samples as three parallel lists with an interned name table, and their trace file in the
/// format that trace viewers read, written over several frames: at most 1000 units of work in each, a sample of 1 ms
/// or less costing one and being left out, a written one costing 11.
class TraceSamples {
 public:
  void Begin(std::string_view name, int64_t ticks);
  /// Ends the last sample begun; nothing when there is none.
  void End(int64_t ticks);
  void ClearStack() { callStacks.clear(); }
  /// Empties the samples; the name table stays.
  void ClearSamples();

  void BeginReport();
  bool IsReporting() const { return isStepReporting; }
  /// One frame's share of the report; true when the text is complete.
  bool StepReport();
  /// The complete text, which ends the report.
  std::string TakeReport();

  std::vector<int> callStacks;
  std::unordered_map<std::string, int> nameIndexDic;
  std::vector<std::string> namePool;
  std::vector<int> recordNameIndexList;
  std::vector<int64_t> recordCallTimeStampList, recordCostTimeList;

 private:
  bool isStepReporting = false, hasWrittenEvent_ = false;
  size_t stepReportCount_ = 0;
  std::string reportStringBuilder_;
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
