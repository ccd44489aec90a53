/*
 * Tracks the enabled renderers, caches what culling needs of them, and manages their materials,
 * meshes and levels of detail. Three parallel arrays hold the renderers, their cull entries and
 * their matrices, and a renderer's slot_ is its index in all three. Disabling leaves a null slot,
 * and GetEnabled closes the gaps. A move or a change of mesh only marks an entry stale;
 * GetKeptEntry recomputes it when next asked.
 */
#include "engine/gfx/components/renderer.h"

#include "engine/gfx/components/camera.h"
#include "engine/gfx/components/lod_group.h"
#include "engine/gfx/components/mesh_renderer.h"
#include "engine/gfx/drawing/graphics.h"
#include "engine/gfx/drawing/settings.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

constexpr char kOwnSuffix[] = " (Instance)";

/// A disabled renderer leaves a hole, so that leaving costs nothing and the others keep their order.
std::vector<Renderer*> enabledRenderers;
// Empty slots since the last compaction.
size_t holeCount = 0;

}  // namespace

// Indexed by slot_, like enabledRenderers. Whatever adds, moves or removes a slot must treat all
// three alike.
std::vector<Renderer::CullEntry> Renderer::cullEntries_;
std::vector<Matrix4> Renderer::cullMatrices_;

TAVRINE_DEFINE(Renderer, "Engine.Renderer") {
  type.Field("materials", &Renderer::materials_)
      .Field("renderingLayerMask", &Renderer::renderingLayerMask)
      .Field("sortingLayer", &Renderer::sortingLayer)
      .Field("sortingOrder", &Renderer::sortingOrder)
      .Field("shadowMode", &Renderer::shadowMode)
      .Field("receiveShadows", &Renderer::receiveShadows)
      .Field("useLightProbes", &Renderer::useLightProbes)
      .Field("useReflectionProbes", &Renderer::useReflectionProbes)
      .Field("lightmapIndex", &Renderer::lightmapIndex)
      .Field("lightmapScaleOffset", &Renderer::lightmapScaleOffset);
}

std::span<Renderer* const> Renderer::GetEnabled() {
  // Compacts in place and keeps the order: of A, null, C, the last moves from slot 2 to 1. Slot
  // indices and spans obtained earlier no longer hold after this.
  if (std::exchange(holeCount, 0) > 0) {
    size_t kept = 0;
    for (size_t slot = 0; slot < enabledRenderers.size(); ++slot) {
      if (!enabledRenderers[slot]) continue;
      enabledRenderers[slot]->slot_ = static_cast<int>(kept);
      enabledRenderers[kept] = enabledRenderers[slot];
      if (kept != slot) {
        cullEntries_[kept] = std::move(cullEntries_[slot]);
        cullMatrices_[kept] = cullMatrices_[slot];
      }
      ++kept;
    }
    enabledRenderers.resize(kept);
    cullEntries_.resize(kept);
    cullMatrices_.resize(kept);
  }
  return enabledRenderers;
}

// `index` must be the renderer's current slot. Returns null for a renderer without a bounds
// source, whose bounds aren't kept and must be computed by the caller.
const Renderer::CullEntry* Renderer::GetKeptEntry(Renderer& renderer, size_t index) {
  CullEntry& entry = cullEntries_[index];
  if (!entry.stale) {
    const Mesh* mesh = entry.mesh.Get();
    // Catches edits to the mesh itself, which don't mark the entry stale. No mesh counts as
    // version 0.
    if ((mesh ? mesh->GetVersion() : 0) == entry.meshVersion) return &entry;
  }
  const Ref<MeshFilter>* source = renderer.GetBoundsSource();
  if (!source) return nullptr;
  cullMatrices_[index] = renderer.GetDrawMatrix();
  entry.bounds = renderer.ComputeBounds();
  // Without a filter the entry stays stale, so the next call looks for one again.
  entry.stale = !*source;
  entry.layer = static_cast<uint8_t>(renderer.GetSceneObject()->GetLayer());
  entry.mesh = *source ? (*source)->GetMesh() : nullptr;
  entry.meshVersion = entry.mesh ? entry.mesh->GetVersion() : 0;
  return &entry;
}

