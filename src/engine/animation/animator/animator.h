#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/animation/animator/animator_controller.h"
#include "engine/animation/clips/avatar.h"
#include "engine/animation/name_hash.h"
#include "engine/base/safe_list.h"
#include "engine/scene/component.h"

namespace tavrine {

class AnimatorRun;
class Renderer;
class Rig;

/// Plays a controller on the transforms below its object.
///
/// Everything can be read and written at any time, on inactive objects too; unknown states, parameters and layers are
/// ignored and read as zero. Disabling restarts it, but not before it is next written to or enabled, so other
/// components can still read it while they are disabled and already write to it while they are enabled.
class Animator : public Behaviour {
  TAVRINE_OBJECT(Animator, Behaviour)

 public:
  /// What stops while no renderer below the object is seen: nothing, the posing, or the state machine as well.
  enum class CullingMode { AlwaysAnimate, CullUpdateTransforms, CullCompletely };

  /// A state or a parameter, by name or by its NameHash.
  struct Id {
    constexpr Id(int nameHash) : hash(nameHash) {}
    template <std::convertible_to<std::string_view> Text>
    constexpr Id(const Text& name) : hash(NameHash(name)) {}

    int hash;
  };

  /// As a layer: the first one that has the state.
  static constexpr int kAnyLayer = -1;

  float speed = 1;
  CullingMode cullingMode = CullingMode::AlwaysAnimate;

  Animator();
  ~Animator() override;

  Ref<AnimatorController> GetController() const { return controller_; }
  /// Restarts, unless the new controller has the same state machine.
  void SetController(Ref<AnimatorController> controller) { controller_ = controller; }
  Ref<Avatar> GetAvatar() const { return avatar_; }
  void SetAvatar(Ref<Avatar> avatar);
  /// Whether it is playing a controller.
  bool IsInitialized();

  // A state is named "run" or "Base.run". The change shows at once; behaviours hear of it in the animation step.
  bool HasState(int layer, Id state);
  /// Without a time, a state that is already playing goes on.
  void Play(Id state, int layer = kAnyLayer, std::optional<float> normalizedTime = {});
  /// Does nothing when the layer is on its way to that state, or in it and not past the end of its clip.
  void CrossFade(Id state, float seconds, int layer = kAnyLayer);
  /// During a fade the current state is the one being left.
  AnimatorStateInfo GetCurrentState(int layer);
  AnimatorStateInfo GetNextState(int layer);
  bool IsInTransition(int layer);
  /// After overrides.
  Ref<AnimationClip> GetCurrentClip(int layer);
  Ref<AnimationClip> GetNextClip(int layer);

  int GetLayerCount();
  float GetLayerWeight(int layer);
  void SetLayerWeight(int layer, float weight);

  std::span<const AnimatorParameter> GetParameters();
  /// Its own copies of the state behaviours, of every layer and state, that are of that kind.
  template <class T>
  std::vector<Ref<T>> GetBehaviours() {
    std::vector<Ref<T>> found;
    ForEachBehaviour([&](StateBehaviour& behaviour) {
      if (auto* wanted = dynamic_cast<T*>(&behaviour)) found.emplace_back(wanted);
    });
    return found;
  }
  float GetFloat(Id parameter) { return static_cast<float>(GetValue(parameter)); }
  int GetInteger(Id parameter) { return Saturate(GetValue(parameter)); }
  bool GetBool(Id parameter) { return GetValue(parameter) != 0; }
  void SetFloat(Id parameter, float value) { SetValue(parameter, value); }
  void SetInteger(Id parameter, int value) { SetValue(parameter, value); }
  void SetBool(Id parameter, bool value) { SetValue(parameter, value); }
  /// It stays set until a transition uses it.
  void SetTrigger(Id parameter) { SetValue(parameter, 1); }
  void ResetTrigger(Id parameter) { SetValue(parameter, 0); }

  /// Plays `seconds` at its speed and poses the transforms. The frame loop calls it.
  void Advance(float seconds);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  AnimatorRun& Read();
  AnimatorRun& Write();
  void ForEachBehaviour(const Callback<void(StateBehaviour&)>& visit);
  double GetValue(Id parameter);
  void SetValue(Id parameter, double value);
  bool IsSeen();

  Ref<AnimatorController> controller_;
  Ref<Avatar> avatar_;
  std::shared_ptr<AnimatorRun> run_;
  std::unique_ptr<Rig> rig_;
  std::vector<Ref<Renderer>> renderers_;
  int framesUntilRendererSearch_ = 0;
  ListHandle step_;
};

}  // namespace tavrine
