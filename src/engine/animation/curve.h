#pragma once

#include <vector>

namespace tavrine {

template <class T>
class Declaration;

/// The cubic that leaves `from` and reaches `to` with those slopes, at `t` from 0 to 1.
template <class T>
T Hermite(const T& from, const T& fromSlope, const T& to, const T& toSlope, float t) {
  return from + (to - from) * (t * t * (3 - 2 * t)) + (fromSlope * (1 - t) - toSlope * t) * (t * (1 - t));
}

/// A value over time: cubic Hermite segments between keys.
struct Curve {
  struct Key {
    /// An infinite slope makes its segment hold the earlier value.
    float time = 0, value = 0, inSlope = 0, outSlope = 0;

    static void Declare(Declaration<Key>& type);
    bool operator==(const Key&) const = default;
  };

  /// In order of time.
  std::vector<Key> keys;

  static Curve Linear(float startTime, float startValue, float endTime, float endValue);
  static Curve Constant(float startTime, float endTime, float value);
  static void Declare(Declaration<Curve>& type);

  /// Holds the end values outside the keys, and the first value at NaN. Zero without keys.
  float Evaluate(float time) const;
  bool operator==(const Curve&) const = default;
};

}  // namespace tavrine
