/*
 * Builds materials from table rows, counts their users, and recycles them through one pool per
 * shader. The tables must be read before Initialize, which sizes the pools by them and loads the
 * templates. Shared materials are found by id, and clones hang off the item of their shared
 * material. Released materials wait in cleanupList until Update has reset and pooled them, at most
 * one a call. The maps in `state` point at one another's entries, so each release has to take a
 * material out of all those that lead to it.
 */
#include "assets/materials/material_datas.h"

#include <map>
#include <set>

#include "assets/materials/material_tables.h"
#include "content/packs/webgl_init_cfg_lzma_bundle.h"
#include "core/webgl_logs.h"
#include "engine/assets/bundle.h"
#include "engine/base/containers.h"
#include "engine/base/log.h"
#include "engine/gfx/shading/material.h"
#include "engine/gfx/shading/shader.h"

namespace tavrine {
namespace {

constexpr size_t kMaxPooledPerShader = 1000;

struct ShaderPool {
  /// None when the bundle lacks it.
  Ref<Material> templateMaterial;
  /// The texture properties of its shader.
  std::vector<PropertyId> textureNameIds;
  std::vector<Ref<Material>> materials;
};

// refCount covers the calls of GetSharedMaterial alone. Clones do not add to it, so the last
// release ends the item even while clones are still out.
struct SharedMaterialItem {
  int materialId = 0, refCount = 0;
  Ref<Material> material;
  std::set<Ref<Material>> clones;
  /// Kept here so that they are forgotten with it: the material goes on to serve another id.
  std::map<std::string, Ref<Material>, std::less<>> keywordClones;
};

// The shader index is stored with the material because the shared item it came from may be erased
// before Update gets here.
struct CleanupMaterialItem {
  int shaderIndex;
  Ref<Material> material;
};

MaterialTables tables;

struct State {
  bool isInitialized = false;
  int usingMaterialCount = 0, poolMaterialCount = 0;
  /// By shader index.
  std::vector<ShaderPool> materialPools;
  // Other maps hold pointers to these items. An unordered_map keeps its elements in place when it
  // grows, so a pointer stays good until its id is erased or the map goes.
  std::unordered_map<int, SharedMaterialItem> sharedMaterialIdDic;
  /// Both lead into the map above.
  std::unordered_map<Ref<Material>, SharedMaterialItem*> sharedMaterialDic, clonedSharedMatDic;
  // Only clones made for a keyword have an entry here; private clones are not counted.
  std::unordered_map<Ref<Material>, int> keywordCloneRefCounts;
  std::vector<CleanupMaterialItem> cleanupList;
} state;

// The section reader is registered as a side effect of initialising this constant.
const bool isConnected = (WebGLInitCfgLzmaBundle::SetSectionReader(WebGLInitCfgLzmaBundle::Section::Materials,
                                                                   &MaterialDatas::ReadDataInBuffer),
                          true);

void LogOnce(std::string_view line) { WebGLLogs::LogError(WebGLLogType::Error_One, line); }

const MaterialTables::MaterialDataItem* FindData(int materialId) {
  // Row 0 is refused like any id out of range: with 5 rows, ids 1 to 4 are valid. Requiring
  // isInitialized keeps callers from indexing materialPools before it has been sized.
  const bool isKnown = state.isInitialized && materialId > 0 && materialId < std::ssize(tables.matDatas);
  return isKnown ? &tables.matDatas[materialId] : nullptr;
}

// Writes what the record lists and nothing more. Other values stay as the material brought them,
// which is why a used one goes through ResetToDefaults before it is pooled.
void SetMaterialData(Material& material, const MaterialTables::MaterialDataItem& data) {
  material.SetRenderQueue(data.renderQueue);
  material.SetKeywords(tables.keywordsPools[data.keywordIndex]);
  for (const auto& property : tables.propertiesPools[data.propertiePoolIndex]) property.ApplyTo(material);
}

Ref<Material> TryGetMatInPool(int shaderIndex) {
  auto& pooled = state.materialPools[shaderIndex].materials;
  Ref<Material> material;
  // A pooled material may have been destroyed elsewhere and left an empty reference. Such entries
  // are dropped and counted off until a live one turns up; none is returned when the pool runs
  // out.
  while (!material && !pooled.empty()) {
    material = std::move(pooled.back());
    pooled.pop_back();
    --state.poolMaterialCount;
  }
  return material;
}

// Call this before the shared item is erased, since the shader index is looked up through it.
void AddToCleanupList(const Ref<Material>& material, const SharedMaterialItem& shared) {
  --state.usingMaterialCount;
  state.cleanupList.push_back({tables.matDatas[shared.materialId].shaderIndex, material});
}

/// What a recycled clone takes from its shared material besides the record: the textures that the shader declares.
void UpdateCloneMaterialTexture(Material& clonedMaterial, const Material& sharedMaterial, int shaderIndex) {
  for (const PropertyId id : state.materialPools[shaderIndex].textureNameIds) {
    Ref<Texture> texture = sharedMaterial.GetTexture(id);
    // An empty slot is skipped, so the clone keeps what ResetToDefaults left in it.
    if (!texture) continue;
    clonedMaterial.SetTexture(id, std::move(texture));
    clonedMaterial.SetTextureScale(id, sharedMaterial.GetTextureScale(id));
    clonedMaterial.SetTextureOffset(id, sharedMaterial.GetTextureOffset(id));
  }
}

void ResetToDefaults(Material& material, int shaderIndex) {
  // Its last user may have set values that the shader does not declare, so it starts again from nothing.
  material.ClearValues();
  for (const auto& property : tables.propertiesPools[tables.shaders[shaderIndex].propertiePoolIndex]) {
    if (property.type != MaterialTables::PropertyType::ScaleOffset) property.ApplyTo(material);
  }
}

}  // namespace

void MaterialDatas::ReadDataInBuffer(ByteView section) {
  // Parsed into a local first, so that a DataError leaves tables and materials untouched. After a
  // success Initialize has to run again, because OnGameStop clears the pools and the initialised
  // flag.
  MaterialTables read = MaterialTables::Read(section);
  // Whatever was made from the old tables holds indices into them.
  OnGameStop();
  tables = std::move(read);
}

void MaterialDatas::Initialize(Bundle& shaders) {
  state.isInitialized = true;
  state.materialPools.resize(tables.shaders.size());
  for (size_t i = 0; i < tables.shaders.size(); ++i) {
    const std::string name = MaterialTables::GetTemplateName(tables.shaders[i].name);
    ShaderPool& pool = state.materialPools[i];
    pool.templateMaterial = shaders.LoadAsset<Material>(name);
    // A missing template does not stop the others. The pool keeps its place, so shader indices
    // still match, and GetSharedMaterial returns none for materials of that shader.
    if (!pool.templateMaterial) {
      Log::Error(Format("[MaterialDatas] Initialize失败， 找不到对应的材质球，{0}, {1}", i, name));
    } else if (const Ref<Shader> shader = pool.templateMaterial->GetShader()) {
      for (const ShaderSource::Property& property : shader->GetSource().properties) {
        if (property.kind == ShaderSource::Property::Kind::Texture) pool.textureNameIds.push_back(property.id);
      }
    }
  }
}

void MaterialDatas::Update() {
  if (state.cleanupList.empty()) return;
  const auto [shaderIndex, material] = std::move(state.cleanupList.back());
  state.cleanupList.pop_back();
  // The material may have been destroyed while it waited; there is then nothing to reset or pool.
  if (!material) return;

  auto& pooled = state.materialPools[shaderIndex].materials;
  // With 1000 materials already in this shader's pool, the next one is destroyed instead.
  if (pooled.size() >= kMaxPooledPerShader) return DestroyImmediate(material);
  ResetToDefaults(*material, shaderIndex);
  pooled.push_back(material);
  ++state.poolMaterialCount;
}

void MaterialDatas::OnGameStop() {
  // The state is swapped for an empty one first, so while the materials are destroyed the database
  // already counts as uninitialised.
  const State old = std::exchange(state, {});
  for (const auto& [material, item] : old.sharedMaterialDic) DestroyImmediate(material);
  // Keyword clones need no loop of their own: GetClonedMaterial makes them too and enters them in
  // this map.
  for (const auto& [clone, item] : old.clonedSharedMatDic) DestroyImmediate(clone);
  for (const CleanupMaterialItem& item : old.cleanupList) DestroyImmediate(item.material);
  for (const ShaderPool& pool : old.materialPools) {
    DestroyImmediate(pool.templateMaterial);
    for (const Ref<Material>& material : pool.materials) DestroyImmediate(material);
  }
}

Ref<Material> MaterialDatas::GetSharedMaterial(int materialId) {
  const auto* data = FindData(materialId);
  if (!data) return nullptr;
  if (SharedMaterialItem* item = FindValue(state.sharedMaterialIdDic, materialId)) {
    // The reference is counted even if the material has been destroyed elsewhere, so every call
    // for a known item is matched by one release.
    ++item->refCount;
    if (!item->material) LogOnce("[MaterialDatas] GetMaterial Error, BigBug!!!! 材质球被其他地方非法释放");
    return item->material;
  }

  const Ref<Material>& templateMaterial = state.materialPools[data->shaderIndex].templateMaterial;
  if (!templateMaterial) return nullptr;
  Ref<Material> material = TryGetMatInPool(data->shaderIndex);
  if (!material) material = Material::Create(templateMaterial->GetShader());
  // The records do not say; the template speaks for every material of its shader.
  material->enableInstancing = templateMaterial->enableInstancing;
  SetMaterialData(*material, *data);
  // The inner assignment yields the stored item, whose address goes into the reverse map. The item
  // starts with the caller's reference, so refCount is 1.
  state.sharedMaterialDic[material] = &(state.sharedMaterialIdDic[materialId] = {materialId, 1, material});
  ++state.usingMaterialCount;
  return material;
}

void MaterialDatas::ReleaseSharedMaterial(int materialId) {
  if (!FindData(materialId)) return;
  SharedMaterialItem* item = FindValue(state.sharedMaterialIdDic, materialId);
  if (!item) {
    return LogOnce(
        Format("[MaterialData] ReleaseSharedMaterial BigBug!!! 释放的材质球不是通过MaterialData创建: {0}", materialId));
  }
  // Two calls of GetSharedMaterial need two releases: the first takes the count from 2 to 1 and
  // returns here.
  if (--item->refCount > 0) return;

  // The order matters: the cleanup entry and both reverse maps need the item, which the last erase
  // destroys.
  AddToCleanupList(item->material, *item);
  // Clones still out lose their link, which would otherwise point at an erased item.
  // ReleaseClonedMaterial then no longer knows them, logs an error and destroys them instead of
  // pooling them.
  for (const Ref<Material>& clone : item->clones) state.clonedSharedMatDic.erase(clone);
  state.sharedMaterialDic.erase(item->material);
  state.sharedMaterialIdDic.erase(materialId);
}

TextureProperties MaterialDatas::GetSharedMaterialAttachTextures(int materialId) {
  const auto* data = FindData(materialId);
  return data ? data->textures : TextureProperties();
}

Ref<Material> MaterialDatas::GetClonedMaterial(const Ref<Material>& material) {
  if (!material) return nullptr;
  if (IsCloneMaterial(material)) return material;
  SharedMaterialItem* const* found = FindValue(state.sharedMaterialDic, material);
  if (!found) {
    Log::Error(Format("[MaterialData] GetCloneMaterial BigBug!!! 提供的材质球不是通过MaterialData创建, {0}",
                      material->GetName()));
    return nullptr;
  }

  SharedMaterialItem& shared = **found;
  const auto& data = tables.matDatas[shared.materialId];
  Ref<Material> clone = TryGetMatInPool(data.shaderIndex);
  const bool isRecycled = static_cast<bool>(clone);
  // A fresh copy brings the shared material's textures along. A recycled material does not, so its
  // textures are copied over below, after the record has been applied.
  if (!isRecycled) clone = Material::Copy(*material);
  SetMaterialData(*clone, data);
  if (isRecycled) UpdateCloneMaterialTexture(*clone, *material, data.shaderIndex);
  ++state.usingMaterialCount;
  state.clonedSharedMatDic[clone] = &shared;
  shared.clones.insert(clone);
  return clone;
}

void MaterialDatas::ReleaseClonedMaterial(const Ref<Material>& clonedMaterial) {
  if (!clonedMaterial) return LogOnce("[MaterialData] ReleaseClonedMaterial BigBug!!! 克隆材质球已被其他地方非法释放");
  // The extracted node owns its key, so `clone` stays valid through the erasures below even if the
  // argument refers into one of those containers.
  const auto entry = state.clonedSharedMatDic.extract(clonedMaterial);
  if (!entry) {
    Log::Error("[MaterialData] ReleaseClonedMaterial BigBug!!！释放的材质球不是通过GetCloneMaterial创建或重复释放1");
    return DestroyImmediate(clonedMaterial);
  }

  const Ref<Material>& clone = entry.key();
  SharedMaterialItem& shared = *entry.mapped();
  AddToCleanupList(clone, shared);
  shared.clones.erase(clone);
  state.keywordCloneRefCounts.erase(clone);
  // Forgetting the clone under its keyword makes the next request build a new one, rather than
  // hand out a material that is on its way to the pool.
  std::erase_if(shared.keywordClones, [&](const auto& keywordClone) { return keywordClone.second == clone; });
}

Ref<Material> MaterialDatas::GetSharedKeywordClonedMaterial(const Ref<Material>& material, std::string_view keyword) {
  if (!material) return nullptr;
  if (IsCloneMaterial(material)) {
    Log::Error(Format("[MaterialData] GetSharedKeywordClonedMaterial BigBug!!! 提供的材质球必须是共享材质球 {0}",
                      material->GetName()));
    return nullptr;
  }

  SharedMaterialItem* const* shared = FindValue(state.sharedMaterialDic, material);
  const Ref<Material>* present = shared ? FindValue((*shared)->keywordClones, keyword) : nullptr;
  // For a material the database did not make, `shared` is null and GetClonedMaterial logs and
  // returns none. The check below then returns before `shared` is dereferenced.
  const Ref<Material> clone = present ? *present : GetClonedMaterial(material);
  if (!clone) return nullptr;
  if (!present) {
    clone->EnableKeyword(keyword);
    (*shared)->keywordClones.emplace(keyword, clone);
  }
  // A new entry starts at 0, so the first request makes it 1 and later requests for the same pair
  // add to it.
  ++state.keywordCloneRefCounts[clone];
  return clone;
}

void MaterialDatas::ReleaseSharedKeywordClonedMaterial(const Ref<Material>& clonedMaterial) {
  if (!clonedMaterial) {
    return LogOnce("[MaterialData] ReleaseSharedKeywordClonedMaterial BigBug!!! 克隆材质球已被其他地方非法释放");
  }
  int* refCount = FindValue(state.keywordCloneRefCounts, clonedMaterial);
  // With two users the first release leaves 1 and returns. The last one leaves 0, falls through,
  // erases the count and releases the clone.
  if (refCount && --*refCount > 0) return;
  // A material without a count is logged but still passed on, so a private clone given to the
  // wrong method is released all the same.
  if (!state.keywordCloneRefCounts.erase(clonedMaterial)) {
    Log::Error(
        Format("[MaterialData] ReleaseSharedKeywordClonedMaterial "
               "BigBug!!！释放的材质球不是通过GetSharedKeywordClonedMaterial创建或重复释放: {0}",
               clonedMaterial->GetName()));
  }
  ReleaseClonedMaterial(clonedMaterial);
}

bool MaterialDatas::IsCloneMaterial(const Ref<Material>& material) {
  return state.clonedSharedMatDic.contains(material);
}

void MaterialDatas::TryGetClonedMaterials(const Ref<Material>& sharedMaterial, std::vector<Ref<Material>>& clones) {
  if (SharedMaterialItem* const* shared = FindValue(state.sharedMaterialDic, sharedMaterial)) {
    clones.insert(clones.end(), (*shared)->clones.begin(), (*shared)->clones.end());
  }
}

int MaterialDatas::GetUsingMaterialCount() { return state.usingMaterialCount; }
int MaterialDatas::GetMaterialPoolCount() { return state.poolMaterialCount; }

}  // namespace tavrine
