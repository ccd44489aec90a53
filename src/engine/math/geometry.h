/*
 * Small value types for areas, boxes, rays and planes. Rect keeps a corner and a size, Bounds a
 * center and half a size, so both go through FromMinMax when corners are combined. Nothing here
 * checks for negative sizes or normalizes directions.
 */
#pragma once

#include "engine/math/math.h"

namespace tavrine {

/// From its lower left corner.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  static Rect FromMinMax(const Vector2& min, const Vector2& max) {
    return {min.x, min.y, max.x - min.x, max.y - min.y};
  }

  Vector2 GetMin() const { return {x, y}; }
  Vector2 GetMax() const { return {x + width, y + height}; }
  Vector2 GetSize() const { return {width, height}; }
  Vector2 GetCenter() const { return {x + width / 2, y + height / 2}; }
  // The left and lower edges belong to the rectangle, the right and upper ones do not. With x 0
  // and width 10, 0 is inside and 10 is not, so neighbours share no point.
  bool Contains(const Vector2& p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  bool Overlaps(const Rect& o) const {
    return o.x + o.width > x && o.x < x + width && o.y + o.height > y && o.y < y + height;
  }
  /// Of zero or negative size when they do not overlap.
  Rect Intersect(const Rect& o) const {
    // Spans 0 to 4 and 6 to 9 give a minimum of 6 and a maximum of 4, hence a width of -2.
    return FromMinMax(glm::max(GetMin(), o.GetMin()), glm::min(GetMax(), o.GetMax()));
  }
  bool operator==(const Rect&) const = default;
};

/// An axis-aligned box. `extents` is half its size.
struct Bounds {
  Vector3 center, extents;

  static Bounds FromMinMax(const Vector3& min, const Vector3& max) { return {(min + max) / 2.f, (max - min) / 2.f}; }

  Vector3 GetMin() const { return center - extents; }
  Vector3 GetMax() const { return center + extents; }
  Vector3 GetSize() const { return extents * 2.f; }
  // Unlike Rect, points on any face count as inside.
  bool Contains(const Vector3& point) const { return glm::all(glm::lessThanEqual(glm::abs(point - center), extents)); }
  void Encapsulate(const Bounds& other) {
    *this = FromMinMax(glm::min(GetMin(), other.GetMin()), glm::max(GetMax(), other.GetMax()));
  }
  /// The smallest axis-aligned box around the transformed one.
  Bounds Transformed(const Matrix4& m) const {
    // Each column of the matrix is where one axis goes. A quarter turn about z takes extents (2,
    // 1, 0) to (1, 2, 0); the absolute values keep opposite signs from cancelling.
    return {MultiplyPoint(m, center), glm::abs(Vector3(m[0])) * extents.x + glm::abs(Vector3(m[1])) * extents.y +
                                          glm::abs(Vector3(m[2])) * extents.z};
  }
  bool operator==(const Bounds&) const = default;
};

struct Ray {
  Vector3 origin, direction;

  // Counts in lengths of `direction`, which are plain distances if it is a unit vector.
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// The points where dot(normal, point) + distance is zero.
struct Plane {
  Vector3 normal;
  float distance = 0;

  // Positive on the side the normal points to, and a true distance for a unit normal. With normal
  // (0, 1, 0) and distance -2, a point at y 5 gives 3.
  float GetDistanceTo(const Vector3& point) const { return glm::dot(normal, point) + distance; }
};

}  // namespace tavrine
