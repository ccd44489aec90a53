/*
 * Draws all random values from one shared generator, seeded from the system until Seed is called.
 */
#include "engine/math/random.h"

#include <random>

namespace tavrine {
namespace {

std::mt19937 generator(std::random_device{}());

}  // namespace

void Random::Seed(uint32_t seed) { generator.seed(seed); }

// 24 bits fit a float exactly, so the largest value stays below 1.
float Random::Value() { return static_cast<float>(generator() >> 8) / (1 << 24); }

int Random::Range(int low, int high) {
  return high <= low ? low : std::uniform_int_distribution(low, high - 1)(generator);
}

Vector3 Random::InsideUnitSphere() {
  while (true) {
    const Vector3 point{Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f)};
    // Rejecting the cube's corners keeps points evenly spread.
    if (SqrLength(point) <= 1) return point;
  }
}

}  // namespace tavrine