void Renderer::OnMoved() {
  // MeshFilter calls this too when its mesh changes. A disabled renderer has slot -1 and no entry
  // to mark.
  if (slot_ >= 0) cullEntries_[slot_].stale = true;
}

void Renderer::OnEnable() {
  // Keeps the list from growing when renderers are toggled without a call to GetEnabled: with 6
  // holes in 10 slots it shrinks to 4. This must precede taking the slot, which compaction could
  // move.
  if (holeCount > enabledRenderers.size() / 2) GetEnabled();
  slot_ = static_cast<int>(enabledRenderers.size());
  enabledRenderers.push_back(this);
  cullEntries_.emplace_back();
  cullMatrices_.emplace_back();
  // Only renderers with a bounds source keep their bounds, so only they need to hear of moves.
  if (GetBoundsSource()) GetTransform()->moved += BindMethod(this, &Renderer::OnMoved);
}

void Renderer::OnDisable() {
  if (slot_ < 0) return;
  if (GetBoundsSource() && GetTransform()) GetTransform()->moved -= BindMethod(this, &Renderer::OnMoved);
  cullEntries_[slot_] = {};
  enabledRenderers[std::exchange(slot_, -1)] = nullptr;
  ++holeCount;
}

void Renderer::OnDestroy() {
  // Destroys just the copies made by OwnMaterial; shared materials live on. The list is emptied
  // before the first is destroyed.
  for (const Ref<Material>& material : std::exchange(ownMaterials_, {})) DestroyImmediate(material);
}

void Renderer::SetSharedMaterial(Ref<Material> material) {
  if (materials_.empty()) materials_.emplace_back();
  materials_.front() = std::move(material);
}

// Replaces a shared material in its slot by a private copy on first access, so that edits don't
// reach other renderers. Later calls find the copy in ownMaterials_ and return it as it is.
Ref<Material> Renderer::OwnMaterial(Ref<Material>& slot) {
  if (!slot || std::ranges::count(ownMaterials_, slot)) return slot;
  slot = Material::Copy(*slot);
  // Copying a copy doesn't lengthen the name: "Rock (Instance)" stays so.
  if (!slot->GetName().ends_with(kOwnSuffix)) slot->SetName(slot->GetName() + kOwnSuffix);
  slot->belongsToRenderer = true;
  return ownMaterials_.emplace_back(slot);
}

void Renderer::OnFieldsRead() {
  for (Ref<Material>& slot : materials_) {
    // The fields may name a material that another renderer made for itself. Copying it keeps the
    // two apart, as that renderer destroys its own with itself.
    if (slot && slot->belongsToRenderer) OwnMaterial(slot);
  }
}

Ref<Material> Renderer::GetMaterial() { return materials_.empty() ? nullptr : OwnMaterial(materials_.front()); }

const std::vector<Ref<Material>>& Renderer::GetMaterials() {
  for (Ref<Material>& slot : materials_) OwnMaterial(slot);
  return materials_;
}

Bounds Renderer::GetBounds() { return ComputeBounds(); }
bool Renderer::IsVisible() const { return slot_ >= 0 && seenInFrame_ >= Graphics::GetFinishedFrameCount(); }
Matrix4 Renderer::GetDrawMatrix() { return GetTransform()->GetLocalToWorld(); }

Bounds Renderer::ComputeBounds() {
  const Mesh* mesh = GetMesh();
  return (mesh ? mesh->GetBounds() : Bounds()).Transformed(GetDrawMatrix());
}

void Renderer::CollectPieces(const Camera&, std::vector<Piece>& pieces) { AddMeshPieces(GetMesh(), pieces); }

