#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "assets/pools/asset_lease.h"
#include "content/download/webgl_load_utility.h"
#include "engine/assets/asset.h"
#include "engine/base/pooled.h"
#include "engine/math/math.h"

namespace tavrine {

class AnimationClip;
class OverrideController;
class Texture;

/// Where one asset of a GPU-skinned actor is: not asked for, asked for, or in hand with one pool reference held.
enum class GPUSkinAssetState { None, Loading, Override };

/// The clock of the GPU-skin state machines and of the shader: the engine's time since start, in seconds.
struct GPUSkinUtil {
  static float Time();
};

/// One outgoing transition of a state, as the animator has it.
struct AnimClipTransitionData {
  int32_t destNameHash = 0;
  float destStateTime = 0;
  /// Seconds with `hasFixedDuration`, else a share of the source state's length.
  float duration = 0;
  float offset = 0;
  bool orderedInterruption = false;
  /// A share of the source state's length.
  float exitTime = 0;
  bool hasExitTime = false, hasFixedDuration = false, canTransitionToSelf = false;
  /// It waits for conditions; one without is taken by itself at its exit time.
  bool hasComditions = false;

  static void Declare(Declaration<AnimClipTransitionData>& type);
};

/// One animator state of one layer, baked into a bone texture.
struct AnimClipData {
  bool isFrameRate60 = false;
  int32_t layer = 0;
  std::string stateName;
  /// Baked frames.
  int32_t frameLength = 0;
  bool isLooping = false;
  Vector2Int size{0};
  int32_t boneCount = 0;
  /// The full-path hash, as the animator reports it.
  int32_t nameHash = 0;
  /// Of the bone texture.
  std::string abName, assetName;
  std::vector<AnimClipTransitionData> transitionDatas;
  /// The controller's clips that this state plays; placeholders take their places.
  std::vector<std::string> overrideClipNames;

  /// The frame count at 30 a second; at least 1.
  int FrameLength() const;
  /// In seconds.
  float ConsistentAnimLength() const;

  static void Declare(Declaration<AnimClipData>& type);
};

/// The states of one animator layer and their bone textures, shared by every actor of a kind.
struct ActorGPUSkinAnimLayerController {
  int32_t defaultNameHash = 0;
  std::vector<AnimClipData> animClipDatas;

  void Initialize();
  void IncRef();
  /// The last user's going gives every bone texture back.
  void DecRef();
  void ReleaseAll();

  /// None before the first IncRef.
  const AnimClipData* GetAnimClipData(int nameHash) const;
  const AnimClipData* TryGetAnimClipData(std::string_view stateName) const;
  bool ExistState(int nameHash) const { return GetAnimClipData(nameHash) != nullptr; }
  /// The state's bone texture in hand, or none while it loads, which this asks for.
  Ref<Texture> GetAnimTex(int nameHash);
  bool TryGetOrLoadTex(int slotIndex);
  /// Every state's bone texture is in hand.
  bool isAnimClipFinish() const { return isAnimClipFinish_; }
  bool IsInit() const { return isInit_; }
  int GetRefCount() const { return refCount_; }

  /// Asked of the default cross-fade by destination; emptied on release.
  std::map<int, AnimClipTransitionData> defaultTransitionDataDic;
  LoadPriority loadPriority = LoadPriority::ActorAnimationClip;

  static void Declare(Declaration<ActorGPUSkinAnimLayerController>& type);

 private:
  void AddAnimTex(int nameHash, const Ref<Texture>& texture);

