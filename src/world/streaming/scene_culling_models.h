#pragma once

#include <memory>

#include "world/streaming/scene_layout.h"

namespace tavrine {

class SceneMaterialLoader;
class SceneMeshLoader;

/// Shows and hides a scene's static models by their distance from a centre, and has the loaders fetch the meshes and
/// materials of those that come near.
class SceneCullingModels {
 public:
  enum class RenderType { Unkonwn, Normal, Tree, Grass };

  /// A direct child of one of the model roots.
  struct CullingItem {
    Ref<Transform> transform;
    CameraCullingDisType cullingDisType;
    std::vector<CullingRenderItem> cullingRenderers;
    Vector3 postion;
    RenderType renderType = RenderType::Unkonwn;
  };

  /// What the builder has stored on the root.
  struct Tables {
    /// For each model its own class, then those of its renderers.
    std::vector<int> cullingDisTypes;
    /// For each mesh filter. Material 0 is none.
    std::vector<int> meshSizeTypes, meshIds, materialIds;
  };

  SceneCullingModels();

  /// The active models with their valid renderers, in the order of the class table. It also works on a stored scene.
  static std::vector<CullingItem> GetAllObjects(const SceneObject& root, std::span<const int> cullingDisTypes);

  /// The tables must outlive it.
  void Initialize(const Ref<SceneObject>& rootGo, const Tables& tables);
  /// Destroys the models too. A load that is under way is never answered.
  void Destroy();
  /// With downloaded content, it waits for StartLoadMesh.
  void Update();
  void UpdateAssetLoader();

  /// Answers once the high-priority meshes have been downloaded; a second call is ignored.
  void StartLoadMesh(std::string_view bundleName, const Callback<void(bool)>& complete);
  void StartLoadMaterial(std::string_view bundleName, bool isUseLod, const Callback<void(bool)>& complete);
  /// Hides everything and culls the whole scene at once, so that all that is near asks for its assets.
  void StartCullingForLoad();

  /// Takes effect as the sweep reaches each model, unless culling is switched off `immediately`.
  void SetCullEnable(bool enable, bool immediately);
  void SetCenterPoint(const Ref<Transform>& centerPoint) { sweep_.centerPoint = centerPoint; }
  void SetCullingDistanceFactor(float factor) { sweep_.cullingDistanceFactor = factor; }
  /// Further limits for those two kinds. Negative is none, and zero shows them at any distance.
  void SetGrassTreeDistance(float grassDistance, float treeDistance);

 private:
  void CheckCullingCountMatch() const;
  void UpdateCull(int step);
  void Cull(CullingItem& item, const Vector3& center);
  void Show(CullingItem& item);
  bool CalcDistanceVisible(CameraCullingDisType disType, float sqrDistance, RenderType renderType) const;
  void SetRendererActive(CullingRenderItem& renderItem, bool isActive);

  Ref<SceneObject> rootGo_;
  const Tables* tables_ = nullptr;
  /// Never resized while there is a material loader, which points into it.
  std::vector<CullingItem> cullingList_;
  CullingSweep sweep_;
  std::shared_ptr<SceneMeshLoader> sceneMeshLoader_;
  std::shared_ptr<SceneMaterialLoader> sceneMaterialLoader_;
  bool isInitialized_ = false, isCullEnable_ = true;
  float grassDistance_ = -1, treeDistance_ = -1;
};

}  // namespace tavrine
