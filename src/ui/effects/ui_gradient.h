/*
 * Holds the settings of a two-colour vertex effect and hands colours, modes and alpha choice to
 * its mesh pass. UIVertexEffect::ModifyMesh calls Modify with the mesh as a triangle stream, while
 * the effect is active and the mesh has vertices. The colour setters drop a write that lies within
 * the tolerance of IsFar, so the getter then still returns the earlier colour.
 */
#pragma once

#include "ui/effects/vertex_effects.h"

namespace tavrine {

/// Colours a drawable's vertices with a two-colour gradient, over the whole drawable or inside every quad. The first
/// colour sits at the top (vertical) or left (horizontal) edge.
class UIGradient : public UIVertexEffect {
  TAVRINE_OBJECT(UIGradient, UIVertexEffect)
 public:
  // The order differs from UIOverlayTexture::TextureModeEnum: Local is 1 here and 0 there, so
  // never pass the number of one as the other.
  enum class GradientModeEnum { GlobalFullRect, Local, GlobalTextArea };
  enum class GradientDirectionEnum { Vertical, Horizontal };
  // Inside this class the name hides the namespace's ColorModeEnum, whose first value is Blend.
  enum class ColorModeEnum { Override, Additive, Multiply };

  GradientModeEnum GetGradientMode() const { return gradientMode; }
  void SetGradientMode(GradientModeEnum mode) { Change(gradientMode, mode); }
  GradientDirectionEnum GetGradientDirection() const { return gradientDirection; }
  void SetGradientDirection(GradientDirectionEnum direction) { Change(gradientDirection, direction); }
  ColorModeEnum GetColorMode() const { return colorMode; }
  void SetColorMode(ColorModeEnum mode) { Change(colorMode, mode); }
  const Color& GetColor1() const { return vertex1; }
  void SetColor1(const Color& color) { ChangeClose(vertex1, color); }
  const Color& GetColor2() const { return vertex2; }
  void SetColor2(const Color& color) { ChangeClose(vertex2, color); }
  bool GetUseGraphicAlpha() const { return useGraphicAlpha; }
  void SetUseGraphicAlpha(bool uses) { Change(useGraphicAlpha, uses); }

  bool Modify(std::vector<UIVertex>& vertices) override;
  static Color CalculateColor(const Color& initialColor, const Color& newColor, ColorModeEnum mode);

 private:
  void ModifyGlobal(std::vector<UIVertex>& vertices);
  void ModifyLocal(std::vector<UIVertex>& vertices);
  void Paint(UIVertex& vertex, const Color& target) const;

  GradientModeEnum gradientMode = GradientModeEnum::Local;
  GradientDirectionEnum gradientDirection = GradientDirectionEnum::Vertical;
  ColorModeEnum colorMode = ColorModeEnum::Override;
  Color vertex1{1, 1, 1, 1}, vertex2{0, 0, 0, 1};
  bool useGraphicAlpha = true;
};

}  // namespace tavrine
