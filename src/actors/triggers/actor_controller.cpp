/*
 * Spreads an actor's hits over time, passes its effect switches and target on to its
 * ActorTriggers, and retimes events on its animator's timelines. OnWake looks up the sibling
 * components, and the switches do nothing while no triggers component has been found. Hits run as
 * routines that outlast the call that started them, so each holds its own copy of what it needs
 * and checks after a wait that the actor is still there.
 */
#include "actors/triggers/actor_controller.h"

#include <numeric>

#include "actors/animation/animator_events.h"
#include "actors/triggers/actor_triggers.h"
#include "core/game_layers.h"
#include "core/scheduling/scheduler.h"
#include "engine/base/log.h"
#include "engine/math/random.h"
#include "engine/physics/collider.h"
#include "engine/scene/declaration.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace tavrine {
namespace {

// A hit's parts are drawn from these weights, both included.
constexpr int kLightest = 10, kHeaviest = 98;
constexpr float kProjectileSeconds = 0.5f;

// The owner and the callback are taken by value, so they live in the routine across the wait. If
// the actor has gone by then, the callback is dropped.
Routine CallLater(Ref<ActorController> owner, Action hited) {
  co_await Seconds(kProjectileSeconds);
  if (owner) hited();
}

}  // namespace

void HurtData::Declare(Declaration<HurtData>& type) {
  type.Field("Action", &HurtData::Action).Field("HurtEffect", &HurtData::HurtEffect);
  type.Field("HurtPosition", &HurtData::HurtPosition).Field("HurtRotation", &HurtData::HurtRotation);
  type.Field("HitCount", &HurtData::HitCount).Field("HitInterval", &HurtData::HitInterval);
  type.Field("HitEffect", &HurtData::HitEffect).Field("HitPosition", &HurtData::HitPosition);
  type.Field("HitRotation", &HurtData::HitRotation);
}

void ProjectileData::Declare(Declaration<ProjectileData>& type) {
  type.Field("Action", &ProjectileData::Action).Field("HurtPosition", &ProjectileData::HurtPosition);
  type.Field("Projectile", &ProjectileData::Projectile).Field("FromPosition", &ProjectileData::FromPosition);
}

TAVRINE_DEFINE(ActorController, "ActorController") {
  type.Field("projectiles", &Self::projectiles).Field("hurts", &Self::hurts).Field("areaCollider", &Self::areaCollider);
  type.Field("beHurtEffecct", &Self::beHurtEffecct).Field("beHurtPosition", &Self::beHurtPosition);
  type.Field("beHurtAttach", &Self::beHurtAttach).Field("isMainRole", &Self::isMainRole);
}

void ActorTimelineEvent::EventTime::Declare(Declaration<EventTime>& type) {
  type.Field("EventName", &EventTime::EventName).Field("NormalizedTime", &EventTime::NormalizedTime);
}

TAVRINE_DEFINE(ActorTimelineEvent, "ActorTimelineEvent") { type.Field("eventTimes", &Self::eventTimes); }

void ActorController::OnWake() {
  animator = GetComponent<Animator>();
  actorTriggers = GetComponent<ActorTriggers>();
}

void ActorController::SetTarget(const Ref<Transform>& value) {
  target = value;
  // Looked up afresh instead of through the stored reference, so a target set before OnWake still
  // reaches the triggers.
  if (const auto triggers = GetComponent<ActorTriggers>()) triggers->SetTarget(value);
}

void ActorController::SetIsMainRole(bool value) {
  // The exchange stores the value first, so the flag changes even without an area collider;
  // setting the same value again leaves the layer alone.
  if (std::exchange(isMainRole, value) == value || !areaCollider) return;
  areaCollider->GetSceneObject()->SetLayer(value ? GameLayers::MainRole() : 0);
}

void ActorController::EnableEffect(bool enable) {
  if (actorTriggers) actorTriggers->SetEnableEffect(enable);
}

void ActorController::EnableHalt(bool enable) {
  if (actorTriggers) actorTriggers->SetEnableHalt(enable);
}

void ActorController::EnableCameraShake(bool enable) {
  if (actorTriggers) actorTriggers->SetEnableCameraShake(enable);
}

void ActorController::EnableCameraFOV(bool enable) {
  if (actorTriggers) actorTriggers->SetEnableCameraFOV(enable);
}

void ActorController::EnableFootsteps(bool enable) {
  if (actorTriggers) actorTriggers->SetEnableFootsteps(enable);
}

void ActorController::StopEffects() {
  if (actorTriggers) actorTriggers->StopEffects();
}

void ActorController::PlayHurt(const std::string& skillAction, PerHit perHit) {
  const auto found = std::ranges::find(hurts, skillAction, &HurtData::Action);
  // Without a usable entry the whole hit lands at once as a share of 1. This also keeps a count of
  // 0 or less away from PlayHit, where a negative one would turn into a huge vector size.
  if (found == hurts.end() || found->HitCount <= 0) return perHit(1);
  Scheduler::RunRoutine(PlayHit(*found, std::move(perHit)));
}

// Takes the data by value, since the entry in hurts may change or go while the routine waits.
Routine ActorController::PlayHit(HurtData data, PerHit perHit) {
  const Ref<ActorController> self = this;
  std::vector<int> weights(static_cast<size_t>(data.HitCount));
  // The upper end of the range is exclusive, hence the + 1. No weight is below 10, so the sum that
  // divides them cannot be 0.
  for (int& weight : weights) weight = Random::Range(kLightest, kHeaviest + 1);
  const float sum = static_cast<float>(std::accumulate(weights.begin(), weights.end(), 0));
  for (const int weight : weights) {
    // The shares add up to 1, apart from rounding: weights 20, 30 and 50 give 0.2, 0.3 and 0.5.
    // The first is handed out before any wait.
    perHit(static_cast<float>(weight) / sum);
    co_await Seconds(data.HitInterval);
    // The actor may have been destroyed during the wait; the shares still left are then not handed
    // out.
    if (!self) co_return;
  }
}

Routine ActorController::PlayProjectileWithoutEffect(Action hited) { return CallLater(this, std::move(hited)); }

void ActorTimelineEvent::OnWake() { animator = GetComponent<Animator>(); }

void ActorTimelineEvent::RefreshEventTimeline() {
  if (!animator || !animator->GetController()) return;
  Lookup times;
  for (const EventTime& time : eventTimes) {
    // All names are gathered before any timeline is touched, so a duplicate abandons the refresh
    // with every event time as it was.
    if (!times.emplace(time.EventName, time.NormalizedTime).second) {
      return Log::Error(Format("ActorTimelineEvent {0}: the event {1} is given twice", GetName(), time.EventName));
    }
  }
  for (const Ref<AnimatorTimelineBehaviour>& behaviour : animator->GetBehaviours<AnimatorTimelineBehaviour>()) {
    ReplaceTimeline(*behaviour, times);
  }
}

void ActorTimelineEvent::ReplaceTimeline(AnimatorTimelineBehaviour& behaviour, const Lookup& lookup) {
  for (AnimatorTimelineBehaviour::TimelineEvent& event : behaviour.timelineEvents) {
    // Events without an entry keep their time, and several events of the same name all get the
    // same one.
    if (const float* time = FindValue(lookup, event.action.eventName)) event.normalizedTime = *time;
  }
}

}  // namespace tavrine
