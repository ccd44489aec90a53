/*
 * Swaps a renderer's materials for clones and puts the originals back. The first request records
 * the renderer's shared materials in rendererMatsDic_; GetClones then builds each kind of clone
 * once and keeps it in that record. ResumeSharedMaterials and SetSharedMaterial put other
 * materials on the renderer before TryDestroyCloneMats returns the clones to MaterialDatas and
 * drops the record. Update does the last step for renderers that have been destroyed.
 */
#include "assets/materials/material_mgr.h"

#include "assets/materials/material_datas.h"
#include "engine/base/log.h"
#include "engine/gfx/components/renderer.h"

namespace tavrine {
namespace {

// Gives the methods that return a reference something lasting to refer to when there is no
// renderer.
const MaterialMgr::Materials kNoMaterials;

Ref<Material> FirstOf(const MaterialMgr::Materials& materials) {
  return materials.empty() ? Ref<Material>() : materials.front();
}

}  // namespace

template <class MakeClone>
const MaterialMgr::Materials& MaterialMgr::GetClones(const Ref<Renderer>& renderer,
                                                     std::optional<Materials> RendererItem::*kind,
                                                     MakeClone makeClone) {
  if (!renderer) return kNoMaterials;
  // The originals must be recorded before any clone is set, because afterwards the renderer's own
  // list holds the clones.
  if (!rendererMatsDic_.contains(renderer)) rendererMatsDic_[renderer].sharedMats = renderer->GetSharedMaterials();
  RendererItem& item = rendererMatsDic_[renderer];
  // A list that exists counts as made even if it is empty, so a renderer whose materials cannot be
  // cloned is not tried again until its record is dropped.
  if (item.*kind) return *(item.*kind);

  Materials& clones = (item.*kind).emplace();
  // A material that the database did not make cannot be cloned. It stays in its slot, so that the renderer still
  // draws, and is not counted among the clones, which are given back later.
  Materials shown;
  for (const Ref<Material>& shared : item.sharedMats) {
    if (!shared || MaterialDatas::IsCloneMaterial(shared)) continue;
    const Ref<Material> clone = makeClone(shared);
    if (clone) clones.push_back(clone);
    shown.push_back(clone ? clone : shared);
  }
  // Without a single clone the renderer is left as it is.
  if (!clones.empty()) renderer->SetSharedMaterials(shown);
  return clones;
}

const MaterialMgr::Materials& MaterialMgr::GetClonedMaterials(const Ref<Renderer>& renderer) {
  return GetClones(renderer, &RendererItem::cloneMats, &MaterialDatas::GetClonedMaterial);
}

Ref<Material> MaterialMgr::GetClonedMaterial(const Ref<Renderer>& renderer) {
  // The renderer's other materials are cloned along with the first; none is returned if no clone
  // could be made.
  return FirstOf(GetClonedMaterials(renderer));
}

const MaterialMgr::Materials& MaterialMgr::GetSharedKeywordClonedMaterials(const Ref<Renderer>& renderer,
                                                                           std::string_view keyword) {
  return GetClones(renderer, &RendererItem::sharedKeywordCloneMats, [&](const Ref<Material>& shared) {
    const Ref<Material> clone = MaterialDatas::GetSharedKeywordClonedMaterial(shared, keyword);
    if (!clone) {
      Log::Error(Format("[MaterialMgr] GetSharedKeywordClonedMaterials, 材质球为空: {0}, {1}, {2}", renderer->GetName(),
                        shared->GetName(), "null"));
    }
    return clone;
  });
}

Ref<Material> MaterialMgr::GetSharedKeywordClonedMaterial(const Ref<Renderer>& renderer, std::string_view keyword) {
  return FirstOf(GetSharedKeywordClonedMaterials(renderer, keyword));
}

const MaterialMgr::Materials* MaterialMgr::TryGetClonedMaterials(const Ref<Renderer>& renderer) const {
  const RendererItem* item = FindValue(rendererMatsDic_, renderer);
  // Never creates a record. Null means that no private clones were asked for, while an empty list
  // means that none could be made.
  return item && item->cloneMats ? &*item->cloneMats : nullptr;
}

const MaterialMgr::Materials* MaterialMgr::TryGetSharedMaterials(const Ref<Renderer>& renderer) const {
  const RendererItem* item = FindValue(rendererMatsDic_, renderer);
  return item ? &item->sharedMats : nullptr;
}

const MaterialMgr::Materials& MaterialMgr::GetSharedMaterials(const Ref<Renderer>& renderer) const {
  if (!renderer) return kNoMaterials;
  const Materials* recorded = TryGetSharedMaterials(renderer);
  // The record goes first, since a renderer that shows clones would report those as its shared
  // materials.
  return recorded ? *recorded : renderer->GetSharedMaterials();
}

Ref<Material> MaterialMgr::GetSharedMaterial(const Ref<Renderer>& renderer) const {
  return FirstOf(GetSharedMaterials(renderer));
}

void MaterialMgr::ResumeSharedMaterials(const Ref<Renderer>& renderer) {
  const Materials* shared = TryGetSharedMaterials(renderer);
  // A destroyed renderer cannot take its materials back; its record is left for Update.
  if (!renderer || !shared) return;
  // This has to come before the clones are released: `shared` points into the record that
  // TryDestroyCloneMats erases, and the renderer should not go on showing materials bound for the
  // pool.
  renderer->SetSharedMaterials(*shared);
  TryDestroyCloneMats(renderer);
}

void MaterialMgr::SetSharedMaterial(const Ref<Renderer>& renderer, const Ref<Material>& material) {
  if (!renderer) return;
  // The material may be an element of the record that is about to go.
  renderer->SetSharedMaterials({material});
  TryDestroyCloneMats(renderer);
}

void MaterialMgr::TryDestroyCloneMats(const Ref<Renderer>& renderer) {
  const RendererItem* item = FindValue(rendererMatsDic_, renderer);
  if (!item) return;
  if (item->cloneMats) std::ranges::for_each(*item->cloneMats, &MaterialDatas::ReleaseClonedMaterial);
  if (item->sharedKeywordCloneMats) {
    // These are counted, so a clone that other renderers also use survives this and only loses one
    // user.
    std::ranges::for_each(*item->sharedKeywordCloneMats, &MaterialDatas::ReleaseSharedKeywordClonedMaterial);
  }
  rendererMatsDic_.erase(renderer);
}

void MaterialMgr::Update() {
  // One record of a destroyed renderer a frame: giving it back ends the walk of the map.
  for (const auto& [renderer, item] : rendererMatsDic_) {
    // The copy keeps the argument apart from the map's own key, which the erase destroys.
    if (!renderer) return TryDestroyCloneMats(Ref<Renderer>(renderer));
  }
}

}  // namespace tavrine
