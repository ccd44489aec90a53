/*
 * Decides which renderers of a scene's static models are visible and drives mesh and material
 * loading from that. Initialize collects models and renderers and gives each a class from the
 * table; UpdateCull then takes a slice from the sweep and culls or shows the models in it. Every
 * change of visibility made there goes through SetRendererActive, which asks the loaders for
 * assets or cancels the request. The loaders come into being with the StartLoad calls, which need
 * Initialize first, and advance in UpdateAssetLoader.
 */
#include "world/streaming/scene_culling_models.h"

#include "assets/renderer_visibles.h"
#include "core/system_infos.h"
#include "engine/base/log.h"
#include "world/streaming/scene_batches.h"
#include "world/streaming/scene_material_loader.h"
#include "world/streaming/scene_mesh_loader.h"

namespace tavrine {
namespace {

using RenderType = SceneCullingModels::RenderType;

constexpr CullingSweep::Radii kModelRadii = {70, 80, 90, 110, 120, 150, 180, 220, 260, 300};
constexpr int kModelsPerFrame = 200;
/// A part of a visible model is culled by itself only if it is this many classes smaller, and this far away.
constexpr int kSmallPartClasses = 4;
constexpr float kSmallPartDistance = 100;

Vector3 GetCullingPosition(const Component& component) {
  const auto batch = component.GetComponent<SceneBatchRenderer>();
  return batch ? batch->centerPosition : component.GetTransform()->GetPosition();
}

bool IsSmallPart(CameraCullingDisType part, CameraCullingDisType whole) {
  // A Cull70 part of a Cull180 model is small, as 6 - 2 = 4; a Cull90 part of it is not.
  return part < CameraCullingDisType::Cull220 && static_cast<int>(whole) - static_cast<int>(part) >= kSmallPartClasses;
}

RenderType GetRenderType(const Material& material) {
  static const PropertyId renderingMode("_RenderingMode");
  constexpr float kCutOut = 1;
  const std::string& shader = material.GetShader()->GetName();
  if (shader == "QV/Grass") return RenderType::Grass;
  // This shader is used for more than trees, so it counts as one only in cut-out mode.
  const bool isCutOutMap = shader == "Srp/Standard/SrpMap" && material.GetFloat(renderingMode) == kCutOut;
  return isCutOutMap || shader == "Srp/Standard/SrpPlants" ? RenderType::Tree : RenderType::Normal;
}

/// It stays unknown while a material that could decide it is missing.
RenderType DetectRenderType(std::span<const CullingRenderItem> parts) {
  RenderType fallback = RenderType::Normal;
  for (const CullingRenderItem& part : parts) {
    const Ref<Material> material = part.renderer ? part.renderer->GetSharedMaterial() : nullptr;
    if (!material || !material->GetShader()) {
      // A missing material does not end the search: a later part that is grass or tree still
      // decides the type.
      fallback = RenderType::Unkonwn;
    } else if (const RenderType type = GetRenderType(*material); type != RenderType::Normal) {
      return type;
    }
  }
  return fallback;
}

}  // namespace

SceneCullingModels::SceneCullingModels() : sweep_(kModelRadii) {}

std::vector<SceneCullingModels::CullingItem> SceneCullingModels::GetAllObjects(const SceneObject& root,
                                                                               std::span<const int> cullingDisTypes) {
  size_t nextIndex = 0;
  const auto takeClass = [&](const Object& object) {
    // The running number is the position in the table, so the order of calls matters. A model with
    // two renderers takes 0, 1 and 2, and the next model takes 3. The number advances past the
    // table's end too.
    const size_t index = nextIndex++;
    if (index < cullingDisTypes.size()) return ToCullingDisType(cullingDisTypes[index]);
    // An empty table is accepted silently and leaves everything unculled; only a table that is too
    // short is logged.
    if (!cullingDisTypes.empty()) {
      Log::Error(Format("[SceneOptimize] CalcCullDistance失败, {0}  {1} {2}", object.GetName(), index,
                        cullingDisTypes.size()));
    }
    return CameraCullingDisType::CullNone;
  };

  std::vector<CullingItem> items;
  for (const std::string_view name : kModelRootNames) {
    const Ref<Transform> part = FindScenePart(root, name);
    if (!part) continue;
    for (Transform* model : part->GetChildren()) {
      // An inactive model takes no number, so switching one on or off before this runs shifts the
      // classes of all that follow. The same holds for disabled renderers below.
      if (!model->GetSceneObject()->IsActiveSelf()) continue;
      CullingItem item{.transform = model, .cullingDisType = takeClass(*model), .postion = GetCullingPosition(*model)};
      for (const Ref<Renderer>& renderer : model->GetComponentsInChildren<Renderer>()) {
        if (!renderer->IsEnabled()) continue;
        item.cullingRenderers.push_back({.cullingDisType = takeClass(*renderer),
                                         .renderer = renderer,
                                         .isMaterialCanRendering = !renderer->GetSharedMaterial(),
                                         .postion = GetCullingPosition(*renderer)});
      }
      items.push_back(std::move(item));
    }
  }
  return items;
}

void SceneCullingModels::Initialize(const Ref<SceneObject>& rootGo, const Tables& tables) {
  rootGo_ = rootGo;
  tables_ = &tables;
  isInitialized_ = true;
  cullingList_ = GetAllObjects(*rootGo, tables.cullingDisTypes);
  CheckCullingCountMatch();
}

void SceneCullingModels::CheckCullingCountMatch() const {
  size_t count = 0;
  // The extra one is the model's own class: a model with three renderers needs four entries.
  for (const CullingItem& item : cullingList_) count += item.cullingRenderers.size() + 1;
  if (count == tables_->cullingDisTypes.size()) return;
  Log::Error(
      Format("[SceneCullingModels]裁剪数量配置不一致，请用工具生成, {0}  {1}", count, tables_->cullingDisTypes.size()));
}

void SceneCullingModels::Destroy() {
  isInitialized_ = false;
  // The loaders go before the list, because the material loader points into it. Each member is
  // emptied first, so nothing reached from the loader's Destroy finds it still set.
  if (const auto loader = std::exchange(sceneMeshLoader_, nullptr)) loader->Destroy();
  if (const auto loader = std::exchange(sceneMaterialLoader_, nullptr)) loader->Destroy();
  for (const CullingItem& item : std::exchange(cullingList_, {})) {
    // A model that is already gone is skipped, but its renderers are still unregistered.
    if (item.transform) tavrine::Destroy(item.transform->GetSceneObject());
    for (const CullingRenderItem& part : item.cullingRenderers) RendererVisibles::UnRegister(part.renderer);
  }
}

void SceneCullingModels::Update() {
  if (isInitialized_ && (sceneMeshLoader_ || !SystemInfos::GetIsAssetBundle())) UpdateCull(kModelsPerFrame);
}

void SceneCullingModels::UpdateAssetLoader() {
  // A step may answer the script, which may tear the scene down: each loader is held while it runs.
  if (const auto loader = sceneMeshLoader_) loader->Update();
  if (const auto loader = sceneMaterialLoader_) loader->Update();
}

void SceneCullingModels::StartLoadMesh(std::string_view bundleName, const Callback<void(bool)>& complete) {
  if (sceneMeshLoader_) return;
  sceneMeshLoader_ = std::make_shared<SceneMeshLoader>();
  const bool canStream = sceneMeshLoader_->InitializeMeshRenderers(*rootGo_, tables_->meshSizeTypes, tables_->meshIds,
                                                                   GetSceneMeshFolder(bundleName), complete);
  // The loader stays set even when it cannot stream, and its presence is what lets Update cull
  // downloaded content.
  if (!canStream) complete(false);
}

void SceneCullingModels::StartLoadMaterial(std::string_view bundleName, bool isUseLod,
                                           const Callback<void(bool)>& complete) {
  // One loader serves both the low-detail and the full phase, so the renderers are gathered only
  // on the first call.
  if (!sceneMaterialLoader_) {
    sceneMaterialLoader_ = std::make_shared<SceneMaterialLoader>();
    if (!sceneMaterialLoader_->InitializeMeshRenderers(*rootGo_, tables_->materialIds, bundleName)) {
      return complete(false);
    }
  }
  // The local copy keeps the loader alive in case the callback runs inside the call and tears the
  // scene down.
  const auto loader = sceneMaterialLoader_;
  loader->StartLoadMaterial(bundleName, isUseLod, complete);
}

void SceneCullingModels::StartCullingForLoad() {
  for (CullingItem& item : cullingList_) {
    // The flag is cleared directly, without cancelling any load. It has to be false beforehand,
    // since SetRendererActive ignores a part whose state does not change and would ask for
    // nothing.
    for (CullingRenderItem& part : item.cullingRenderers) part.SetIsActive(false);
  }
  UpdateCull(std::ssize(cullingList_));
  UpdateAssetLoader();
}

void SceneCullingModels::SetCullEnable(bool enable, bool immediately) {
  isCullEnable_ = enable;
  // Without the immediate pass, hidden models come back one by one as UpdateCull reaches them.
  if (enable || !immediately || !sceneMeshLoader_) return;
  for (CullingItem& item : cullingList_) {
    if (item.transform && item.cullingDisType < CameraCullingDisType::CullNone) Show(item);
  }
}

void SceneCullingModels::SetGrassTreeDistance(float grassDistance, float treeDistance) {
  // The limits are only stored here; a model follows them when the sweep next reaches it.
  grassDistance_ = grassDistance;
  treeDistance_ = treeDistance;
}

void SceneCullingModels::UpdateCull(int step) {
  // The slice includes both ends, so a step of 200 covers up to 201 models.
  const auto slice = sweep_.Advance(step, std::ssize(cullingList_));
  if (!slice) return;
  for (int index = slice->first; index <= slice->last; ++index) {
    CullingItem& item = cullingList_[index];
    if (item.transform) isCullEnable_ ? Cull(item, slice->center) : Show(item);
  }
}

void SceneCullingModels::Cull(CullingItem& item, const Vector3& center) {
  // Materials may arrive after the model was listed, so an unknown type is tried again on each
  // visit and kept once it is found.
  if (item.renderType == RenderType::Unkonwn) item.renderType = DetectRenderType(item.cullingRenderers);
  const bool isNear = CalcDistanceVisible(item.cullingDisType, SqrLength(item.postion - center), item.renderType);
  for (CullingRenderItem& part : item.cullingRenderers) {
    bool isActive = isNear;
    // A small part can only be hidden earlier than its model, never shown beyond it. With factor 1
    // and no tree or grass limit, a Cull30 part (70 m) of a Cull150 model (150 m) still shows at
    // 90 m, being within 100 m, and is hidden at 110 m.
    if (isNear && item.cullingRenderers.size() > 1 && IsSmallPart(part.cullingDisType, item.cullingDisType)) {
      const float sqrDistance = SqrLength(part.postion - center);
      isActive = sqrDistance <= kSmallPartDistance * kSmallPartDistance ||
                 CalcDistanceVisible(part.cullingDisType, sqrDistance, item.renderType);
    }
    SetRendererActive(part, isActive);
  }
}

void SceneCullingModels::Show(CullingItem& item) {
  for (CullingRenderItem& part : item.cullingRenderers) SetRendererActive(part, true);
}

bool SceneCullingModels::CalcDistanceVisible(CameraCullingDisType disType, float sqrDistance,
                                             RenderType renderType) const {
  float sqrRadius = sweep_.GetSqrRadius(disType);
  const float limit = renderType == RenderType::Tree    ? treeDistance_
                      : renderType == RenderType::Grass ? grassDistance_
                                                        : -1;
  // The smaller radius wins: a Cull150 tree with a limit of 80 gets min(22500, 6400) = 6400. A
  // limit of 0 makes the radius 0, which IsWithin treats as unlimited. CullNone ignores these
  // limits.
  if (limit >= 0 && disType < CameraCullingDisType::CullNone) sqrRadius = std::min(sqrRadius, limit * limit);
  return CullingSweep::IsWithin(sqrDistance, sqrRadius);
}

void SceneCullingModels::SetRendererActive(CullingRenderItem& renderItem, bool isActive) {
  // Stopping here when nothing changes means the loaders are asked once per change, not on every
  // pass of the sweep.
  if (renderItem.isActive == isActive) return;
  renderItem.SetIsActive(isActive);
  if (isActive) {
    if (sceneMeshLoader_) sceneMeshLoader_->TryLoadMesh(renderItem.renderer);
    if (sceneMaterialLoader_) sceneMaterialLoader_->TryLoadMaterial(renderItem);
  } else {
    // A part that goes out of range withdraws its requests, so loads still waiting for it need not
    // go on.
    if (sceneMeshLoader_) sceneMeshLoader_->TryCancelLoadMesh(renderItem.renderer);
    if (sceneMaterialLoader_) sceneMaterialLoader_->TryCancelLoadMaterial(renderItem);
  }
}

}  // namespace tavrine
