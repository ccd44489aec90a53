/*
 * Adds up the bytes of recorded buffer uploads and, once at least 100 MiB have gathered and 5
 * seconds have passed since the last trigger, calls the trigger action handed to Initialize.
 */
#include "core/webgl_jsgc.h"

#include "core/srp_time.h"
#include "core/webgl_memory.h"
#include "engine/math/math.h"

namespace tavrine {
namespace {

constexpr float minGCTime = 5;
constexpr int64_t gcMemThreshold = 100 << 20;

}  // namespace

void WebGLJSGC::Initialize(Action startAction, Callback<void(int)> triggerGCAction) {
  allocateMem_ = 0;
  startAction_ = std::move(startAction);
  triggerGCAction_ = std::move(triggerGCAction);
}

void WebGLJSGC::OnEnterGameScene() {
  if (WebGLMemory::IsLowCapacity()) startAction_();
}

void WebGLJSGC::Update() {
  if (allocateMem_ < gcMemThreshold || SRPTime::GetFrameTime() - lastGCTime_ < minGCTime) return;
  lastGCTime_ = SRPTime::GetFrameTime();
  // Passes the total in millionths of the threshold, so 150 MiB gives 1500000, and zeroes it for
  // the next round.
  triggerGCAction_(RoundToInt(static_cast<float>(std::exchange(allocateMem_, 0)) / gcMemThreshold * 1e6f));
}

}  // namespace tavrine
