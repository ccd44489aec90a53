/*
 * Provides the measuring parts that profile kinds build on: a stopwatch, a recorder of nested
 * samples with its trace writer, a ring of frame times and a log of events by second. Samples are
 * recorded by Begin and End in pairs; the report is then made by BeginReport, repeated StepReport
 * calls until one returns true, and TakeReport. Times are held as nanosecond ticks and turned into
 * microseconds for the trace.
 */
#include "diagnostics/kinds/profile_parts.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/srp_time.h"
#include "engine/base/clock.h"
#include "engine/base/format.h"
#include "engine/base/text.h"

namespace tavrine {

// Starting again while running simply moves the origin, so the count begins anew from 0.
void ProfileStopwatch::Start() {
  startSeconds_ = Clock::GetSeconds();
  isRunning_ = true;
}

int64_t ProfileStopwatch::GetElapsedTicks() const {
  if (!isRunning_) return 0;
  // Rounded, not cut: the difference of two clock readings in seconds can fall a hair short of a whole tick.
  return std::llround((Clock::GetSeconds() - startSeconds_) * static_cast<double>(kFrequency));
}

namespace {

constexpr int kStepBudget = 1000, kWrittenCost = 11;
constexpr int64_t kShortestWrittenMicros = 1000;

// Multiplies before dividing, as the integer ratio alone would be 0. The result is cut: 1,500,900
// ticks give 1500 microseconds.
int64_t ToMicros(int64_t ticks) { return ticks * 1'000'000 / ProfileStopwatch::kFrequency; }

}  // namespace

void TraceSamples::Begin(std::string_view name, int64_t ticks) {
  // The pool's size before the insertion is the index that emplace_back fills next, so the
  // dictionary and the pool always agree.
  const auto [place, isNew] = nameIndexDic.try_emplace(std::string(name), static_cast<int>(namePool.size()));
  if (isNew) namePool.emplace_back(name);
  // The stack holds positions in the record lists, not names, so that End can find the sample's
  // row even after nested samples were added.
  callStacks.push_back(static_cast<int>(recordNameIndexList.size()));
  recordNameIndexList.push_back(place->second);
  recordCallTimeStampList.push_back(ticks);
  // Keeps the three lists equally long; the 0 stays if the sample is never ended, and the report
  // then leaves it out.
  recordCostTimeList.push_back(0);
}

void TraceSamples::End(int64_t ticks) {
  if (callStacks.empty()) return;
  const auto at = static_cast<size_t>(callStacks.back());
  callStacks.pop_back();
  // A successful upload empties the lists; a sample begun before that has no place left.
  if (at < recordCostTimeList.size()) recordCostTimeList[at] = ticks - recordCallTimeStampList[at];
}

void TraceSamples::ClearSamples() {
  recordNameIndexList.clear();
  recordCallTimeStampList.clear();
  recordCostTimeList.clear();
}

void TraceSamples::BeginReport() {
  reportStringBuilder_ = "{\n\"traceEvents\": [\n";
  stepReportCount_ = 0;
  hasWrittenEvent_ = false;
  isStepReporting = true;
}

bool TraceSamples::StepReport() {
  // The budget is tested before a sample, not after, so the last one may overdraw it: 90 written
  // samples use 990 units, and a 91st still fits in the remaining 10.
  for (int units = kStepBudget; units > 0 && stepReportCount_ < recordNameIndexList.size();) {
    const size_t at = stepReportCount_++;
    const int64_t micros = ToMicros(recordCostTimeList[at]);
    // Compared after the cut to whole microseconds, so 1,000,999 ticks count as 1000 and are left
    // out too.
    if (micros <= kShortestWrittenMicros) {
      units -= 1;
      continue;
    }
    reportStringBuilder_ +=
        Format("{{\"name\": \"{0}\", \"ph\": \"X\", \"dur\": {1}, \"ts\": {2}, \"pid\": 1}},\n",
               namePool[static_cast<size_t>(recordNameIndexList[at])], micros, ToMicros(recordCallTimeStampList[at]));
    hasWrittenEvent_ = true;
    units -= kWrittenCost;
  }
  return stepReportCount_ >= recordNameIndexList.size();
}

std::string TraceSamples::TakeReport() {
  isStepReporting = false;
  // The separator after the last event.
  if (hasWrittenEvent_) reportStringBuilder_.resize(reportStringBuilder_.size() - 2);
  reportStringBuilder_ += "]}";
  return std::exchange(reportStringBuilder_, {});
}

void FrameTimeRing::Add(float frameSeconds) {
  if (frameList_.capacity() == 0) frameList_.reserve(kMaxFrameSaveCount + 1);
  // The pointer runs from 0 to 216000 inclusive, which makes 216001 places and explains the extra
  // one reserved.
  if (curFramePointer_ > kMaxFrameSaveCount) curFramePointer_ = 0;
  const auto at = static_cast<size_t>(curFramePointer_);
  if (at < frameList_.size()) {
    // Once the ring is full, the overwritten frame must leave the sum before the new one joins it.
    totalFrameCost_ -= frameList_[at];
    frameList_[at] = frameSeconds;
  } else {
    frameList_.push_back(frameSeconds);
  }
  totalFrameCost_ += frameSeconds;
  ++curFramePointer_;
}

void FrameTimeRing::Clear() {
  frameList_.clear();
  curFramePointer_ = 0;
  totalFrameCost_ = 0;
}

float FrameTimeRing::GetAverageFps() const {
  if (totalFrameCost_ <= 0 || frameList_.empty()) return -1;
  return 1 / (totalFrameCost_ / static_cast<float>(frameList_.size()));
}

float FrameTimeRing::GetLowFps(float percent) const {
  // The argument is a fraction from 0 to 1: 0.01 of 250 frames gives 2.5, cut to 2.
  const int count = static_cast<int>(static_cast<float>(frameList_.size()) * percent);
  if (count <= 0) return -1;
  // Works on a copy, since partitioning the ring itself would lose the order in which Add replaces
  // frames.
  std::vector<float> slowest(frameList_);
  std::ranges::nth_element(slowest, slowest.begin() + count - 1, std::greater());
  float sum = 0;
  for (int i = 0; i < count; ++i) sum += slowest[static_cast<size_t>(i)];
  return 1 / (sum / static_cast<float>(count));
}

void EventsBySecond::Add(std::string_view name) {
  // The cast cuts the time to its second, so an event at 12.9 belongs to second 12.
  eventDic_[static_cast<int>(SRPTime::GetFrameTime())].emplace_back(name);
}

std::string EventsBySecond::Write(int second) const {
  std::string text;
  if (const auto found = eventDic_.find(second); found != eventDic_.end()) {
    for (const std::string& name : found->second) text += Format("{0};", Replace(name, ",", " "));
  }
  return text;
}

}  // namespace tavrine
