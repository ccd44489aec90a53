/*
 * Writes lists of parameter values to an animator and resets its triggers. Apply is the shared way
 * in: AnimatorParameterGroup feeds it values from content, once the animator is initialized or
 * when asked, and PreserveAnimatorOnDisable feeds it a snapshot taken on disabling. Parameters are
 * addressed by hash alone, so a group's missing hashes are filled in when its fields have been
 * read, before anything is applied.
 */
#include "actors/animation/animator_parameters.h"

#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

using Parameter = AnimatorParameterGroup::Parameter;
using Type = AnimatorParameter::Type;

// The type picks which of the three values is used; the other two are ignored, so a caller may
// fill them with anything.
void Apply(Animator& animator, const std::vector<Parameter>& parameters) {
  for (const Parameter& parameter : parameters) {
    switch (parameter.parameterType) {
      case Type::Float:
        animator.SetFloat(parameter.id, parameter.floatValue);
        break;
      case Type::Int:
        animator.SetInteger(parameter.id, parameter.integerValue);
        break;
      case Type::Bool:
      case Type::Trigger:
        animator.SetBool(parameter.id, parameter.booleanValue);
        break;
    }
  }
}

}  // namespace

TAVRINE_DEFINE(AnimatorResetBehaviour, "Tavrine.AnimatorResetBehaviour") {
  type.Field("enterResets", &Self::enterResets).Field("exitResets", &Self::exitResets);
}

TAVRINE_DEFINE(AnimatorParameterGroup, "Tavrine.AnimatorParameterGroup") {
  type.Field("animator", &Self::animator).Field("activeOnInitialize", &Self::activeOnInitialize);
  type.Field("parameters", &Self::parameters);
}

TAVRINE_DEFINE(PreserveAnimatorOnDisable, "Tavrine.PreserveAnimatorOnDisable") {}

void AnimatorParameterGroup::Parameter::Declare(Declaration<Parameter>& type) {
  type.Field("Name", &Parameter::name).Field("ID", &Parameter::id).Field("ParameterType", &Parameter::parameterType);
  type.Field("BooleanValue", &Parameter::booleanValue).Field("IntegerValue", &Parameter::integerValue);
  type.Field("FloatValue", &Parameter::floatValue);
}

void AnimatorResetBehaviour::OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) {
  for (const std::string& trigger : enterResets) animator.ResetTrigger(trigger);
}

void AnimatorResetBehaviour::OnStateExit(Animator& animator, const AnimatorStateInfo&, int) {
  for (const std::string& trigger : exitResets) animator.ResetTrigger(trigger);
}

void AnimatorParameterGroup::OnFieldsRead() {
  for (Parameter& parameter : parameters) {
    // 0 stands for a hash that was left out. A hash that is given wins, even over a name that
    // differs.
    if (parameter.id == 0) parameter.id = NameHash(parameter.name);
  }
}

void AnimatorParameterGroup::SetParameters() {
  if (animator) Apply(*animator, parameters);
}

void AnimatorParameterGroup::OnStart() {
  if (activeOnInitialize) StartRoutine(SetupParameter());
}

Routine AnimatorParameterGroup::SetupParameter() {
  while (animator && !animator->IsInitialized()) co_await NextFrame();
  // The wait also ends when the animator is gone, and then this does nothing.
  SetParameters();
}

void PreserveAnimatorOnDisable::OnDisable() {
  // The animator is found in OnStart, so a disabling before that stores nothing.
  if (!animator_ || !animator_->GetController()) return;
  for (const AnimatorParameter& parameter : animator_->GetParameters()) {
    // A trigger is a one-time request; carried over, it could set off a transition long after it
    // was meant.
    if (parameter.type == Type::Trigger) continue;
    const int id = parameter.GetNameHash();
    parameters_.push_back({.id = id,
                           .parameterType = parameter.type,
                           .booleanValue = animator_->GetBool(id),
                           .integerValue = animator_->GetInteger(id),
                           .floatValue = animator_->GetFloat(id)});
  }
  for (int layer = 0; layer < animator_->GetLayerCount(); ++layer) {
    // The index in the list is the layer. Only the state is kept, not how far it had played.
    layerState_.push_back(animator_->GetCurrentState(layer).shortNameHash);
  }
}

void PreserveAnimatorOnDisable::OnEnable() {
  if (animator_) {
    // Values go back before the states are played, so that the states resume with the parameters
    // they had.
    Apply(*animator_, parameters_);
    for (int layer = 0; layer < std::ssize(layerState_); ++layer) animator_->Play(layerState_[layer], layer);
  }
  // Emptied even when nothing was restored, since OnDisable appends: leftovers would mix with the
  // next snapshot and shift its layers.
  parameters_.clear();
  layerState_.clear();
}

}  // namespace tavrine
