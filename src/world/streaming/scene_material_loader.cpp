/*
 * Loads scene textures in two phases that Update polls, with a state per material and not per
 * renderer. InitializeMeshRenderers links each renderer to the shared record of its material; the
 * low-detail phase must then succeed before StartLoadMaterial accepts the full one. Renderers that
 * come near queue their material through TryLoadMaterial at any time, but the queue is drained
 * only in the full phase. The end of the low-detail phase makes the renderers already queued
 * drawable, and later ones become so as they are queued.
 */
#include "world/streaming/scene_material_loader.h"

#include "assets/attach/material_attach.h"
#include "assets/materials/material_datas.h"
#include "content/packs/webgl_database.h"
#include "engine/base/log.h"
#include "engine/base/text.h"

namespace tavrine {
namespace {

// Enabling and disabling must pass the same flag, since UpdateLoading takes back under it what
// RequestLodTextures enabled.
constexpr auto kOwner = MaterialAttach::EnableTriggerFlag::Scene;

std::optional<std::string> FindBundleOf(int guidStrId) {
  std::string abName, assetName;
  return WebGLDatabase::GuidToPath(guidStrId, abName, assetName) ? std::optional(abName) : std::nullopt;
}

bool IsKnown(const MaterialAttach::PropertyItem& texture) {
  // An id of zero or less means that the texture has no low-detail version, which is acceptable; a
  // positive id must resolve to a bundle.
  return FindBundleOf(texture.assetGuidStrId) &&
         (texture.assetGuidStrIdLod1 <= 0 || FindBundleOf(texture.assetGuidStrIdLod1));
}

bool HasLowDetail(const MaterialAttach::PropertyItem& texture) {
  return texture.assetGuidStrIdLod1 > 0 &&
         Contains(FindBundleOf(texture.assetGuidStrIdLod1).value_or(""), kLowDetailTextures);
}

}  // namespace

bool SceneMaterialLoader::InitializeMeshRenderers(const SceneObject& root, std::span<const int> materialIds,
                                                  std::string_view bundleName) {
  if (isInitialized_) return false;
  materialAttach_ = root.GetComponent<MaterialAttach>();
  if (!materialAttach_) {
    Log::Error(Format("[SceneMaterialLoader] InitializeMeshRenderers 失败，没有挂载MaterialAttach.   {0}", bundleName));
    return false;
  }
  // Set before the table is checked: a scene that fails below can still run the low-detail phase,
  // while one without an attach is answered false by StartLoadMaterial.
  isInitialized_ = true;
  if (materialIds.empty()) {
    Log::Error(Format("[SceneMaterialLoader] InitializeMeshRenderers 失败，请开启materialLod功能, {0}", bundleName));
    return false;
  }
  const auto renderers = GetStreamedRenderers(
      root, materialIds.size(), "SceneMaterialLoader",
      "[SceneMaterialLoader] InitializeMeshLoad Error!数量不一致，需要重新生成, {0} {1}, {2}", bundleName);
  if (!renderers) return false;

  // Stored just before the references are taken, so that Destroy has nothing to release after an
  // earlier failure. An id listed three times is fetched three times here and released three times
  // there.
  materialIds_ = materialIds;
  for (size_t index = 0; index < materialIds.size(); ++index) {
    const Ref<MeshRenderer>& renderer = (*renderers)[index];
    const Ref<Material> material = MaterialDatas::GetSharedMaterial(materialIds[index]);
    renderer->SetSharedMaterial(material);
    if (!material) continue;
    // Renderers with the same id share this record. Its address may be kept because an
    // unordered_map does not move its elements when it grows.
    MaterialItem& item = materialDic_[materialIds[index]];
    item.material = material;
    rendererMaterialDic_[renderer] = &item;
  }
  return true;
}

void SceneMaterialLoader::Destroy() {
  loadCompleteCallback_ = {};
  isInitialized_ = false;
  // The exchange leaves an empty span, so a second Destroy releases nothing twice.
  for (const int materialId : std::exchange(materialIds_, {})) MaterialDatas::ReleaseSharedMaterial(materialId);
}

void SceneMaterialLoader::StartLoadMaterial(std::string_view bundleName, bool isUseLod,
                                            Callback<void(bool)> loadCompleteCallback) {
  if (!isInitialized_ || !materialAttach_) return loadCompleteCallback(false);
  // A refused full phase only logs; its callback is not called.
  if (!isUseLod && lodLoadState_ != LoadState::LoadSucc) {
    return Log::Error("[SceneMaterialLoader] LoadMaterials失败，清晰图必须在LOD加载完成后才能启动");
  }
  isUseLod_ = isUseLod;
  if (!isUseLod) return;
  if (!AreTexturesKnown()) {
    Log::Error(Format("[SceneMaterialLoader] 资源需要重新提取, 否则将影响渲染效果! {0}", bundleName));
    // Counting the phase as done lets the full textures be requested later, and lets
    // TryLoadMaterial show renderers in the meantime.
    lodLoadState_ = LoadState::LoadSucc;
    return loadCompleteCallback(false);
  }
  loadCompleteCallback_ = std::move(loadCompleteCallback);
  if (lodLoadState_ == LoadState::None) RequestLodTextures();
  // Polling at once lets a scene with nothing to wait for answer within this call. The check comes
  // first in case the requests above have ended the scene.
  if (isInitialized_) UpdateLodLoading();
}

bool SceneMaterialLoader::AreTexturesKnown() const {
  return std::ranges::all_of(materialAttach_->materials,
                             [](const auto& item) { return std::ranges::all_of(item.properties, IsKnown); });
}

void SceneMaterialLoader::RequestLodTextures() {
  lodLoadState_ = LoadState::Loading;
  materialAttach_->SetLoadPriority(LoadPriority::WxSync);
  for (const MaterialAttach::MaterialItem& item : materialAttach_->materials) {
    // One texture without a low-detail version excludes the whole material. With two of three
    // available, it is neither enabled nor waited for in this phase.
    if (!item.material || item.properties.empty() || !std::ranges::all_of(item.properties, HasLowDetail)) continue;
    wailLoadLodMaterialList_.push_back(item.material);
    materialAttach_->EnableMaterial(item.material, kOwner, true);
  }
}

void SceneMaterialLoader::Update() {
  if (!isInitialized_ || !materialAttach_) return;
  if (isUseLod_) return UpdateLodLoading();
  // Urgent materials are requested before the others in the same frame; the second pass then finds
  // only the rest.
  UpdateLoading(true);
  UpdateLoading(false);
}

void SceneMaterialLoader::UpdateLodLoading() {
  if (lodLoadState_ == LoadState::Loading) {
    const auto isReady = [&](const auto& material) { return materialAttach_->IsMaterialCanRendering(material); };
    if (!std::ranges::all_of(wailLoadLodMaterialList_, isReady)) return;
    wailLoadLodMaterialList_.clear();
    lodLoadState_ = LoadState::LoadSucc;
    for (const MaterialItem* item : waitLoadMaterialList_) {
      for (CullingRenderItem* renderItem : item->cullingRenderItems) renderItem->SetIsMaterialCanRendering(true);
    }
  }
  // The callback is taken out before it runs, because it may destroy the loader or start the full
  // phase. Later frames of this phase arrive here with an empty one, so Callback must tolerate an
  // empty call.
  std::exchange(loadCompleteCallback_, {})(true);
}

void SceneMaterialLoader::UpdateLoading(bool isOnlyHighPriority) {
  std::erase_if(waitLoadMaterialList_, [&](MaterialItem* item) {
    if (isOnlyHighPriority && !item->highPriority) return false;
    if (item->loadState == LoadState::LoadBeCancel) {
      // Back to None only when the entry leaves the list, so that the next TryLoadMaterial adds it
      // again.
      item->loadState = LoadState::None;
      return true;
    }
    item->loadState = LoadState::LoadSucc;
    item->cullingRenderItems = {};
    materialAttach_->SetLoadPriority(LoadPriority::High);
    materialAttach_->memoryTag = WebGLMemory::MemoryTag::SceneTexture;
    // The low-detail textures stay on the material until the full ones replace them.
    materialAttach_->DisableMaterial(item->material, kOwner);
    materialAttach_->EnableMaterial(item->material, kOwner, false);
    return true;
  });
}

SceneMaterialLoader::MaterialItem* SceneMaterialLoader::Find(const CullingRenderItem& renderItem) const {
  MaterialItem* const* item = renderItem.renderer ? FindValue(rendererMaterialDic_, renderItem.renderer) : nullptr;
  return item ? *item : nullptr;
}

void SceneMaterialLoader::TryLoadMaterial(CullingRenderItem& renderItem) {
  MaterialItem* item = Find(renderItem);
  if (!item) return;
  if (lodLoadState_ == LoadState::LoadSucc && !renderItem.isMaterialCanRendering) {
    renderItem.SetIsMaterialCanRendering(true);
  }
  if (item->loadState == LoadState::LoadSucc) return;
  // One urgent renderer makes the shared material urgent for good; a later ordinary one does not
  // undo it.
  item->highPriority |= IsHighPriority(*renderItem.renderer);
  // A cancelled material is still in the list, so it only returns to WaitLoad; adding it again
  // would list it twice.
  if (item->loadState == LoadState::None) waitLoadMaterialList_.push_back(item);
  item->loadState = LoadState::WaitLoad;
  item->cullingRenderItems.insert(&renderItem);
}

void SceneMaterialLoader::TryCancelLoadMaterial(CullingRenderItem& renderItem) {
  MaterialItem* item = Find(renderItem);
  if (!item || item->loadState != LoadState::WaitLoad) return;
  item->cullingRenderItems.erase(&renderItem);
  // With two renderers waiting, the first to leave changes nothing; the second cancels the
  // material, and UpdateLoading drops the entry later.
  if (item->cullingRenderItems.empty()) item->loadState = LoadState::LoadBeCancel;
}

}  // namespace tavrine
