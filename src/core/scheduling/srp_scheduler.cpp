/*
 * Backs the engine layer's scheduler with its own TaskQueues, and starts and stops routines
 * through SRPEngine's host object.
 */
#include "core/scheduling/srp_scheduler.h"

#include "core/srp_engine.h"
#include "core/srp_time.h"
#include "core/webgl_logs.h"

namespace tavrine {

SRPScheduler::SRPScheduler()
    : queues_([](const std::exception& error, ListHandle listener) {
        // A broken listener fails again in every frame.
        WebGLLogs::LogError(listener ? WebGLLogType::Error_More : WebGLLogType::Error, error.what());
      }) {}

void SRPScheduler::Dispose() {
  // Taking the flag down makes a second Dispose do nothing until Initialize sets it again.
  if (std::exchange(isInitialized_, false)) Clear();
}

void SRPScheduler::Clear() {
  SRPEngine::ExecuteStopAllRoutines();
  queues_.Clear();
}

void SRPScheduler::Delay(Action action, float seconds) {
  queues_.DelayUntil(std::move(action), SRPTime::GetFrameTime() + seconds);
}

RoutineHandle SRPScheduler::RunRoutine(Routine routine) {
  // Without a host object ExecuteStartRoutine would drop the routine and return an empty handle.
  SRPEngine::CheckRuntimeInstance();
  return SRPEngine::ExecuteStartRoutine(std::move(routine));
}

}  // namespace tavrine
