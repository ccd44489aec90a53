#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <string>

// x right, y up, z forward. Angles are degrees. Vectors start as zero, rotations and matrices as the identity.
namespace tavrine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Vector2Int = glm::ivec2;
/// Its constructor takes w first.
using Quaternion = glm::quat;
/// Indexed [column][row].
using Matrix4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDegToRad = kPi / 180;
inline constexpr float kRadToDeg = 180 / kPi;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
inline const Vector3 kRight(1, 0, 0), kUp(0, 1, 0), kForward(0, 0, 1);

/// Truncates toward zero, holds at T's limits, and gives 0 for NaN.
template <class T = int>
T Saturate(double value) {
  using Limits = std::numeric_limits<T>;
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(Limits::min())) return Limits::min();
  return value >= static_cast<double>(Limits::max()) ? Limits::max() : static_cast<T>(value);
}
/// Halves go to the even neighbour.
inline int RoundToInt(double value) { return Saturate(std::nearbyint(value)); }
inline int FloorToInt(double value) { return Saturate(std::floor(value)); }

/// Unlike std::clamp, defined when the bounds cross: the lower one is tested first.
template <class T>
T Clamp(T value, std::type_identity_t<T> low, std::type_identity_t<T> high) {
  return value < low ? low : value > high ? high : value;
}
inline float Clamp01(float value) { return Clamp(value, 0, 1); }

template <class T>
T LerpUnclamped(const T& from, const std::type_identity_t<T>& to, float fraction) {
  return from + (to - from) * fraction;
}
template <class T>
T Lerp(const T& from, const std::type_identity_t<T>& to, float fraction) {
  return LerpUnclamped(from, to, Clamp01(fraction));
}
inline float InverseLerp(float from, float to, float value) {
  return from == to ? 0 : Clamp01((value - from) / (to - from));
}
/// Wraps into [0, length).
inline float Repeat(float value, float length) { return Clamp(value - std::floor(value / length) * length, 0, length); }
float MoveTowards(float from, float to, float maxStep);
bool Approximately(float a, float b);

template <int N>
float SqrLength(const glm::vec<N, float>& v) {
  return glm::dot(v, v);
}
/// Zero for a vector too short to have a direction.
template <int N>
glm::vec<N, float> Normalized(const glm::vec<N, float>& v) {
  const float length = glm::length(v);
  return length > 1e-5f ? v / length : glm::vec<N, float>(0);
}
/// Equality as game code means it; == compares exactly.
template <int N>
bool Approximately(const glm::vec<N, float>& a, const glm::vec<N, float>& b) {
  return SqrLength(a - b) < 9.99999944e-11f;
}
Vector3 MoveTowards(const Vector3& from, const Vector3& to, float maxStep);
float Angle(const Vector3& a, const Vector3& b);

/// Turns about z, then x, then y.
Quaternion FromEuler(const Vector3& degrees);
/// Each angle in [0, 360).
Vector3 ToEuler(const Quaternion& rotation);
Quaternion AngleAxis(float degrees, const Vector3& axis);
/// Points z along `forward`; the identity for a zero direction.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = kUp);
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
/// Along the shorter arc, with the fraction clamped.
Quaternion Slerp(const Quaternion& from, const Quaternion& to, float fraction);
float Angle(const Quaternion& a, const Quaternion& b);

/// Scales, then rotates, then moves.
Matrix4 Compose(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
/// For affine matrices: there is no division by w.
inline Vector3 MultiplyPoint(const Matrix4& m, const Vector3& point) { return Vector3(m * Vector4(point, 1)); }
inline Vector3 MultiplyVector(const Matrix4& m, const Vector3& vector) { return Vector3(m * Vector4(vector, 0)); }

}  // namespace tavrine

// Format finds these by their argument's namespace.
namespace glm {
std::string ToString(const vec2& v);
std::string ToString(const vec3& v);
std::string ToString(const vec4& v);
}  // namespace glm
