/*
 * Runs a spawned effect through its states and keeps two small constraints that pose an effect
 * against a target. Play only marks the effect as pending; OnLateFrame advances the timer, starts
 * the parts, stops them and finally reports the finish. Particle systems, animators and simple
 * animations are gathered once and then driven together. Stop and Finish each set the new state
 * before calling their listener and take that listener out first, so a callback may start a
 * replay.
 */
#include "actors/effects/effect_control.h"

#include "actors/attach/actor_attachment.h"

#include "engine/animation/animator/animator.h"
#include "engine/animation/clips/simple_animation.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/declaration.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace tavrine {
namespace {

/// How long past its finish an effect's existence is counted before the count starts again.
constexpr float kExistedSlack = 5;

// The optional tells "not gathered yet" from "gathered and empty", so an effect without such parts
// is not searched again. Parts added to the hierarchy later are not picked up.
template <class T>
const std::vector<Ref<T>>& Collect(std::optional<std::vector<Ref<T>>>& parts, const SceneObject& root) {
  if (!parts) parts = root.GetComponentsInChildren<T>(true);
  return *parts;
}

// Switched off first, because enabling a part that is already enabled would change nothing.
void Restart(Behaviour& part) {
  part.SetEnabled(false);
  part.SetEnabled(true);
}

}  // namespace

TAVRINE_DEFINE(EffectControl, "Tavrine.EffectControl") {
  // Only the settings are declared; the running state, the timer and playbackSpeed are not.
  type.Field("looping", &Self::looping).Field("noScalable", &Self::noScalable).Field("delay", &Self::delay);
  type.Field("duration", &Self::duration).Field("fadeout", &Self::fadeout);
}

TAVRINE_DEFINE(FollowConstraint, "Tavrine.FollowConstraint") {
  type.Field("target", &Self::target).Field("offset", &Self::offset).Field("rotation", &Self::rotation);
}

TAVRINE_DEFINE(LookAtConstraint, "Tavrine.LookAtConstraint") { type.Field("target", &Self::target); }

const std::vector<Ref<ParticleSystem>>& EffectControl::GetParticleSystems() {
  // Has to be read before Collect fills the cache. Newly gathered parts then take the current
  // playback speed, even if it was set before they were first needed.
  const bool isNew = !particleSystems_;
  const auto& parts = Collect(particleSystems_, *GetSceneObject());
  if (isNew) {
    for (const Ref<ParticleSystem>& part : parts) part->simulationSpeed = playbackSpeed;
  }
  return parts;
}

const std::vector<Ref<Animator>>& EffectControl::GetAnimators() {
  const bool isNew = !animators_;
  const auto& parts = Collect(animators_, *GetSceneObject());
  if (isNew) {
    for (const Ref<Animator>& part : parts) part->speed = playbackSpeed;
  }
  return parts;
}

const std::vector<Ref<SimpleAnimation>>& EffectControl::GetAnimations() {
  const bool isNew = !animations_;
  const auto& parts = Collect(animations_, *GetSceneObject());
  if (isNew) {
    for (const Ref<SimpleAnimation>& part : parts) {
      if (SimpleAnimation::State* clip = part->GetDefaultState()) clip->speed = playbackSpeed;
    }
  }
  return parts;
}

void EffectControl::SetPlaybackSpeed(float speed) {
  playbackSpeed = speed;
  for (const Ref<ParticleSystem>& part : GetParticleSystems()) {
    if (part) part->simulationSpeed = speed;
  }
  SetPartSpeeds(speed);
}

void EffectControl::SetPartSpeeds(float speed) {
  for (const Ref<Animator>& part : GetAnimators()) {
    if (part) part->speed = speed;
  }
  for (const Ref<SimpleAnimation>& part : GetAnimations()) {
    SimpleAnimation::State* clip = part ? part->GetDefaultState() : nullptr;
    if (clip) clip->speed = speed;
  }
}

// The timer is not cleared here. With the default times, Play after a finish at 6 but without
// Reset would start, stop and finish within one late step.
void EffectControl::Play() {
  if (state == PlayState::Playing) Stop();
  state = PlayState::Pending;
}

