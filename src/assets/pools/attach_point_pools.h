#pragma once

#include <unordered_map>
#include <vector>

#include "assets/pools/typed_pools.h"
#include "engine/assets/asset.h"
#include "engine/math/math.h"

namespace tavrine {

/// One pose of an attach point, in its parent's space. Angles in degrees.
struct AttachPointData {
  Vector3 localPosition{0}, localEulerAngles{0}, localScale{0};

  static void Declare(Declaration<AttachPointData>& type);
};

/// The track of one or more attach points through one state: a pose for every baked frame, or one pose held.
struct AnimAttachPointTrsData {
  /// Baked at 60 frames a second, else 30.
  bool isFrameRate60 = false;
  /// The points hold `stopData`.
  bool isStop = false;
  std::vector<int32_t> indexs;
  bool isLooping = false;
  std::vector<AttachPointData> attachPointArray;
  AttachPointData stopData;

  /// The pose of the frame at `passTime` seconds into the state; frames are not blended. A time past the end of a
  /// track that does not loop holds its last frame.
  AttachPointData GetLocalPosition(float passTime) const;

  static void Declare(Declaration<AnimAttachPointTrsData>& type);
};

/// Where the attach points of a GPU-skinned actor are in every frame of one state, since no bone moves on the
/// processor to carry them.
class AnimAttachPointData : public SettingsAsset {
  TAVRINE_OBJECT(AnimAttachPointData, SettingsAsset)

 public:
  /// Maps each attach-point index to its track, once.
  void Init();
  /// All zero, scale included, for an index that no track serves.
  AttachPointData GetAttachPointData(int index, float passTime);

  /// Of the state.
  int32_t nameHash = 0;
  std::vector<AnimAttachPointTrsData> trsDataArray;

 private:
  bool isInit_ = false;
  /// Attach-point index -> its track in `trsDataArray`.
  std::unordered_map<int, size_t> indexDataDic_;
};

/// The attach-point data of GPU-skinned actors, loaded under a requester bit of its own and budgeted like clips.
class AttachPointPools final : public TypedPools<AnimAttachPointData, AttachPointPools> {
 public:
  void Initialize();

  bool TryLoadData(std::string_view bundleName, std::string_view assetName, LoadPriority loadPriority,
                   bool isRetryDownloadAgain) {
    return TryLoadAsset(bundleName, assetName, loadPriority, isRetryDownloadAgain);
  }
  AssetLease<AnimAttachPointData> TryGetData(std::string_view bundleName, std::string_view assetName) {
    return TryGetAsset(bundleName, assetName);
  }
  void ReleaseData(std::string_view bundleName, std::string_view assetName) { ReleaseAsset(bundleName, assetName); }
};

}  // namespace tavrine
