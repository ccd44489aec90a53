#pragma once

#include <ctime>

#include "engine/base/callback.h"

namespace tavrine {

/// The processor time of the whole process, so that other programs on the machine do not count.
inline double CpuSecondsOf(const Action& work) {
  const std::clock_t start = std::clock();
  work();
  return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

}  // namespace tavrine
