/*
 * Each requested material gets an item with one property per texture, and each property waits in a
 * list by priority until its texture arrives. Update walks those lists from the highest priority
 * down and asks TexturePools for each waiting texture again until it is there or has failed.
 * Textures are held back until the last one has come, then set on the material and its clones
 * together. The wait lists share ownership of the items with the dictionary, so an item goes once
 * both have let go. Requests and releases do nothing between OnGameStop and the next Initialize.
 */
#include "assets/materials/material_pools.h"

#include "assets/materials/material_datas.h"
#include "assets/pools/typed_pools.h"
#include "content/packs/string_pool.h"
#include "content/packs/webgl_database.h"
#include "core/system_infos.h"
#include "core/webgl_logs.h"
#include "engine/base/log.h"
#include "engine/gfx/shading/material.h"

namespace tavrine {

struct MaterialPools::PropertyItem {
  // Load moves WaitLoad to Loading and then to Loaded or LoadFail; ReleaseMatAssets sets
  // LoadBeCancel from any of them. Properties in WaitLoad or Loading stand in a wait list, the
  // others do not.
  enum class LoadState { WaitLoad, Loading, LoadFail, LoadBeCancel, Loaded };

  PropertyId name;
  /// Interned.
  std::string_view abName, assetName;
  /// Held while Loaded.
  AssetLease<Texture> texture;
  LoadState loadState = LoadState::WaitLoad;
  /// Its place in the wait list of its priority.
  LoadPriority loadPriority = LoadPriority::Normal;
  ListHandle place;
};

struct MaterialPools::MaterialItem {
  bool IsAssetAllLoaded() const { return loadedAssetCount == properties.size(); }

  void ApplyTextures() const {
    std::vector<Ref<Material>> targets{orignalMat};
    // Looked up only now, so that clones made while the textures were loading get them too.
    MaterialDatas::TryGetClonedMaterials(orignalMat, targets);
    for (const Ref<Material>& target : targets) {
      if (!target) continue;
      for (const PropertyItem& property : properties) target->SetTexture(property.name, property.texture.Get());
    }
  }

