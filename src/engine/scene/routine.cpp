/*
 * Runs a coroutine on until it meets an unfinished wait or ends. A routine it awaits is advanced
 * first, so the innermost one moves before those around it.
 */
#include "engine/scene/routine.h"

#include "engine/base/clock.h"

namespace tavrine {

bool Routine::Advance(bool atEndOfFrame, const bool& isStopped) {
  promise_type& promise = coroutine_.promise();
  if (promise.wait && !promise.wait->CanResume(atEndOfFrame)) return false;
  promise.wait = nullptr;
  while (!promise.wait && !coroutine_.done()) {
    if (promise.inner && !promise.inner->Advance(atEndOfFrame, isStopped)) return false;
    if (isStopped) return false;
    promise.inner = nullptr;
    // The resumed body may set wait or inner again, so both are cleared beforehand.
    coroutine_.resume();
  }
  return coroutine_.done();
}

void Wait::await_suspend(Routine::Coroutine routine) {
  startFrame_ = Time::GetFrameCount();
  routine.promise().wait = this;
}

bool Wait::CanResume(bool atEndOfFrame) { return !atEndOfFrame && Time::GetFrameCount() != startFrame_ && IsOver(); }

Until Seconds(float seconds) {
  return Until([end = Time::GetTime() + seconds] { return Time::GetTime() >= end; });
}

}  // namespace tavrine
