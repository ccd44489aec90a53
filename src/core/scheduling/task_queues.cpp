/*
 * Implements the queues that the schedulers step. Tasks gather in separate queues, and each step
 * moves those that are ready into executing_ and runs them from there.
 */
#include "core/scheduling/task_queues.h"

#include <iterator>

#include "engine/base/clock.h"

namespace tavrine {
namespace {

void MoveAll(std::vector<Action>& from, std::vector<Action>& to) {
  std::ranges::move(from, std::back_inserter(to));
  from.clear();
}

}  // namespace

void TaskQueues::PostTask(Action task) {
  const std::lock_guard lock(postLock_);
  postTasks_.push_back(std::move(task));
}

void TaskQueues::Step() {
  frameTasks_.ForEach([this](const Action& listener, ListHandle handle) { Run(listener, handle); });
  CollectTasks();
  // By index, since a task may clear the list.
  for (size_t i = 0; i < executing_.size(); ++i) Run(std::exchange(executing_[i], {}), {});
  executing_.clear();
}

void TaskQueues::Clear() {
  // What a task holds may queue another as it is released, so the tasks leave the queues first.
  std::vector<Action> dropped;
  {
    // Tasks are only moved under the lock. They are released when dropped goes out of scope, after
    // the unlock, because a released task that calls PostTask would otherwise lock a mutex its own
    // thread holds.
    const std::lock_guard lock(postLock_);
    MoveAll(postTasks_, dropped);
  }
  MoveAll(executing_, dropped);
  MoveAll(nextFrameTasks_, dropped);
  const auto droppedTimed = std::exchange(delayTasks_, {});
  frameTasks_.Clear();
}

void TaskQueues::CollectTasks() {
  {
    const std::lock_guard lock(postLock_);
    MoveAll(postTasks_, executing_);
  }
  MoveAll(nextFrameTasks_, executing_);
  if (delayTasks_.empty()) return;

  // Both passes below must share one reading. With now at 5.0 a task due at 5.01 stays; a later
  // second reading would erase it without its having run.
  const float now = Time::GetRealtimeSinceStartup();
  for (DelayTime& delayed : delayTasks_) {
    if (delayed.time <= now) executing_.push_back(std::move(delayed.task));
  }
  std::erase_if(delayTasks_, [now](const DelayTime& delayed) { return delayed.time <= now; });
}

void TaskQueues::Run(const Action& action, ListHandle listener) {
  try {
    action();
  } catch (const std::exception& error) {
    // Catching here lets the remaining listeners and tasks of the step run after one fails.
    onError_(error, listener);
  }
}

}  // namespace tavrine
