/*
 * Loads scene assets from shared pools in two phases, low detail first and full detail second, and
 * puts them on the render settings or the sky dome. Initialize turns stored ids into two lists of
 * items; Load picks one list and runs the first Update, and later Update calls keep asking the
 * pools until that list is complete. Then each item goes to the subclass's Apply and the callback
 * gets true. Destroy drops a pending callback and releases the leases of both lists.
 */
#include "world/streaming/scene_backdrop.h"

#include "assets/pools/typed_pools.h"
#include "content/packs/webgl_database.h"
#include "core/system_infos.h"
#include "engine/base/log.h"
#include "engine/gfx/drawing/settings.h"
#include "engine/gfx/resources/mesh.h"
#include "engine/scene/declaration.h"
#include "features/sky/background_dome.h"

namespace tavrine {
namespace {

WebGLAssetPools& GetPool(bool isMesh) {
  if (isMesh) return MeshPools::Instance();
  return TexturePools::Instance();
}

}  // namespace

void SceneAssetSets::AddItem(std::vector<LoadItem>& list, Kind kind, int guidStrId, int lightmapIndex) {
  LoadItem item{kind, lightmapIndex};
  if (guidStrId > 0 && WebGLDatabase::GuidToPath(guidStrId, item.abName, item.assetName)) {
    list.push_back(std::move(item));
  }
}

void SceneAssetSets::Load(std::string_view bundleName, bool isUseLod, Callback<void(bool)> loadCompleteCallback) {
  if (!isInitialized_) return loadCompleteCallback(false);
  // This refusal only logs: the callback is not called, unlike in the cases that answer false.
  if (!isUseLod && loadState_ != LoadState::LoadSucc) {
    return Log::Error(Format(earlyFullLine_, bundleName, loadState_));
  }
  engineSceneBundleName_ = bundleName;
  isUseLod_ = isUseLod;
  if (isUseLod && loadLodAssetList_.empty()) {
    Log::Error(Format(noLodLine_, bundleName));
    // Counting the missing low-detail phase as done lets a later full-detail Load pass the check
    // above.
    loadState_ = LoadState::LoadSucc;
    return loadCompleteCallback(false);
  }
  loadCompleteCallback_ = std::move(loadCompleteCallback);
  loadState_ = LoadState::Loading;
  Update();
}

void SceneAssetSets::Update() {
  if (!isInitialized_ || loadState_ != LoadState::Loading) return;
  std::vector<LoadItem>& list = isUseLod_ ? loadLodAssetList_ : loadAssetList_;
  const LoadPriority priority = isUseLod_ ? LoadPriority::WxSync : LoadPriority::High;
  for (LoadItem& item : list) {
    if (item.isLoaded) continue;
    item.asset = GetPool(item.kind == Kind::SkyMesh).TryGetOrLoadAsset(item.abName, item.assetName, priority, true);
    // An item whose lease is still empty is asked for again on the next Update, while loaded ones
    // are skipped.
    item.isLoaded = static_cast<bool>(item.asset);
  }
  // An empty full-detail list passes too, so that phase answers true at once.
  if (!std::ranges::all_of(list, &LoadItem::isLoaded)) return;

  // The state changes before the callback runs, because a full-detail Load made inside it is
  // refused unless the state is LoadSucc.
  loadState_ = LoadState::LoadSucc;
  for (const LoadItem& item : list) Apply(item);
  // The answer starts the full phase, and may end the scene.
  std::exchange(loadCompleteCallback_, {})(true);
}

void SceneAssetSets::Destroy() {
  if (!std::exchange(isInitialized_, false)) return;
  loadCompleteCallback_ = {};
  for (std::vector<LoadItem>* list : {&loadAssetList_, &loadLodAssetList_}) {
    for (LoadItem& item : *list) item.asset.Release();
  }
}

void SceneLightmap::Initialize(const Tables& tables) {
  const bool hasLightmaps = !tables.lightmapGuidStrIds.empty() || !tables.lightmapGuidStrIdsLod.empty();
  if (!hasLightmaps || !SystemInfos::GetIsAssetBundle()) return;
  if (tables.lightmapGuidStrIds.size() > 1) Log::Error("[SceneLightmap] 通知道美术处理成了一张光照贴图");
  isInitialized_ = true;

  const auto add = [](std::vector<LoadItem>& list, Kind kind, const std::vector<int>& guidStrIds) {
    // The slot advances for dropped ids too: ids 7, 0, 9 put 7 in slot 0 and 9 in slot 2.
    for (int slot = 0; const int guidStrId : guidStrIds) AddItem(list, kind, guidStrId, slot++);
  };
  add(loadAssetList_, Kind::Lightmap, tables.lightmapGuidStrIds);
  add(loadLodAssetList_, Kind::Lightmap, tables.lightmapGuidStrIdsLod);
  // Without full-detail shadow masks the low-detail ones are left out as well.
  if (tables.shadowMaskGuidStrIds.empty()) return;
  add(loadAssetList_, Kind::ShadowMask, tables.shadowMaskGuidStrIds);
  add(loadLodAssetList_, Kind::ShadowMask, tables.shadowMaskGuidStrIdsLod);
}

void SceneLightmap::Apply(const LoadItem& item) {
  std::vector<Lightmap>& slots = RenderSettings::Current().lightmaps;
  if (item.lightmapIndex >= std::ssize(slots)) {
    return Log::Error(
        Format("[SceneLightmap] ApplyLightmaps失败，请重新提取场景光照贴图数据, {0}", engineSceneBundleName_));
  }
  Lightmap& slot = slots[item.lightmapIndex];
  (item.kind == Kind::ShadowMask ? slot.shadowMask : slot.color) = item.asset.Get().As<Texture2D>();
}

void SceneSkybox::SkyboxData::Declare(Declaration<SkyboxData>& type) {
  type.Field("backgroundDome", &SkyboxData::backgroundDome)
      .Field("meshGuidStrId", &SkyboxData::meshGuidStrId)
      .Field("textureGuidStrId", &SkyboxData::textureGuidStrId)
      .Field("textureGuidStrIdLod", &SkyboxData::textureGuidStrIdLod);
}

void SceneSkybox::Initialize(const SkyboxData& skyboxData) {
  if (!skyboxData.backgroundDome || !SystemInfos::GetIsAssetBundle()) return;
  isInitialized_ = true;
  backgroundDome_ = skyboxData.backgroundDome;
  AddItem(loadAssetList_, Kind::SkyTexture, skyboxData.textureGuidStrId);
  AddItem(loadLodAssetList_, Kind::SkyTexture, skyboxData.textureGuidStrIdLod);
  // The mesh is only in the low-detail list, so the full phase changes just the texture.
  AddItem(loadLodAssetList_, Kind::SkyMesh, skyboxData.meshGuidStrId);
}

void SceneSkybox::Apply(const LoadItem& item) {
  if (!backgroundDome_) return;
  if (item.kind == Kind::SkyMesh) return backgroundDome_->ChangeMesh(item.asset.Get().As<Mesh>());
  backgroundDome_->ChangeTexture(item.asset.Get().As<Texture2D>());
}

}  // namespace tavrine
