#include "engine/scene/component.h"

#include <map>

#include "engine/base/log.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

struct RunningRoutine {
  Routine routine;
  const Behaviour* owner;
  bool isStopped = false;
  RoutineHandle handle;
};

// Shared, so that a routine which stops itself lives until it has suspended.
SafeList<std::shared_ptr<RunningRoutine>> routines;

/// For each kind of step, its behaviours by step order.
std::array<std::map<int, SafeList<Behaviour*>>, 4> stepLists;
int waitingStarts = 0;

void Stop(RunningRoutine& running) {
  running.isStopped = true;
  routines.Remove(running.handle);
}

void Advance(RunningRoutine& running, bool atEndOfFrame) {
  try {
    if (!running.routine.Advance(atEndOfFrame, running.isStopped)) return;
    running.routine.await_resume();
  } catch (const std::exception& error) {
    Log::Exception(error);
  }
  Stop(running);
}

}  // namespace

TAVRINE_DEFINE(Component, "Engine.Component") {}

void Component::TearDown() {
  if (owner_->components_.front() == this) {
    isDying_ = false;
    return Log::Error(Format("[Transform] {0}: a transform is destroyed only with its object", GetName()));
  }
  Refresh();
  Finish();
  std::erase(owner_->components_, this);
  Retire();
}

void Component::Finish() {
  if (std::exchange(isAwake_, false)) Guarded([&] { OnDestroy(); });
}

TAVRINE_DEFINE(Behaviour, "Engine.Behaviour") {
  type.Field("enabled", &Behaviour::enabled_).Operation("SetEnabled", &Behaviour::SetEnabled);
}

void Behaviour::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Refresh();
}

void Behaviour::Refresh() {
  const auto isLive = [&] { return owner_->IsActiveInHierarchy() && !IsDying(); };
  if (isLive() && !isAwake_) {
    isAwake_ = isWaking_ = true;
    Guarded([&] { OnWake(); });
    isWaking_ = false;
  }
  if (!isLive()) StopAllRoutines();
  if (isWaking_ || isRunning_ == (enabled_ && isLive())) return;

  isRunning_ = !isRunning_;
  if (isRunning_) {
    JoinSteps();
    Guarded([&] { OnEnable(); });
  } else {
    LeaveSteps();
    Guarded([&] { OnDisable(); });
  }
}

void Behaviour::JoinSteps() {
  const TypeInfo::Steps& wanted = GetType().steps;
  const auto join = [&](Step step) { steps_[step] = stepLists[step][wanted.order].Add(this); };
  if (wanted.start && !hasStarted_) {
    ++waitingStarts;
    return join(kStart);
  }
  if (wanted.fixed) join(kFixed);
  if (wanted.frame) join(kFrame);
  if (wanted.late) join(kLate);
}

void Behaviour::LeaveSteps() {
  if (steps_[kStart]) --waitingStarts;
  for (int step = 0; step < kStepCount; ++step) {
    if (steps_[step]) stepLists[step][GetType().steps.order].Remove(std::exchange(steps_[step], {}));
  }
}

void Behaviour::RunStep(Step step) {
  if (step == kFixed) return OnFixedStep();
  if (step == kFrame) return OnFrame();
  if (step == kLate) return OnLateFrame();
  hasStarted_ = true;
  LeaveSteps();
  JoinSteps();
  OnStart();
}

void Behaviour::RunSteps(Step step) {
  const auto walk = [](Step kind) {
    for (const auto& [order, list] : stepLists[kind]) {
      list.ForEach([&](Behaviour* behaviour) { Guarded([&] { behaviour->RunStep(kind); }); });
    }
  };
  while (waitingStarts > 0) walk(kStart);
  if (step != kStart) walk(step);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  if (!owner_->IsActiveInHierarchy() || IsDying()) {
    Log::Error(Format("[{0}] a routine cannot start on the inactive object {1}", GetType().GetShortName(), GetName()));
    return {};
  }
  hasRoutines_ = true;
  const auto running = MakePooled<RunningRoutine>(std::move(routine), this);
  running->handle = routines.Add(running);
  Advance(*running, false);
  return running->handle;
}

void Behaviour::StopRoutine(RoutineHandle routine) {
  routines.ForEach([&](const auto& running) {
    if (running->handle == routine) Stop(*running);
  });
}

void Behaviour::StopAllRoutines() {
  if (!std::exchange(hasRoutines_, false)) return;
  routines.ForEach([&](const auto& running) {
    if (running->owner == this) Stop(*running);
  });
}

void Behaviour::RunRoutines(bool atEndOfFrame) {
  routines.ForEach([&](const auto& running) { Advance(*running, atEndOfFrame); });
}

}  // namespace tavrine
