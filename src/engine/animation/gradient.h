#pragma once

#include <vector>

#include "engine/math/color.h"

namespace tavrine {

template <class T>
class Declaration;

/// A colour over time, blended linearly. Colour and alpha have keys of their own, each in order of time.
struct Gradient {
  struct ColorKey {
    float time = 0;
    /// Its alpha is not used.
    Color color = kWhite;

    static void Declare(Declaration<ColorKey>& type);
    bool operator==(const ColorKey&) const = default;
  };
  struct AlphaKey {
    float time = 0, alpha = 1;

    static void Declare(Declaration<AlphaKey>& type);
    bool operator==(const AlphaKey&) const = default;
  };

  std::vector<ColorKey> colorKeys;
  std::vector<AlphaKey> alphaKeys;

  static Gradient Constant(const Color& color) { return {{{0, color}}, {{0, color.a}}}; }
  static void Declare(Declaration<Gradient>& type);

  /// Holds the end values outside the keys. White without colour keys, opaque without alpha keys.
  Color Evaluate(float time) const;
  bool operator==(const Gradient&) const = default;
};

}  // namespace tavrine
