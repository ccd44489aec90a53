/*
 * Limits pointer hits to a polygon: the screen point is projected onto the rectangle, then tested
 * in local space.
 */
#include "ui/input/ui_block.h"

#include "engine/canvas/screen_points.h"
#include "engine/scene/declaration.h"

namespace tavrine {

TAVRINE_DEFINE(PolygonCollider, "Engine.UI.PolygonCollider") { type.Field("points", &Self::points); }
TAVRINE_DEFINE(UIBlock, "Tavrine.UIBlock") {}
TAVRINE_DEFINE(UIBlockPolygon, "Tavrine.UIBlockPolygon") { type.Requires<PolygonCollider>(); }

bool PolygonCollider::Contains(const Vector3& point) const {
  const Vector2 at = GetTransform()->InverseTransformPoint(point);
  bool isInside = false;
  // Counts outline edges to the right of the point; an odd number means inside. No points means
  // outside.
  for (size_t i = 0; i < points.size(); ++i) {
    const Vector2 &from = points[i], &to = points[(i + 1) % points.size()];
    // Skips horizontal edges, which would divide by zero, and counts a shared corner once.
    if ((from.y > at.y) == (to.y > at.y)) continue;
    if (at.x < Lerp(from.x, to.x, InverseLerp(from.y, to.y, at.y))) isInside = !isInside;
  }
  return isInside;
}

bool UIBlockPolygon::IsRaycastLocationValid(const Vector2& screenPoint, const Ref<Camera>& camera) {
  if (!polygon_) polygon_ = GetComponent<PolygonCollider>();
  const auto point = ScreenPoints::ToWorld(*GetRectTransform(), screenPoint, camera);
  return polygon_ && point && polygon_->Contains(*point);
}

}  // namespace tavrine
