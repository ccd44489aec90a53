/*
 * Evaluates a gradient by sampling its colour keys and its alpha keys separately and joining the
 * two results, and declares the fields of both kinds of key.
 */
#include "engine/animation/gradient.h"

#include "engine/animation/key_span.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

template <class Key, class Value>
Value Blend(const std::vector<Key>& keys, Value Key::*value, float time) {
  // FindKeySpan needs at least one key, so an empty list gives the default key's value: white, or
  // alpha 1.
  if (keys.empty()) return Key().*value;
  const auto [from, to, fraction] = FindKeySpan(keys, time, &Key::time);
  return LerpUnclamped(keys[from].*value, keys[to].*value, fraction);
}

}  // namespace

void Gradient::ColorKey::Declare(Declaration<ColorKey>& type) {
  type.Field("time", &ColorKey::time).Field("color", &ColorKey::color);
}

void Gradient::AlphaKey::Declare(Declaration<AlphaKey>& type) {
  type.Field("time", &AlphaKey::time).Field("alpha", &AlphaKey::alpha);
}

void Gradient::Declare(Declaration<Gradient>& type) {
  type.Field("colorKeys", &Gradient::colorKeys).Field("alphaKeys", &Gradient::alphaKeys);
}

Color Gradient::Evaluate(float time) const {
  return Blend(colorKeys, &ColorKey::color, time).WithAlpha(Blend(alphaKeys, &AlphaKey::alpha, time));
}

}  // namespace tavrine
