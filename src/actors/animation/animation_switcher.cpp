/*
 * Keeps an animation going by itself: Play cross-fades to a clip, then a routine waits out its
 * length, draws the next index by weight and calls Play again. The chain ends when Choose finds no
 * index. Apart from that, small helpers turn an object to a target and reset a transform's scale
 * and rotation.
 */
#include "actors/animation/animation_switcher.h"

#include "engine/animation/clips/simple_animation.h"
#include "engine/base/text.h"
#include "engine/canvas/rect_transform.h"
#include "engine/math/random.h"
#include "engine/scene/declaration.h"
#include "engine/scene/transform.h"

namespace tavrine {

TAVRINE_DEFINE(AnimationSwitcher, "Game.AnimationSwitcher") {
  type.Field("clips", &Self::clips).Field("weights", &Self::weights).Field("animationCom", &Self::animationCom);
  type.Operation("Play", &Self::Play);
}

void AnimationSwitcher::Play(int index) {
  if (!animationCom) return;
  const std::string name = ToText(index);
  animationCom->CrossFade(name);
  const SimpleAnimation::State* state = animationCom->FindState(name);
  // Ends the wait of an earlier call, so that two calls in a row leave one chain running, not two.
  StopAllRoutines();
  StartRoutine(PlayNext(state ? state->GetLength() : 0));
}

Routine AnimationSwitcher::PlayNext(float seconds) {
  co_await Seconds(seconds);
  float total = 0;
  for (const float weight : weights) total += weight;
  const int next = Choose(Random::Value() * total);
  if (next >= 0) Play(next);
}

int AnimationSwitcher::Choose(float draw) const {
  float sum = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    sum += weights[i];
    // The test is strict, so that a weight of 0 is not picked: weights 1, 0, 3 and a draw of 1
    // give the sums 1, 1, 4 and the index 2.
    if (sum > draw) return static_cast<int>(i);
  }
  return -1;
}

TAVRINE_DEFINE(LookTarget, "Tavrine.LookTarget") { type.Field("target", &Self::target); }

void LookTarget::OnLateFrame() {
  if (target) GetTransform()->LookAt(target->GetPosition());
}

void RectTransformExtensions::Reset(const Ref<RectTransform>& transform) {
  if (!transform) return;
  transform->SetLocalScale(Vector3(1));
  transform->SetLocalRotation(Quaternion(1, 0, 0, 0));
}

}  // namespace tavrine