void Renderer::AddMeshPieces(Mesh* mesh, std::vector<Piece>& pieces) const {
  if (!mesh) return;
  for (int index = 0; const Ref<Material>& material : materials_) {
    // Surplus materials draw the last submesh again: two submeshes with three materials give
    // submeshes 0, 1, 1. Submeshes beyond the number of materials aren't drawn.
    pieces.push_back({mesh, std::min(index++, mesh->GetSubMeshCount() - 1), material.Get()});
  }
}

TAVRINE_DEFINE(MeshFilter, "Engine.MeshFilter") { type.Field("mesh", &MeshFilter::mesh_); }

void MeshFilter::SetMesh(Ref<Mesh> mesh) {
  mesh_ = std::move(mesh);
  TellRenderer();
}

void MeshFilter::TellRenderer() {
  if (const auto renderer = GetComponent<MeshRenderer>()) renderer->OnMoved();
}
TAVRINE_DEFINE(MeshRenderer, "Engine.MeshRenderer") {}

Mesh* MeshRenderer::GetMesh() {
  // Looks again on each call until a filter is found, then keeps it.
  if (!filter_) filter_ = GetComponent<MeshFilter>();
  return filter_ ? filter_->GetMesh().Get() : nullptr;
}

const Ref<MeshFilter>* MeshRenderer::GetBoundsSource() {
  // Called for its side effect of filling filter_. The returned pointer is never null, which marks
  // the class as one that keeps its bounds, though the reference behind it may be empty.
  GetMesh();
  return &filter_;
}

void LodGroup::Level::Declare(Declaration<Level>& type) {
  type.Field("screenHeight", &Level::screenHeight).Field("renderers", &Level::renderers);
}

TAVRINE_DEFINE(LodGroup, "Engine.LodGroup") { type.Field("levels", &LodGroup::levels_).Field("size", &LodGroup::size); }

void LodGroup::SetLevels(std::vector<Level> levels) {
  // Releases the old renderers while levels_ still lists them; otherwise those dropped from the
  // group would go on pointing to it.
  Claim(false);
  levels_ = std::move(levels);
  Claim(IsActiveAndEnabled());
}

void LodGroup::Claim(bool claimed) {
  for (int index = 0; index < std::min<int>(levels_.size(), kMaxLevels); ++index) {
    for (const Ref<Renderer>& renderer : levels_[index].renderers) {
      if (!renderer) continue;
      renderer->lodGroup_ = claimed ? this : nullptr;
      // One bit per level, hence the limit of 32. A renderer in levels 0 and 2 ends with 1 | 4 =
      // 5, and releasing clears all bits at once.
      renderer->lodLevels_ = claimed ? renderer->lodLevels_ | 1u << index : 0;
    }
  }
}

int LodGroup::SelectLevel(const Camera& camera) const {
  const Vector3 scale = glm::abs(GetTransform()->GetLossyScale());
  const float distance = glm::distance(GetTransform()->GetPosition(), camera.GetTransform()->GetPosition());
  // The height in world units that the view spans at the object's distance; for an orthographic
  // camera distance doesn't matter.
  const float viewHeight =
      2 * (camera.orthographic ? camera.orthographicSize : distance * std::tan(camera.fieldOfView * kDegToRad / 2));
  const float height = size * std::max({scale.x, scale.y, scale.z}) * QualitySettings::lodBias;
  const int count = std::min<int>(levels_.size(), kMaxLevels);
  for (int index = 0; index < count; ++index) {
    // Multiplying instead of dividing copes with a distance of zero. At distance 10 and a 60
    // degree view, viewHeight is about 11.5, so an object of height 1 fails a screenHeight of 0.5
    // (5.8) and passes 0.05 (0.58). The clamp then makes maximumLodLevel the finest level allowed:
    // with three levels, index 0 and a setting of 1 give 1.
    if (height >= levels_[index].screenHeight * viewHeight)
      return Clamp(QualitySettings::maximumLodLevel, index, count - 1);
  }
  return -1;
}

}  // namespace tavrine
