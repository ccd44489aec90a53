/*
 * Builds and evaluates curves of keys with slopes. Evaluate finds the two keys around a time and
 * blends between them with Hermite.
 */
#include "engine/animation/curve.h"

#include <cmath>

#include "engine/animation/key_span.h"
#include "engine/scene/declaration.h"

namespace tavrine {

void Curve::Key::Declare(Declaration<Key>& type) {
  type.Field("time", &Key::time).Field("value", &Key::value);
  type.Field("inSlope", &Key::inSlope).Field("outSlope", &Key::outSlope);
}

void Curve::Declare(Declaration<Curve>& type) { type.Field("keys", &Curve::keys); }

Curve Curve::Linear(float startTime, float startValue, float endTime, float endValue) {
  // Two keys at the same time would divide by zero, so they get a flat slope.
  const float slope = startTime == endTime ? 0 : (endValue - startValue) / (endTime - startTime);
  return {{{startTime, startValue, slope, slope}, {endTime, endValue, slope, slope}}};
}

Curve Curve::Constant(float startTime, float endTime, float value) { return Linear(startTime, value, endTime, value); }

float Curve::Evaluate(float time) const {
  if (keys.empty()) return 0;
  const auto [from, to, t] = FindKeySpan(keys, time, &Key::time);
  const Key &a = keys[from], &b = keys[to];
  if (from == to || std::isinf(a.outSlope) || std::isinf(b.inSlope)) return a.value;
  const float span = b.time - a.time;
  // Slopes are per unit of time, but Hermite runs from 0 to 1: over a span of 2, a slope of 3
  // becomes 6.
  return Hermite(a.value, a.outSlope * span, b.value, b.inSlope * span, t);
}

}  // namespace tavrine
