/*
 * Hands out spare meshes, last in first out, and clears each one as it is stored, so that Get can
 * return it as it is.
 */
#include "ui/toolkit/meshes/mesh_pools.h"

#include "engine/base/log.h"

namespace tavrine {

Ref<Mesh> SpareMeshes::Get() {
  while (!m_Stack.empty()) {
    const Ref<Mesh> mesh = m_Stack.back();
    m_Stack.pop_back();
    // An entry that has become null is dropped and the search goes on.
    if (mesh) return mesh;
  }
  return New<Mesh>();
}

void SpareMeshes::Release(Ref<Mesh> mesh) {
  if (!mesh) return;
  if (!m_Stack.empty() && m_Stack.back() == mesh) {
    return Log::Error("Internal error. Trying to destroy object that is already released to pool.");
  }
  if (std::ssize(m_Stack) >= maxCount_) return DestroyImmediate(mesh);
  mesh->Clear();
  m_Stack.push_back(mesh);
}

}  // namespace tavrine
