#pragma once

#include <iterator>
#include <utility>

#include "engine/math/random.h"

namespace tavrine {

struct ArrayExtensions {
  /// Swaps each element with one drawn from the whole array.
  template <class Array>
  static void Shuffle(Array& array) {
    const int length = static_cast<int>(std::size(array));
    for (int i = 0; i < length; ++i) std::swap(array[i], array[Random::Range(0, length)]);
  }
};

}  // namespace tavrine
