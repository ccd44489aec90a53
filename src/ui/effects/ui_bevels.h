#pragma once

#include "ui/effects/vertex_effects.h"

namespace tavrine {

/// Layers of recoloured copies behind a drawable's quads. Each layer turns the vertices in [start, end) into the copy
/// and appends the unchanged vertices, so the next layer works on those and the drawable itself comes last.
class UILayeredEffect : public UIVertexEffect {
  TAVRINE_OBJECT(UILayeredEffect, UIVertexEffect)
 public:
  bool GetUseGraphicAlpha() const { return useGraphicAlpha; }
  void SetUseGraphicAlpha(bool uses) { Change(useGraphicAlpha, uses); }

 protected:
  UILayeredEffect() = default;
  /// The copy of one vertex: moved to `position` in the layer's colour.
  void MakeCopy(UIVertex& vertex, Color32 color, const Vector2& position) const;
  /// The copies have no second texture coordinate when a material effect would read it.
  void ClearCopiesUv1(std::vector<UIVertex>& vertices, size_t copies) const;

  bool useGraphicAlpha = true;
};

/// Extrudes a text: four copies at a quarter, half, three quarters and all of a direction, which a perspective
/// strength pulls in towards the text's middle.
class UIDepthEffect : public UILayeredEffect {
  TAVRINE_OBJECT(UIDepthEffect, UILayeredEffect)
 public:
  const Color& GetEffectColor() const { return effectColor; }
  void SetEffectColor(const Color& color) { ChangeClose(effectColor, color); }
  const Vector2& GetDirectionAndDepth() const { return directionAndDepth; }
  void SetDirectionAndDepth(const Vector2& depth) { ChangeClose(directionAndDepth, depth); }
  const Vector2& GetDepthPerspectiveStrength() const { return depthPerspectiveStrength; }
  void SetDepthPerspectiveStrength(const Vector2& strength) { ChangeClose(depthPerspectiveStrength, strength); }
  bool GetOnlyInitialCharactersGenerateDepth() const { return onlyInitialCharactersGenerateDepth; }
  void SetOnlyInitialCharactersGenerateDepth(bool only) { Change(onlyInitialCharactersGenerateDepth, only); }

  bool Modify(std::vector<UIVertex>& vertices) override;
  void ApplyShadowZeroAlloc(std::vector<UIVertex>& vertices, Color32 color, size_t start, size_t end, float x, float y,
                            float factor) const;

 private:
  Color effectColor{0, 0, 0, 1};
  Vector2 directionAndDepth{-1, 1}, depthPerspectiveStrength{0, 0};
  bool onlyInitialCharactersGenerateDepth = true;
  Vector2 overallTextSize{0, 0}, topLeftPos{0, 0}, bottomRightPos{0, 0};
};

/// A raised rim: three shadow-coloured and two highlight-coloured copies at fixed fractions of a direction.
class UIOuterBevel : public UILayeredEffect {
  TAVRINE_OBJECT(UIOuterBevel, UILayeredEffect)
 public:
  const Color& GetHighlightColor() const { return highlightColor; }
  void SetHighlightColor(const Color& color) { ChangeClose(highlightColor, color); }
  const Color& GetShadowColor() const { return shadowColor; }
  void SetShadowColor(const Color& color) { ChangeClose(shadowColor, color); }
  const Vector2& GetBevelDirectionAndDepth() const { return bevelDirectionAndDepth; }
  void SetBevelDirectionAndDepth(const Vector2& depth) { ChangeClose(bevelDirectionAndDepth, depth); }

  bool Modify(std::vector<UIVertex>& vertices) override;
  void ApplyShadowZeroAlloc(std::vector<UIVertex>& vertices, Color32 color, size_t start, size_t end, float x,
                            float y) const;

 private:
  Color highlightColor{1, 1, 1, 1}, shadowColor{0, 0, 0, 1};
  Vector2 bevelDirectionAndDepth{1, 1};
};

}  // namespace tavrine
