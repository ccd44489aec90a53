#pragma once

#include "assets/loading/scene_objects.h"
#include "engine/animation/animator/animator.h"

namespace tavrine {

class ActorAnimControllerSetting;
class ActorRender;

/// Streams the clips of a character's animator as its states come to need them, and hides the character while it has
/// none to play. Only downloaded content is streamed; otherwise the component rests.
class ActorAnimController : public Behaviour, public IAnimControllerAttach {
  TAVRINE_OBJECT(ActorAnimController, Behaviour)

 public:
  void TryInitialize();
  /// Stops using the setting, whose last user's going releases the clips.
  void TryDestroy();

  /// For every character that shares the setting.
  void SetLoadPriority(LoadPriority priority) override;
  /// The player's own character keeps its clips while it is disabled.
  void SetIsMainRole(bool isMainRole) { isMainRole_ = isMainRole; }
  /// In a view or a cutscene it animates with or without a main camera.
  void SetIsInUI(bool isInUI) { isInUI_ = isInUI; }
  void SetAnimatorIsAlwaysAnimate(bool isAlwaysAnimate) { isAlwaysAnimate_ = isAlwaysAnimate; }

  /// Loads the clips named, with commas between, and then runs the action once, perhaps within this call. It replaces
  /// an action that is still waiting. Unknown names are ignored. Without a setting nothing happens.
  void PreActiveClip(std::string_view clipNameStr, bool isForceRenderingOff, Action preActiveAction);
  /// For a placeholder, the real clip's.
  float GetAnimationClipLength(const Ref<AnimationClip>& clip) const;
  /// It has a clip to play, and waits for none that was asked for with `isForceRenderingOff`.
  bool IsCanRendering() const;
  bool IsActiveClipsAllLoaded() const;
  void Clear();

  /// Asks for the clips that the layer plays and fades into.
  void OnStateChange(int layer);

  void OnEnable() override { TryInitialize(); }
  void OnFrame() override;
  void OnDisable() override;

  Ref<Animator> animator;
  Ref<ActorAnimControllerSetting> setting;

 protected:
  void OnDestroy() override { TryDestroy(); }

 private:
  using Clips = std::vector<Ref<AnimationClip>>;

  void UpdateAnimatorCullingMode();
  void UpdateActorAnimationClip();
  /// True once the list is empty.
  bool UpdatePreActiveClipList(Clips& clips);
  void UpdateAnimatorClipInfo();
  void UpdateRenderingOff();

  Ref<ActorRender> actorRender_;
  Action preActiveAction_;
  /// Placeholders that are awaited, with the character hidden and shown.
  Clips preActiveClipActiveList_, onlyPreActiveClipList_;
  Animator::CullingMode orignalCullingMode_ = Animator::CullingMode::AlwaysAnimate;
  bool isInitialized_ = false, isNeedUpdateAnimatorClipInfo_ = false;
  bool isMainRole_ = false, isInUI_ = false, isAlwaysAnimate_ = false;
};

/// Leads from an animator to the controller that streams its clips. Of two, the first keeps the animator.
class ActorAnimControllers {
 public:
  static void AddController(ActorAnimController& controller);
  static void RemoveController(const ActorAnimController& controller);
  static void OnStateChange(Animator& animator, int layer);
};

/// Tells the animator's controller that its state is entered or left. The builder puts one on every streamed state.
class ActorAnimStateMachineBehaviour : public StateBehaviour {
  TAVRINE_OBJECT(ActorAnimStateMachineBehaviour, StateBehaviour)

 public:
  /// Then the GPU-skin player of the animator, if it has one, hears of it.
  void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override;
  void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layer) override;
};

}  // namespace tavrine
