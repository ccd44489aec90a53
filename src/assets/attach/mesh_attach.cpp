/*
 * Loads meshes by guid and puts them into renderers, or into the emission shapes of particle
 * systems. MeshAttach keeps one slot per list entry, at the same index, and asks the pool on
 * enabling and in each frame until every slot is done; a change of detail level or guid resets the
 * slots and starts over. With DynamicEnable nothing is requested on enabling, and frames ask only
 * after TryDynamicEnable has been called. ShapeMeshAttach keeps slots only for the entries that
 * can be resolved and gives its meshes back when disabled.
 */
#include "assets/attach/mesh_attach.h"

#include "assets/pools/typed_pools.h"
#include "core/system_infos.h"
#include "engine/base/log.h"
#include "engine/gfx/components/mesh_renderer.h"
#include "engine/gfx/components/skinned_renderer.h"
#include "engine/particles/particle_renderer.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

// A level above this one means no mesh at all: TryGetMesh then finishes the slot without loading.
constexpr int kCoarsestLevel = 2;

/// Keeps `wanted` for later loads; a higher one also hurries the slots' loads that are under way.
template <class Slots>
void RaiseLoadPriority(LoadPriority& current, LoadPriority wanted, const Slots& slots) {
  // The value is stored in any case, but loads under way are only ever raised, not lowered.
  if (wanted <= std::exchange(current, wanted)) return;
  for (const auto& slot : slots) slot.mesh.RaisePriority(MeshPools::Instance(), wanted);
}

void ApplyMesh(const MeshAttach& attach, const Ref<Renderer>& renderer, const Ref<Mesh>& mesh) {
  if (!renderer) return;
  if (const auto skinned = renderer.As<SkinnedRenderer>()) {
    skinned->mesh = mesh;
  } else if (const auto particles = renderer.As<ParticleRenderer>()) {
    particles->mesh = mesh;
  } else if (renderer.As<MeshRenderer>()) {
    // A MeshRenderer has no mesh of its own; the MeshFilter beside it does. A MeshCollider on the
    // same object gets the same mesh, so that collision matches what is drawn.
    if (const auto filter = renderer->GetComponent<MeshFilter>()) filter->SetMesh(mesh);
    if (const auto collider = renderer->GetComponent<MeshCollider>()) collider->SetMesh(mesh);
  } else {
    Log::Error(Format("[MeshAttach] TryGetMesh, 不支持的Renderer类似应该在脚本生成时剔除, {0}, {1}", attach.GetName(),
                      renderer->GetName()));
  }
}

}  // namespace

TAVRINE_DEFINE(MeshAttach, "SrpEngine.WebGL.MeshAttach") {
  type.Field("meshs", &Self::meshs).Field("lodEnableMethod", &Self::lodEnableMethod);
}

void MeshAttach::MeshItem::Declare(Declaration<MeshItem>& type) {
  type.Field("renderer", &MeshItem::renderer).Field("guidStrId", &MeshItem::guidStrId);
  type.Field("guidStrIdLod1", &MeshItem::guidStrIdLod1).Field("guidStrIdLod2", &MeshItem::guidStrIdLod2);
}

void MeshAttach::TryDynamicEnable(int lodLevel) {
  if (lodEnableMethod != LodEnableMethod::DynamicEnable) return;
  // Compared before the new level is stored. The same level again keeps what is loaded; another
  // one resets the slots, which would otherwise stay bound to the guid of the old level.
  if (lodLevel != dynamicUseLodLevel_) TryReleaseMesh();
  dynamicUseLodLevel_ = lodLevel;
  isHadDynamicEnable_ = true;
  TryGetMesh(false);
}

bool MeshAttach::IsCanRendering() const {
  // Without the flag, the empty slot list of a component that never started would count as
  // finished.
  return isInitialized_ && std::ranges::all_of(loadedMeshAssets_, &MeshLoadedItem::isDone);
}

void MeshAttach::SetLoadPriority(LoadPriority loadPriority) {
  RaiseLoadPriority(loadPriority_, loadPriority, loadedMeshAssets_);
}

// The pointer leads into `meshs` and is valid only until that list is changed.
const MeshAttach::MeshItem* MeshAttach::GetMeshItem(const Ref<Renderer>& renderer) const {
  const auto found = std::ranges::find(meshs, renderer, &MeshItem::renderer);
  return found == meshs.end() ? nullptr : &*found;
}

void MeshAttach::ChangeRendererUseMeshData(const Ref<Renderer>& renderer, int guidStrId, int guidStrIdLod1,
                                           int guidStrIdLod2) {
  if (!GetMeshItem(renderer)) return;
  for (MeshItem& item : meshs) {
    if (item.renderer == renderer) item = {renderer, guidStrId, guidStrIdLod1, guidStrIdLod2};
  }
  // Resets all slots, not just this renderer's, so that each picks its guid anew.
  TryReleaseMesh();
  TryGetMesh(false);
}

void MeshAttach::GetAttachABNames(StringSet& abNames) const {
  for (const MeshItem& item : meshs) AddBundleOfGuid(item.guidStrId, abNames);
}

void MeshAttach::OnEnable() {
  TryInitialize();
  if (lodEnableMethod != LodEnableMethod::DynamicEnable) TryGetMesh(true);
}

