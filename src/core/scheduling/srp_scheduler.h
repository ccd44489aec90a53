#pragma once

#include "core/scheduling/task_queues.h"
#include "core/utility/singleton.h"
#include "engine/scene/routine.h"

namespace tavrine {

/// The engine layer's scheduler. It is stepped by that layer's frame step, and a soft restart drops all it holds.
class SRPScheduler : public Singleton<SRPScheduler> {
 public:
  SRPScheduler();

  void Initialize() { isInitialized_ = true; }
  void Update() { queues_.Step(); }
  void Dispose();
  /// Drops every listener, task and routine.
  void Clear();

  ListHandle AddFrameListener(Action action) { return queues_.AddFrameListener(std::move(action)); }
  void RemoveFrameListener(ListHandle handle) { queues_.RemoveFrameListener(handle); }
  /// In the next update.
  void Delay(Action action) { queues_.Delay(std::move(action)); }
  /// Counted from this frame's time.
  void Delay(Action action, float seconds);
  /// From any thread; the action runs on the main thread.
  void PostTask(Action action) { queues_.PostTask(std::move(action)); }
  /// On the engine layer's host object, so a soft restart ends it.
  static RoutineHandle RunRoutine(Routine routine);

 private:
  bool isInitialized_ = true;
  TaskQueues queues_;
};

}  // namespace tavrine
