#include "diagnostics/kinds/profile_parts.h"

#include <algorithm>
#include <functional>

#include "core/srp_time.h"
#include "engine/base/clock.h"
#include "engine/base/format.h"
#include "engine/base/text.h"

namespace tavrine {

void ProfileStopwatch::Start() {
  startSeconds_ = Clock::GetSeconds();
  isRunning_ = true;
}

int64_t ProfileStopwatch::GetElapsedTicks() const {
  if (!isRunning_) return 0;
  return static_cast<int64_t>((Clock::GetSeconds() - startSeconds_) * static_cast<double>(kFrequency));
}

void FrameTimeRing::Add(float frameSeconds) {
  if (frameList_.capacity() == 0) frameList_.reserve(kMaxFrameSaveCount + 1);
  if (curFramePointer_ > kMaxFrameSaveCount) curFramePointer_ = 0;
  const auto at = static_cast<size_t>(curFramePointer_);
  if (at < frameList_.size()) {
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
  const int count = static_cast<int>(static_cast<float>(frameList_.size()) * percent);
  if (count <= 0) return -1;
  std::vector<float> slowest(frameList_);
  std::ranges::nth_element(slowest, slowest.begin() + count - 1, std::greater());
  float sum = 0;
  for (int i = 0; i < count; ++i) sum += slowest[static_cast<size_t>(i)];
  return 1 / (sum / static_cast<float>(count));
}

void EventsBySecond::Add(std::string_view name) {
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
