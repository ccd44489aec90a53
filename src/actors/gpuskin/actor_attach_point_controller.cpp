/*
 * Loads and shares the attach-point data that goes with GPU-skinned animation states, and puts
 * single poses on transforms. Users count themselves in and out through the controller, which
 * passes each call on to its layers. The first count builds a layer's slot tables; lookups by
 * state hash then poll the pool until the data arrives, and the last count returns what is held
 * and cancels what is still loading. A layer that is not set up answers lookups with nothing, so
 * IncRef has to come first.
 */
#include "actors/gpuskin/actor_attach_point_controller.h"

#include "engine/base/log.h"
#include "engine/scene/declaration.h"
#include "engine/scene/transform.h"

namespace tavrine {

void AttachPointABInfo::Declare(Declaration<AttachPointABInfo>& type) {
  type.Field("nameHash", &AttachPointABInfo::nameHash)
      .Field("abName", &AttachPointABInfo::abName)
      .Field("assetName", &AttachPointABInfo::assetName);
}

void ActorAttachPointLayerController::Declare(Declaration<ActorAttachPointLayerController>& type) {
  type.Field("defaultNameHash", &ActorAttachPointLayerController::defaultNameHash)
      .Field("attachPointABInfos", &ActorAttachPointLayerController::attachPointABInfos);
}

// A slot is an index into attachPointABInfos, so that list must not change while the layer is in
// use. For a repeated hash try_emplace keeps the first slot: hashes 7, 9, 7 give 7 -> 0 and 9 ->
// 1.
void ActorAttachPointLayerController::Initialize() {
  if (std::exchange(isInit_, true)) return;
  const int count = static_cast<int>(attachPointABInfos.size());
  assetStates_.assign(count, GPUSkinAssetState::None);
  assets_.clear();
  assets_.resize(count);
  stateIndexDic_.clear();
  for (int i = 0; i < count; ++i) stateIndexDic_.try_emplace(attachPointABInfos[i].nameHash, i);
}

void ActorAttachPointLayerController::IncRef() {
  Initialize();
  ++refCount_;
}

void ActorAttachPointLayerController::DecRef() {
  if (--refCount_ > 0) return;
  // A release too many is ignored: counted, it would take the data from the next user before its last release.
  if (refCount_ < 0) {
    refCount_ = 0;
    Log::Error(Format("[ActorAnimControllerSetting] BigBug!!! {0}，引用小于0", ""));
  }
  ReleaseAll();
}

// A slot is in at most one of the two lists: held ones give up their lease, loading ones have
// their request withdrawn. The isInit_ guard makes a second call do nothing until Initialize has
// run again.
void ActorAttachPointLayerController::ReleaseAll() {
  if (!std::exchange(isInit_, false)) return;
  for (const int slot : std::exchange(loadedSlotList_, {})) assets_[slot].Release();
  for (const int slot : std::exchange(loadingSlotList_, {})) {
    AttachPointPools::Instance().TryCancleLoadAsset(attachPointABInfos[slot].abName,
                                                    attachPointABInfos[slot].assetName);
  }
  attachPointAssetDic_.clear();
  std::ranges::fill(assetStates_, GPUSkinAssetState::None);
  isAttachPointFinish_ = false;
}

Ref<AnimAttachPointData> ActorAttachPointLayerController::TryGetOrLoadData(int nameHash) {
  if (!isInit_) return nullptr;
  if (const auto found = attachPointAssetDic_.find(nameHash); found != attachPointAssetDic_.end()) {
    return found->second;
  }
  const auto slot = stateIndexDic_.find(nameHash);
  if (slot == stateIndexDic_.end()) return nullptr;
  const AttachPointABInfo& info = attachPointABInfos[slot->second];
  GPUSkinAssetState& state = assetStates_[slot->second];
  AttachPointPools& pools = AttachPointPools::Instance();
  AssetLease<AnimAttachPointData> data = pools.TryGetData(info.abName, info.assetName);
  if (!data) {
    // Callers can ask again every frame; the Loading mark keeps that to one request and one list
    // entry.
    if (state == GPUSkinAssetState::None) {
      state = GPUSkinAssetState::Loading;
      loadingSlotList_.push_back(slot->second);
      pools.TryLoadData(info.abName, info.assetName, loadPriority, true);
    }
    return nullptr;
  }
  std::erase(loadingSlotList_, slot->second);
  loadedSlotList_.push_back(slot->second);
  state = GPUSkinAssetState::Override;
  data->Init();
  attachPointAssetDic_.emplace(nameHash, data.Get());
  // Both maps are keyed by hash, so entries that repeat a hash count once on either side.
  if (attachPointAssetDic_.size() >= stateIndexDic_.size()) isAttachPointFinish_ = true;
  // Taken before the move below, after which data no longer holds the asset.
  Ref<AnimAttachPointData> held = data.Get();
  assets_[slot->second] = std::move(data);
  return held;
}

TAVRINE_DEFINE(ActorAttachPointController, "ActorAttachPointController") {
  type.Field("defaultNameHash", &Self::defaultNameHash).Field("layerControllers", &Self::layerControllers);
  type.Field("attachPointIndexs", &Self::attachPointIndexs);
}

void ActorAttachPointController::IncRef() {
  for (ActorAttachPointLayerController& layer : layerControllers) layer.IncRef();
}

void ActorAttachPointController::DecRef() {
  for (ActorAttachPointLayerController& layer : layerControllers) layer.DecRef();
}

void AttachPointTrs::Declare(Declaration<AttachPointTrs>& type) {
  type.Field("transform", &AttachPointTrs::transform).Field("firstIndex", &AttachPointTrs::firstIndex);
  type.Field("bone", &AttachPointTrs::bone);
}

void AttachPointTrs::Apply(const AttachPointData& pose) {
  // Without a transform the remembered pose stays as it was too.
  if (!transform) return;
  transform->SetLocalPosition(localPosition = pose.localPosition);
  transform->SetLocalEulerAngles(localEulerAngles = pose.localEulerAngles);
  transform->SetLocalScale(localScale = pose.localScale);
}

}  // namespace tavrine
