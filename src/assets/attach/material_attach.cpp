/*
 * Puts shared materials, fetched by id, into renderers and UI drawables, and requests or releases
 * their textures as the component and its owners switch them on and off. CreateSharedMaterials
 * fills the lists; the materials then live in groups, where each entry has a state and the bits of
 * its owners. Enable calls go to the groups while the component is active and otherwise wait for
 * OnEnable. Renderers marked for it are hidden until the automatic materials are ready, which is
 * checked every late frame while they are hidden.
 */
#include "assets/attach/material_attach.h"

#include "assets/attach/asset_slot.h"
#include "assets/attach/attach_ui_targets.h"
#include "assets/materials/material_datas.h"
#include "assets/materials/material_pools.h"
#include "assets/pools/typed_pools.h"
#include "assets/renderer_visibles.h"
#include "content/cache/webgl_bundle_cache.h"
#include "content/packs/string_pool.h"
#include "content/packs/webgl_database.h"
#include "engine/gfx/components/renderer.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

// AddAttachItem and RemoveAttachItem refuse negative ids, so callers can neither replace nor
// remove the component's own group.
constexpr int kOwnGroupId = -1;

// Works on a copy of the whole list, so the other slots keep their materials. The list grows when
// the slot lies beyond its end: with one material and slot 2 it becomes three long, and index 1
// stays null.
void SetMaterialInSlot(Renderer& renderer, size_t slot, const Ref<Material>& material) {
  std::vector<Ref<Material>> materials = renderer.GetSharedMaterials();
  materials.resize(std::max(materials.size(), slot + 1));
  materials[slot] = material;
  renderer.SetSharedMaterials(std::move(materials));
}

/// Sets the low-detail texture if that costs no download and the full one is not loaded yet.
void TrySetPlaceHolder(Material& material, const MaterialAttach::PropertyItem& property) {
  // Both textures must be named, as a placeholder makes sense only where a full texture will
  // follow.
  if (property.assetGuidStrId <= 0 || property.assetGuidStrIdLod1 <= 0) return;
  TexturePools& textures = TexturePools::Instance();
  std::string abName, assetName;
  if (WebGLDatabase::GuidToPath(property.assetGuidStrId, abName, assetName) &&
      textures.IsExistsAsset(abName, assetName)) {
    return;
  }

  AssetSlot low;
  if (!low.Resolve(property.assetGuidStrIdLod1) || !WebGLBundleCache::IsExistsBundle(low.GetBundleName())) return;
  // One attempt only: if the pool does not hand the texture over at once, the material is left as
  // it is.
  if (!low.Load(textures, LoadPriority::WxSync, false)) return;
  // The reference goes back with the slot: the material keeps the texture only until the full one replaces it.
  material.SetTexture(StringPool::GetString(property.nameId), low.Get<Texture>());
}

}  // namespace

// The component's settings at the moment of a request, passed along so that a group needs no
// pointer back to its component.
struct MaterialAttach::Request {
  LoadPriority loadPriority;
  bool isUseLod;
  WebGLMemory::MemoryTag memoryTag;
};

/// One group of materials, and who has enabled each.
class MaterialAttach::AttachItem {
 public:
  // Entries are copies, so later changes to the component's list do not reach an existing group;
  // it has to be rebuilt. Null materials are left out, and of duplicates the first one counts.
  AttachItem(std::span<const MaterialItem> materials, bool isUseLodPlaceHolder)
      : isUseLodPlaceHolder_(isUseLodPlaceHolder) {
    for (const MaterialItem& item : materials) {
      if (item.material && !entries_.contains(item.material)) entries_[item.material] = {item};
    }
  }

  void EnableMaterial(const Ref<Material>& material, int triggerFlags, const Request& request) {
    Entry* entry = FindValue(entries_, material);
    // Returns before the bits are merged. If Actor (2) has enabled the material, a later Scene (8)
    // is not recorded, and Actor's disable alone brings the bits to 0.
    if (!entry || entry->state == MatState::Enable) return;
    entry->triggerFlags |= triggerFlags;
    Enable(*entry, request);
  }

