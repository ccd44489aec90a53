#pragma once

#include "engine/gfx/resources/mesh.h"
#include "engine/gfx/shading/material.h"
#include "engine/scene/transform.h"

namespace tavrine {

class Camera;
class ConstantBuffer;
class LodGroup;
class MeshFilter;

/// Something that cameras draw, while it is active, enabled and not forced off.
///
/// A kind of renderer overrides GetMesh, and whichever of the other virtual functions it needs. One that overrides
/// OnEnable, OnDisable or OnDestroy calls this class's too.
class Renderer : public Behaviour {
  TAVRINE_OBJECT(Renderer, Behaviour)

 public:
  enum class ShadowMode { Off, On, TwoSided, ShadowsOnly };

  /// One draw. What it points to stays as it is until the camera has been drawn.
  struct Piece {
    Mesh* mesh = nullptr;
    int subMesh = 0;
    Material* material = nullptr;
    /// The kind's own values, such as a sprite's texture: searched after the property block, before the material.
    const PropertyBlock* values = nullptr;
  };

  /// One for each sub-mesh; further ones draw the last sub-mesh again. Entries may be none. Nothing is cloned.
  const std::vector<Ref<Material>>& GetSharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<Ref<Material>> materials) { materials_ = std::move(materials); }
  Ref<Material> GetSharedMaterial() const { return materials_.empty() ? Ref<Material>() : materials_.front(); }
  void SetSharedMaterial(Ref<Material> material);
  /// Replaces the first material, or all, by copies of its own, unless it did so before. They are destroyed with it.
  Ref<Material> GetMaterial();
  const std::vector<Ref<Material>>& GetMaterials();

  /// Overrides the materials' values. Setting copies the block; an empty one removes the overrides.
  const PropertyBlock& GetPropertyBlock() const { return block_; }
  void SetPropertyBlock(const PropertyBlock& block) { block_ = block; }

  /// In world space.
  Bounds GetBounds();
  /// Whether a camera saw it in the last frame that was rendered.
  bool IsVisible() const;

  /// Null draws nothing.
  virtual Mesh* GetMesh() { return nullptr; }
  /// From the mesh's space to the world: the transform's matrix, or the identity for a mesh made in world space.
  virtual Matrix4 GetDrawMatrix();
  /// Called for each culling that sees it. By default, GetMesh with each material. A kind whose geometry faces the
  /// camera rebuilds its mesh here; one that is not meant for this camera adds nothing.
  virtual void CollectPieces(const Camera& camera, std::vector<Piece>& pieces);
  /// The bone matrices of a skinned mesh.
  virtual ConstantBuffer* GetBoneBuffer() { return nullptr; }

  /// A clone takes copies of the original's own materials, which may not outlive it.
  void OnFieldsRead() override;

  bool forceRenderingOff = false;
  /// Drawn only by draws whose filter shares a bit with it.
  uint32_t renderingLayerMask = 1;
  /// Lower ones are drawn first, before queue and distance count. Layers -32 to 31, orders within +-1048575.
  int sortingLayer = 0, sortingOrder = 0;
  ShadowMode shadowMode = ShadowMode::On;
  bool receiveShadows = true, useLightProbes = true, useReflectionProbes = true;
  /// Into RenderSettings::lightmaps; negative for none.
  int lightmapIndex = -1;
  Vector4 lightmapScaleOffset{1, 1, 0, 0};

 protected:
  /// In world space; asked at every culling. By default, the mesh's bounds under the draw matrix.
  virtual Bounds ComputeBounds();
  /// A kind whose bounds and pieces are those of the default ComputeBounds and CollectPieces, with the mesh that this
  /// filter holds, gives it, so that culling keeps its bounds until its transform, the filter or the mesh's bounds
  /// change; the filter tells it of its own changes through OnMoved. Null for any other kind; a filter that is none
  /// makes culling ask for the bounds every time.
  virtual const Ref<MeshFilter>* GetBoundsSource() { return nullptr; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnLayerChanged() override { OnMoved(); }

  /// Its kept bounds may no longer hold.
  void OnMoved();

  /// Its pieces are drawn in the order given, whatever their queues and materials.
  bool keepsPieceOrder_ = false;

 private:
  friend class CullingResults;
  friend class LodGroup;

  /// What culling reads of an enabled renderer before it knows whether it is in view, and its draw matrix.
  struct CullEntry {
    Bounds bounds;
    /// The transform, the layer or the mesh filter has changed since the bounds were worked out, or they cannot be
    /// kept.
    bool stale = true;
    uint8_t layer = 0;
    /// 0 for no mesh.
    uint32_t meshVersion = 0;
    Ref<Mesh> mesh;
  };

  /// The enabled ones, in the order they were enabled. Valid until one is enabled.
  static std::span<Renderer* const> GetEnabled();
  /// The entry of the renderer at `index` of GetEnabled, worked out again from the renderer only when its bounds may
  /// have changed, so that the renderers out of view are culled from one array; null for a kind whose bounds are asked
  /// every time, which culling then asks itself, after its other tests.
  static const CullEntry* GetKeptEntry(Renderer& renderer, size_t index);
  /// Valid beside a kept entry.
  static const Matrix4& GetKeptMatrix(size_t index) { return cullMatrices_[index]; }

  /// Beside the enabled renderers, entry for entry.
  static std::vector<CullEntry> cullEntries_;
  static std::vector<Matrix4> cullMatrices_;

  Ref<Material> OwnMaterial(Ref<Material>& slot);

  /// Adds the pieces of the default CollectPieces, with `mesh`.
  void AddMeshPieces(Mesh* mesh, std::vector<Piece>& pieces) const;

  // What culling reads comes before the rest, so that it takes few lines of memory.
  int slot_ = -1, seenInFrame_ = -1;
  Ref<LodGroup> lodGroup_;
  uint32_t lodLevels_ = 0;
  std::vector<Ref<Material>> materials_, ownMaterials_;
  PropertyBlock block_;
};

}  // namespace tavrine
