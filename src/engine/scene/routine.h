#pragma once

#include <coroutine>
#include <exception>
#include <utility>

#include "engine/base/callback.h"
#include "engine/base/safe_list.h"

namespace tavrine {

class Wait;

/// A coroutine that the frame loop resumes; see Behaviour::StartRoutine. It can `co_await` a Wait or another Routine.
///
/// A stopped routine never continues, but its locals are destroyed. Take parameters by value, and do not write one as a
/// capturing lambda: the captures die with the lambda.
class [[nodiscard]] Routine {
 public:
  struct promise_type {
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
    // Routines start and end all the time, and their frames are kept for the next.
    static void* operator new(size_t size) { return detail::TakeBlock(size); }
    static void operator delete(void* frame, size_t size) noexcept { detail::GiveBlock(frame, size); }

    Wait* wait = nullptr;
    Routine* inner = nullptr;
    std::exception_ptr error;
  };
  using Coroutine = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : coroutine_(std::exchange(other.coroutine_, {})) {}
  ~Routine() {
    if (coroutine_) coroutine_.destroy();
  }

  bool await_ready() const { return false; }
  void await_suspend(Coroutine outer) { outer.promise().inner = this; }
  void await_resume() const {
    if (coroutine_.promise().error) std::rethrow_exception(coroutine_.promise().error);
  }

  /// Runs as far as its waits allow, or until `isStopped` turns true. True once it has ended.
  bool Advance(bool atEndOfFrame, const bool& isStopped);

 private:
  explicit Routine(Coroutine coroutine) : coroutine_(coroutine) {}

  Coroutine coroutine_;
};

/// Names a running routine; stale once that has ended.
using RoutineHandle = ListHandle;

/// Something a routine waits for. It is looked at once a frame, after the frame steps, from the next frame on.
class Wait {
 public:
  virtual ~Wait() = default;

  bool await_ready() const { return false; }
  void await_suspend(Routine::Coroutine routine);
  void await_resume() const {}

  virtual bool CanResume(bool atEndOfFrame);

 protected:
  virtual bool IsOver() { return true; }

 private:
  int startFrame_ = 0;
};

class NextFrame : public Wait {};

/// After this frame has been drawn.
class EndOfFrame : public Wait {
 public:
  bool CanResume(bool atEndOfFrame) override { return atEndOfFrame; }
};

class Until : public Wait {
 public:
  explicit Until(Callback<bool()> condition) : condition_(std::move(condition)) {}

 private:
  bool IsOver() override { return condition_(); }

  Callback<bool()> condition_;
};

/// In scaled game time.
Until Seconds(float seconds);

}  // namespace tavrine
