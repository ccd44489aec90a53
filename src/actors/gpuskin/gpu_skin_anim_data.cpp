/*
 * Holds the baked animation data of one kind of GPU-skinned actor and fetches the assets it needs
 * from the pools on demand. Each asset goes from None through Loading to Override, and nothing
 * here waits: a caller gets null or false and asks again later. Layers look after bone textures by
 * state, the controller after placeholder clips and its own bind poses, and a singleton after the
 * bind poses shared between kinds. Reference counts bound all of it, so a user calls IncRef before
 * any lookup and DecRef once when done.
 */
#include "actors/gpuskin/gpu_skin_anim_data.h"

#include "assets/pools/typed_pools.h"
#include "engine/animation/animator/animator_controller.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/gfx/resources/texture.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

/// Seconds of one frame at 30 a second, as the baked lengths are counted.
constexpr float kFrameSeconds = 0.03333334f;

}  // namespace

float GPUSkinUtil::Time() { return Time::GetTime(); }

void AnimClipTransitionData::Declare(Declaration<AnimClipTransitionData>& type) {
  using Self = AnimClipTransitionData;
  type.Field("destNameHash", &Self::destNameHash).Field("destStateTime", &Self::destStateTime);
  type.Field("duration", &Self::duration).Field("offset", &Self::offset);
  type.Field("orderedInterruption", &Self::orderedInterruption).Field("exitTime", &Self::exitTime);
  type.Field("hasExitTime", &Self::hasExitTime).Field("hasFixedDuration", &Self::hasFixedDuration);
  type.Field("canTransitionToSelf", &Self::canTransitionToSelf).Field("hasComditions", &Self::hasComditions);
}

void AnimClipData::Declare(Declaration<AnimClipData>& type) {
  using Self = AnimClipData;
  type.Field("isFrameRate60", &Self::isFrameRate60).Field("layer", &Self::layer).Field("stateName", &Self::stateName);
  type.Field("frameLength", &Self::frameLength).Field("isLooping", &Self::isLooping).Field("size", &Self::size);
  type.Field("boneCount", &Self::boneCount).Field("nameHash", &Self::nameHash);
  type.Field("abName", &Self::abName).Field("assetName", &Self::assetName);
  type.Field("transitionDatas", &Self::transitionDatas).Field("overrideClipNames", &Self::overrideClipNames);
}

// Halving drops an odd last frame: 61 baked frames at 60 a second give 30, and 3 give 1. Counts of
// 1 or less, zero included, come out as 1.
int AnimClipData::FrameLength() const {
  if (frameLength <= 1) return 1;
  return isFrameRate60 ? frameLength >> 1 : frameLength;
}

// Works from the baked count, so it keeps the half frame that FrameLength drops: 45 frames at 60 a
// second last 45 / 30 / 2 = 0.75 s. Zero frames give a length of 0.
float AnimClipData::ConsistentAnimLength() const {
  const float length = static_cast<float>(frameLength) * kFrameSeconds;
  return isFrameRate60 ? length / 2 : length;
}

void ActorGPUSkinAnimLayerController::Declare(Declaration<ActorGPUSkinAnimLayerController>& type) {
  using Self = ActorGPUSkinAnimLayerController;
  type.Field("defaultNameHash", &Self::defaultNameHash).Field("animClipDatas", &Self::animClipDatas);
}

// The tables are indexed like animClipDatas, which must keep its size and order until ReleaseAll.
// Later calls return at once while the layer is set up, so every IncRef can call this.
void ActorGPUSkinAnimLayerController::Initialize() {
  if (std::exchange(isInit_, true)) return;
  const int count = static_cast<int>(animClipDatas.size());
  texLoadStates_.assign(count, GPUSkinAssetState::None);
  textures_.clear();
  textures_.resize(count);
  stateIndexDic_.clear();
  nameHash2AnimDataDic_.clear();
  for (int i = 0; i < count; ++i) {
    // The maps differ only for a repeated hash: assignment leaves the last index, try_emplace the
    // first. Hashes 7, 9, 7 give 7 -> 2 here and 7 -> 0 below.
    stateIndexDic_[animClipDatas[i].nameHash] = i;
    nameHash2AnimDataDic_.try_emplace(animClipDatas[i].nameHash, i);
  }
}

void ActorGPUSkinAnimLayerController::IncRef() {
  Initialize();
  ++refCount_;
}

