/*
 * Advances each listed player by the frame's delta time, one list after another. Guarded wraps the
 * single call rather than the loop, so each player's Advance runs in a guard of its own.
 */
#include "engine/animation/animation_step.h"

#include "engine/animation/animator/animator.h"
#include "engine/animation/clips/simple_animation.h"
#include "engine/animation/timeline/timeline_director.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/scene/frame_loop.h"

namespace tavrine {
namespace {

void Step() {
  const auto advance = [](const auto& player) { Guarded([&] { player->Advance(Time::GetDeltaTime()); }); };
  AnimationStep::animators.ForEach(advance);
  AnimationStep::simpleAnimations.ForEach(advance);
  AnimationStep::directors.ForEach(advance);
}

}  // namespace

void engine_steps::Animation() { Step(); }
}  // namespace tavrine
