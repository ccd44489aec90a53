#pragma once

#include <exception>
#include <mutex>
#include <vector>

#include "engine/base/callback.h"
#include "engine/base/safe_list.h"

namespace tavrine {

/// The queues behind every scheduler. A step runs the frame listeners, then the posted, next-frame and due timed tasks,
/// each kind in the order it was queued. What a listener queues runs in the same step; what a task queues waits for the
/// next. Anything may be removed or cleared from inside a step and then does not run.
///
/// Only PostTask may be called from another thread.
class TaskQueues {
 public:
  /// Hears of an exception that left a listener, with its handle, or a task, with none.
  using OnError = Callback<void(const std::exception& error, ListHandle listener)>;

  explicit TaskQueues(OnError onError) : onError_(std::move(onError)) {}

  ListHandle AddFrameListener(Action action) { return frameTasks_.Add(std::move(action)); }
  void RemoveFrameListener(ListHandle handle) { frameTasks_.Remove(handle); }
  void Delay(Action task) { nextFrameTasks_.push_back(std::move(task)); }
  /// `time` is in real seconds since start-up.
  void DelayUntil(Action task, float time) { delayTasks_.push_back({time, std::move(task)}); }
  void PostTask(Action task);

  void Step();
  void Clear();

 private:
  struct DelayTime {
    float time;
    Action task;
  };

  void CollectTasks();
  void Run(const Action& action, ListHandle listener);

  OnError onError_;
  SafeList<Action> frameTasks_;
  std::vector<Action> executing_;
  std::vector<Action> nextFrameTasks_;
  std::vector<DelayTime> delayTasks_;
  std::mutex postLock_;
  std::vector<Action> postTasks_;
};

}  // namespace tavrine
