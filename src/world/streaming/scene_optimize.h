#pragma once

#include "world/streaming/scene_backdrop.h"
#include "world/streaming/scene_culling_effects.h"
#include "world/streaming/scene_culling_models.h"

namespace tavrine {

class MaterialAttach;
class PostProfile;

/// What a tool needs to drive a streamed scene.
class ISceneOptimize {
 public:
  virtual Vector3 GetSceneDriverPos() const = 0;
  /// Empty until the load starts.
  virtual const std::string& GetEngineSceneBundleName() const = 0;
  /// None stands for the main camera.
  virtual void SetCenterPoint(const Ref<Transform>& centerPoint) = 0;
  /// Loads the high-priority meshes and everything's low-detail textures, starts on the full ones, and answers whether
  /// every part could load, possibly inside this call. A scene loads once, and is not answered after it has been left.
  virtual void StartLoadEngineAssets(const std::string& engineSceneBundleName,
                                     Callback<void(bool)> loadAllAssetsComplete) = 0;

 protected:
  ~ISceneOptimize() = default;
};

/// Streams and culls a scene, from its root object "Main". The builder writes the tables.
class SceneOptimize final : public Behaviour,
                            public ISceneOptimize,
                            public SceneCullingModels::Tables,
                            public SceneLightmap::Tables {
  TAVRINE_OBJECT(SceneOptimize, Behaviour)

 public:
  Vector3 GetSceneDriverPos() const override { return sceneDriverPos; }
  const std::string& GetEngineSceneBundleName() const override { return engineSceneBundleName_; }
  void SetCenterPoint(const Ref<Transform>& centerPoint) override;
  void StartLoadEngineAssets(const std::string& engineSceneBundleName,
                             Callback<void(bool)> loadAllAssetsComplete) override;

  void SetCullingDistanceFactor(float factor);
  /// These two concern models only.
  void SetCullEnable(bool enable, bool immediately) { cullingModels_.SetCullEnable(enable, immediately); }
  void SetGrassTreeDistance(float grassDistance, float treeDistance) {
    cullingModels_.SetGrassTreeDistance(grassDistance, treeDistance);
  }
  /// Lets go of the streamed assets and destroys the models, ahead of the scene. It may be called from the load's
  /// callback.
  void DestroySceneData();
  /// Steps the mesh and material loaders.
  void OnPipelineMonitorRenderBegin() { cullingModels_.UpdateAssetLoader(); }

  void OnWake() override;
  void OnFrame() override;

  SceneSkybox::SkyboxData skyboxData;
  std::vector<int> effectCullingDisTypes;
  /// Handed to the main camera, once.
  Ref<PostProfile> volumeProfile;
  /// A further turn of the sun for projected shadows, in degrees.
  Vector3 shadowLightRotation;
  Vector3 sceneDriverPos;

 protected:
  void OnDestroy() override;

 private:
  void TrySetVolumeProfile();
  void OnLoadEngineAssetsComlete(bool isSucc);

  bool isInitialized_ = false, isNeedSetVolumeProfile_ = true;
  /// The attach whose shared materials it has taken.
  Ref<MaterialAttach> materialAttach_;
  SceneCullingModels cullingModels_;
  SceneCullingEffects cullingEffects_;
  SceneSkybox sceneSkybox_;
  SceneLightmap sceneLightmap_;

  bool hasStartedLoad_ = false, isLoadAssetsError_ = false;
  int waitLoadAssetsCount_ = 0;
  std::string engineSceneBundleName_;
  Callback<void(bool)> loadAllAssetsComplete_;
};

/// The scripts' way to the SceneOptimize of the loaded scene. Without one, most of it does nothing.
class SceneOptimizeMgr {
 public:
  /// The one above "Main/Models", or none.
  static Ref<SceneOptimize> GetSceneOptimizer();

  static void SetCenterPoint(const Ref<Transform>& centerPoint);
  static void SetCullDistanceFactor(float factor);
  static void SetCullEnable(bool enable, bool immediately);
  static void SetGrassTreeDistance(float grassDistance, float treeDistance);
  /// A scene that has nothing to stream answers true at once.
  static void StartLoadEngineMeshs(const std::string& bundleName, Callback<void(bool)> loadAssetComplete);
  static void DestorySceneData();
  static void UnloadSceneAsync(const std::string& sceneName);
  static void OnPipelineMonitorRenderBegin();
};

}  // namespace tavrine
