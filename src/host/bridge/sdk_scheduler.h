#pragma once

#include "engine/base/callback.h"
#include "engine/base/safe_list.h"
#include "engine/scene/component.h"

namespace tavrine {

/// Brings the Java side's answers to the main thread. The queues are the process's and are stepped at their row of the
/// frame while a component lives; making or destroying one empties them. A listener that throws is removed and a task
/// that throws is dropped, both without a word. Only PostTask may be called from another thread.
class SdkScheduler : public Behaviour {
  TAVRINE_OBJECT(SdkScheduler, Behaviour)

 public:
  /// Makes the component unless it exists. Start-up must do so before the first call into Java.
  static void Initialize();

  static void PostTask(Action task);
  static void Delay(Action task);
  /// `time` is in real seconds.
  static void Delay(Action task, float time);
  static ListHandle AddFrameListener(Action action);
  static void RemoveFrameListener(ListHandle handle);
  static RoutineHandle RunRoutine(Routine routine);
  /// Its row of the frame, which making the component fills; it runs while the component is there.
  static void Step();

 protected:
  void OnWake() override;
  void OnDestroy() override;
};

}  // namespace tavrine
