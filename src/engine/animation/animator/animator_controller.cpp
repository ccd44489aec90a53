/*
 * Declares the fields of controllers and state machines by name, and answers which clips a
 * controller plays. A state's clip passes through the controller's Resolve, so an override
 * controller can swap clips while it shares the machine and its graph. The StateGraph is built
 * from the machine's fields, cached, and handed out as a shared pointer.
 */
#include "engine/animation/animator/animator_controller.h"

#include "engine/animation/animator/state_graph.h"
#include "engine/animation/name_hash.h"
#include "engine/scene/declaration.h"

namespace tavrine {

TAVRINE_DEFINE(StateBehaviour, "Engine.StateBehaviour") {}

TAVRINE_DEFINE(AnimatorController, "Engine.AnimatorController") {}

std::vector<Ref<AnimationClip>> AnimatorController::GetClips() {
  std::vector<Ref<AnimationClip>> clips;
  const Ref<StateMachine> machine = GetStateMachine();
  if (!machine) return clips;
  for (const StateMachine::Layer& layer : machine->layers) {
    for (const StateMachine::State& state : layer.states) {
      const Ref<AnimationClip> clip = Resolve(state.clip);
      // Duplicates are looked for after Resolve: two states whose clips are both replaced by the
      // same clip add it once. A state that resolves to no clip adds nothing.
      if (clip && std::ranges::find(clips, clip) == clips.end()) clips.push_back(clip);
    }
  }
  return clips;
}

void AnimatorParameter::Declare(Declaration<AnimatorParameter>& type) {
  type.Field("name", &AnimatorParameter::name).Field("type", &AnimatorParameter::type);
  type.Field("value", &AnimatorParameter::value);
}

int AnimatorParameter::GetNameHash() const { return NameHash(name); }

TAVRINE_DEFINE(StateMachine, "Engine.StateMachine") {
  type.Field("parameters", &StateMachine::parameters).Field("layers", &StateMachine::layers);
}

void StateMachine::Transition::Declare(Declaration<Transition>& type) {
  type.Field("to", &Transition::to).Field("when", &Transition::when);
  type.Field("exitTime", &Transition::exitTime).Field("duration", &Transition::duration);
}

void StateMachine::State::Declare(Declaration<State>& type) {
  type.Field("name", &State::name).Field("clip", &State::clip).Field("speed", &State::speed);
  type.Field("transitions", &State::transitions).Field("behaviours", &State::behaviours);
}

void StateMachine::Layer::Declare(Declaration<Layer>& type) {
  type.Field("name", &Layer::name).Field("weight", &Layer::weight);
  type.Field("states", &Layer::states).Field("fromAnyState", &Layer::fromAnyState);
}

// Builds the graph on first use if reading the fields has not done so already. Later calls return
// the same one, whatever has happened to the fields since.
std::shared_ptr<const StateGraph> StateMachine::GetGraph() {
  if (!graph_) graph_ = std::make_shared<StateGraph>(*this);
  return graph_;
}

// Replaces the cached graph, since the fields are new. A run that took the earlier graph keeps it
// alive through its own pointer.
void StateMachine::OnFieldsRead() { graph_ = std::make_shared<StateGraph>(*this); }

TAVRINE_DEFINE(OverrideController, "Engine.OverrideController") {
  type.Field("base", &OverrideController::base).Field("overrides", &OverrideController::overrides_);
}

void OverrideController::Override::Declare(Declaration<Override>& type) {
  type.Field("original", &Override::original).Field("clip", &Override::clip);
}

Ref<AnimationClip> OverrideController::Resolve(Ref<AnimationClip> original) const {
  const auto found = std::ranges::find(overrides_, original, &Override::original);
  // Only a missing entry falls back to the original. An entry without a clip is returned as it is,
  // which silences the state.
  return found == overrides_.end() ? original : found->clip;
}

void OverrideController::SetOverride(Ref<AnimationClip> original, Ref<AnimationClip> clip) {
  // Removing first keeps one entry for each original, so that Resolve, which stops at the first
  // match, finds the newest. A null original, as SetClip passes for an unknown name, adds nothing.
  RemoveOverride(original);
  if (original) overrides_.push_back({original, clip});
}

void OverrideController::RemoveOverride(Ref<AnimationClip> original) {
  std::erase_if(overrides_, [&](const Override& entry) { return entry.original == original; });
}

Ref<AnimationClip> OverrideController::FindOriginal(std::string_view name) const {
  if (!base) return {};
  // The base machine lists its own clips, without these overrides. If "run" is replaced by
  // "sprint", the name to ask for is still "run".
  for (const Ref<AnimationClip>& clip : base->GetClips()) {
    if (clip->GetName() == name) return clip;
  }
  return {};
}

}  // namespace tavrine
