#pragma once

#include <benchmark/benchmark.h>

#include <ctime>

#include "engine/base/callback.h"

namespace tavrine {

/// The processor time of the whole process, so that other programs on the machine do not count.
inline double CpuSecondsOf(const Action& work) {
  const std::clock_t start = std::clock();
  work();
  return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

/// Processor seconds of a work and of its floor, over the same iterations.
struct FloorComparison {
  double seconds = 0, floorSeconds = 0;
};

/// Runs the work and then its floor once per iteration, timing each. A goal is put as the ratio, which a busy machine
/// slows on both sides alike. Neither this nor the loop allocates.
template <class Work, class Floor>
FloorComparison CompareWithFloor(benchmark::State& state, const Work& work, const Floor& floor) {
  FloorComparison compared;
  for (auto _ : state) {
    const std::clock_t start = std::clock();
    work();
    const std::clock_t middle = std::clock();
    floor();
    compared.seconds += static_cast<double>(middle - start) / CLOCKS_PER_SEC;
    compared.floorSeconds += static_cast<double>(std::clock() - middle) / CLOCKS_PER_SEC;
  }
  return compared;
}

/// Each one's time per iteration, in milliseconds, and their ratio.
inline void ReportRatio(benchmark::State& state, const FloorComparison& compared) {
  state.counters["ms"] = compared.seconds * 1e3 / static_cast<double>(state.iterations());
  state.counters["floor_ms"] = compared.floorSeconds * 1e3 / static_cast<double>(state.iterations());
  state.counters["ratio"] = compared.seconds / compared.floorSeconds;
}

}  // namespace tavrine
