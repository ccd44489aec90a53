/*
 * Runs queued tasks and frame listeners on the main thread. The static calls hand their work to
 * one TaskQueues object, and Step, which Initialize connects to the JavaAnswers row of the frame,
 * advances it. While the component is disabled, Step does nothing and the work stays queued.
 */
#include "host/bridge/sdk_scheduler.h"

#include "core/scheduling/task_queues.h"
#include "engine/base/clock.h"
#include "engine/scene/declaration.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/scenes.h"

namespace tavrine {
namespace {

Ref<SdkScheduler> instance;

/// Never destroyed: a Java thread may still post while the process exits.
TaskQueues& GetQueues() {
  static auto* const queues =
      new TaskQueues([](const std::exception&, ListHandle listener) { SdkScheduler::RemoveFrameListener(listener); });
  return *queues;
}

}  // namespace

TAVRINE_DEFINE(SdkScheduler, "Tavrine.SdkScheduler") {}

void SdkScheduler::Initialize() {
  if (instance) return;
  instance = SceneObject::Create("Scheduler")->AddComponent<SdkScheduler>();
  FrameLoop::Connect(FrameStep::JavaAnswers, &Step);
}

void SdkScheduler::PostTask(Action task) { GetQueues().PostTask(std::move(task)); }

void SdkScheduler::Delay(Action task) { GetQueues().Delay(std::move(task)); }

void SdkScheduler::Delay(Action task, float time) {
  // Kept as an absolute moment: a delay of 1.5 asked for at 12.0 seconds is due at 13.5.
  GetQueues().DelayUntil(std::move(task), Time::GetRealtimeSinceStartup() + time);
}

ListHandle SdkScheduler::AddFrameListener(Action action) { return GetQueues().AddFrameListener(std::move(action)); }

void SdkScheduler::RemoveFrameListener(ListHandle handle) { GetQueues().RemoveFrameListener(handle); }

RoutineHandle SdkScheduler::RunRoutine(Routine routine) {
  Initialize();
  return instance->StartRoutine(std::move(routine));
}

void SdkScheduler::OnWake() {
  // Whatever was queued earlier is dropped here, so Initialize has to come before the first post.
  GetQueues().Clear();
  Scenes::KeepAcrossLoads(GetSceneObject());
}

void SdkScheduler::Step() {
  if (instance && instance->IsActiveAndEnabled()) GetQueues().Step();
}

void SdkScheduler::OnDestroy() { GetQueues().Clear(); }

}  // namespace tavrine
