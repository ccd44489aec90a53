#pragma once

#include <optional>

#include "engine/canvas/rect_transform.h"

namespace tavrine {

class Camera;

/// Between screen pixels and the plane of a rectangle. The camera is none for an overlay canvas.
struct ScreenPoints {
  /// None when the point's ray misses the plane.
  static std::optional<Vector3> ToWorld(const RectTransform& plane, const Vector2& point, const Ref<Camera>& camera);
  static std::optional<Vector2> ToLocal(const RectTransform& plane, const Vector2& point, const Ref<Camera>& camera);
  static bool IsInside(const RectTransform& rectangle, const Vector2& point, const Ref<Camera>& camera);
  static Vector2 FromWorld(const Vector3& point, const Ref<Camera>& camera);
};

}  // namespace tavrine
