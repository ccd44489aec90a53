#pragma once

#include <span>
#include <string>
#include <vector>

#include "assets/pools/asset_lease.h"

namespace tavrine {

class BackgroundDome;

/// Pooled assets that a scene loads in a low-detail set and then in a full one. A set is applied when all of it has
/// arrived, and both are held until Destroy.
class SceneAssetSets {
 public:
  /// The full phase is refused until the low-detail one has ended. The answer is false when there is nothing to load;
  /// it does not come while an asset is missing.
  void Load(std::string_view bundleName, bool isUseLod, Callback<void(bool)> loadCompleteCallback);
  void Update();
  void Destroy();

 protected:
  enum class Kind { Lightmap, ShadowMask, SkyTexture, SkyMesh };
  struct LoadItem {
    Kind kind;
    int lightmapIndex = 0;
    std::string abName, assetName;
    AssetLease<Object> asset;
    bool isLoaded = false;
  };

  /// The log lines of a full phase started too early (bundle name, state) and of a scene without low-detail assets
  /// (bundle name).
  SceneAssetSets(std::string_view earlyFullLine, std::string_view noLodLine)
      : earlyFullLine_(earlyFullLine), noLodLine_(noLodLine) {}
  ~SceneAssetSets() = default;

  /// An id that names no asset adds nothing.
  static void AddItem(std::vector<LoadItem>& list, Kind kind, int guidStrId, int lightmapIndex = 0);
  virtual void Apply(const LoadItem& item) = 0;

  bool isInitialized_ = false;
  std::vector<LoadItem> loadAssetList_, loadLodAssetList_;
  std::string engineSceneBundleName_;

 private:
  enum class LoadState { None, Loading, LoadSucc };

  std::string_view earlyFullLine_, noLodLine_;
  LoadState loadState_ = LoadState::None;
  bool isUseLod_ = false;
  Callback<void(bool)> loadCompleteCallback_;
};

/// Fills the scene's lightmap slots.
class SceneLightmap final : public SceneAssetSets {
 public:
  /// Guid ids by slot.
  struct Tables {
    std::vector<int> lightmapGuidStrIds, lightmapGuidStrIdsLod, shadowMaskGuidStrIds, shadowMaskGuidStrIdsLod;
  };

  SceneLightmap()
      : SceneAssetSets("[SceneLightmap] LoadLightmaps失败，清晰图必须在LOD加载完成后才能启动, {0}, {1}",
                       "[SceneLightmap] 资源需要重新提取, 否则将影响渲染效果! {0}") {}
  /// Does nothing without lightmaps or without downloaded content.
  void Initialize(const Tables& tables);

 private:
  void Apply(const LoadItem& item) override;
};

/// Hands the sky dome its mesh and its texture.
class SceneSkybox final : public SceneAssetSets {
 public:
  struct SkyboxData {
    Ref<BackgroundDome> backgroundDome;
    int meshGuidStrId = 0, textureGuidStrId = 0, textureGuidStrIdLod = 0;

    static void Declare(Declaration<SkyboxData>& type);
  };

  SceneSkybox()
      : SceneAssetSets("[SceneSkybox] LoadSkyboxAsset失败，清晰图必须在LOD加载完成后才能启动, {0}, {1}",
                       "[SceneSkybox] 资源需要重新提取, 否则将影响渲染效果! {0}") {}
  /// Does nothing without a dome or without downloaded content.
  void Initialize(const SkyboxData& skyboxData);

 private:
  void Apply(const LoadItem& item) override;

  Ref<BackgroundDome> backgroundDome_;
};

}  // namespace tavrine
