/*
 * Connects an animator to a shared setting that loads its clips on demand. State behaviours report
 * changes through a static map from animator to controller, and the controller asks the setting
 * for the clips concerned. Each frame it picks the culling mode, polls the clips that are awaited,
 * runs the waiting action once they are in, and shows or hides the character. All of this happens
 * only between TryInitialize and TryDestroy, which also take and return the use of the setting.
 */
#include "actors/animation/actor_anim_controller.h"

#include "actors/gpuskin/gpu_skin_player.h"
#include "actors/render/actor_render.h"
#include "assets/attach/actor_anim_controller_setting.h"
#include "core/system_infos.h"
#include "core/webgl_logs.h"
#include "core/webgl_memory.h"
#include "engine/base/containers.h"
#include "engine/base/text.h"
#include "engine/scene/declaration.h"
#include "render/cameras.h"

namespace tavrine {
namespace {

std::unordered_map<Ref<Animator>, Ref<ActorAnimController>> controllerDic;

}  // namespace

TAVRINE_DEFINE(ActorAnimController, "ActorAnimController") {
  type.Field("animator", &Self::animator).Field("setting", &Self::setting);
}

TAVRINE_DEFINE(ActorAnimStateMachineBehaviour, "ActorAnimStateMachineBehaviour") {}

void ActorAnimControllers::AddController(ActorAnimController& controller) {
  // With try_emplace a later controller of the same animator does not replace the first.
  if (controller.animator) controllerDic.try_emplace(controller.animator, &controller);
}

void ActorAnimControllers::RemoveController(const ActorAnimController& controller) {
  controllerDic.erase(controller.animator);
}

void ActorAnimStateMachineBehaviour::OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) {
  ActorAnimControllers::OnStateChange(animator, layer);
  GPUSkinStateMachineBehaviours::OnStateEnter(animator, state, layer);
}

void ActorAnimStateMachineBehaviour::OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layer) {
  ActorAnimControllers::OnStateChange(animator, layer);
  GPUSkinStateMachineBehaviours::OnStateExit(animator, state, layer);
}

void ActorAnimControllers::OnStateChange(Animator& animator, int layer) {
  const Ref<ActorAnimController>* controller = FindValue(controllerDic, Ref<Animator>(&animator));
  if (controller && *controller) (*controller)->OnStateChange(layer);
}

void ActorAnimController::TryInitialize() {
  // Safe to repeat, as OnEnable does. After the failure below the flag stays false, so the next
  // enabling tries again.
  if (isInitialized_ || !SystemInfos::GetIsAssetBundle()) return;
  if (!animator || !setting) {
    return WebGLLogs::LogError(WebGLLogType::Error_One, Format("setting或animator为空请检查:{0}", GetName()));
  }
  isInitialized_ = isNeedUpdateAnimatorClipInfo_ = true;
  ActorAnimControllers::AddController(*this);
  setting->IncRef();
  // Saved before OnFrame begins to overwrite the animator's mode.
  orignalCullingMode_ = animator->cullingMode;
  actorRender_ = GetComponent<ActorRender>();
}

void ActorAnimController::TryDestroy() {
  // Clears the flag first, so that disabling and then destroying gives the setting back only once.
  if (!std::exchange(isInitialized_, false)) return;
  ActorAnimControllers::RemoveController(*this);
  if (setting) setting->DecRef();
  // Or the next initialisation would take a passing mode for the character's own.
  if (animator) animator->cullingMode = orignalCullingMode_;
  // OnFrame rests from now on, so a character still hidden for its clips would otherwise stay
  // hidden.
  if (actorRender_) actorRender_->TrySetForceRenderingOff(false, RenderingReason::Anim);
}

void ActorAnimController::OnDisable() {
  if (!isMainRole_ && WebGLMemory::memoryCapacity != WebGLMemory::MemoryCapacity::Big) TryDestroy();
}

void ActorAnimController::OnFrame() {
  if (!isInitialized_ || !animator || !setting) return;
  UpdateAnimatorCullingMode();
  UpdateActorAnimationClip();
  // Checked again because the action run by the line above may have called TryDestroy.
  if (std::exchange(isNeedUpdateAnimatorClipInfo_, false) && isInitialized_) UpdateAnimatorClipInfo();
}