  /// State hash -> index into `animClipDatas`: the first state of a hash, and the last.
  std::unordered_map<int, int> nameHash2AnimDataDic_;
  std::unordered_map<int, Ref<Texture>> nameHash2AnimTexDic_;
  std::unordered_map<int, int> stateIndexDic_;
  std::vector<GPUSkinAssetState> texLoadStates_;
  /// By slot, held while its state is Override.
  std::vector<AssetLease<Texture>> textures_;
  std::vector<int> loadingSlotList_, loadedSlotList_;
  int refCount_ = 0;
  bool isInit_ = false, isAnimClipFinish_ = false;
};

/// Everything that GPU skinning needs of one actor kind: its layers' states, the override controller whose clips are
/// replaced by shared placeholders of the right length and loop flag, and the bind-pose texture.
class ActorGPUSkinAnimController : public SettingsAsset {
  TAVRINE_OBJECT(ActorGPUSkinAnimController, SettingsAsset)

 public:
  static constexpr std::string_view SHARED_AB_PATH = "anims/gpuskinanim";

  void IncRef();
  /// The last user's going gives every placeholder and the bind-pose texture back.
  void DecRef();
  Ref<OverrideController> GetOverrideController() const { return overrideController; }

  /// Puts the placeholders of the state into the override controller; true once all of them are in.
  bool TrySetAnimationClip(const AnimClipData* data);
  void TryLoadAllClip();
  /// "gpuskin_301.anim" for 30 looping frames.
  static std::string GetSharedAssetName(int frameCount, bool isLooping);
  bool TryGetOrLoadAnimClip(const std::string& clipName, const std::string& assetName);
  void ReleaseAnimationClip();
  Ref<Texture> TryGetBindPosesTex();
  bool TryLoadBindPosesTex();
  /// Made on first request: from 90% of the source state, over 0.2 s.
  const AnimClipTransitionData& GetCrossFadeCondition(int destNameHash);

  int GetRefCount() const { return refCount_; }
  GPUSkinAssetState GetAnimClipLoadState(const std::string& assetName) const;

  int32_t defaultNameHash = 0;
  int32_t skinQuality = 4;
  bool isFrameRate60 = false;
  int32_t bindPosesTexWidth = 0;
  std::string bindPosesABName, bindPosesAssetName;
  Ref<OverrideController> overrideController;
  std::vector<ActorGPUSkinAnimLayerController> layerControllers;

 protected:
  void OnDestroy() override;

 private:
  int refCount_ = 0;
  /// Made during play, at the first cross-fade of any of its characters to each state.
  std::map<int, AnimClipTransitionData, std::less<>, PooledAllocator<std::pair<const int, AnimClipTransitionData>>>
      crossFadeConditionDic_;
  /// By placeholder asset name; a reference is held on each one in Override, whatever number of clips it serves.
  std::map<std::string, GPUSkinAssetState, std::less<>> animClipLoadStateDic_;
  std::map<std::string, AssetLease<AnimationClip>, std::less<>> animClips_;
  /// By controller clip name.
  std::map<std::string, Ref<AnimationClip>, std::less<>> animClipDic_;
  AssetLease<Texture> bindPosesTex_;
  GPUSkinAssetState posesTexLoadState_ = GPUSkinAssetState::None;
};

/// The bind-pose texture that actors share whose renderers use the common bind poses. It lives while anyone counts
/// on it; its users end with their objects, so a restart has nothing of it to drop.
class GPUSkinBindPosesEx {
 public:
  static constexpr std::string_view kBundleName = "actors/role/gpuanimasset";
  static constexpr std::string_view kAssetName = "2111_base_poses_bonetex.exr";

  static GPUSkinBindPosesEx& Instance();

  void IncRef() { ++refCount_; }
  void DecRef();
  /// In hand, or asked for once and none until it arrives.
  Ref<Texture> GetBindPosesTex();
  int GetRefCount() const { return refCount_; }

 private:
  AssetLease<Texture> bindPosesTex_;
  GPUSkinAssetState loadState_ = GPUSkinAssetState::None;
  int refCount_ = 0;
};

/// The data asset that marks a content folder as GPU-skin configuration; it holds nothing.
class GPUSkinFileConfig : public SettingsAsset {
  TAVRINE_OBJECT(GPUSkinFileConfig, SettingsAsset)
};

}  // namespace tavrine