  void DisableMaterial(const Ref<Material>& material, int triggerFlag) {
    Entry* entry = FindValue(entries_, material);
    if (!entry || entry->state != MatState::Enable) return;
    entry->triggerFlags &= ~triggerFlag;
    // Requests that waited together arrive as one value: SRPEffect and Actor give 3, so clearing 1
    // leaves 2 and the textures stay until Actor disables too. A material that was enabled
    // automatically has no bits, so the first disable of any kind releases it.
    if (entry->triggerFlags == 0) Disable(*entry);
  }

  /// The automatic materials, and those that have been enabled before.
  void TryEnableMatAttach(const Request& request) {
    for (auto& [material, entry] : entries_) {
      // An entry that is already enabled matches neither case, so it is not requested twice for
      // the single release in Disable.
      if (entry.state == MatState::None ? entry.item.isAutoEnable : entry.state == MatState::Disable) {
        Enable(entry, request);
      }
    }
  }

  void TryDisableMatAttach() {
    for (auto& [material, entry] : entries_) {
      if (entry.state == MatState::Enable) Disable(entry);
    }
  }

  bool IsMaterialCanRendering(const Ref<Material>& material) const {
    const Entry* entry = FindValue(entries_, material);
    // A material that this group does not hold must not block the answer, because the component
    // asks all its groups and needs a yes from each.
    if (!entry) return true;
    if (entry->state != MatState::Enable) return false;
    return isUseLodPlaceHolder_ || MaterialPools::Instance().IsMatAssetLoaded(material);
  }

  void TryChangePriority(LoadPriority loadPriority) const {
    for (const auto& [material, entry] : entries_) {
      if (entry.state == MatState::Enable) MaterialPools::Instance().TryChangeLoadPriority(material, loadPriority);
    }
  }

 private:
  enum class MatState { None, Disable, Enable };
  struct Entry {
    MaterialItem item;
    MatState state = MatState::None;
    int triggerFlags = 0;
  };

  void Enable(Entry& entry, const Request& request) const {
    entry.state = MatState::Enable;
    const MaterialItem& item = entry.item;
    // Placeholders go in before the full textures are requested, so that the full ones replace
    // them and not the other way round. Cloned materials and requests for low detail get none.
    if (isUseLodPlaceHolder_ && !request.isUseLod && item.material && !MaterialDatas::IsCloneMaterial(item.material)) {
      for (const PropertyItem& property : item.properties) TrySetPlaceHolder(*item.material, property);
    }
    MaterialPools::Instance().TryGetMatAssets(item.material, item.properties, request.loadPriority, request.isUseLod,
                                              request.memoryTag);
  }

  // Leaves the trigger bits alone. Bits that are set when the whole component is disabled are
  // still there when it is enabled again, and the owner's own disable clears them later.
  static void Disable(Entry& entry) {
    entry.state = MatState::Disable;
    MaterialPools::Instance().ReleaseMatAssets(entry.item.material);
  }

  OrderedMap<Ref<Material>, Entry> entries_;
  bool isUseLodPlaceHolder_;
};

TAVRINE_DEFINE(MaterialAttach, "SrpEngine.WebGL.MaterialAttach") {
  type.Field("renderers", &Self::renderers).Field("materials", &Self::materials).Field("graphics", &Self::graphics);
  type.Field("isUseLodPlaceHolder", &Self::isUseLodPlaceHolder);
}

void MaterialAttach::RendererItem::Declare(Declaration<RendererItem>& type) {
  type.Field("renderer", &RendererItem::renderer).Field("materialId", &RendererItem::materialId);
  type.Field("slot", &RendererItem::slot).Field("isHiddenUntilLoaded", &RendererItem::isHiddenUntilLoaded);
}

// The properties are not declared; TryInitialize reads them by material id instead.
void MaterialAttach::MaterialItem::Declare(Declaration<MaterialItem>& type) {
  type.Field("material", &MaterialItem::material).Field("materialId", &MaterialItem::materialId);
  type.Field("isAutoEnable", &MaterialItem::isAutoEnable);
}

void MaterialAttach::GraphicItem::Declare(Declaration<GraphicItem>& type) {
  type.Field("graphic", &GraphicItem::graphic).Field("materialId", &GraphicItem::materialId);
}

// Defined here because the header only names AttachItem, and the map of unique_ptr needs the
// complete type to destroy its groups.
MaterialAttach::MaterialAttach() = default;
MaterialAttach::~MaterialAttach() = default;

