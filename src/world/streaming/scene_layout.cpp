/*
 * Turns the flat id tables of a streamed scene into names and components, and decides whether one
 * culled renderer is drawn. The filters are gathered root by root, and a filter's place in that
 * list is its index in the mesh and material tables. GetStreamedRenderers checks the list against
 * the table's length before a loader may use it. The render item combines distance and material
 * readiness into one visible state, whichever of the two changes last.
 */
#include "world/streaming/scene_layout.h"

#include "assets/renderer_visibles.h"
#include "core/game_layers.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/text.h"

namespace tavrine {

std::string GetSceneMeshFolder(std::string_view sceneBundleName) {
  // "town_main" becomes "town/scenemeshs".
  return Replace(sceneBundleName, "_main", "/scenemeshs");
}

std::string GetSceneMeshBundleName(std::string_view folder, int meshSizeType, int meshId) {
  if (meshSizeType == kMeshInBase) return Format("{0}/base", folder);
  if (meshSizeType == kMeshInHigh) return Format("{0}/high", folder);
  // Base and high meshes share one bundle per folder, so the id is left out of those names; type 1
  // with id 37 gives "folder/1_37", holding the asset "1_37.asset".
  return Format("{0}/{1}_{2}", folder, meshSizeType, meshId);
}

std::string GetSceneMeshAssetName(int meshSizeType, int meshId) {
  return Format("{0}_{1}.asset", meshSizeType, meshId);
}

Ref<Transform> FindScenePart(const SceneObject& root, std::string_view name) {
  const Ref<Transform> part = root.GetTransform()->Find(name);
  return part && part->GetSceneObject()->IsActiveSelf() ? part : nullptr;
}

std::optional<std::vector<Ref<MeshFilter>>> GetCullingMeshFilters(const SceneObject& root) {
  // Only the models' root is mandatory. The other roots are skipped when absent and add nothing to
  // the count.
  if (!FindScenePart(root, kModelsName)) return std::nullopt;
  std::vector<Ref<MeshFilter>> filters;
  for (const std::string_view name : kModelRootNames) {
    if (const auto part = FindScenePart(root, name)) {
      std::ranges::move(part->GetComponentsInChildren<MeshFilter>(true), std::back_inserter(filters));
    }
  }
  return filters;
}

std::optional<std::vector<Ref<MeshRenderer>>> GetStreamedRenderers(const SceneObject& root, size_t idCount,
                                                                   std::string_view loader,
                                                                   std::string_view countMismatchLine,
                                                                   std::string_view sceneName) {
  const auto refuse = [](const std::string& line) {
    Log::Error(line);
    return std::nullopt;
  };
  const auto filters = GetCullingMeshFilters(root);
  if (!filters) return refuse(Format("[{0}] InitializeMeshLoad Error!Main/Models is missing, {1}", loader, sceneName));
  // The index is the only link between a filter and its id, so with one filter too many or too
  // few, later entries could land on the wrong renderer.
  if (filters->size() != idCount) return refuse(Format(countMismatchLine, sceneName, filters->size(), idCount));
  std::vector<Ref<MeshRenderer>> renderers;
  for (const Ref<MeshFilter>& filter : *filters) {
    if (!renderers.emplace_back(filter->GetComponent<MeshRenderer>())) {
      return refuse(
          Format("[{0}] InitializeMeshLoad Error!{1} has no MeshRenderer, {2}", loader, filter->GetName(), sceneName));
    }
  }
  return renderers;
}

void CullingRenderItem::SetIsActive(bool value) {
  isActive = value;
  UpdateRenderVisibility();
}

void CullingRenderItem::SetIsMaterialCanRendering(bool value) {
  isMaterialCanRendering = value;
  UpdateRenderVisibility();
}

void CullingRenderItem::UpdateRenderVisibility() const {
  if (!renderer) return;
  const bool isShown = isActive && isMaterialCanRendering;
  RendererVisibles::SetForceRenderingOff(renderer, !isShown, RenderingReason::Culling);
  // Characters find the ground by its layer, however far from the centre they are.
  SceneObject& object = *renderer->GetSceneObject();
  // A walkable object keeps its layer and is hidden by the force-off flag alone. Any other object
  // has its layer overwritten, so it is on Default once shown, whatever it had before.
  if (object.GetLayer() == GameLayers::Walkable()) return;
  object.SetLayer(isShown ? GameLayers::Default() : GameLayers::Invisible());
}

}  // namespace tavrine
