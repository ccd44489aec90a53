/*
 * Implements the vector, rotation and matrix helpers on top of glm. Directions are normalized
 * first, and a zero result from Normalized marks the cases with no direction, which get a fallback
 * instead of a division by zero.
 */
#include "engine/math/math.h"

#include "engine/base/format.h"

namespace tavrine {
namespace {

// Crossing with up fails for a nearly vertical direction, so z is used there. Its sign follows
// `direction.y`, which makes both straight up and straight down give the right axis.
Vector3 AnyPerpendicular(const Vector3& direction) {
  return Normalized(glm::cross(std::abs(direction.y) < 0.9f ? kUp : -kForward * direction.y, direction));
}

float WrapDegrees(double radians) {
  const auto degrees = static_cast<float>(glm::degrees(radians));
  // A hair below zero would otherwise read as 360.
  return degrees < -1e-4f ? degrees + 360 : std::max(degrees, 0.f);
}

}  // namespace

float MoveTowards(float from, float to, float maxStep) {
  return std::abs(to - from) <= maxStep ? to : from + (to > from ? maxStep : -maxStep);
}

bool Approximately(float a, float b) {
  // The tolerance is relative, so near 1000 it is about 0.001. The smallest normal float keeps it
  // above zero, or 0 would not equal 0.
  return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), std::numeric_limits<float>::min());
}

Vector3 MoveTowards(const Vector3& from, const Vector3& to, float maxStep) {
  const float distance = glm::distance(from, to);
  // The test for zero matters with a negative step, where the first test fails and the division
  // would be 0 / 0.
  return distance <= maxStep || distance == 0 ? to : from + (to - from) / distance * maxStep;
}

float Angle(const Vector3& a, const Vector3& b) {
  // Needs no unit vectors, since both lengths scale the sine and cosine alike, and stays accurate
  // near 0 and 180 where acos does not.
  return std::atan2(glm::length(glm::cross(a, b)), glm::dot(a, b)) * kRadToDeg;
}

Quaternion FromEuler(const Vector3& degrees) {
  const Vector3 radians = degrees * kDegToRad;
  return glm::angleAxis(radians.y, kUp) * glm::angleAxis(radians.x, kRight) * glm::angleAxis(radians.z, kForward);
}

Vector3 ToEuler(const Quaternion& rotation) {
  const glm::dmat3 m = glm::mat3_cast(glm::normalize(glm::dquat(rotation)));
  // The length of the turned z axis on the ground plane, which is the cosine of the pitch. It is
  // never negative, so the pitch lies within 90 degrees of level: -30 reads as 330.
  const double level = std::hypot(m[2][0], m[2][2]);
  const float pitch = WrapDegrees(std::atan2(-m[2][1], level));
  // Straight up or down, yaw and roll turn about the same axis; all of it is given to the yaw.
  if (level < 1e-5) return {pitch, WrapDegrees(std::atan2(-m[0][2], m[0][0])), 0};
  return {pitch, WrapDegrees(std::atan2(m[2][0], m[2][2])), WrapDegrees(std::atan2(m[0][1], m[1][1]))};
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
  const Vector3 unit = Normalized(axis);
  return unit == Vector3() ? Quaternion() : glm::angleAxis(degrees * kDegToRad, unit);
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  const Vector3 z = Normalized(forward);
  if (z == Vector3()) return {};
  Vector3 x = Normalized(glm::cross(up, z));
  // `up` is parallel to the view direction or zero, so any sideways axis has to do.
  if (x == Vector3()) x = AnyPerpendicular(z);
  return glm::quat_cast(glm::mat3(x, glm::cross(z, x), z));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
  const Vector3 a = Normalized(from), b = Normalized(to);
  const float cosine = glm::dot(a, b);
  // For opposite directions the cross product vanishes and leaves no axis to turn about.
  if (cosine < -0.999999f) return AngleAxis(180, AnyPerpendicular(a));
  // Normalizing halves the angle. At 90 degrees this is 1 and a unit axis, which becomes 0.707 and
  // 0.707, the cosine and sine of 45. A zero vector gives the identity.
  return glm::normalize(Quaternion(1 + cosine, glm::cross(a, b)));
}

Quaternion Slerp(const Quaternion& from, const Quaternion& to, float fraction) {
  return glm::normalize(glm::slerp(from, to, Clamp01(fraction)));
}

float Angle(const Quaternion& a, const Quaternion& b) {
  const Quaternion turn = glm::conjugate(a) * b;
  // A quaternion and its negation are the same rotation; the absolute value picks the shorter
  // turn, at most 180 degrees.
  return 2 * std::atan2(glm::length(Vector3(turn.x, turn.y, turn.z)), std::abs(turn.w)) * kRadToDeg;
}

Matrix4 Compose(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
  const glm::mat3 r = glm::mat3_cast(rotation);
  // Scaling the columns of the rotation applies the scale before it, along the object's own axes.
  return {Vector4(r[0] * scale.x, 0), Vector4(r[1] * scale.y, 0), Vector4(r[2] * scale.z, 0), Vector4(position, 1)};
}

}  // namespace tavrine

std::string glm::ToString(const vec2& v) { return tavrine::Format("({0:F2}, {1:F2})", v.x, v.y); }
std::string glm::ToString(const vec3& v) { return tavrine::Format("({0:F2}, {1:F2}, {2:F2})", v.x, v.y, v.z); }
std::string glm::ToString(const vec4& v) {
  return tavrine::Format("({0:F2}, {1:F2}, {2:F2}, {3:F2})", v.x, v.y, v.z, v.w);
}
