/*
 * Colours vertices between vertex1 and vertex2, either across shared bounds or anew within each
 * quad. Modify picks the path by gradientMode, and both paths end in Paint, which blends the
 * target with the vertex's colour by colorMode and then passes it through EffectColor with the
 * vertex's former alpha. Positions are left alone.
 */
#include "ui/effects/ui_gradient.h"

#include "engine/scene/declaration.h"
#include "ui/toolkit/drawables/text.h"

namespace tavrine {

TAVRINE_DEFINE(UIGradient, "UIGradient") {
  type.Field("gradientMode", &Self::gradientMode)
      .Field("gradientDirection", &Self::gradientDirection)
      .Field("colorMode", &Self::colorMode)
      .Field("vertex1", &Self::vertex1)
      .Field("vertex2", &Self::vertex2)
      .Field("useGraphicAlpha", &Self::useGraphicAlpha);
}

bool UIGradient::Modify(std::vector<UIVertex>& vertices) {
  if (gradientMode == GradientModeEnum::Local) {
    ModifyLocal(vertices);
  } else {
    ModifyGlobal(vertices);
  }
  return true;
}

Color UIGradient::CalculateColor(const Color& initial, const Color& target, ColorModeEnum mode) {
  switch (mode) {
    case ColorModeEnum::Additive:
      return {initial.r + target.r, initial.g + target.g, initial.b + target.b, initial.a + target.a};
    case ColorModeEnum::Multiply:
      return {initial.r * target.r, initial.g * target.g, initial.b * target.b, initial.a * target.a};
    case ColorModeEnum::Override:
      break;
  }
  // Override ends here, ignoring the initial colour.
  return target;
}

void UIGradient::Paint(UIVertex& vertex, const Color& target) const {
  vertex.color =
      EffectColor(CalculateColor(vertex.color.ToColor(), target, colorMode), useGraphicAlpha, vertex.color.a);
}

void UIGradient::ModifyGlobal(std::vector<UIVertex>& vertices) {
  const Rect bounds =
      gradientMode == GradientModeEnum::GlobalTextArea ? VertexBounds(vertices) : GetRectTransform()->GetRect();
  const bool vertical = gradientDirection == GradientDirectionEnum::Vertical;
  // A bounds of no extent would divide by zero: every vertex takes the first colour.
  const float extent = vertical ? bounds.height : bounds.width;
  for (UIVertex& vertex : vertices) {
    // Vertical runs from the top down, so vertex1 is at the top: with bounds from 0 to 40, a
    // vertex at 30 has t = 10 / 40 = 0.25.
    const float along = vertical ? bounds.GetMax().y - vertex.position.y : vertex.position.x - bounds.x;
    // The clamp matters in the rectangle mode, where vertices may lie outside the bounds.
    const float t = extent == 0 ? 0 : Clamp01(along / extent);
    Paint(vertex, vertex1 + (vertex2 - vertex1) * t);
  }
}

void UIGradient::ModifyLocal(std::vector<UIVertex>& vertices) {
  // The places of a quad's six stream vertices that take the first colour, by the corner order of texts and images.
  const bool text = static_cast<bool>(GetGraphic().As<Text>());
  const bool vertical = gradientDirection == GradientDirectionEnum::Vertical;
  // The tables differ because a text quad's stream starts at the top left and an image quad's at
  // the bottom left.
  const std::array<bool, 6> firsts = text ? (vertical ? std::array{true, true, false, false, false, true}
                                                      : std::array{true, false, false, false, true, true})
                                          : (vertical ? std::array{false, true, true, true, false, false}
                                                      : std::array{true, true, false, false, false, true});
  for (size_t index = 0; index < vertices.size(); ++index) {
    // Relies on the list being whole quads of six; every corner takes one of the two colours
    // unmixed.
    Paint(vertices[index], firsts[index % 6] ? vertex1 : vertex2);
  }
}

}  // namespace tavrine
