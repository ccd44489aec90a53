#pragma once

#include "engine/base/safe_list.h"
#include "engine/scene/object.h"

namespace tavrine {

class Animator;
class SimpleAnimation;
class TimelineDirector;

/// The enabled components that the frame's animation step advances, in this order: a timeline has the last word.
struct AnimationStep {
  static inline SafeList<Ref<Animator>> animators;
  static inline SafeList<Ref<SimpleAnimation>> simpleAnimations;
  static inline SafeList<Ref<TimelineDirector>> directors;
};

}  // namespace tavrine
