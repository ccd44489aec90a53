#include "engine/tween/ease.h"

#include "engine/math/math.h"

namespace tavrine {
namespace {

// Parabolas that each rise twice as long, and so four times as high, as the one before.
float Bounce(float t) {
  const float x = t * 11;
  const auto hop = [x](float middle, float halfWidth) {
    return (halfWidth * halfWidth - (x - middle) * (x - middle)) / 16;
  };
  return std::max({hop(0.5f, 0.5f), hop(2, 1), hop(5, 2), hop(11, 4)});
}

/// The slow-start form of each curve, in the order of Ease.
constexpr float (*kCurves[])(float) = {
    [](float t) { return 1 - std::cos(t * kPi / 2); },
    [](float t) { return t * t; },
    [](float t) { return t * t * t; },
    [](float t) { return std::exp2(10 * (t - 1)); },
    [](float t) { return 1 - std::sqrt(1 - t * t); },
    [](float t) { return t * t * (2.7f * t - 1.7f); },
    [](float t) { return std::exp2(10 * (t - 1)) * std::cos((t - 1) * 2 * kPi / 0.3f); },
    Bounce,
};

}  // namespace

float Evaluate(Ease ease, float time) {
  const size_t index = static_cast<size_t>(ease) - 1;
  if (time <= 0 || time >= 1 || index >= 3 * std::size(kCurves)) return Clamp01(time);

  const auto curve = kCurves[index / 3];
  if (index % 3 == 0) return curve(time);
  if (index % 3 == 1) return 1 - curve(1 - time);
  return time < 0.5f ? curve(2 * time) / 2 : 1 - curve(2 - 2 * time) / 2;
}

}  // namespace tavrine