void MaterialAttach::CreateSharedMaterials() {
  for (const RendererItem& item : renderers) {
    // Fetched even when the renderer is gone, because ReleaseMaterials gives back one reference
    // per entry without looking at the renderer.
    const Ref<Material> material = MaterialDatas::GetSharedMaterial(item.materialId);
    if (item.renderer) SetMaterialInSlot(*item.renderer, item.slot, material);
  }
  for (const GraphicItem& item : graphics) {
    const Ref<Material> material = MaterialDatas::GetSharedMaterial(item.materialId);
    // The hook is null until the UI connects it; the reference is taken either way.
    if (item.graphic && AttachUITargets::setGraphicMaterial)
      AttachUITargets::setGraphicMaterial(item.graphic, material);
  }
  for (MaterialItem& item : materials) {
    item.material = MaterialDatas::GetSharedMaterial(item.materialId);
    item.properties = MaterialDatas::GetSharedMaterialAttachTextures(item.materialId);
  }

  // Groups that exist already hold the materials of before.
  const bool wasActive = isActive_;
  // OnEnable builds a group only when the map is empty, so the old groups must be destroyed
  // between the two calls. OnDisable comes first, while they can still release their textures.
  // Groups added under other ids go as well, and only the component's own one is built again.
  if (wasActive) OnDisable();
  TryDestroy();
  if (wasActive) OnEnable();
}

// Mirrors CreateSharedMaterials entry by entry. A material used by two renderers and listed once
// under `materials` took three references and gives back three here.
void MaterialAttach::ReleaseMaterials() {
  for (const RendererItem& item : renderers) MaterialDatas::ReleaseSharedMaterial(item.materialId);
  for (const GraphicItem& item : graphics) MaterialDatas::ReleaseSharedMaterial(item.materialId);
  for (const MaterialItem& item : materials) MaterialDatas::ReleaseSharedMaterial(item.materialId);
}

void MaterialAttach::EnableMaterial(const Ref<Material>& material, EnableTriggerFlag enableTriggerFlag, bool isUseLod) {
  if (!material) return;
  // Remembered even when the request has to wait; the latest value applies to all requests made
  // from then on.
  isUseLod_ = isUseLod;
  const int bit = static_cast<int>(enableTriggerFlag);
  if (!isActive_) {
    // Requests from several owners merge into one value, which OnEnable hands over in one go.
    waitEnableDic_[material] |= bit;
    return;
  }
  for (const auto& [id, group] : attachGroupDic_) group->EnableMaterial(material, bit, MakeRequest());
}

void MaterialAttach::EnableAllMaterials(EnableTriggerFlag enableTriggerFlag, bool isUseLod) {
  for (const MaterialItem& item : materials) EnableMaterial(item.material, enableTriggerFlag, isUseLod);
}

void MaterialAttach::DisableMaterial(const Ref<Material>& material, EnableTriggerFlag enableTriggerFlag) {
  if (attachGroupDic_.empty() || !material) return;
  waitEnableDic_.erase(material);
  for (const auto& [id, group] : attachGroupDic_) group->DisableMaterial(material, static_cast<int>(enableTriggerFlag));
}

bool MaterialAttach::IsMaterialCanRendering(const Ref<Material>& material) const {
  if (isUseLodPlaceHolder) return true;
  // No groups means that the component has not been initialised, so nothing has been requested
  // yet.
  if (attachGroupDic_.empty() || !material) return false;
  return std::ranges::all_of(attachGroupDic_,
                             [&](const auto& group) { return group.second->IsMaterialCanRendering(material); });
}

bool MaterialAttach::IsAllMaterialCanRendering() const {
  return std::ranges::all_of(materials, [&](const MaterialItem& item) {
    // A material without textures has nothing to wait for and counts as ready even if it was never
    // enabled.
    return item.properties.empty() || IsMaterialCanRendering(item.material);
  });
}

void MaterialAttach::SetLoadPriority(LoadPriority loadPriority) {
  // The new priority is stored in any case, but a lower or equal one affects only later requests;
  // loads under way keep theirs.
  if (loadPriority <= std::exchange(loadPriority_, loadPriority)) return;
  for (const auto& [id, group] : attachGroupDic_) group->TryChangePriority(loadPriority);
}