  Ref<Material> orignalMat;
  /// Never resized, since the wait lists point into it.
  std::vector<PropertyItem, PooledAllocator<PropertyItem>> properties;
  WebGLMemory::MemoryTag memoryTag;
  size_t loadedAssetCount = 0;
  int refCount = 1;
};

void MaterialPools::Update() {
  FromHighestPriority([this](LoadPriority priority) { UpdateLoadAssets(priority); });
}

void MaterialPools::OnGameStop() {
  isInitialized_ = false;
  materialDic_.clear();
  waitLoadLists_ = {};
}

void MaterialPools::TryGetMatAssets(const Ref<Material>& material, const TextureProperties& properties,
                                    LoadPriority loadPriority, bool useLOD, WebGLMemory::MemoryTag memoryTag) {
  if (!material || !SystemInfos::GetIsAssetBundle() || !isInitialized_) return;
  WebGLLoadUtility::CheckPriority(loadPriority);
  std::shared_ptr<MaterialItem>& item = materialDic_[material];
  if (item) {
    ++item->refCount;
    return;
  }

  item = MakePooled<MaterialItem>(material, decltype(MaterialItem::properties)(properties.size()), memoryTag);
  auto property = item->properties.begin();
  for (const auto& [nameId, guidStrId, guidStrIdLod1] : properties) {
    property->name = StringPool::GetString(nameId);
    // With useLOD, ids 40 and 41 give 41, while 40 and 0 give 40, as an Lod1 id counts only above
    // zero.
    const int guid = useLOD && guidStrIdLod1 > 0 ? guidStrIdLod1 : guidStrId;
    // Kept from call to call, so that finding the names takes no memory.
    static std::string abName, assetName;
    const bool isFound = WebGLDatabase::GuidToPath(guid, abName, assetName);
    property->abName = Intern(abName);
    property->assetName = Intern(assetName);
    if (!isFound) {
      WebGLLogs::LogError(WebGLLogType::Error_One, Format("[MaterialPools] GuidToPath Fail! Material Name:{0} {1} {2}",
                                                          material->GetName(), useLOD, guid));
    }
    Enqueue(item, *property++, loadPriority);
  }
  // Comes last because completions that run in here may release the material and erase the entry
  // that item refers to.
  if (IsServedAtOnce(loadPriority)) UpdateLoadAssets(loadPriority);
}

void MaterialPools::ReleaseMatAssets(const Ref<Material>& material) {
  if (!SystemInfos::GetIsAssetBundle() || !isInitialized_) return;
  // One that was destroyed meanwhile still has textures to give back.
  const auto found = materialDic_.find(material);
  if (found == materialDic_.end()) {
    if (material)
      Log::Error(Format("[MaterialPool] ReleaseMatAssets!!! {0} {1}，引于小于0", material->GetName(), "null"));
    return;
  }
  // Two requests leave refCount at 2, so the first release stops here and the second goes on.
  if (--found->second->refCount > 0) return;

  using enum PropertyItem::LoadState;
  // Keeps the item alive through the loop, after the dictionary and, one by one, the wait lists
  // have dropped it.
  const std::shared_ptr<MaterialItem> item = std::move(found->second);
  materialDic_.erase(found);
  for (PropertyItem& property : item->properties) {
    Dequeue(property);
    // The state changes before any call into TexturePools, so a Load still under way for this
    // property sees that it is no longer Loading and drops its texture.
    const auto loadState = std::exchange(property.loadState, LoadBeCancel);
    if (loadState == Loading) TexturePools::Instance().TryCancleLoadTexture(property.abName, property.assetName);
    if (loadState == Loaded) property.texture.Release();
  }
}

bool MaterialPools::IsMatAssetLoaded(const Ref<Material>& material) const {
  const auto* item = FindValue(materialDic_, material);
  return !material || !item || (*item)->IsAssetAllLoaded();
}

void MaterialPools::TryChangeLoadPriority(const Ref<Material>& material, LoadPriority loadPriority) {
  const auto* found = FindValue(materialDic_, material);
  if (!found) return;
  WebGLLoadUtility::CheckPriority(loadPriority);
  const std::shared_ptr<MaterialItem> item = *found;
  for (PropertyItem& property : item->properties) {
    if (property.loadState == PropertyItem::LoadState::WaitLoad) {
      // Dequeue needs the old priority and handle, which Enqueue overwrites, so it has to come
      // first.
      Dequeue(property);
      Enqueue(item, property, loadPriority);
    } else if (property.loadState == PropertyItem::LoadState::Loading) {
      TexturePools::Instance().TryChangeLoadPriority(property.abName, property.assetName, loadPriority);
    }
  }
}

void MaterialPools::Enqueue(const std::shared_ptr<MaterialItem>& owner, PropertyItem& property,
                            LoadPriority loadPriority) {
  property.loadPriority = loadPriority;
  property.place = waitLoadLists_[loadPriority].Add({owner, &property});
}

void MaterialPools::Dequeue(PropertyItem& property) { waitLoadLists_[property.loadPriority].Remove(property.place); }

void MaterialPools::UpdateLoadAssets(LoadPriority loadPriority) {
  SafeList<Waiting>& list = waitLoadLists_[loadPriority];
  // Clearing drops the empty slots that a burst of loads has left behind.
  if (list.IsEmpty()) return list.Clear();
  list.ForEach([this](const Waiting& waiting) { Load(*waiting.owner, *waiting.property); });
}

// Called again on each pass until the property leaves the list. A failure is looked for only once
// an earlier pass has made the request.
void MaterialPools::Load(MaterialItem& owner, PropertyItem& property) {
  using enum PropertyItem::LoadState;
  TexturePools& textures = TexturePools::Instance();
  if (property.loadState == Loading && textures.IsLoadTextureFail(property.abName, property.assetName)) {
    property.loadState = LoadFail;
    return Dequeue(property);
  }

  property.loadState = Loading;
  AssetLease<Texture> texture =
      textures.TryGetOrLoadTexture(property.abName, property.assetName, property.loadPriority, true, owner.memoryTag);
  // Not there yet: the property stays listed as Loading and the next pass asks again.
  if (!texture) return;
  // An urgent request runs other people's completions, which may have released the material or walked this list.
  // The lease then gives the texture back.
  if (property.loadState != Loading) return;

  property.texture = std::move(texture);
  property.loadState = Loaded;
  Dequeue(property);
  // With three textures the count reaches 3 on the last arrival, and only then are all of them
  // set.
  ++owner.loadedAssetCount;
  if (owner.IsAssetAllLoaded()) owner.ApplyTextures();
}

}  // namespace tavrine
