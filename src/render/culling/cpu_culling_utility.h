#pragma once

#include <array>

#include "engine/math/geometry.h"

namespace tavrine {

/// Left, right, bottom, top, near and far, each as (inward normal, distance).
using FrustumPlaneArray = std::array<Vector4, 6>;

/// Visibility tests of boxes.
class CPUCullingUtility {
 public:
  /// The signs that lead from a box's centre to its corners.
  static inline const std::array<Vector3, 8> AggressiveExtentArray = {
      {{1, 1, 1}, {1, 1, -1}, {1, -1, 1}, {1, -1, -1}, {-1, 1, 1}, {-1, 1, -1}, {-1, -1, 1}, {-1, -1, -1}}};

  /// False when the box lies wholly outside one of the planes.
  static bool TestPlanesAABB(const FrustumPlaneArray& planes, const Bounds& box) {
    return std::ranges::none_of(planes, [&](const Vector4& plane) {
      const Vector3 normal(plane);
      return glm::dot(normal, box.center) + plane.w + glm::dot(glm::abs(normal), box.extents) < 0;
    });
  }

  /// The share of the screen's height that the box's longest side takes.
  static float CalcEvaluteSize(const Vector3& cameraPosition, float fieldOfView, const Bounds& box) {
    return std::max({box.extents.x, box.extents.y, box.extents.z}) /
           (glm::distance(cameraPosition, box.center) * std::tan(fieldOfView * kDegToRad / 2));
  }

  static bool SizeTestInEvalute(const Vector3& cameraPosition, float fieldOfView, const Bounds& box, float threshold) {
    return CalcEvaluteSize(cameraPosition, fieldOfView, box) > threshold;
  }
};

}  // namespace tavrine
