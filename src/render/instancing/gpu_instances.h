#pragma once

#include <map>
#include <memory>

#include "core/utility/object_pool.h"
#include "core/utility/singleton.h"
#include "engine/gfx/drawing/settings.h"
#include "engine/gfx/resources/mesh.h"
#include "engine/gfx/shading/compute.h"
#include "engine/gfx/shading/material.h"

namespace tavrine {

class PipelineContext;

/// One instanced draw: a mesh, a material and the matrices of its copies, with a lightmap scale-offset for each copy.
/// Its per-draw values are prepared once, at the first draw after it was added.
struct GPUInstancing {
  static const PropertyId CullModeId, InstancingPerDrawId;

  /// Builds the constant buffer of the scale-offsets, unless there is one or there are none.
  void UpdateBuffer();
  /// Lightmap, cull mode and light probes at the copies' positions.
  void UpdateMaterialProperty(std::span<const Lightmap> lightmaps);
  /// Readies it for the pool.
  void Clear();

  Ref<Mesh> mesh;
  Ref<Material> material;
  /// A copy of the caller's array, so that no caller can leave it dangling.
  std::vector<Matrix4> matrices;
  int lightmapIndex = 0;
  std::vector<Vector4> lightmapScaleOffset;
  PropertyBlock propertyBlock;
  bool oddNegativeScaling = false;
  Ref<ConstantBuffer> computeBuffer;
  /// The matrices as the device reads them, uploaded once.
  Ref<ConstantBuffer> matrixBuffer;
  bool isDirty = true;

 private:
  /// Scratch space of every draw's preparation.
  static std::vector<Vector3> postions_;
};

/// The instanced draws of the loaded scenes, which the draw pass draws after the opaque objects and the sky of the
/// main camera. Draws are added and removed by key; keys start at 1 and are never used again. It lives for the whole
/// process: a restart only clears its flag.
class GPUInstances : public Singleton<GPUInstances> {
 public:
  void Initialize() { isInitialized_ = true; }
  void Dispose() { isInitialized_ = false; }
  bool IsInitialized() const { return isInitialized_; }

  int AddInstancing(Ref<Mesh> mesh, Ref<Material> material, std::span<const Matrix4> matrices, bool oddNegativeScaling,
                    int lightmapIndex, std::span<const Vector4> lightmapScaleOffsets);
  /// An unknown key is ignored.
  void RemoveInstancing(int key);
  /// For the main camera and the edit-mode camera only.
  void Draw(PipelineContext& context);

  size_t GetCount() const { return instancingInfoDic_.size(); }
  /// Drops every draw, at the end of the process.
  void Clear();

 private:
  friend Singleton;
  GPUInstances() { Initialize(); }

  void TryUpdate();
  void DrawForwardPass(PipelineContext& context);

  bool isInitialized_ = false;
  ObjectPool<GPUInstancing> pool_{[](GPUInstancing& instancing) { instancing.Clear(); }};
  /// In key order, which is the order they were added.
  std::map<int, std::shared_ptr<GPUInstancing>> instancingInfoDic_;
  int incKey_ = 0;
};

}  // namespace tavrine