void ActorGPUSkinAnimLayerController::DecRef() {
  if (--refCount_ > 0) return;
  // A release too many is ignored: counted, it would take the textures from the next user before its last release.
  if (refCount_ < 0) {
    refCount_ = 0;
    Log::Error("[ActorAnimControllerSetting] BigBug!!! ，引用小于0");
  }
  ReleaseAll();
}

// Loading slots are cancelled and loaded ones released, never both, because a slot leaves the
// loading list when its texture arrives. Resetting the states lets the next user request
// everything afresh.
void ActorGPUSkinAnimLayerController::ReleaseAll() {
  if (!std::exchange(isInit_, false)) return;
  for (const int slot : std::exchange(loadedSlotList_, {})) textures_[slot].Release();
  defaultTransitionDataDic.clear();
  for (const int slot : std::exchange(loadingSlotList_, {})) {
    AnimGPUSkinPools::TryCancleLoadAsset(animClipDatas[slot].abName, animClipDatas[slot].assetName);
  }
  nameHash2AnimTexDic_.clear();
  std::ranges::fill(texLoadStates_, GPUSkinAssetState::None);
  isAnimClipFinish_ = false;
}

// The pointer goes into animClipDatas and is good only while that vector is left unchanged.
const AnimClipData* ActorGPUSkinAnimLayerController::GetAnimClipData(int nameHash) const {
  if (!isInit_) return nullptr;
  const auto found = nameHash2AnimDataDic_.find(nameHash);
  return found == nameHash2AnimDataDic_.end() ? nullptr : &animClipDatas[found->second];
}

// A linear scan that compares the whole stateName and returns the first match, so a name used
// twice finds the earlier state.
const AnimClipData* ActorGPUSkinAnimLayerController::TryGetAnimClipData(std::string_view stateName) const {
  if (!isInit_) return nullptr;
  const auto found = std::ranges::find(animClipDatas, stateName, &AnimClipData::stateName);
  return found == animClipDatas.end() ? nullptr : &*found;
}

// The map is searched again after loading because TryGetOrLoadTex may have added the texture
// during this very call.
Ref<Texture> ActorGPUSkinAnimLayerController::GetAnimTex(int nameHash) {
  if (!isInit_) return nullptr;
  if (const auto texture = nameHash2AnimTexDic_.find(nameHash); texture != nameHash2AnimTexDic_.end()) {
    return texture->second;
  }
  const auto slot = stateIndexDic_.find(nameHash);
  if (slot == stateIndexDic_.end() || !TryGetOrLoadTex(slot->second)) return nullptr;
  const auto texture = nameHash2AnimTexDic_.find(nameHash);
  return texture == nameHash2AnimTexDic_.end() ? nullptr : texture->second;
}

// True means the slot's texture is held. The pool is asked on every call until then, so a texture
// that another user already loaded is taken without a request of its own.
bool ActorGPUSkinAnimLayerController::TryGetOrLoadTex(int slot) {
  if (!isInit_ || slot < 0 || slot >= std::ssize(animClipDatas)) return false;
  GPUSkinAssetState& state = texLoadStates_[slot];
  if (state == GPUSkinAssetState::Override) return true;
  const AnimClipData& data = animClipDatas[slot];
  AssetLease<Texture> texture = AnimGPUSkinPools::TryGetData(data.abName, data.assetName);
  if (!texture) {
    // Only the first miss sends a request; later misses find Loading and just report false.
    if (state == GPUSkinAssetState::None) {
      state = GPUSkinAssetState::Loading;
      loadingSlotList_.push_back(slot);
      AnimGPUSkinPools::TryLoadClip(data.abName, data.assetName, loadPriority, true);
    }
    return false;
  }
  // Its load is over, so releasing it later cancels nothing.
  std::erase(loadingSlotList_, slot);
  loadedSlotList_.push_back(slot);
  state = GPUSkinAssetState::Override;
  // Has to come before the move, which empties the local lease.
  AddAnimTex(data.nameHash, texture.Get());
  textures_[slot] = std::move(texture);
  return true;
}

// A hash that already has a texture keeps it, and a null texture is not recorded, so a stored
// entry was never null when it went in.
void ActorGPUSkinAnimLayerController::AddAnimTex(int nameHash, const Ref<Texture>& texture) {
  if (!texture || !nameHash2AnimTexDic_.try_emplace(nameHash, texture).second) return;
  if (nameHash2AnimTexDic_.size() >= animClipDatas.size()) isAnimClipFinish_ = true;
}

