#pragma once

#include <string>
#include <vector>

#include "engine/gfx/components/mesh_renderer.h"
#include "world/streaming/culling_sweep.h"

// What the builder and the client must agree on about a streamed scene: where things lie, the orders that its tables
// follow, and the names of its bundles.
namespace tavrine {

inline constexpr std::string_view kSceneRootName = "Main", kModelsName = "Models", kEffectsName = "Effects";
/// The children of the root whose own children are culled, in the order of the tables.
inline constexpr std::array<std::string_view, 3> kModelRootNames = {kModelsName, "Waters", "Colliders"};
/// A bundle of the pictures that a scene shows first has this in its name.
inline constexpr std::string_view kLowDetailTextures = "env_textures_lod1";

/// In a renderer's rendering-layer mask: the scene is not ready without it.
inline constexpr uint32_t kHighPriorityLayerBit = 1 << 15;
inline bool IsHighPriority(const Renderer& renderer) { return renderer.renderingLayerMask & kHighPriorityLayerBit; }

/// How a streamed mesh is packed. Any other number also means a bundle of its own.
enum MeshSizeType : int { kMeshInBase = 0, kMeshOnItsOwn = 1, kMeshInHigh = 2 };

/// The folder of a scene's mesh bundles.
std::string GetSceneMeshFolder(std::string_view sceneBundleName);
std::string GetSceneMeshBundleName(std::string_view folder, int meshSizeType, int meshId);
std::string GetSceneMeshAssetName(int meshSizeType, int meshId);

/// A child of the scene's root; none when it is missing or switched off.
Ref<Transform> FindScenePart(const SceneObject& root, std::string_view name);

/// Every mesh filter below the model roots, active or not: the order of the mesh and material tables. None when the
/// scene has no models' root.
std::optional<std::vector<Ref<MeshFilter>>> GetCullingMeshFilters(const SceneObject& root);

/// The renderers that those filters feed, for a table of `idCount` ids. None, after an error line in the name of
/// `loader`, when the scene does not fit the table; a table of the wrong length is logged as `countMismatchLine`
/// (scene name, filter count, id count).
std::optional<std::vector<Ref<MeshRenderer>>> GetStreamedRenderers(const SceneObject& root, size_t idCount,
                                                                   std::string_view loader,
                                                                   std::string_view countMismatchLine,
                                                                   std::string_view sceneName);

/// One renderer of a culled model. It is drawn while it is near enough and its material is ready.
struct CullingRenderItem {
  void SetIsActive(bool value);
  void SetIsMaterialCanRendering(bool value);

  CameraCullingDisType cullingDisType;
  Ref<Renderer> renderer;
  bool isActive = true;
  bool isMaterialCanRendering = false;
  Vector3 postion;

 private:
  void UpdateRenderVisibility() const;
};

}  // namespace tavrine
