/*
 * Holds a color as four floats to compute with or as four bytes, and converts between the two.
 * Arithmetic goes through Vector4, so alpha is treated like the other components and nothing is
 * clamped; that happens when a Color32 is made from a Color.
 */
#pragma once

#include <optional>
#include <string_view>

#include "engine/math/math.h"

namespace tavrine {

/// In gamma space unless said otherwise; components may exceed 1.
struct Color {
  float r = 0, g = 0, b = 0, a = 0;

  // Transparent black, whereas the constructor below gives an opaque color when alpha is left out.
  constexpr Color() = default;
  constexpr Color(float red, float green, float blue, float alpha = 1) : r(red), g(green), b(blue), a(alpha) {}
  explicit Color(const Vector4& v) : Color(v.x, v.y, v.z, v.w) {}

  /// "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA".
  static std::optional<Color> Parse(std::string_view text);

  Vector4 ToVector() const { return {r, g, b, a}; }
  Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  Color ToLinear() const;

  bool operator==(const Color&) const = default;
  Color operator+(const Color& other) const { return Color(ToVector() + other.ToVector()); }
  Color operator-(const Color& other) const { return Color(ToVector() - other.ToVector()); }
  Color operator*(const Color& other) const { return Color(ToVector() * other.ToVector()); }
  Color operator*(float factor) const { return Color(ToVector() * factor); }
};

inline constexpr Color kWhite(1, 1, 1), kBlack(0, 0, 0), kClear(0, 0, 0, 0);

// Compares the squared distance over all four components, so alpha counts too.
inline bool Approximately(const Color& a, const Color& b) { return Approximately(a.ToVector(), b.ToVector()); }
float GammaToLinear(float value);

struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 0;

  constexpr Color32() = default;
  constexpr Color32(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) : r(red), g(green), b(blue), a(alpha) {}
  explicit Color32(const Color& color);

  // Byte 51 becomes 0.2, and converting that back gives 51 again.
  Color ToColor() const { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
  bool operator==(const Color32&) const = default;
};

}  // namespace tavrine
