#pragma once

#include <vector>

#include "engine/gfx/resources/mesh.h"

namespace tavrine {

/// Spare meshes, kept so that drawables that come and go reuse the memory of their vertices.
class SpareMeshes {
 public:
  /// An empty mesh.
  Ref<Mesh> Get();
  /// Destroys the mesh when the pool is full.
  void Release(Ref<Mesh> mesh);
  void SetMaxCount(int count) { maxCount_ = count; }

 private:
  std::vector<Ref<Mesh>> m_Stack;
  int maxCount_ = 2048;
};

/// Texts have a pool of their own, since their meshes are much larger than those of images.
struct UIMeshPools {
  static inline SpareMeshes MeshPool, TextMeshPool, SkeletonMeshPool;
};

}  // namespace tavrine
