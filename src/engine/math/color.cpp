/*
 * Parses hex color text and converts float colors to linear light or to bytes. Components stay
 * unclamped until ToByte.
 */
#include "engine/math/color.h"

#include <charconv>

namespace tavrine {
namespace {

// Clamping comes first, so 1.5 becomes 255; 0.5 gives 127.5, which rounds to 128.
uint8_t ToByte(float value) { return static_cast<uint8_t>(RoundToInt(Clamp01(value) * 255)); }

}  // namespace

std::optional<Color> Color::Parse(std::string_view text) {
  if (!text.starts_with('#')) return std::nullopt;
  text.remove_prefix(1);
  if (text.size() != 3 && text.size() != 4 && text.size() != 6 && text.size() != 8) return std::nullopt;

  const size_t digits = text.size() <= 4 ? 1 : 2;
  Vector4 color(1);
  for (int i = 0; !text.empty(); ++i, text.remove_prefix(digits)) {
    unsigned value = 0;
    // The pointer check rejects a pair such as "1g", where parsing stops early.
    if (std::from_chars(text.data(), text.data() + digits, value, 16).ptr != text.data() + digits) return std::nullopt;
    // "8" gives 8/15, the same as "88" with 136/255. Without alpha digits, alpha keeps its initial
    // 1.
    color[i] = value / (digits == 1 ? 15.f : 255.f);
  }
  return Color(color);
}

Color Color::ToLinear() const { return {GammaToLinear(r), GammaToLinear(g), GammaToLinear(b), a}; }

float GammaToLinear(float value) {
  return value <= 0.04045f ? value / 12.92f : std::pow((value + 0.055f) / 1.055f, 2.4f);
}

Color32::Color32(const Color& color) : Color32(ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)) {}

}  // namespace tavrine
