/*
 * Swaps placeholder clips in an override controller for real clips from AnimationClipPools. A slot
 * goes from None to Loading to Override, or straight to Override when the pool already has the
 * clip. TryActiveClip makes the first request, TryUpdateCheckClipLoad repeats it until the clip
 * arrives, and the last DecRef puts the slots back to None. Slot numbers index overrideClipItems
 * and its parallel vectors, so the items must not change while the setting is initialized.
 */
#include "assets/attach/actor_anim_controller_setting.h"

#include "assets/pools/typed_pools.h"
#include "core/srp_time.h"
#include "core/webgl_logs.h"
#include "engine/animation/animator/animator_controller.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

void LogOnce(std::string_view line) { WebGLLogs::LogError(WebGLLogType::Error_One, line); }

}  // namespace

TAVRINE_DEFINE(ActorAnimControllerSetting, "SrpEngine.WebGL.ActorAnimControllerSetting") {
  type.Field("sourceController", &Self::sourceController).Field("overrideClipItems", &Self::overrideClipItems);
}

void ActorAnimControllerSetting::OverrideClipItem::Declare(Declaration<OverrideClipItem>& type) {
  type.Field("clip", &OverrideClipItem::clip).Field("length", &OverrideClipItem::length);
  type.Field("overrideBundleName", &OverrideClipItem::overrideBundleName);
  type.Field("overrideAssetName", &OverrideClipItem::overrideAssetName);
}

void ActorAnimControllerSetting::TryInitialize() {
  if (isInitialized_) return;
  // Leaves isInitialized_ false, so a later call tries again once a controller is set.
  if (!sourceController) return LogOnce(Format("[ActorAnimControllerSetting] 配置出错 {0}", GetName()));
  isInitialized_ = true;
  overrideClipStates_.resize(overrideClipItems.size());
  overrideClips_.resize(overrideClipItems.size());
  // The index survives ReleaseAllClips, so a setting that is used again only needs its flag and
  // vectors.
  if (!clipIndexDic_.empty()) return;
  for (int slot = 0; slot < std::ssize(overrideClipItems); ++slot) {
    if (const Ref<AnimationClip>& clip = overrideClipItems[slot].clip) {
      // The first slot wins when a placeholder is listed twice: items A, B, A give A slot 0 and B
      // slot 1.
      clipIndexDic_.try_emplace(clip, slot);
    } else {
      LogOnce(
          Format("[ActorAnimControllerSetting] TryInitialize失败！clip不存在，可能没有使用shared目录中的小clip, "
                 "而被打包时过滤: {0}, {1}",
                 GetName(), slot));
    }
  }
}

void ActorAnimControllerSetting::IncRef() {
  TryInitialize();
  ++refCount_;
}

void ActorAnimControllerSetting::DecRef() {
  // Two users: 2 to 1 returns here, 1 to 0 releases the clips.
  if (--refCount_ > 0) return;
  // A release too many is ignored: counted, it would take the clips from the next user before its last release.
  if (refCount_ < 0) {
    refCount_ = 0;
    LogOnce(Format("[ActorAnimControllerSetting] BigBug!!! {0}，引用小于0", GetName()));
  }
  ReleaseAllClips();
}

void ActorAnimControllerSetting::TryActiveClip(const Ref<AnimationClip>& clip) {
  if (!isInitialized_ || !clip) return;
  if (const int* slot = FindValue(clipIndexDic_, clip)) {
    // Only a slot in None is asked for here. Loading slots belong to TryUpdateCheckClipLoad, and
    // Override slots have their clip.
    if (overrideClipStates_[*slot] == OverrideClipState::None) TryGetOrLoadClip(*slot);
  } else if (!defaultClip_) {
    defaultClip_ = clip;
  }
}

void ActorAnimControllerSetting::TryUpdateCheckClipLoad() {
  if (loadingSlotList_.empty()) return;
  // The users share this setting, so the first call in a frame does the work and the others
  // return.
  if (std::exchange(lastCheckFrameCount_, SRPTime::GetFrameCount()) == SRPTime::GetFrameCount()) return;
  // Runs backwards because an arrived clip erases its slot from the list. With slots 4, 7, 9 and 7
  // arrived, the list becomes 4, 9 after the second step, and 4 is still visited. The inner test
  // covers a list that shrinks by more than that.
  for (size_t i = loadingSlotList_.size(); i-- > 0;) {
    if (i < loadingSlotList_.size()) TryGetOrLoadClip(loadingSlotList_[i]);
  }
}

