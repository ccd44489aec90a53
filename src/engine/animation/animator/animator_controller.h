#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animator/state_behaviour.h"
#include "engine/animation/clips/animation_clip.h"

namespace tavrine {

class StateMachine;
struct StateGraph;

/// What an animator plays: a state machine, or one with some of its clips replaced.
class AnimatorController : public Asset {
  TAVRINE_OBJECT(AnimatorController, Asset)

 public:
  virtual Ref<StateMachine> GetStateMachine() = 0;
  /// The clip that plays where the state machine has `original`.
  virtual Ref<AnimationClip> Resolve(Ref<AnimationClip> original) const { return original; }
  /// The clips that play, each once, in the order of their states.
  std::vector<Ref<AnimationClip>> GetClips();
};

/// A value that the transitions of a state machine test, with its value at the start.
struct AnimatorParameter {
  enum class Type { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

  std::string name;
  Type type = Type::Float;
  /// At the start; 1 for true.
  float value = 0;

  static void Declare(Declaration<AnimatorParameter>& type);
  int GetNameHash() const;
};

/// Layers of states, and the transitions between them. Changes made after its first use are not seen.
class StateMachine : public AnimatorController {
  TAVRINE_OBJECT(StateMachine, AnimatorController)

 public:
  struct Transition {
    std::string to;
    /// All must hold: "jump", "!mount", "speed > 0.1", "status == 2". Taking it resets the triggers it names.
    std::vector<std::string> when;
    /// Normalized time that the state must reach first; below 1, a looping state offers it once in every pass.
    /// Negative for none, which without conditions means 1.
    float exitTime = -1;
    /// Of the cross-fade, in seconds.
    float duration = 0.2f;

    static void Declare(Declaration<Transition>& type);
  };
  struct State {
    std::string name;
    Ref<AnimationClip> clip;
    float speed = 1;
    std::vector<Transition> transitions;
    std::vector<Owned<StateBehaviour>> behaviours;

    static void Declare(Declaration<State>& type);
  };
  /// Lays what its clips move over the layers before it.
  struct Layer {
    std::string name = "Base";
    float weight = 1;
    /// It starts in the first.
    std::vector<State> states;
    /// Tried before a state's own, and during fades too. Only one with a trigger leads from a state into itself.
    std::vector<Transition> fromAnyState;

    static void Declare(Declaration<Layer>& type);
  };

  std::vector<AnimatorParameter> parameters;
  std::vector<Layer> layers;

  Ref<StateMachine> GetStateMachine() override { return this; }
  /// With every name looked up. Throws a DataError that says where a mistake is.
  std::shared_ptr<const StateGraph> GetGraph();

  void OnFieldsRead() override;

 private:
  std::shared_ptr<const StateGraph> graph_;
};

/// Replaces clips of a state machine. A change reaches every animator that uses it at once, and states keep their
/// normalized time through it.
class OverrideController : public AnimatorController {
  TAVRINE_OBJECT(OverrideController, AnimatorController)

 public:
  struct Override {
    Ref<AnimationClip> original, clip;

    static void Declare(Declaration<Override>& type);
  };

  Ref<StateMachine> base;

  Ref<StateMachine> GetStateMachine() override { return base; }
  Ref<AnimationClip> Resolve(Ref<AnimationClip> original) const override;

  /// With none for `clip`, the states of `original` play nothing.
  void SetOverride(Ref<AnimationClip> original, Ref<AnimationClip> clip);
  void RemoveOverride(Ref<AnimationClip> original);
  /// The state machine's clip of that name.
  Ref<AnimationClip> FindOriginal(std::string_view name) const;
  /// What plays in place of the state machine's clip of that name.
  Ref<AnimationClip> GetClip(std::string_view name) const { return Resolve(FindOriginal(name)); }
  void SetClip(std::string_view name, Ref<AnimationClip> clip) { SetOverride(FindOriginal(name), clip); }

 private:
  std::vector<Override> overrides_;
};

}  // namespace tavrine
