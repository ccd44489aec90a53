/*
 * Runs a queue of actions in timed batches: Initialize hands over the pieces, Start sets the pace,
 * and Update, called each frame, works through them until the queue is empty. Hurry speeds a job
 * up and takes the callback for its end.
 */
#pragma once

#include <deque>
#include <string_view>

#include "core/srp_time.h"
#include "core/webgl_login_log.h"
#include "engine/base/callback.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"

namespace tavrine {

/// The start-up timeline's lines of one job.
struct WarmupSteps {
  std::string_view start, stop, complete;
};

/// Pieces of work that are done in batches, with pauses between them, as the warm-ups of shaders and texts do.
class WarmupJob {
 public:
  static constexpr float kHurriedInterval = 0.01f;

  /// For the timeline's lines.
  static float SecondsSince(double start) { return static_cast<float>(Clock::GetSeconds() - start); }

  WarmupJob(const WarmupSteps& steps, float batchSeconds) : steps_(steps), batchSeconds_(batchSeconds) {}

  bool IsInitialized() const { return isInitialized_; }
  void Initialize(std::deque<Action> pieces) {
    isInitialized_ = true;
    waitList_ = std::move(pieces);
  }
  // Drops the pieces and the callback without running them, and the job counts as uninitialized
  // again.
  void Clear() { *this = {steps_, batchSeconds_}; }

  void Start(float delay, float interval) {
    if (isWarmuping_ || waitList_.empty()) return;
    WebGLLoginLog::LogStep(steps_.start);
    isWarmuping_ = true;
    nextWarmupTime_ = SRPTime::GetFrameTime() + delay;
    warmupTimeInterval_ = interval;
  }

  void Stop() {
    if (std::exchange(isWarmuping_, false)) WebGLLoginLog::LogStep(steps_.stop);
  }

  void Hurry(Action callback) {
    // Start ignores a running job, so the job has to stop first for the short interval to take
    // effect.
    Stop();
    Start(0, kHurriedInterval);
    warmupAllCallback_ = std::move(callback);
    if (waitList_.empty()) Complete();
  }

  void Update() {
    if (!isWarmuping_ || waitList_.empty() || SRPTime::GetFrameTime() < nextWarmupTime_) return;
    nextWarmupTime_ = SRPTime::GetFrameTime() + warmupTimeInterval_;
    const double end = Clock::GetSeconds() + batchSeconds_;
    // The time is looked at after each piece, so at least one runs per batch and the last may
    // overrun: with 0.3 seconds and pieces of 0.2, two run and take 0.4.
    do {
      Guarded(waitList_.front());
      waitList_.pop_front();
    } while (!waitList_.empty() && Clock::GetSeconds() < end);
    if (waitList_.empty()) Complete();
  }

 private:
  void Complete() {
    WebGLLoginLog::LogStep(steps_.complete);
    Guarded(std::exchange(warmupAllCallback_, {}));
  }

  WarmupSteps steps_;
  float batchSeconds_;
  bool isInitialized_ = false, isWarmuping_ = false;
  std::deque<Action> waitList_;
  Action warmupAllCallback_;
  float nextWarmupTime_ = 0, warmupTimeInterval_ = 0;
};

}  // namespace tavrine
