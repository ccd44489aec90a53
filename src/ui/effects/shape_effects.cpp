/*
 * Reshapes a drawable's vertices by a curve, a cylinder, dragged corners, a flip or mirrored
 * copies. The curve, skew and mirror effects rewrite a whole vertex list in Modify, while the
 * cylinder and the flip read, change and write back one mesh vertex at a time in ModifyMesh. Curve
 * and skew place each vertex as a fraction of bounds measured once. The mirror's ModifyMesh first
 * stores the rectangle's size in xy, from which ModifySimple derives its offsets.
 */
#include "ui/effects/shape_effects.h"

#include <cmath>

#include "engine/scene/declaration.h"
#include "ui/toolkit/drawables/image.h"

namespace tavrine {

namespace {

/// The rectangle's bounds, or those of the vertices.
Rect BoundsOf(const std::vector<UIVertex>& vertices, const Rect& rectangle, bool ofVertices) {
  return ofVertices ? VertexBounds(vertices, rectangle) : rectangle;
}

/// The place of `at` from `from` across `extent`; 0 across no extent, which would divide by zero.
float Across(float at, float from, float extent) { return extent == 0 ? 0 : (at - from) / extent; }

}  // namespace

TAVRINE_DEFINE(UICurvedText, "UICurvedText") {
  type.Field("curveMode", &Self::curveMode)
      .Field("curve", &Self::curve)
      .Field("strength", &Self::strength)
      .Field("frequency", &Self::frequency)
      .Field("phase", &Self::phase);
}

bool UICurvedText::Modify(std::vector<UIVertex>& vertices) {
  const Rect bounds = BoundsOf(vertices, GetRectTransform()->GetRect(), curveMode == CurveModeEnum::TextArea);
  for (UIVertex& vertex : vertices) {
    // The phase is added before the scaling, so it counts in widths of the bounds: a quarter of
    // the way across, frequency 2 and phase 0.5 read the curve at 2 * (0.25 + 0.5) = 1.5.
    const float time = frequency * (Across(vertex.position.x, bounds.x, bounds.width) + phase);
    vertex.position.y += curve.Evaluate(time) * strength;
  }
  return true;
}

TAVRINE_DEFINE(UICylinderText, "UICylinderText") { type.Field("radius", &Self::radius); }

void UICylinderText::ModifyMesh(VertexHelper& mesh) {
  if (!IsActiveAndEnabled()) return;
  UIVertex vertex;
  for (int index = 0; index < mesh.GetVertexCount(); ++index) {
    mesh.PopulateUIVertex(vertex, index);
    // The flat x is taken as arc length: with radius 220, x = 110 gives angle 0.5 and lands near x
    // = 105.5, z = -193.1. Any earlier depth is overwritten.
    const float angle = vertex.position.x / radius;
    vertex.position.x = radius * std::sin(angle);
    vertex.position.z = -radius * std::cos(angle);
    mesh.SetUIVertex(vertex, index);
  }
}

TAVRINE_DEFINE(UISkew, "UISkew") {
  type.Field("skewMode", &Self::skewMode)
      .Field("lowerLeftOffset", &Self::lowerLeftOffset)
      .Field("lowerRightOffset", &Self::lowerRightOffset)
      .Field("upperLeftOffset", &Self::upperLeftOffset)
      .Field("upperRightOffset", &Self::upperRightOffset);
}

bool UISkew::Modify(std::vector<UIVertex>& vertices) {
  // Measured before the loop, because the moves change the vertices' own bounds.
  const Rect bounds = BoundsOf(vertices, GetRectTransform()->GetRect(), skewMode == SkewMode::TextArea);
  for (UIVertex& vertex : vertices) {
    const float u = Across(vertex.position.x, bounds.x, bounds.width);
    const float v = Across(vertex.position.y, bounds.y, bounds.height);
    // The weights add up to 1, with v = 0 at the lower edge: in the middle each is 0.25, so an
    // upper right offset of (20, 0) alone moves that point by 5. Vertices outside the rectangle
    // are extrapolated, as u and v are not clamped.
    const Vector2 move = (1 - u) * (1 - v) * lowerLeftOffset + u * (1 - v) * lowerRightOffset +
                         (1 - u) * v * upperLeftOffset + u * v * upperRightOffset;
    vertex.position += Vector3(move, 0);
  }
  return true;
}

TAVRINE_DEFINE(UIFlippable, "UIFlippable") {
  type.Field("horizontal", &Self::horizontal).Field("veritical", &Self::veritical);
}

void UIFlippable::ModifyMesh(VertexHelper& mesh) {
  const Ref<RectTransform> rectangle = GetRectTransform();
  if (!rectangle) return;
  const Vector2 centre = rectangle->GetRect().GetCenter();
  UIVertex vertex;
  for (int index = 0; index < mesh.GetVertexCount(); ++index) {
    mesh.PopulateUIVertex(vertex, index);
    // Reflects x to 2 * centre - x: with the centre at 50, 10 goes to 90.
    if (horizontal) vertex.position.x += 2 * (centre.x - vertex.position.x);
    if (veritical) vertex.position.y += 2 * (centre.y - vertex.position.y);
    mesh.SetUIVertex(vertex, index);
  }
}

TAVRINE_DEFINE(UIImageMirror, "UIImageMirror") { type.Field("mirrorMode", &Self::mirrorMode); }

Ref<Image> UIImageMirror::GetImage() {
  if (!image) image = GetComponent<Image>();
  return image;
}

void UIImageMirror::OnEnable() {
  Base::OnEnable();
  xy = GetRectTransform()->GetSizeDelta();
  SetMeshDirty();
}

void UIImageMirror::ModifyMesh(VertexHelper& mesh) {
  if (!IsActiveAndEnabled() || mesh.GetVertexCount() == 0) return;
  // Has to be set before the base call, as ModifySimple splits the rectangle by this size.
  xy = GetRectTransform()->GetRect().GetSize();
  UIVertexEffect::ModifyMesh(mesh);
}

bool UIImageMirror::Modify(std::vector<UIVertex>& vertices) {
  const Ref<Image> shown = GetImage();
  if (!shown || shown->GetImageType() != Image::Type::Simple) return false;
  ModifySimple(vertices);
  return true;
}

void UIImageMirror::ModifySimple(std::vector<UIVertex>& vertices) const {
  const size_t n = vertices.size();
  const float w = xy.x, h = xy.y;
  // Each pass moves one window of n vertices into its part and appends the originals as the next
  // window; the last, reversed pass appends nothing. With w = 100 and a quad from -50 to 50,
  // Horizontal first pulls the right edge to 0, then takes the copy's left edge to 50 and its
  // right edge to 0, which mirrors it.
  switch (mirrorMode) {
    case MirrorModeType::Horizontal:
      vertices.reserve(2 * n);
      ApplyMirrorDouble(vertices, 0, n, 0, 0, -w / 2, 0, false);
      ApplyMirrorDouble(vertices, n, 2 * n, w, 0, -w / 2, 0, true);
      return;
    case MirrorModeType::Vertical:
      vertices.reserve(2 * n);
      ApplyMirrorDouble(vertices, 0, n, 0, 0, 0, h / 2, false);
      ApplyMirrorDouble(vertices, n, 2 * n, 0, -h, 0, h / 2, true);
      return;
    case MirrorModeType::Quad:
      vertices.reserve(4 * n);
      ApplyMirrorDouble(vertices, 0, n, 0, 0, -w / 2, h / 2, false);
      ApplyMirrorDouble(vertices, n, 2 * n, w, 0, -w / 2, h / 2, false);
      ApplyMirrorDouble(vertices, 2 * n, 3 * n, 0, -h, -w / 2, h / 2, false);
      ApplyMirrorDouble(vertices, 3 * n, 4 * n, w, -h, -w / 2, h / 2, true);
      return;
  }
}

void UIImageMirror::ApplyMirrorDouble(std::vector<UIVertex>& vertices, size_t start, size_t end, float leftX,
                                      float topY, float rightX, float bottomY, bool reversed) {
  for (size_t index = start; index < end && index < vertices.size(); ++index) {
    if (!reversed) {
      // Copied before the move below, so that the next pass starts from the original position.
      const UIVertex copy = vertices[index];
      vertices.push_back(copy);
    }
    // Stream places 2, 3 and 4 are an image quad's right corners, and 1, 2 and 3 its top ones.
    const size_t corner = index % 6;
    // The copies keep their corner order under index % 6 as long as n is a multiple of six.
    vertices[index].position.x += corner >= 2 && corner <= 4 ? rightX : leftX;
    vertices[index].position.y += corner >= 1 && corner <= 3 ? topY : bottomY;
  }
}

LayoutSizes UIImageMirror::GetLayoutSizes(int axis) {
  const Ref<Image> shown = GetImage();
  // Horizontal doubles axis 0 alone, Vertical axis 1 alone, and Quad both.
  const bool doubled = axis == 0 ? mirrorMode != MirrorModeType::Vertical : mirrorMode != MirrorModeType::Horizontal;
  const float preferred = shown ? shown->GetLayoutSizes(axis).preferred * (doubled ? 2.0f : 1.0f) : 0;
  return {.min = 0, .preferred = preferred, .flexible = -1};
}

}  // namespace tavrine