void MaterialAttach::AddAttachItem(int id, std::span<const MaterialItem> groupMaterials) {
  if (id < 0) return;
  // Must come before the new group is inserted: TryInitialize does nothing once the map has an
  // entry, so the component's own group would never be built.
  TryInitialize();
  // A group already under this id has to release its textures before it is replaced.
  RemoveAttachItem(id);
  attachGroupDic_[id] = std::make_unique<AttachItem>(groupMaterials, isUseLodPlaceHolder);
  attachGroupDic_[id]->TryEnableMatAttach(MakeRequest());
}

void MaterialAttach::RemoveAttachItem(int id) {
  if (id < 0) return;
  // `extract` takes the group out of the map but keeps it alive to the end of this statement, long
  // enough to release its textures.
  if (const auto entry = attachGroupDic_.extract(id)) entry.mapped()->TryDisableMatAttach();
}

void MaterialAttach::GetAttachABNames(StringSet& abNames) const {
  for (const MaterialItem& item : materials) {
    // The properties are filled by CreateSharedMaterials or TryInitialize; before that there is
    // nothing to add.
    for (const PropertyItem& property : item.properties) AddBundleOfGuid(property.assetGuidStrId, abNames);
  }
}

void MaterialAttach::OnEnable() {
  TryInitialize();
  isActive_ = true;
  // Waiting requests go before the automatic ones. In the other order an automatic material would
  // already be enabled, EnableMaterial would return early and the owner's bits would be lost.
  for (const auto& [material, triggerFlags] : std::exchange(waitEnableDic_, {})) {
    for (const auto& [id, group] : attachGroupDic_) group->EnableMaterial(material, triggerFlags, MakeRequest());
  }
  for (const auto& [id, group] : attachGroupDic_) group->TryEnableMatAttach(MakeRequest());
  UpdateHiddenRenderers();
}

void MaterialAttach::OnLateFrame() {
  if (isHidingRenderers_) UpdateHiddenRenderers();
}

void MaterialAttach::OnDisable() {
  isActive_ = false;
  waitEnableDic_.clear();
  // The groups stay, with their entries marked as disabled, which is how the next OnEnable knows
  // what to request again.
  for (const auto& [id, group] : attachGroupDic_) group->TryDisableMatAttach();
}

void MaterialAttach::OnDestroy() {
  TryDestroy();
  for (const RendererItem& item : renderers) {
    // Only these renderers were ever passed to RendererVisibles by this component.
    if (item.isHiddenUntilLoaded) RendererVisibles::UnRegister(item.renderer);
  }
}

void MaterialAttach::TryInitialize() {
  // The map itself serves as the initialised flag, so emptying it in TryDestroy is enough to have
  // the groups built anew.
  if (!attachGroupDic_.empty()) return;
  for (MaterialItem& item : materials)
    item.properties = MaterialDatas::GetSharedMaterialAttachTextures(item.materialId);
  attachGroupDic_[kOwnGroupId] = std::make_unique<AttachItem>(materials, isUseLodPlaceHolder);
}

void MaterialAttach::TryDestroy() {
  // A group that was added while the component was disabled still has its requests.
  for (const auto& [id, group] : std::exchange(attachGroupDic_, {})) group->TryDisableMatAttach();
}

// Read afresh for each request, so a changed priority, detail choice or memory tag counts from the
// next one on.
MaterialAttach::Request MaterialAttach::MakeRequest() const { return {loadPriority_, isUseLod_, memoryTag}; }

// They show together, so that an object never appears piece by piece.
void MaterialAttach::UpdateHiddenRenderers() {
  const bool isLoading = std::ranges::any_of(materials, [&](const MaterialItem& item) {
    // Materials that wait for an owner do not count, as they might never be enabled and would keep
    // the renderers hidden.
    return item.isAutoEnable && item.material && !IsMaterialCanRendering(item.material);
  });
  // Acts only on a change. If nothing is loading at the first enable, both values are false and
  // the renderers are never touched.
  if (isLoading == std::exchange(isHidingRenderers_, isLoading)) return;
  for (const RendererItem& item : renderers) {
    if (item.isHiddenUntilLoaded) {
      RendererVisibles::SetForceRenderingOff(item.renderer, isLoading, RenderingReason::Material);
    }
  }
}

}  // namespace tavrine
