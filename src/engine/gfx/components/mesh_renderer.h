#pragma once

#include "engine/gfx/components/renderer.h"

namespace tavrine {

/// Holds the mesh that the MeshRenderer on its object draws.
class MeshFilter : public Component {
  TAVRINE_OBJECT(MeshFilter, Component)

 public:
  Ref<Mesh> mesh;
};

class MeshRenderer : public Renderer {
  TAVRINE_OBJECT(MeshRenderer, Renderer)

 public:
  Mesh* GetMesh() override;

 private:
  Ref<MeshFilter> filter_;
};

}  // namespace tavrine