void ActorAnimController::UpdateAnimatorCullingMode() {
  using enum Animator::CullingMode;
  // The view comes before the camera test: in a view without a main camera the character still
  // animates, where elsewhere it would be culled completely.
  if (isInUI_) {
    animator->cullingMode = AlwaysAnimate;
  } else if (Cameras::IsMainCameraEnable()) {
    animator->cullingMode = isAlwaysAnimate_ ? AlwaysAnimate : orignalCullingMode_;
  } else {
    animator->cullingMode = CullCompletely;
  }
}

void ActorAnimController::UpdateActorAnimationClip() {
  // Below, the second list is polled only once the first is empty, so clips awaited while shown
  // wait for those awaited while hidden.
  setting->TryUpdateCheckClipLoad();
  // The action may ask for further clips, so it is taken out first.
  if (UpdatePreActiveClipList(preActiveClipActiveList_) && UpdatePreActiveClipList(onlyPreActiveClipList_)) {
    // Reached in every frame in which both lists are empty, usually with no action set, so an
    // empty Action must accept being called.
    std::exchange(preActiveAction_, {})();
  }
  UpdateRenderingOff();
}

bool ActorAnimController::UpdatePreActiveClipList(Clips& clips) {
  // Backwards, so that an erase moves only clips already visited: erasing index 1 of three shifts
  // index 2, which is done.
  for (size_t i = clips.size(); i-- > 0;) {
    if (setting->IsActiveClip(clips[i])) {
      clips.erase(clips.begin() + i);
    } else {
      setting->TryActiveClip(clips[i]);
    }
  }
  return clips.empty();
}

void ActorAnimController::UpdateAnimatorClipInfo() {
  for (int layer = 0; layer < animator->GetLayerCount(); ++layer)
    setting->TryActiveClip(animator->GetCurrentClip(layer));
  UpdateRenderingOff();
}

void ActorAnimController::UpdateRenderingOff() {
  // Without the check, an action that called TryDestroy would have the character hidden again
  // straight after.
  if (isInitialized_ && actorRender_) actorRender_->TrySetForceRenderingOff(!IsCanRendering(), RenderingReason::Anim);
}

void ActorAnimController::OnStateChange(int layer) {
  if (!isInitialized_ || !setting || setting->IsAllOVerrided()) return;
  setting->TryActiveClip(animator->GetCurrentClip(layer));
  setting->TryActiveClip(animator->GetNextClip(layer));
}

void ActorAnimController::PreActiveClip(std::string_view clipNameStr, bool isForceRenderingOff,
                                        Action preActiveAction) {
  if (!setting) return;
  if (setting->IsAllOVerrided() || !SystemInfos::GetIsAssetBundle()) return preActiveAction();
  // Clips are added to those still awaited, though the action is replaced; a new action therefore
  // also waits for the clips of earlier calls.
  Clips& awaited = isForceRenderingOff ? preActiveClipActiveList_ : onlyPreActiveClipList_;
  for (const std::string_view name : Split(clipNameStr, ',')) {
    if (const Ref<AnimationClip> clip = setting->GetActiveClipInName(name)) awaited.push_back(clip);
  }
  preActiveAction_ = std::move(preActiveAction);
  // Polls at once, so with nothing left to await the action runs before this returns.
  UpdateActorAnimationClip();
}

void ActorAnimController::SetLoadPriority(LoadPriority priority) {
  if (setting) setting->SetLoadPriority(priority);
}

float ActorAnimController::GetAnimationClipLength(const Ref<AnimationClip>& clip) const {
  if (!clip) return 0;
  return setting && SystemInfos::GetIsAssetBundle() ? setting->GetAnimationClipLength(clip) : clip->length;
}

bool ActorAnimController::IsCanRendering() const {
  return setting && setting->IsHaveDefaultClip() && preActiveClipActiveList_.empty();
}

bool ActorAnimController::IsActiveClipsAllLoaded() const { return setting && setting->IsActiveClipsAllLoaded(); }

void ActorAnimController::Clear() {
  // A waiting action is dropped without being run. The controller stays initialised and keeps its
  // use of the setting.
  preActiveAction_ = {};
  isMainRole_ = isInUI_ = isAlwaysAnimate_ = isNeedUpdateAnimatorClipInfo_ = false;
  preActiveClipActiveList_.clear();
  onlyPreActiveClipList_.clear();
  SetLoadPriority(LoadPriority::ActorAnimationClip);
}

}  // namespace tavrine
