#pragma once

#include "engine/math/math.h"

namespace tavrine {

/// The engine's generator. Main thread only; not for secrets.
struct Random {
  static void Seed(uint32_t seed);
  /// In [0, 1).
  static float Value();
  static float Range(float low, float high) { return LerpUnclamped(low, high, Value()); }
  /// In [low, high); `low` when that is empty.
  static int Range(int low, int high);
  static Vector3 InsideUnitSphere();
};

}  // namespace tavrine
