/*
 * Builds the meshes of images drawn as discs or pie slices. Both image classes hand their
 * rectangle, segment count, fill and colour to PopulateCircle, which walks along the rim and emits
 * the quads; they differ only in how a point maps to a texture coordinate.
 */
#include "ui/effects/circle_images.h"

#include <numbers>

#include "engine/scene/declaration.h"

namespace tavrine {

void PopulateCircle(VertexHelper& mesh, const RectTransform& rectangle, int segmentCount, int fillPercent,
                    Color32 color, const Callback<Vector2(const Vector2&)>& mapUv) {
  mesh.Clear();
  if (segmentCount < 0) return;
  const float width = rectangle.GetRect().width;
  // A pivot in the middle gives a negative radius of half the width, so the fill starts at the left.
  const float radius = -rectangle.GetPivot().x * width;
  // The filled share is split evenly: 100 percent in 36 segments gives 10 degrees a step, 50
  // percent gives 5. With 0 segments the loop runs once, at angle 0, and the step is never used.
  const float step = static_cast<float>(fillPercent) / 100 * 6.2831855f / static_cast<float>(segmentCount);
  Vector2 previous{0, 0};
  float angle = 0;
  // One pass more than there are segments, because the first only runs from the centre to the rim
  // and covers no area.
  for (int index = 1; index <= segmentCount + 1; ++index, angle += step) {
    const Vector2 current{radius * std::cos(angle), radius * std::sin(angle)};
    std::array<UIVertex, 4> quad;
    const Vector2 corners[] = {previous, current, {0, 0}, {0, 0}};
    for (int corner = 0; corner < 4; ++corner) {
      quad[corner].position = Vector3(corners[corner], 0);
      quad[corner].color = color;
      quad[corner].uv0 = Vector4(mapUv(corners[corner]), 0, 0);
    }
    mesh.AddUIVertexQuadPosColorUV0(quad);
    previous = current;
  }
}

TAVRINE_DEFINE(CircleImage, "CircleImage") {
  type.Field("segmentCount", &Self::segmentCount).Field("fillPercent", &Self::fillPercent);
}

void CircleImage::SetSegmentCount(int count) {
  if (std::exchange(segmentCount, count) != count) SetVerticesDirty();
}

void CircleImage::OnPopulateMesh(VertexHelper& mesh) {
  const Ref<Sprite> sprite = GetSprite();
  const Vector4 outer = sprite ? sprite->GetOuterUv() : Vector4(0);
  const Vector2 size = GetRectTransform()->GetRect().GetSize();
  PopulateCircle(mesh, *GetRectTransform(), segmentCount, fillPercent, Color32(GetColor()), [&](const Vector2& point) {
    // The pivot gets the middle of the sprite's atlas rectangle: with u from 0.2 to 0.6 and a
    // width of 100, x = -50 gives 0.4 - 0.2 = 0.2.
    return Vector2((outer.x + outer.z) / 2 + point.x * (outer.z - outer.x) / size.x,
                   (outer.y + outer.w) / 2 + point.y * (outer.w - outer.y) / size.y);
  });
}

TAVRINE_DEFINE(CircleRawImage, "CircleRawImage") {
  type.Field("segmentCount", &Self::segmentCount).Field("fillPercent", &Self::fillPercent);
}

void CircleRawImage::SetSegmentCount(int count) {
  if (std::exchange(segmentCount, count) != count) SetVerticesDirty();
}

void CircleRawImage::OnPopulateMesh(VertexHelper& mesh) {
  const Vector2 size = GetRectTransform()->GetRect().GetSize();
  PopulateCircle(mesh, *GetRectTransform(), segmentCount, fillPercent, Color32(GetColor()),
                 [&](const Vector2& point) { return Vector2(point.x / size.x + 0.5f, point.y / size.y + 0.5f); });
}

}  // namespace tavrine