TAVRINE_DEFINE(ActorGPUSkinAnimController, "ActorGPUSkinAnimController") {
  type.Field("defaultNameHash", &Self::defaultNameHash).Field("skinQuality", &Self::skinQuality);
  type.Field("isFrameRate60", &Self::isFrameRate60).Field("bindPosesTexWidth", &Self::bindPosesTexWidth);
  type.Field("bindPosesABName", &Self::bindPosesABName).Field("bindPosesAssetName", &Self::bindPosesAssetName);
  type.Field("overrideController", &Self::overrideController).Field("layerControllers", &Self::layerControllers);
}

TAVRINE_DEFINE(GPUSkinFileConfig, "GPUSkinFileConfig") {}

// One call counts on every layer as well as here. A controller without layers is not counted at
// all.
void ActorGPUSkinAnimController::IncRef() {
  if (layerControllers.empty()) return;
  for (ActorGPUSkinAnimLayerController& layer : layerControllers) layer.IncRef();
  ++refCount_;
}

// Layers count down on each call; the placeholders and the bind-pose texture go only when the
// controller's own count runs out. The count is then set to 0, so a surplus call cannot leave it
// negative for the next user.
void ActorGPUSkinAnimController::DecRef() {
  for (ActorGPUSkinAnimLayerController& layer : layerControllers) layer.DecRef();
  if (--refCount_ > 0) return;
  refCount_ = 0;
  ReleaseAnimationClip();
  animClipDic_.clear();
  // Only a request still under way is cancelled; a texture in hand is given back by the Release
  // below.
  if (posesTexLoadState_ == GPUSkinAssetState::Loading) {
    AnimGPUSkinPools::TryCancleLoadAsset(bindPosesABName, bindPosesAssetName);
  }
  bindPosesTex_.Release();
  posesTexLoadState_ = GPUSkinAssetState::None;
}

void ActorGPUSkinAnimController::OnDestroy() {
  if (refCount_ > 0) {
    // Whatever number of users is left, a count of 1 makes the next DecRef go through the
    // controller's own clean-up.
    refCount_ = 1;
    DecRef();
  }
}

// Meant to be called repeatedly: a first call usually only starts the load, and a later one puts
// the clip in. Null data and a state without clip names give false.
bool ActorGPUSkinAnimController::TrySetAnimationClip(const AnimClipData* data) {
  if (!data || data->overrideClipNames.empty()) return false;
  if (animClipDic_.contains(data->overrideClipNames.front())) return true;
  bool isAllSet = true;
  for (const std::string& clipName : data->overrideClipNames) {
    // A clip name shared by several states keeps the placeholder that it was given first.
    if (animClipDic_.contains(clipName)) continue;
    // Length and loop flag belong to the state, so all its clip names get the same placeholder
    // asset.
    const std::string assetName = GetSharedAssetName(data->FrameLength(), data->isLooping);
    if (TryGetOrLoadAnimClip(clipName, assetName)) {
      if (overrideController) overrideController->SetClip(clipName, animClipDic_[clipName]);
    } else {
      isAllSet = false;
    }
  }
  return isAllSet;
}

// For a placeholder not yet requested this only starts the load; a later TrySetAnimationClip has
// to collect it.
void ActorGPUSkinAnimController::TryLoadAllClip() {
  for (ActorGPUSkinAnimLayerController& layer : layerControllers) {
    for (const AnimClipData& data : layer.animClipDatas) TrySetAnimationClip(&data);
  }
}

// The last digit carries the loop flag and the rest the frame count, so lengths and flags cannot
// collide: 45 frames played once give gpuskin_450.anim, and looping ones gpuskin_451.anim.
std::string ActorGPUSkinAnimController::GetSharedAssetName(int frameCount, bool isLooping) {
  return Format("gpuskin_{0}.anim", frameCount * 10 + (isLooping ? 1 : 0));
}

// State is kept by asset name but the result by clip name. If two clip names need
// gpuskin_301.anim, the first call requests it, and once it is held both names point to the same
// clip under one lease. The call that makes the request returns false even if the pool could
// answer at once.
bool ActorGPUSkinAnimController::TryGetOrLoadAnimClip(const std::string& clipName, const std::string& assetName) {
  GPUSkinAssetState& state = animClipLoadStateDic_.try_emplace(assetName, GPUSkinAssetState::None).first->second;
  AnimationClipPools& pools = AnimationClipPools::Instance();
  if (state == GPUSkinAssetState::None) {
    pools.TryLoadClip(SHARED_AB_PATH, assetName, LoadPriority::ActorAnimationClip, true);
    state = GPUSkinAssetState::Loading;
    return false;
  }
  // One reference serves every clip name of that length and loop flag, so it is taken only on the way to Override.
  if (state == GPUSkinAssetState::Loading) {
    AssetLease<AnimationClip> clip = pools.TryGetClip(SHARED_AB_PATH, assetName);
    if (!clip) return false;
    state = GPUSkinAssetState::Override;
    animClips_[assetName] = std::move(clip);
  }
  const AssetLease<AnimationClip>& held = animClips_[assetName];
  if (!held) return false;
  animClipDic_[clipName] = held.Get();
  return true;
}

