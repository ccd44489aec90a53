#pragma once

#include "ui/toolkit/base/ui_behaviour.h"

namespace tavrine {

/// Sets the scale of the root canvas on its object, when enabled and then every frame.
class CanvasScaler : public UIBehaviour {
  TAVRINE_OBJECT(CanvasScaler, UIBehaviour)
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  /// For a screen of another shape than the reference: `Expand` never makes the canvas smaller than it, `Shrink` never
  /// larger.
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

  void Apply();

  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  /// For the constant mode. On a world canvas, how finely text is drawn.
  float scaleFactor = 1;
  Vector2 referenceResolution{800, 600};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  /// 0 follows the width, 1 the height.
  float matchWidthOrHeight = 0;
  float referencePixelsPerUnit = 100;

 protected:
  void OnEnable() override { Apply(); }
  void OnLateFrame() override { Apply(); }
  void OnDisable() override;

 private:
  float GetScaleFor(const Vector2& screen) const;
};

}  // namespace tavrine
