#pragma once

#include <unordered_map>

#include "assets/pools/asset_lease.h"
#include "content/download/webgl_load_utility.h"
#include "engine/assets/asset.h"

namespace tavrine {

class AnimationClip;
class OverrideController;

/// Streams the clips of one controller for all the actors that use it. The controller's states hold placeholders; a
/// slot's real clip is loaded when its state is about to play, and a substitute plays until it is there.
class ActorAnimControllerSetting : public SettingsAsset {
  TAVRINE_OBJECT(ActorAnimControllerSetting, SettingsAsset)

 public:
  struct OverrideClipItem {
    /// The placeholder.
    Ref<AnimationClip> clip;
    std::string overrideBundleName, overrideAssetName;
    /// Of the real clip, in seconds.
    float length = 0;

    static void Declare(Declaration<OverrideClipItem>& type);
  };

  void TryInitialize();
  void IncRef();
  /// The last user's going releases every clip and cancels every load.
  void DecRef();

  /// Asks for a placeholder's real clip. Any other clip becomes the substitute, unless there is one.
  void TryActiveClip(const Ref<AnimationClip>& clip);
  /// Swaps in the clips that have arrived. Each user may call it every frame.
  void TryUpdateCheckClipLoad();
  /// A higher one also hurries the loads that are under way. Throws Error for one outside the scale.
  void SetLoadPriority(LoadPriority loadPriority);

  /// For a placeholder, the real clip's length, loaded or not.
  float GetAnimationClipLength(const Ref<AnimationClip>& clip);
  /// The placeholder of that name, or none.
  Ref<AnimationClip> GetActiveClipInName(std::string_view name) const;
  /// It is a placeholder whose real clip is in.
  bool IsActiveClip(const Ref<AnimationClip>& clip) const;
  bool IsActiveClipsAllLoaded() const { return loadingSlotList_.empty(); }
  bool IsAllOVerrided() const { return loadedOverrideSlotList_.size() >= overrideClipItems.size(); }
  bool IsHaveDefaultClip() const { return overrideClipItems.empty() || static_cast<bool>(defaultClip_); }

  Ref<OverrideController> sourceController;
  std::vector<OverrideClipItem> overrideClipItems;

 protected:
  void OnDestroy() override { ReleaseAllClips(); }

 private:
  enum class OverrideClipState { None, Loading, Override };

  void TryGetOrLoadClip(int slot);
  void ReleaseAllClips();

  std::vector<OverrideClipState> overrideClipStates_;
  /// By slot, held while its state is Override.
  std::vector<AssetLease<AnimationClip>> overrideClips_;
  std::vector<int> loadedOverrideSlotList_, loadingSlotList_;
  std::unordered_map<Ref<AnimationClip>, int> clipIndexDic_;
  Ref<AnimationClip> defaultClip_;
  LoadPriority loadPriority_ = LoadPriority::ActorAnimationClip;
  int refCount_ = 0, lastCheckFrameCount_ = -1;
  bool isInitialized_ = false;
};

}  // namespace tavrine
