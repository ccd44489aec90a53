/*
 * Puts static calls in front of one TaskQueues that lives at file scope, apart from the component.
 * Instance makes the component and connects Step to the frame loop, and destroying the component
 * clears the queues.
 */
#include "core/scheduling/scheduler.h"

#include "core/scheduling/task_queues.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/scene/declaration.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/scenes.h"

namespace tavrine {
namespace {

Ref<Scheduler> instance;
TaskQueues queues([](const std::exception& error, ListHandle) { Log::Error(error.what()); });

}  // namespace

TAVRINE_DEFINE(Scheduler, "Tavrine.Scheduler") {}

Ref<Scheduler> Scheduler::Instance() {
  if (instance) return instance;
  instance = SceneObject::Create("Scheduler")->AddComponent<Scheduler>();
  FrameLoop::Connect(FrameStep::FrameworkScheduler, &Step);
  return instance;
}

ListHandle Scheduler::AddFrameListener(Action action) { return queues.AddFrameListener(std::move(action)); }
void Scheduler::RemoveFrameListener(ListHandle handle) { queues.RemoveFrameListener(handle); }
void Scheduler::Delay(Action action) { queues.Delay(std::move(action)); }

void Scheduler::Delay(Action action, float seconds) {
  // The due time is fixed at the call: 2 seconds asked for at 10.5 come due in the first step at
  // or after 12.5.
  queues.DelayUntil(std::move(action), Time::GetRealtimeSinceStartup() + seconds);
}

void Scheduler::PostTask(Action action) { queues.PostTask(std::move(action)); }
void Scheduler::Clear() { queues.Clear(); }

void Scheduler::OnWake() { Scenes::KeepAcrossLoads(GetSceneObject()); }
void Scheduler::Step() {
  // A disabled component keeps its queues, so timed tasks that come due meanwhile run together
  // once it is enabled again.
  if (instance && instance->IsActiveAndEnabled()) queues.Step();
}

}  // namespace tavrine
