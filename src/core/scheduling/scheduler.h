#pragma once

#include "engine/scene/component.h"

namespace tavrine {

/// The framework's scheduler. Unlike SRPScheduler it runs while a persistent object of its own is there, so it runs
/// through a soft restart and keeps what was queued. Queuing does not make that object; nothing runs until Instance
/// has.
class Scheduler : public Behaviour {
  TAVRINE_OBJECT(Scheduler, Behaviour)
 public:
  static Ref<Scheduler> Instance();

  static RoutineHandle RunRoutine(Routine routine) { return Instance()->StartRoutine(std::move(routine)); }
  static void StopShcRoutine(RoutineHandle routine) { StopRoutine(routine); }

  static ListHandle AddFrameListener(Action action);
  static void RemoveFrameListener(ListHandle handle);
  /// In the next frame step.
  static void Delay(Action action);
  /// In real seconds from now.
  static void Delay(Action action, float seconds);
  /// From any thread; the action runs on the main thread.
  static void PostTask(Action action);
  /// Drops every listener and task.
  static void Clear();
  /// Its row of the frame, which making the object fills: the listeners and due tasks, while the object is there.
  static void Step();

 protected:
  void OnWake() override;
  void OnDestroy() override { Clear(); }
};

}  // namespace tavrine
