#pragma once

#include <unordered_map>
#include <vector>

#include "actors/gpuskin/gpu_skin_anim_data.h"
#include "assets/pools/attach_point_pools.h"

namespace tavrine {

class Transform;

/// Where the attach-point data of one state is.
struct AttachPointABInfo {
  int32_t nameHash = 0;
  std::string abName, assetName;

  static void Declare(Declaration<AttachPointABInfo>& type);
};

/// The attach-point data of one animator layer's states, shared by every actor of a kind and counted by its users.
struct ActorAttachPointLayerController {
  int32_t defaultNameHash = 0;
  std::vector<AttachPointABInfo> attachPointABInfos;

  void Initialize();
  void IncRef();
  /// The last user's going gives every asset back to the pool.
  void DecRef();
  void ReleaseAll();
  /// The state's data in hand, or none while it loads, which this asks for.
  Ref<AnimAttachPointData> TryGetOrLoadData(int nameHash);
  /// Every state's data is in hand.
  bool isAttachPointFinish() const { return isAttachPointFinish_; }
  int GetRefCount() const { return refCount_; }

  LoadPriority loadPriority = LoadPriority::ActorAnimationClip;

  static void Declare(Declaration<ActorAttachPointLayerController>& type);

 private:
  bool isInit_ = false, isAttachPointFinish_ = false;
  std::unordered_map<int, Ref<AnimAttachPointData>> attachPointAssetDic_;
  int refCount_ = 0;
  std::vector<GPUSkinAssetState> assetStates_;
  /// By slot, held while its state is Override.
  std::vector<AssetLease<AnimAttachPointData>> assets_;
  std::unordered_map<int, int> stateIndexDic_;
  std::vector<int> loadingSlotList_, loadedSlotList_;
};

/// The attach points of one actor kind, by layer.
class ActorAttachPointController : public SettingsAsset {
  TAVRINE_OBJECT(ActorAttachPointController, SettingsAsset)

 public:
  void IncRef();
  void DecRef();

  int32_t defaultNameHash = 0;
  std::vector<ActorAttachPointLayerController> layerControllers;
  std::vector<int32_t> attachPointIndexs;
};

/// A transform that a GPU-skinned actor's attach point moves, with the pose last put on it.
struct AttachPointTrs {
  Ref<Transform> transform;
  int32_t firstIndex = 0;
  Vector3 localPosition{0}, localEulerAngles{0}, localScale{1};
  /// In sources only: the bone of the skinned skeleton that the point follows, for the builder to bake.
  Ref<Transform> bone;

  /// Puts the pose on the transform.
  void Apply(const AttachPointData& pose);

  static void Declare(Declaration<AttachPointTrs>& type);
};

}  // namespace tavrine
