#include "ui/toolkit/meshes/mesh_pools.h"

#include "engine/base/log.h"

namespace tavrine {

Ref<Mesh> SpareMeshes::Get() {
  while (!stack_.empty()) {
    const Ref<Mesh> mesh = stack_.back();
    stack_.pop_back();
    if (mesh) return mesh;
  }
  return New<Mesh>();
}

void SpareMeshes::Release(Ref<Mesh> mesh) {
  if (!mesh) return;
  if (!stack_.empty() && stack_.back() == mesh) {
    return Log::Error("Internal error. Trying to destroy object that is already released to pool.");
  }
  if (std::ssize(stack_) >= maxCount_) return DestroyImmediate(mesh);
  mesh->Clear();
  stack_.push_back(mesh);
}

}  // namespace tavrine
