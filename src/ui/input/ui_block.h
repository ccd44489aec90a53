#pragma once

#include "ui/toolkit/drawables/graphic.h"

namespace tavrine {

/// A polygon in its object's local x-y plane.
class PolygonCollider : public Behaviour {
  TAVRINE_OBJECT(PolygonCollider, Behaviour)
 public:
  /// For a point in the world. Where the outline crosses itself, areas covered twice are outside.
  bool Contains(const Vector3& point) const;

  std::vector<Vector2> points;
};

/// Draws nothing, but catches pointers all over its rectangle.
class UIBlock : public Graphic, public IRaycastFilter {
  TAVRINE_OBJECT(UIBlock, Graphic)
 public:
  UIBlock() { useLegacyMeshGeneration = false; }

  Ref<Material> GetMaterialForRendering() override { return nullptr; }
  Ref<Texture> GetMainTexture() override { return nullptr; }
  bool IsRaycastLocationValid(const Vector2&, const Ref<Camera>&) override { return true; }

 protected:
  void OnPopulateMesh(VertexHelper& mesh) override { mesh.Clear(); }
};

/// Catches pointers only inside the polygon on its object.
class UIBlockPolygon : public UIBlock {
  TAVRINE_OBJECT(UIBlockPolygon, UIBlock)
 public:
  bool IsRaycastLocationValid(const Vector2& screenPoint, const Ref<Camera>& camera) override;

 private:
  Ref<PolygonCollider> polygon_;
};

}  // namespace tavrine
