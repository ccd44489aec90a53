/*
 * Plays one clip at a time, while those played before it fade out. FadeTo only picks the state and
 * the fade time; Advance then shifts the weights, moves the times on, poses the transforms through
 * a Rig and sends the events of the playing clip. A state's weight is its share of the pose and
 * also tells whether it still has to be advanced.
 */
#include "engine/animation/clips/simple_animation.h"

#include "engine/animation/animation_step.h"
#include "engine/animation/clips/rig.h"
#include "engine/scene/declaration.h"
#include "engine/scene/transform.h"

namespace tavrine {

TAVRINE_DEFINE(SimpleAnimation, "Engine.SimpleAnimation") {
  type.Field("playOnEnable", &SimpleAnimation::playOnEnable).Field("defaultClip", &SimpleAnimation::defaultClip);
  type.Field("clips", &SimpleAnimation::states_);
}

void SimpleAnimation::State::Declare(Declaration<State>& type) {
  type.Field("name", &State::name).Field("clip", &State::clip).Field("speed", &State::speed);
}

SimpleAnimation::SimpleAnimation() = default;
SimpleAnimation::~SimpleAnimation() = default;

// A replaced clip leaves the state's speed, time and weight as they were.
void SimpleAnimation::AddClip(Ref<AnimationClip> clip, std::string_view name) {
  const auto found = std::ranges::find(states_, name, &State::name);
  (found == states_.end() ? states_.emplace_back(std::string(name)) : *found).clip = clip;
}

Ref<AnimationClip> SimpleAnimation::GetClip(std::string_view name) {
  const State* state = FindState(name);
  return state ? state->clip : Ref<AnimationClip>();
}

std::span<SimpleAnimation::State> SimpleAnimation::GetStates() {
  // Adding the default clip here is what lets GetDefaultState use its search result without
  // testing it.
  if (defaultClip && std::ranges::find(states_, defaultClip, &State::clip) == states_.end()) {
    states_.push_back({{}, defaultClip});
  }
  for (State& state : states_) {
    if (state.name.empty() && state.clip) state.name = state.clip->GetName();
  }
  return states_;
}

SimpleAnimation::State* SimpleAnimation::FindState(std::string_view name) {
  const auto states = GetStates();
  const auto found = std::ranges::find(states, name, &State::name);
  return found == states.end() ? nullptr : &*found;
}

SimpleAnimation::State* SimpleAnimation::GetDefaultState() {
  return defaultClip ? &*std::ranges::find(GetStates(), defaultClip, &State::clip) : nullptr;
}

bool SimpleAnimation::Play() { return FadeTo(GetDefaultState(), 0); }

bool SimpleAnimation::CrossFade(std::string_view name, float seconds) { return FadeTo(FindState(name), seconds); }

bool SimpleAnimation::FadeTo(State* state, float seconds) {
  if (!state || !state->clip) return false;
  const int index = static_cast<int>(state - states_.data());
  // A looping clip that is still fading out goes on from where it is. Others start anew, from
  // their end if they play backwards.
  if (index != playing_ && (state->weight == 0 || !state->clip->loop)) {
    state->time = state->speed < 0 ? state->GetLength() : 0;
    isStart_ = true;
  }
  playing_ = index;
  fadeLeft_ = seconds;
  return true;
}

void SimpleAnimation::Stop() {
  playing_ = -1;
  for (State& state : states_) state.time = state.weight = 0;
}

void SimpleAnimation::Advance(float seconds) {
  if (!IsPlaying()) return;
  // The share that old weights keep, such that the fade is linear. For 1 second in steps of 0.25
  // it is 3/4, 2/3, 1/2 and 0, which takes a weight of 1 to 3/4, 1/2, 1/4 and 0.
  const float kept = fadeLeft_ > seconds ? 1 - seconds / fadeLeft_ : 0;
  fadeLeft_ -= seconds;
  for (State& state : states_) state.weight *= kept;
  State& playing = states_[playing_];
  playing.weight += 1 - kept;

  const double before = playing.time;
  if (!rig_) rig_ = std::make_unique<Rig>(GetTransform());
  for (State& state : states_) {
    if (state.weight == 0 || !state.clip) continue;
    state.time += static_cast<double>(seconds) * state.speed;
    rig_->Add(*state.clip, state.clip->GetLocalTime(state.time), state.weight);
  }
  rig_->EndLayer();
  rig_->Apply(Rig::Released::Stay);

  // Events may add clips and so move the states. What is needed from `playing` is read before they
  // are sent, and it is not touched afterwards.
  const Ref<AnimationClip> clip = playing.clip;
  if (!clip) return Stop();
  const double after = playing.time;
  // A step that does not move the time sends nothing, so the start is kept for the next one.
  // Otherwise events at the very start would be lost.
  const bool isStart = std::exchange(isStart_, isStart_ && after == before);
  // An event may play the next clip, so this one is ended first. Its weight stays, for that clip to fade from.
  const bool isAtEnd = playing.speed < 0 ? after <= 0 : after >= clip->length;
  // A clip that ends during its own fade-in is held at its end until the fade is over.
  if (!clip->loop && isAtEnd && kept == 0) playing_ = -1;
  clip->SendEvents(*GetSceneObject(), before, after, isStart);
}

void SimpleAnimation::OnEnable() {
  if (rig_) rig_->ForgetClips();
  step_ = AnimationStep::simpleAnimations.Add(this);
  // A clip chosen while this was disabled is not replaced by the default one.
  if (playOnEnable && !IsPlaying()) Play();
}

void SimpleAnimation::OnDisable() {
  AnimationStep::simpleAnimations.Remove(std::exchange(step_, {}));
  Stop();
}

}  // namespace tavrine
