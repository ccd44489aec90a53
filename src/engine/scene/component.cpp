/*
 * Drives behaviours through their life and runs their steps and routines. Switching and
 * destruction lead to Refresh, which compares what should run with what does, gives the callbacks
 * and joins or leaves the step lists. RunSteps walks those lists, owed starts first, while the
 * routine functions walk one list shared by all owners. Callbacks may change this state again, so
 * flags and lists are updated before a callback is made.
 */
#include "engine/scene/component.h"

#include <map>

#include "engine/base/log.h"
#include "engine/base/pooled.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

struct RunningRoutine {
  Routine routine;
  const Behaviour* owner;
  /// Its owner runs it, but for its waits for the end of the frame.
  bool isOwnersToRun = false;
  bool isStopped = false;
  RoutineHandle handle;
};

// Shared, so that a routine which stops itself lives until it has suspended.
SafeList<std::shared_ptr<RunningRoutine>> routines;

/// The behaviours of one kind of step at one place, by instance id, so that they run in the order in which they were
/// made whenever each was enabled. One that joins while the list is walked waits for the next walk, and one that leaves
/// is not visited.
class StepList {
 public:
  void Add(Behaviour* behaviour) {
    entries_.emplace(behaviour->GetInstanceId(), Entry{behaviour, ++joins_});
    ++changes_;
  }
  void Remove(const Behaviour* behaviour) {
    entries_.erase(behaviour->GetInstanceId());
    ++changes_;
  }

  template <class Visit>
  void ForEach(Visit visit) {
    const uint64_t joinedBefore = joins_;
    for (auto at = entries_.begin(); at != entries_.end();) {
      // Kept because the visit may erase this very entry and leave the iterator dangling. After a
      // change the walk looks up its place anew: if 7 removes itself and 9, upper_bound(7) goes on
      // to 12.
      const int id = at->first;
      const uint64_t changes = changes_;
      if (at->second.joined <= joinedBefore) visit(at->second.behaviour);
      at = changes == changes_ ? std::next(at) : entries_.upper_bound(id);
    }
  }

 private:
  struct Entry {
    Behaviour* behaviour;
    uint64_t joined;
  };

  std::map<int, Entry, std::less<>, PooledAllocator<std::pair<const int, Entry>>> entries_;
  uint64_t joins_ = 0, changes_ = 0;
};

// CameraRigs has to stay the last place, as the lists are sized by it.
constexpr size_t kPlaceCount = static_cast<size_t>(StepPlace::CameraRigs) + 1;
/// For each kind of step, its behaviours at each place.
std::array<std::array<StepList, kPlaceCount>, Behaviour::kStepCount> stepLists;
int waitingStarts = 0;

StepList& ListOf(Behaviour::Step step, StepPlace place) { return stepLists[step][static_cast<size_t>(place)]; }

void Stop(RunningRoutine& running) {
  running.isStopped = true;
  routines.Remove(running.handle);
}

void Advance(RunningRoutine& running, bool atEndOfFrame) {
  try {
    // False means that the routine is still waiting and stays listed. One that ends or throws is
    // stopped below, and its exception goes no further than the log.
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
  // The component counts as dying by now, so this stops a behaviour's routines and gives OnDisable
  // before Finish gives OnDestroy.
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
  // A SetEnabled inside OnWake stops here, and the outer call then acts on the final state. The
  // flag flips before the callbacks, so if OnEnable switches the behaviour off, the nested call
  // sees it running and gives OnDisable at once.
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
  const auto join = [&](Step step) {
    joined_[step] = true;
    ListOf(step, wanted.place).Add(this);
  };
  // Until its start has run, a behaviour is only in the start list, so no other step can reach it.
  if (wanted.start && !hasStarted_) {
    ++waitingStarts;
    return join(kStart);
  }
  if (wanted.fixed) join(kFixed);
  if (wanted.frame) join(kFrame);
  if (wanted.late) join(kLate);
}

void Behaviour::LeaveSteps() {
  // Has to come before the loop, which clears the flag.
  if (joined_[kStart]) --waitingStarts;
  for (int step = 0; step < kStepCount; ++step) {
    if (std::exchange(joined_[step], false)) ListOf(static_cast<Step>(step), GetType().steps.place).Remove(this);
  }
}

void Behaviour::RunStep(Step step) {
  if (step == kFixed) return OnFixedStep();
  if (step == kFrame) return OnFrame();
  if (step == kLate) return OnLateFrame();
  // What is left is the start step. The behaviour moves to its other lists before OnStart, so that
  // switching itself off there takes it out of them again.
  hasStarted_ = true;
  LeaveSteps();
  JoinSteps();
  OnStart();
}

void Behaviour::RunSteps(Step step, std::initializer_list<StepPlace> places) {
  const auto walk = [](Step kind, StepPlace place) {
    ListOf(kind, place).ForEach([&](Behaviour* behaviour) { Guarded([&] { behaviour->RunStep(kind); }); });
  };
  // A start may enable further behaviours, which the running walk skips or has passed, so the
  // walks repeat until no start is owed.
  while (waitingStarts > 0) {
    for (size_t place = 0; place < kPlaceCount; ++place) walk(kStart, static_cast<StepPlace>(place));
  }
  for (const StepPlace place : places) walk(step, place);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  if (!owner_->IsActiveInHierarchy() || IsDying()) {
    Log::Error(Format("[{0}] a routine cannot start on the inactive object {1}", GetType().GetShortName(), GetName()));
    return {};
  }
  // Cleared only by StopAllRoutines, so it may be true with no routine left; while false it spares
  // a walk through everyone's routines.
  hasRoutines_ = true;
  const auto running = MakePooled<RunningRoutine>(std::move(routine), this, runsOwnRoutines_);
  // Set before the first run, since a routine that ends or stops itself there is removed by this
  // handle.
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
  routines.ForEach([&](const auto& running) {
    if (atEndOfFrame || !running->isOwnersToRun) Advance(*running, atEndOfFrame);
  });
}

void Behaviour::RunOwnRoutines() {
  if (!hasRoutines_) return;
  routines.ForEach([&](const auto& running) {
    if (running->owner == this) Advance(*running, false);
  });
}

}  // namespace tavrine