void MeshAttach::OnFrame() {
  if (lodEnableMethod != LodEnableMethod::DynamicEnable || isHadDynamicEnable_) TryGetMesh(false);
}

void MeshAttach::TryInitialize() {
  isInitialized_ = true;
  // Keeps existing slots and adds empty ones for new entries, so that both lists can share an
  // index.
  loadedMeshAssets_.resize(meshs.size());
}

// Falls back when a level has no guid of its own. At dynamic level 2 with no second-level guid and
// a first-level guid of 7, the first test fails, 2 > 0 makes the second one hold, and 7 is
// returned.
int MeshAttach::ChooseGuid(const MeshItem& item) const {
  const bool wantsLevel2 = dynamicUseLodLevel_ == 2 || lodEnableMethod == LodEnableMethod::AutoEnableLevel2;
  const bool wantsLevel1 = dynamicUseLodLevel_ > 0 || lodEnableMethod == LodEnableMethod::AutoEnableLevel1;
  if (wantsLevel2 && item.guidStrIdLod2 > 0) return item.guidStrIdLod2;
  return wantsLevel1 && item.guidStrIdLod1 > 0 ? item.guidStrIdLod1 : item.guidStrId;
}

void MeshAttach::TryGetMesh(bool isRetryDownloadAgain) {
  TryInitialize();
  if (!SystemInfos::GetIsAssetBundle()) return;
  for (size_t i = 0; i < meshs.size(); ++i) {
    MeshLoadedItem& slot = loadedMeshAssets_[i];
    if (slot.isDone) continue;
    // With no renderer, or a level above the coarsest, the slot skips loading and is marked done,
    // so it does not hold up IsCanRendering.
    if (meshs[i].renderer && dynamicUseLodLevel_ <= kCoarsestLevel) {
      // The guid is chosen once per slot; only TryReleaseMesh clears the flag and lets another
      // level be picked.
      if (!std::exchange(slot.isResolved, true)) slot.mesh.Resolve(ChooseGuid(meshs[i]));
      if (!slot.mesh.Load(MeshPools::Instance(), loadPriority_, isRetryDownloadAgain, memoryTag_)) continue;
    }
    slot.isDone = true;
    ApplyMesh(*this, meshs[i].renderer, slot.mesh.Get<Mesh>());
  }
}

void MeshAttach::TryReleaseMesh() {
  for (MeshLoadedItem& slot : loadedMeshAssets_) {
    // Also stops loads that are still running, so a mesh of the former level cannot arrive later.
    // The renderers are not touched until the next mesh is applied.
    slot.mesh.CancelOrRelease(MeshPools::Instance());
    slot.isResolved = slot.isDone = false;
  }
}

TAVRINE_DEFINE(ShapeMeshAttach, "SrpEngine.WebGL.ShapeMeshAttach") { type.Field("meshs", &Self::meshs); }

void ShapeMeshAttach::ShapeMeshItem::Declare(Declaration<ShapeMeshItem>& type) {
  type.Field("particleSystem", &ShapeMeshItem::particleSystem).Field("guidStrId", &ShapeMeshItem::guidStrId);
}

void ShapeMeshAttach::SetLoadPriority(LoadPriority loadPriority) {
  RaiseLoadPriority(loadPriority_, loadPriority, loadedMeshAssets_);
}

void ShapeMeshAttach::OnEnable() {
  TryInitialize();
  TryGetMesh(true);
}

void ShapeMeshAttach::OnDisable() {
  // The slots keep their names, so OnEnable can load the meshes again without resolving them.
  for (MeshLoadedItem& slot : loadedMeshAssets_) slot.mesh.CancelOrRelease(MeshPools::Instance());
}

void ShapeMeshAttach::TryInitialize() {
  // The exchange runs first, so the flag is set in either case. Without asset bundles the shapes
  // keep the meshes they have.
  if (std::exchange(isInitialized_, true) || !SystemInfos::GetIsAssetBundle()) return;
  for (const auto& [particleSystem, guidStrId] : meshs) {
    if (!particleSystem) continue;
    particleSystem->shape.mesh = nullptr;
    // Switched off until TryGetMesh supplies the mesh, so that particles are not emitted from a
    // shape without one.
    particleSystem->shape.enabled = false;
    MeshLoadedItem slot{particleSystem};
    // Skipped entries make this list shorter than `meshs`, so each slot carries its particle
    // system and the index is not used.
    if (slot.mesh.Resolve(guidStrId)) loadedMeshAssets_.push_back(std::move(slot));
  }
}

void ShapeMeshAttach::TryGetMesh(bool isRetryDownloadAgain) {
  for (auto& [particleSystem, mesh] : loadedMeshAssets_) {
    if (mesh.IsLoaded() || !mesh.Load(MeshPools::Instance(), loadPriority_, isRetryDownloadAgain)) continue;
    // The particle system may have been destroyed during the load; the slot still holds the mesh
    // until OnDisable.
    if (!particleSystem) continue;
    particleSystem->shape.mesh = mesh.Get<Mesh>();
    particleSystem->shape.enabled = true;
  }
}

}  // namespace tavrine