// Cancels first, since the states that tell which loads are open are cleared at the end. The map
// by clip name is left alone here; DecRef empties it right after.
void ActorGPUSkinAnimController::ReleaseAnimationClip() {
  for (const auto& [assetName, state] : animClipLoadStateDic_) {
    if (state == GPUSkinAssetState::Loading)
      AnimationClipPools::Instance().TryCancleLoadAsset(SHARED_AB_PATH, assetName);
  }
  animClips_.clear();
  animClipLoadStateDic_.clear();
}

Ref<Texture> ActorGPUSkinAnimController::TryGetBindPosesTex() {
  if (bindPosesTex_) return bindPosesTex_.Get();
  return TryLoadBindPosesTex() ? bindPosesTex_.Get() : nullptr;
}

// Tries the pool before requesting, so a texture that is already there is taken on the first call,
// whatever the state.
bool ActorGPUSkinAnimController::TryLoadBindPosesTex() {
  if (posesTexLoadState_ == GPUSkinAssetState::Override) return true;
  if (AssetLease<Texture> texture = AnimGPUSkinPools::TryGetData(bindPosesABName, bindPosesAssetName)) {
    bindPosesTex_ = std::move(texture);
    posesTexLoadState_ = GPUSkinAssetState::Override;
    return true;
  }
  if (posesTexLoadState_ == GPUSkinAssetState::None) {
    AnimGPUSkinPools::TryLoadClip(bindPosesABName, bindPosesAssetName, LoadPriority::ActorAnimationClip, true);
    posesTexLoadState_ = GPUSkinAssetState::Loading;
  }
  return false;
}

// The entry is filled once and kept, and since map nodes do not move, the reference stays good
// when other destinations are added. With hasFixedDuration set, the 0.2 is seconds and does not
// scale with the source state.
const AnimClipTransitionData& ActorGPUSkinAnimController::GetCrossFadeCondition(int destNameHash) {
  auto [condition, isNew] = crossFadeConditionDic_.try_emplace(destNameHash);
  if (isNew) {
    condition->second.destNameHash = destNameHash;
    condition->second.exitTime = 0.9f;
    condition->second.hasFixedDuration = true;
    condition->second.duration = 0.2f;
  }
  return condition->second;
}

GPUSkinAssetState ActorGPUSkinAnimController::GetAnimClipLoadState(const std::string& assetName) const {
  const auto found = animClipLoadStateDic_.find(assetName);
  return found == animClipLoadStateDic_.end() ? GPUSkinAssetState::None : found->second;
}

GPUSkinBindPosesEx& GPUSkinBindPosesEx::Instance() {
  static GPUSkinBindPosesEx instance;
  return instance;
}

// Clamping the count at 0 keeps a surplus call from swallowing the next IncRef. Going back to None
// allows a new request later.
void GPUSkinBindPosesEx::DecRef() {
  if (--refCount_ > 0) return;
  refCount_ = 0;
  if (loadState_ == GPUSkinAssetState::Loading) AnimGPUSkinPools::TryCancleLoadAsset(kBundleName, kAssetName);
  bindPosesTex_.Release();
  loadState_ = GPUSkinAssetState::None;
}

Ref<Texture> GPUSkinBindPosesEx::GetBindPosesTex() {
  if (bindPosesTex_) return bindPosesTex_.Get();
  if (AssetLease<Texture> texture = AnimGPUSkinPools::TryGetData(kBundleName, kAssetName)) {
    bindPosesTex_ = std::move(texture);
    loadState_ = GPUSkinAssetState::Override;
    return bindPosesTex_.Get();
  }
  // Callers poll this, so the state is what limits them to one request until DecRef resets it.
  if (loadState_ == GPUSkinAssetState::None) {
    loadState_ = GPUSkinAssetState::Loading;
    AnimGPUSkinPools::TryLoadClip(kBundleName, kAssetName, LoadPriority::ActorAnimationClip, true);
  }
  return nullptr;
}

}  // namespace tavrine
