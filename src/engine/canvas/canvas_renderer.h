#pragma once

#include <optional>

#include "engine/canvas/canvas_behaviour.h"
#include "engine/gfx/resources/mesh.h"
#include "engine/gfx/shading/material.h"

namespace tavrine {

class Canvas;
class CanvasBatcher;

/// What one object gives its canvas to draw.
class CanvasRenderer : public CanvasBehaviour {
  TAVRINE_OBJECT(CanvasRenderer, CanvasBehaviour)
 public:
  /// The mesh is shared, not copied: set it again after changing it. None draws nothing.
  const Ref<Mesh>& GetMesh() const { return mesh_; }
  void SetMesh(Ref<Mesh> mesh);
  const Ref<Material>& GetMaterial() const { return material_; }
  void SetMaterial(Ref<Material> material) { Change(material_, material); }
  /// Takes the place of the material's "_MainTex".
  const Ref<Texture>& GetTexture() const { return texture_; }
  void SetTexture(Ref<Texture> texture) { Change(texture_, texture); }
  /// With one, the mesh is drawn again after the object's descendants.
  void SetPopMaterial(Ref<Material> material) { Change(popMaterial_, material); }

  /// Multiplies the vertex colours.
  const Color& GetColor() const { return color_; }
  void SetColor(const Color& color) { Change(color_, color); }
  float GetAlpha() const { return color_.a; }
  void SetAlpha(float alpha) { SetColor(color_.WithAlpha(alpha)); }
  /// That of the canvas groups on and above its object.
  float GetInheritedAlpha() const;

  /// Hides it and keeps its mesh.
  bool IsCulled() const { return isCulled_; }
  void SetCulled(bool isCulled) { Change(isCulled_, isCulled); }
  /// In the root canvas's space.
  void SetClipRect(const std::optional<Rect>& rect) { Change(clipRect_, rect); }

  /// Its place in the drawing order of its sorting canvas at the last canvas update, with or without a mesh; -1 when no
  /// canvas reached it.
  int GetDepth() const;

  void OnCanvasGroupChanged() override { Invalidate(); }

 protected:
  void OnWake() override;
  void OnEnable() override { InvalidateCanvasAbove(); }
  void OnDisable() override { Invalidate(); }
  void OnDestroy() override;
  void OnParentChanged() override;

 private:
  friend class Canvas;

  template <class T>
  void Change(T& field, const T& value) {
    if (std::exchange(field, value) != value) Invalidate();
  }
  /// Has the canvas that last reached it merge again.
  void Invalidate();
  void InvalidateCanvasAbove();
  void AddTo(CanvasBatcher& batcher, const Ref<Material>& material, const Matrix4& matrix, float alpha) const;

  Ref<Mesh> mesh_;
  Ref<Material> material_, popMaterial_;
  Ref<Texture> texture_;
  Color color_ = kWhite;
  std::optional<Rect> clipRect_;
  bool isCulled_ = false;

  Ref<Canvas> canvas_;
  int mergeCount_ = 0, depth_ = -1;
};

}  // namespace tavrine
