#pragma once

#include "engine/animation/curve.h"
#include "ui/effects/vertex_effects.h"
#include "ui/toolkit/layout/layout_element.h"

namespace tavrine {

class Image;

/// Bends a drawable along a curve: each vertex rises by the curve at its place across the bounds (times `frequency`,
/// plus `phase`), times `strength`. The default curve is an arch that peaks at 0.5 in the middle.
class UICurvedText : public UIVertexEffect {
  TAVRINE_OBJECT(UICurvedText, UIVertexEffect)
 public:
  enum class CurveModeEnum { TextArea, FullRect };

  CurveModeEnum GetCurveMode() const { return curveMode; }
  void SetCurveMode(CurveModeEnum mode) { Change(curveMode, mode); }
  float GetStrength() const { return strength; }
  void SetStrength(float value) { Change(strength, value); }
  float GetFrequency() const { return frequency; }
  void SetFrequency(float value) { Change(frequency, value); }
  float GetPhase() const { return phase; }
  void SetPhase(float value) { Change(phase, value); }

  bool Modify(std::vector<UIVertex>& vertices) override;

  Curve curve{{{0, 0, 0, 2}, {1, 0, -2, 0}}};

 private:
  CurveModeEnum curveMode = CurveModeEnum::TextArea;
  float strength = 1, frequency = 1, phase = 0;
};

/// Wraps a drawable around a vertical cylinder of `radius`; its centre line goes to depth -radius.
class UICylinderText : public BaseMeshEffect {
  TAVRINE_OBJECT(UICylinderText, BaseMeshEffect)
 public:
  void ModifyMesh(VertexHelper& mesh) override;

  float radius = 220;
};

/// Drags the four corners of a drawable's bounds (its rectangle, or its vertices' bounds) by their offsets; the
/// vertices between follow bilinearly.
class UISkew : public UIVertexEffect {
  TAVRINE_OBJECT(UISkew, UIVertexEffect)
 public:
  enum class SkewMode { FullRect, TextArea };

  const Vector2& GetUpperLeftOffset() const { return upperLeftOffset; }
  void SetUpperLeftOffset(const Vector2& offset) { ChangeClose(upperLeftOffset, offset); }
  const Vector2& GetUpperRightOffset() const { return upperRightOffset; }
  void SetUpperRightOffset(const Vector2& offset) { ChangeClose(upperRightOffset, offset); }
  const Vector2& GetLowerLeftOffset() const { return lowerLeftOffset; }
  void SetLowerLeftOffset(const Vector2& offset) { ChangeClose(lowerLeftOffset, offset); }
  const Vector2& GetLowerRightOffset() const { return lowerRightOffset; }
  void SetLowerRightOffset(const Vector2& offset) { ChangeClose(lowerRightOffset, offset); }

  bool Modify(std::vector<UIVertex>& vertices) override;

  SkewMode skewMode = SkewMode::FullRect;

 private:
  Vector2 lowerLeftOffset{0, 0}, lowerRightOffset{0, 0}, upperLeftOffset{0, 0}, upperRightOffset{0, 0};
};

/// Mirrors a drawable about the middle of its rectangle, also while switched off. Writing the flags asks for no
/// rebuild.
class UIFlippable : public BaseMeshEffect {
  TAVRINE_OBJECT(UIFlippable, BaseMeshEffect)
 public:
  bool GetHorizontal() const { return horizontal; }
  void SetHorizontal(bool flips) { horizontal = flips; }
  bool GetVertical() const { return veritical; }
  void SetVertical(bool flips) { veritical = flips; }

  void ModifyMesh(VertexHelper& mesh) override;
  bool ModifiesWhenDisabled() const override { return true; }

 private:
  bool horizontal = false, veritical = false;
};

/// Draws a simple image in half (or a quarter) of its rectangle and fills the rest with mirrored copies; layouts see
/// the image's preferred size doubled along the mirrored axes. Other kinds of image stay as they are.
class UIImageMirror : public UIVertexEffect, public ILayoutElement {
  TAVRINE_OBJECT(UIImageMirror, UIVertexEffect)
 public:
  enum class MirrorModeType { Horizontal, Vertical, Quad };

  MirrorModeType GetMirrorMode() const { return mirrorMode; }
  void SetMirrorMode(MirrorModeType mode) { Change(mirrorMode, mode); }
  Ref<Image> GetImage();

  void ModifyMesh(VertexHelper& mesh) override;
  bool Modify(std::vector<UIVertex>& vertices) override;
  void ModifySimple(std::vector<UIVertex>& vertices) const;
  /// Moves each vertex of [start, end) by its corner's offsets; unless `reversed`, appends an unmoved copy first.
  static void ApplyMirrorDouble(std::vector<UIVertex>& vertices, size_t start, size_t end, float leftX, float topY,
                                float rightX, float bottomY, bool reversed);
  LayoutSizes GetLayoutSizes(int axis) override;

 protected:
  void OnEnable() override;

 private:
  MirrorModeType mirrorMode = MirrorModeType::Horizontal;
  Ref<Image> image;
  Vector2 xy{0, 0};
};

}  // namespace tavrine