void ActorAnimControllerSetting::SetLoadPriority(LoadPriority loadPriority) {
  WebGLLoadUtility::CheckPriority(loadPriority);
  // The new value is stored in either case. A lower one does not touch the pool's pending loads
  // here; it goes along with the next TryLoadClip.
  if (loadPriority <= std::exchange(loadPriority_, loadPriority)) return;
  for (auto slot = loadingSlotList_.rbegin(); slot != loadingSlotList_.rend(); ++slot) {
    const OverrideClipItem& item = overrideClipItems[*slot];
    AnimationClipPools::Instance().TryChangeLoadPriority(item.overrideBundleName, item.overrideAssetName, loadPriority);
  }
}

float ActorAnimControllerSetting::GetAnimationClipLength(const Ref<AnimationClip>& clip) {
  if (!clip) return 0;
  // The index must exist before the lookup, or a placeholder would report its own length instead
  // of the real clip's.
  TryInitialize();
  const int* slot = FindValue(clipIndexDic_, clip);
  return slot ? overrideClipItems[*slot].length : clip->length;
}

Ref<AnimationClip> ActorAnimControllerSetting::GetActiveClipInName(std::string_view name) const {
  for (const OverrideClipItem& item : overrideClipItems) {
    if (item.clip && item.clip->GetName() == name) return item.clip;
  }
  return nullptr;
}

bool ActorAnimControllerSetting::IsActiveClip(const Ref<AnimationClip>& clip) const {
  // After a release the index still finds the slot, but its state is None, so the answer is false.
  const int* slot = FindValue(clipIndexDic_, clip);
  return slot && overrideClipStates_[*slot] == OverrideClipState::Override;
}

void ActorAnimControllerSetting::TryGetOrLoadClip(int slot) {
  AnimationClipPools& clips = AnimationClipPools::Instance();
  const OverrideClipItem& item = overrideClipItems[slot];
  OverrideClipState& state = overrideClipStates_[slot];
  if (AssetLease<AnimationClip> clip = clips.TryGetClip(item.overrideBundleName, item.overrideAssetName)) {
    state = OverrideClipState::Override;
    // The newest arrival becomes the substitute for slots requested after it.
    defaultClip_ = clip.Get();
    sourceController->SetOverride(item.clip, clip.Get());
    // The lease moves last, since the lines above still read the clip through it. Holding it keeps
    // the clip in use until ReleaseAllClips.
    overrideClips_[slot] = std::move(clip);
    loadedOverrideSlotList_.push_back(slot);
    std::erase(loadingSlotList_, slot);
    return;
  }

  const bool isFirstRequest = std::exchange(state, OverrideClipState::Loading) == OverrideClipState::None;
  if (isFirstRequest) {
    // Done once per slot: the substitute stays in the controller while later calls only repeat the
    // load request.
    sourceController->SetOverride(item.clip, defaultClip_);
    loadingSlotList_.push_back(slot);
  }
  // Asked again and again, since another setting that waits for the same clip may cancel the load.
  clips.TryLoadClip(item.overrideBundleName, item.overrideAssetName, loadPriority_, isFirstRequest);
}

void ActorAnimControllerSetting::ReleaseAllClips() {
  // Makes a second call harmless, as when the object is destroyed after its last user has left.
  if (!std::exchange(isInitialized_, false)) return;
  defaultClip_ = nullptr;
  loadedOverrideSlotList_.clear();
  loadingSlotList_.clear();
  AnimationClipPools& clips = AnimationClipPools::Instance();
  for (size_t slot = 0; slot < overrideClipStates_.size(); ++slot) {
    const OverrideClipState state = std::exchange(overrideClipStates_[slot], OverrideClipState::None);
    if (state == OverrideClipState::None) continue;
    const OverrideClipItem& item = overrideClipItems[slot];
    if (state == OverrideClipState::Override) overrideClips_[slot].Release();
    if (state == OverrideClipState::Loading) clips.TryCancleLoadAsset(item.overrideBundleName, item.overrideAssetName);
    // Takes out substitutes as well as real clips, since both were set as overrides.
    if (sourceController) sourceController->RemoveOverride(item.clip);
  }
}

}  // namespace tavrine
