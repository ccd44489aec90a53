/*
 * Converts by casting a ray from the screen point onto the rectangle's infinite plane; only
 * IsInside then looks at the rectangle's bounds. Without a camera, screen pixels serve directly as
 * world x and y.
 */
#include "engine/canvas/screen_points.h"

#include "engine/gfx/components/camera.h"

namespace tavrine {
namespace {

/// How far in front of the overlay's plane its rays start.
constexpr float kOverlayDepth = 10000;
constexpr float kParallel = 1e-6f;

}  // namespace

std::optional<Vector3> ScreenPoints::ToWorld(const RectTransform& plane, const Vector2& point,
                                             const Ref<Camera>& camera) {
  const Ray ray = camera ? camera->ScreenPointToRay(point) : Ray{{point, -kOverlayDepth}, kForward};
  const Vector3 normal = plane.GetForward();
  const float approach = glm::dot(ray.direction, normal);
  // A ray along the plane has no single hit, and dividing by a value near zero would throw the
  // point far away.
  if (std::abs(approach) < kParallel) return {};
  const float distance = glm::dot(plane.GetPosition() - ray.origin, normal) / approach;
  // A negative distance means that the plane lies behind the ray's start. For an overlay plane at
  // depth zero facing straight on, the distance is 10000 and the hit keeps the point's own x and
  // y.
  return distance >= 0 ? std::optional(ray.GetPoint(distance)) : std::nullopt;
}

std::optional<Vector2> ScreenPoints::ToLocal(const RectTransform& plane, const Vector2& point,
                                             const Ref<Camera>& camera) {
  const auto world = ToWorld(plane, point, camera);
  return world ? std::optional<Vector2>(plane.InverseTransformPoint(*world)) : std::nullopt;
}

bool ScreenPoints::IsInside(const RectTransform& rectangle, const Vector2& point, const Ref<Camera>& camera) {
  // Scaled to nothing, it would map every point to its pivot.
  const Matrix4& matrix = rectangle.GetLocalToWorld();
  if (matrix[0] == Vector4() || matrix[1] == Vector4()) return false;
  const auto local = ToLocal(rectangle, point, camera);
  // A ray that misses the plane counts as outside.
  return local && rectangle.GetRect().Contains(*local);
}

Vector2 ScreenPoints::FromWorld(const Vector3& point, const Ref<Camera>& camera) {
  return camera ? camera->WorldToScreenPoint(point) : point;
}

}  // namespace tavrine
