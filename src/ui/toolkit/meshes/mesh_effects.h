#pragma once

#include "ui/toolkit/drawables/graphic.h"

namespace tavrine {

/// The base of components that change the mesh of the drawable on their object. Only enabled ones are asked to.
class BaseMeshEffect : public UIDataReader, public IMeshModifier {
  TAVRINE_OBJECT(BaseMeshEffect, UIDataReader)
 public:
  /// The drawable that shows the result: the one on its object, or that one's proxy. None without one.
  Ref<Graphic> GetGraphic() const;

 protected:
  BaseMeshEffect() = default;

  void OnEnable() override { ReportSwitch(); }
  void OnDisable() override { ReportSwitch(); }

  void SetMeshDirty();
  template <class T>
  void Change(T& field, const T& value) {
    if (std::exchange(field, value) != value) SetMeshDirty();
  }

 private:
  void ReportSwitch();
};

/// An effect's colour for one vertex: its alpha scaled by the vertex's own, in whole steps, when `byVertexAlpha`.
inline Color32 ScaleAlpha(Color32 color, bool byVertexAlpha, uint8_t vertexAlpha) {
  if (byVertexAlpha) color.a = static_cast<uint8_t>(color.a * vertexAlpha / 255);
  return color;
}

/// Draws a tinted copy of the mesh behind it.
class Shadow : public BaseMeshEffect {
  TAVRINE_OBJECT(Shadow, BaseMeshEffect)
 public:
  Color GetEffectColor() { return TryReadData(), effectColor_; }
  void SetEffectColor(const Color& color) { TryReadData(), Change(effectColor_, color); }
  const Vector2& GetEffectDistance() const { return effectDistance_; }
  void SetEffectDistance(const Vector2& distance) { Change(effectDistance_, distance); }
  /// Whether the copy fades with the mesh.
  bool GetUseGraphicAlpha() const { return useGraphicAlpha_; }
  void SetUseGraphicAlpha(bool uses) { Change(useGraphicAlpha_, uses); }

  void ModifyMesh(VertexHelper& mesh) override;

  int16_t effectColorIndex = -1;

 protected:
  void ReadData() override;
  /// One copy for each direction, which multiplies the distance.
  void AddCopies(VertexHelper& mesh, std::initializer_list<Vector2> directions);

 private:
  Color effectColor_{0, 0, 0, 0.5f};
  Vector2 effectDistance_{1, -1};
  bool useGraphicAlpha_ = true;
};

/// A shadow towards each of the four corners.
class Outline : public Shadow {
  TAVRINE_OBJECT(Outline, Shadow)
 public:
  void ModifyMesh(VertexHelper& mesh) override;
};

}  // namespace tavrine
