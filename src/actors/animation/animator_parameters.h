#pragma once

#include "engine/animation/animator/animator.h"

// What content uses to set, reset and keep an animator's parameters.
namespace tavrine {

/// Resets triggers when its state is entered and left.
class AnimatorResetBehaviour : public StateBehaviour {
  TAVRINE_OBJECT(AnimatorResetBehaviour, StateBehaviour)

 public:
  void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override;
  void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layer) override;

  std::vector<std::string> enterResets, exitResets;
};

/// Gives an animator a list of values.
class AnimatorParameterGroup : public Behaviour {
  TAVRINE_OBJECT(AnimatorParameterGroup, Behaviour)

 public:
  struct Parameter {
    std::string name;
    /// The hash that counts; when it is left out, that of the name.
    int id = 0;
    AnimatorParameter::Type parameterType = AnimatorParameter::Type::Float;
    /// For a trigger: whether it is set or reset.
    bool booleanValue = false;
    int integerValue = 0;
    float floatValue = 0;

    static void Declare(Declaration<Parameter>& type);
  };

  Ref<Animator> GetAnimator() const { return animator; }
  void SetParameters();

  void OnFieldsRead() override;
  void OnStart() override;

  Ref<Animator> animator;
  /// They are set when it starts, or else as soon as the animator plays.
  bool activeOnInitialize = true;
  std::vector<Parameter> parameters;

 private:
  Routine SetupParameter();
};

/// Carries the states and parameters of the animator beside it, but not its triggers, over a deactivation.
class PreserveAnimatorOnDisable : public Behaviour {
  TAVRINE_OBJECT(PreserveAnimatorOnDisable, Behaviour)

 public:
  void OnStart() override { animator_ = GetComponent<Animator>(); }
  void OnEnable() override;
  void OnDisable() override;

 private:
  Ref<Animator> animator_;
  std::vector<AnimatorParameterGroup::Parameter> parameters_;
  std::vector<int> layerState_;
};

}  // namespace tavrine
