#pragma once

#include "engine/gfx/components/renderer.h"

namespace tavrine {

/// Holds the mesh that the MeshRenderer on its object draws.
class MeshFilter : public Component {
  TAVRINE_OBJECT(MeshFilter, Component)

 public:
  const Ref<Mesh>& GetMesh() const { return mesh_; }
  void SetMesh(Ref<Mesh> mesh);

  void OnFieldsRead() override { TellRenderer(); }

 protected:
  void OnDestroy() override { TellRenderer(); }

 private:
  /// The renderer beside it keeps its bounds while its mesh stays.
  void TellRenderer();

  Ref<Mesh> mesh_;
};

class MeshRenderer : public Renderer {
  TAVRINE_OBJECT(MeshRenderer, Renderer)
  friend class MeshFilter;

 public:
  Mesh* GetMesh() override;

 protected:
  const Ref<MeshFilter>* GetBoundsSource() override;

 private:
  Ref<MeshFilter> filter_;
};

}  // namespace tavrine
