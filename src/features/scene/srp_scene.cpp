/*
 * Ties the members of the scene's data components to field names and gives some of them their
 * small run-time behaviour. SRPScene registers its draws with the GPUInstances registry and keeps
 * the returned keys, which are its only means of removing them again. SceneLODsData resolves a
 * mesh index in two steps, through indexMap into meshInfos. TerrainLayerObjectProxy searches the
 * active scene for the object that carries a given layer path.
 */
#include "features/scene/srp_scene.h"

#include "engine/scene/declaration.h"
#include "engine/scene/scenes.h"
#include "render/instancing/gpu_instances.h"

namespace tavrine {

void SRPScene::InstancingDrawItem::Declare(Declaration<InstancingDrawItem>& type) {
  type.Field("mesh", &InstancingDrawItem::mesh)
      .Field("material", &InstancingDrawItem::material)
      .Field("oddNegativeScaling", &InstancingDrawItem::oddNegativeScaling)
      .Field("matrices", &InstancingDrawItem::matrices)
      .Field("lightmapIndex", &InstancingDrawItem::lightmapIndex)
      .Field("lightmapScaleOffsets", &InstancingDrawItem::lightmapScaleOffsets);
}

// The registry's keys are not declared as a field; AddInstances obtains them anew at run time.
TAVRINE_DEFINE(SRPScene, "SrpEngine.Modules.SRPScene") {
  type.Field("assetMask", &Self::assetMask)
      .Field("instancingObjectsBake", &Self::instancingObjectsBake)
      .Field("instances", &Self::instances);
}

// The old draws must go first, while their keys are still held. An empty list simply leaves
// nothing registered.
void SRPScene::SetInstances(std::vector<InstancingDrawItem> items) {
  RemoveInstances();
  instances = std::move(items);
  AddInstances();
}

// Appends one key for each item, in the order of the items. Calling it again without
// RemoveInstances between would register every draw a second time.
void SRPScene::AddInstances() {
  GPUInstances& registry = GPUInstances::Instance();
  // The registry is not told what mirrored copies should change, so every draw counts as unmirrored.
  for (const InstancingDrawItem& item : instances) {
    instatncingKeys.push_back(registry.AddInstancing(item.mesh, item.material, item.matrices, false, item.lightmapIndex,
                                                     item.lightmapScaleOffsets));
  }
}

// Clearing the keys makes a second call do nothing, and keeps a key from being removed twice.
void SRPScene::RemoveInstances() {
  for (const int key : instatncingKeys) GPUInstances::Instance().RemoveInstancing(key);
  instatncingKeys.clear();
}

void SceneLODsData::TransformPath::Declare(Declaration<TransformPath>& type) {
  type.Field("path", &TransformPath::path);
}

void SceneLODsData::SceneLODInfo::Declare(Declaration<SceneLODInfo>& type) {
  type.Field("key", &SceneLODInfo::key)
      .Field("level", &SceneLODInfo::level)
      .Field("screenSize", &SceneLODInfo::screenSize)
      .Field("bundleName", &SceneLODInfo::bundleName)
      .Field("assetName", &SceneLODInfo::assetName)
      .Field("subAssetName", &SceneLODInfo::subAssetName);
}

void SceneLODsData::SceneMeshInfo::Declare(Declaration<SceneMeshInfo>& type) {
  type.Field("key", &SceneMeshInfo::key)
      .Field("orginalGuid", &SceneMeshInfo::orginalGuid)
      .Field("orginalFileID", &SceneMeshInfo::orginalFileID)
      .Field("lodCount", &SceneMeshInfo::lodCount)
      .Field("cullScreenSize", &SceneMeshInfo::cullScreenSize)
      .Field("lods", &SceneMeshInfo::lods);
}

void SceneLODsData::LightMapInfo::Declare(Declaration<LightMapInfo>& type) {
  type.Field("level", &LightMapInfo::level)
      .Field("lightMapIndex", &LightMapInfo::lightMapIndex)
      .Field("lightmapScaleOffset", &LightMapInfo::lightmapScaleOffset);
}

void SceneLODsData::SceneLightMapInfo::Declare(Declaration<SceneLightMapInfo>& type) {
  type.Field("lightMapInfos", &SceneLightMapInfo::lightMapInfos);
}

void SceneLODsData::LightMapTexture::Declare(Declaration<LightMapTexture>& type) {
  type.Field("lightmapColors", &LightMapTexture::lightmapColors);
}

void SceneLODsData::LodScaleInLightMaps::Declare(Declaration<LodScaleInLightMaps>& type) {
  type.Field("scales", &LodScaleInLightMaps::scales);
}

TAVRINE_DEFINE(SceneLODsData, "SrpEngine.LOD.SceneLODsData") {
  type.Field("transformPaths", &Self::transformPaths)
      .Field("meshInfos", &Self::meshInfos)
      .Field("indexMap", &Self::indexMap)
      .Field("lightMapInfos", &Self::lightMapInfos)
      .Field("lightMapTextures", &Self::lightMapTextures)
      .Field("lodScaleInLightMaps", &Self::lodScaleInLightMaps);
}

// With indexMap {2, 0, 2} and three mesh infos, indices 0 and 2 both give meshInfos[2], index 1
// gives meshInfos[0], and index 3 throws. The reference points into the vector, so it must not be
// kept across a change to meshInfos.
const SceneLODsData::SceneMeshInfo& SceneLODsData::GetMeshInfo(int index) const {
  if (index < 0 || index >= std::ssize(indexMap)) throw Error(Format("[SceneLODsData] no mesh index {0}", index));
  const int at = indexMap[index];
  // The map's entries are data too, so they are checked apart from the index: a -1 or a number
  // past the end throws here instead of reading outside the vector.
  if (at < 0 || at >= std::ssize(meshInfos)) throw Error(Format("[SceneLODsData] no mesh info {0}", at));
  return meshInfos[at];
}

TAVRINE_DEFINE(TerrainLayerObjectProxy, "SrpEngine.Terrain.TerrainLayerObjectProxy") {
  type.Field("orignalLayerPath", &Self::orignalLayerPath);
}

// Returns the first match, going through the roots in order, so later proxies with the same path
// are not reached. The path must match exactly, case included. An unloaded scene or an unknown
// path gives an empty reference. Nothing is cached: each call walks the hierarchy again, so
// callers that need the object often do better to keep it.
Ref<SceneObject> TerrainLayerObjectProxy::SearchLayerObject(std::string_view layerPath) {
  const Scene& scene = Scenes::GetActive();
  if (!scene.IsLoaded()) return {};
  for (const Ref<SceneObject>& root : scene.GetRoots()) {
    for (const Ref<TerrainLayerObjectProxy>& proxy : root->GetComponentsInChildren<TerrainLayerObjectProxy>()) {
      if (proxy->orignalLayerPath == layerPath) return proxy->GetSceneObject();
    }
  }
  return {};
}

TAVRINE_DEFINE(TerrainDebugDraw, "SrpEngine.Terrain.TerrainDebugDraw") { type.Field("drawRadius", &Self::drawRadius); }
TAVRINE_DEFINE(TerrainBillBObjSC, "TerrainBillBObjSC") {
  type.Field("Render", &Self::Render).Field("Transf", &Self::Transf);
}
// An empty body declares no fields; the type still gets its name.
TAVRINE_DEFINE(TerrainPartSC, "TerrainPartSC") {}
TAVRINE_DEFINE(TerrainPlantObjSC, "TerrainPlantObjSC") {}
TAVRINE_DEFINE(Create3D, "Create3D") {}
TAVRINE_DEFINE(DistortCom, "DistortCom") { type.Field("material", &Self::material); }
TAVRINE_DEFINE(SrpDistortComSetting, "SrpDistortComSetting") {}
TAVRINE_DEFINE(MaterialDatasSetting, "SrpEngine.WebGL.MaterialDatasSetting") {}

}  // namespace tavrine