// The listener is taken before it runs, so that one it sets for a replay stays.
void EffectControl::Stop() {
  // Pending, paused and already fading effects pass this check as well; a repeated stop calls a
  // listener only if a new one was set in between.
  if (state == PlayState::Stopping) return;
  state = PlayState::Fadeouting;
  for (const Ref<ParticleSystem>& part : GetParticleSystems()) {
    if (part) part->Stop();
  }
  for (const Ref<Animator>& part : GetAnimators()) {
    if (part) part->SetEnabled(false);
  }
  for (const Ref<SimpleAnimation>& part : GetAnimations()) {
    if (!part) continue;
    // A clip that plays on enabling is switched off, so that StartParts can replay it by switching
    // it on; others are stopped and played directly.
    if (part->playOnEnable) {
      part->SetEnabled(false);
    } else {
      part->Stop();
    }
  }
  std::exchange(FadeoutEvent, nullptr)();
}

void EffectControl::Pause() {
  // A pause during the delay or the fade-out is ignored, and the timer runs on.
  if (state != PlayState::Playing) return;
  for (const Ref<ParticleSystem>& part : GetParticleSystems()) {
    if (part) part->Pause();
  }
  // Passes zero to the parts without touching playbackSpeed, which Resume needs to restore their
  // pace.
  SetPartSpeeds(0);
  state = PlayState::Pausing;
}

void EffectControl::Resume() {
  if (state != PlayState::Pausing) return;
  for (const Ref<ParticleSystem>& part : GetParticleSystems()) {
    if (part) part->Play();
  }
  SetPartSpeeds(playbackSpeed);
  state = PlayState::Playing;
}

void EffectControl::Reset() {
  // Parts that are still running are left as they are, and playbackSpeed is kept.
  state = PlayState::Stopping;
  timer = existedTime = 0;
  FadeoutEvent = FinishEvent = nullptr;
}

void EffectControl::OnDestroy() { FadeoutEvent = FinishEvent = nullptr; }

void EffectControl::WaitFinsh(Action callback) {
  // The listener is stored even after this error, and looping is checked only at this moment.
  if (looping) Log::Error(Format("该特效已设置循环，Finsh不会回调。可能造成内存泄露 {0}", GetSceneObject()->GetName()));
  FinishEvent = std::move(callback);
}

void EffectControl::OnLateFrame() {
  if (state == PlayState::Pausing) return;
  const float delta = Time::GetDeltaTime();
  existedTime += delta;
  // With the default times the count wraps at 5 + 1 + 5 = 11 seconds. It ignores playbackSpeed and
  // also runs while the effect is stopped.
  if (existedTime >= duration + fadeout + kExistedSlack) existedTime = 0;
  if (state == PlayState::Stopping) return;
  // The delay is scaled too: a delay of 1 at speed 2 passes in half a second.
  timer += delta * playbackSpeed;
  if (state == PlayState::Pending && timer >= delay) StartParts();
  if (!looping && state == PlayState::Playing) {
    // The duration is measured from the start of the delay, so a delay of 1 and a duration of 5
    // leave 4 seconds of play.
    if (timer < duration) return;
    Stop();
  }
  // Checked after the stop in the same step, so a fadeout of 0 finishes at once. If the fade-out
  // listener called Play, the state is pending by now and nothing finishes.
  if (state == PlayState::Fadeouting && timer >= duration + fadeout) Finish();
}

void EffectControl::StartParts() {
  for (const Ref<ParticleSystem>& part : GetParticleSystems()) {
    if (part) part->Play(false);
  }
  for (const Ref<Animator>& part : GetAnimators()) {
    if (part) Restart(*part);
  }
  for (const Ref<SimpleAnimation>& part : GetAnimations()) {
    if (!part) continue;
    if (part->playOnEnable) {
      Restart(*part);
    } else {
      part->Stop();
      part->Play();
    }
  }
  state = PlayState::Playing;
}

void EffectControl::Finish() {
  state = PlayState::Stopping;
  // Without a listener the finish is only logged; nothing here destroys the object, which is left
  // to the callback.
  if (!FinishEvent) {
    return Log::Error(
        Format("没有设置WaitFinsh回调将会很容易导致内存泄露，请添加回调并主动删除。不然就不要添加EffecControl, {0}",
               GetSceneObject()->GetName()));
  }
  std::exchange(FinishEvent, nullptr)();
}

void FollowConstraint::OnLateFrame() {
  // Without a target the object keeps its last pose.
  if (target) FollowWithOffset(*GetTransform(), *target, offset, rotation);
}

void LookAtConstraint::OnLateFrame() {
  if (target) GetTransform()->LookAt(target->GetPosition());
}

}  // namespace tavrine
