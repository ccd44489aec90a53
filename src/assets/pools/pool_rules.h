#pragma once

#include <array>

#include "content/download/webgl_load_utility.h"

namespace tavrine {

// The rules that the pools of assets and the pool of instances have in common.

/// One T for each load priority.
template <class T>
class ByPriority {
 public:
  T& operator[](LoadPriority priority) { return entries_[static_cast<size_t>(priority)]; }

 private:
  std::array<T, WebGLLoadUtility::kMaxPriorityCount> entries_;
};

template <class Visit>
void FromHighestPriority(Visit visit) {
  for (int priority = WebGLLoadUtility::kMaxPriorityCount; priority-- > 0;) visit(static_cast<LoadPriority>(priority));
}

/// A request of such a priority is worked on inside the call that makes it.
constexpr bool IsServedAtOnce(LoadPriority priority) { return priority >= LoadPriority::RenderSync; }
/// The priorities above these never wait for a later frame's budget.
constexpr bool IsBudgeted(LoadPriority priority) { return priority < LoadPriority::Sync; }

/// The download queue's groups of priorities. The pools group the priorities by tables of their own, and cap what each
/// of their lists may start in a frame.
using LimitCountGroup = WebGLLoadUtility::LimitCountGroup;

/// A cap for each LimitCountGroup.
struct GroupCaps {
  /// Behind a full-screen view the scene's priorities get less.
  int Get(LoadPriority priority) const;

  std::array<int, static_cast<size_t>(LimitCountGroup::Max)> caps;
};

/// Seconds that an idle thing is kept, by life level.
using LifeTimes = std::array<int, 4>;

/// What is used again and again gains levels, and with each it is kept longer once it is idle.
struct Life {
  /// Counts at most one use in five seconds.
  void CountUse();
  /// Whether so little of its life is left that the memory monitor wants it gone.
  bool IsSpent(const LifeTimes& lifeTimes, float idleSeconds) const;

  int lifeLevel = 0;
  int lifeExp = 0;
  float lastAddExpTime = 0;
};

}  // namespace tavrine
