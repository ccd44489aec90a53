#pragma once

#include <vector>

#include "engine/animation/animator/animator_controller.h"

namespace tavrine {

/// A state machine with its names turned into indices and hashes, shared by the animators that play it.
struct StateGraph {
  struct Condition {
    enum class Test { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

    int parameter;
    Test test;
    double value;
    bool isTrigger;

    bool Holds(double actual) const;
  };
  struct Transition {
    int to;
    std::vector<Condition> conditions;
    float exitTime, duration;
  };
  struct State {
    int shortNameHash, fullPathHash;
    Ref<AnimationClip> clip;
    float speed;
    std::vector<Transition> transitions;
  };
  struct Layer {
    float weight;
    std::vector<State> states;
    std::vector<Transition> fromAnyState;

    /// By short name or full path; -1 when there is none.
    int FindState(int hash) const;
  };

  StateGraph() = default;
  /// Throws a DataError that says where a mistake is.
  explicit StateGraph(const StateMachine& machine);

  /// -1 when there is none.
  int FindParameter(int hash) const;

  std::vector<AnimatorParameter> parameters;
  std::vector<int> parameterHashes;
  std::vector<Layer> layers;
};

}  // namespace tavrine
