/*
 * Turns a character's animation events into hit stops, camera rig lookups and footstep sounds. On
 * waking, ActorTriggers subscribes its records to the dispatcher on the same scene object; an
 * event then passes through OnEvent, which checks the switch and the delay, to the kind's own
 * OnEventTriggered. The frame step drives records that need time, and destruction ends the
 * subscriptions. Callbacks and delayed firings keep the address of their record, so the record
 * vectors must not grow, shrink or be reordered once OnWake has run. Hit stops all write the one
 * global Time::timeScale.
 */
#include "actors/triggers/actor_triggers.h"

#include "actors/animation/animator_events.h"
#include "actors/effects/effect_control.h"
#include "actors/effects/footprints.h"
#include "audio/items/audio_manager.h"
#include "core/scheduling/scheduler.h"
#include "core/scheduling/signal.h"
#include "engine/base/clock.h"
#include "engine/gfx/components/camera.h"
#include "engine/scene/declaration.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace tavrine {
namespace {

// Called first by the Declare of each record kind, so that the kinds share these four field names.
template <class Record>
void DeclareBase(Declaration<Record>& type) {
  type.Field("eventName", &Record::eventName).Field("btnName", &Record::btnName);
  type.Field("delay", &Record::delay).Field("enabled", &Record::enabled);
}

/// The firing of a delayed event, dropped when the character has gone or been deactivated meanwhile.
Routine FireLater(Ref<ActorTriggers> owner, ActorTriggerBase* record, float delay, Ref<Transform> source,
                  Ref<Transform> target, AnimatorStateInfo stateInfo) {
  co_await Seconds(delay);
  // The owner is tested first because the record lives in one of its vectors: once the owner is
  // gone, the record pointer must not be read.
  if (owner && record->transform && record->transform->GetSceneObject()->IsActiveInHierarchy()) {
    record->OnEventTriggered(source, target, stateInfo);
  }
}

}  // namespace

// Keeps the dispatcher's transform as the source of later firings. The callback tests its own copy
// of the owner reference before it uses `this`, which is valid only while the owner holds the
// record.
void ActorTriggerBase::Init(const Ref<ActorTriggers>& actorTriggers, AnimatorEventDispatcher& dispatcher,
                            IActorTarget* actorTarget) {
  owner_ = actorTriggers;
  transform = dispatcher.GetTransform();
  target = actorTarget;
  signalHandle =
      dispatcher.ListenEvent(eventName, [owner = owner_, this](const std::string&, const AnimatorStateInfo& state) {
        if (owner) OnEvent(state);
      });
}

void ActorTriggerBase::OnEvent(const AnimatorStateInfo& stateInfo) {
  if (!enabled) return;
  // Resolved now and not after the delay, so a SetTarget during the wait does not redirect this
  // reaction.
  const Ref<Transform> eventTarget = owner_ ? target->GetTarget() : nullptr;
  // With a delay of 0 or less the reaction runs inside the dispatcher's callback. With 0.3 it
  // comes 0.3 scaled seconds later, so a hit stop at scale 0.5 that covers the whole wait doubles
  // it.
  if (delay <= 0) return OnEventTriggered(transform, eventTarget, stateInfo);
  Scheduler::RunRoutine(FireLater(owner_, this, delay, transform, eventTarget, stateInfo));
}

void ActorTriggerBase::Update() {
  // State driven by time freezes while the record is disabled; it is not reset. SetEnableHalt has
  // to allow for that.
  if (enabled) UpdateTrigger();
}

void ActorTriggerBase::Dispose() {
  // The member is emptied before the handle is disposed, so a second Dispose does nothing.
  if (signalHandle) std::exchange(signalHandle, nullptr)->Dispose();
}

void ActorTriggerEffect::Init(const Ref<ActorTriggers>& actorTriggers, AnimatorEventDispatcher& dispatcher,
                              IActorTarget* actorTarget) {
  ActorTriggerBase::Init(actorTriggers, dispatcher, actorTarget);
  // The stop event passes by `enabled` and `delay`: a record that is switched off still stops the
  // effects it holds.
  stopHandle =
      dispatcher.ListenEvent(stopEvent, [owner = actorTriggers, this](const std::string&, const AnimatorStateInfo&) {
        if (owner) StopEffects();
      });
}

void ActorTriggerEffect::Dispose() {
  ActorTriggerBase::Dispose();
  if (stopHandle) std::exchange(stopHandle, nullptr)->Dispose();
}

void ActorTriggerEffect::StopEffects() {
  // Walks a copy, so the loop stays valid even if stopping an effect changes the list.
  for (const Ref<EffectControl>& effect : std::list(effects)) {
    if (effect) effect->Stop();
  }
}

void ActorTriggerEffect::Declare(Declaration<ActorTriggerEffect>& type) {
  DeclareBase(type);
  type.Field("effectAsset", &ActorTriggerEffect::effectAsset).Field("playAtTarget", &ActorTriggerEffect::playAtTarget);
  type.Field("referenceNode", &ActorTriggerEffect::referenceNode).Field("isAttach", &ActorTriggerEffect::isAttach);
  type.Field("isRotation", &ActorTriggerEffect::isRotation).Field("stopEvent", &ActorTriggerEffect::stopEvent);
  type.Field("playAtPos", &ActorTriggerEffect::playAtPos);
}

void ActorTriggerHalt::OnEventTriggered(const Ref<Transform>&, const Ref<Transform>&, const AnimatorStateInfo&) {
  // Without a positive duration the time scale must stay untouched, since UpdateTrigger would
  // return early and never restore it.
  if (haltTime <= 0) return;
  leftTime = haltTime;
  Time::timeScale = slowDown;
}

// In real time, since the hit stop slows the scaled one.
void ActorTriggerHalt::UpdateTrigger() {
  if (leftTime <= 0) return;
  // With haltTime 0.1 and real frames of 0.04 s, leftTime goes 0.06, 0.02, -0.02, and the third
  // step restores the time scale.
  leftTime -= Time::GetUnscaledDeltaTime();
  if (leftTime <= 0) Reset();
}

void ActorTriggerHalt::Reset() {
  Time::timeScale = 1;
  // The -1 marks the record as idle: IsHalting is false and UpdateTrigger returns at once.
  leftTime = -1;
}

void ActorTriggerHalt::Declare(Declaration<ActorTriggerHalt>& type) {
  DeclareBase(type);
  type.Field("haltTime", &ActorTriggerHalt::haltTime).Field("slowDown", &ActorTriggerHalt::slowDown);
}

void ActorTriggerSound::Declare(Declaration<ActorTriggerSound>& type) {
  DeclareBase(type);
  type.Field("audioAsset", &ActorTriggerSound::audioAsset);
}

// The shake itself is left to the scripts' camera: the record only carries its settings.
void ActorTriggerCameraShake::OnEventTriggered(const Ref<Transform>&, const Ref<Transform>&, const AnimatorStateInfo&) {
}

void ActorTriggerCameraShake::Declare(Declaration<ActorTriggerCameraShake>& type) {
  DeclareBase(type);
  type.Field("duration", &ActorTriggerCameraShake::duration).Field("intensity", &ActorTriggerCameraShake::intensity);
  type.Field("damper", &ActorTriggerCameraShake::damper);
}

void ActorTriggerCameraFOV::OnEventTriggered(const Ref<Transform>&, const Ref<Transform>&, const AnimatorStateInfo&) {
  mainCamera = Camera::GetMain();
  if (!mainCamera || !mainCamera->IsActiveAndEnabled()) return;
  // The rig's class belongs to the world; it is found by the name it registers.
  static const TypeInfo* const rig = TypeInfo::Find("CameraFollow");
  // Climbs from the camera's own transform towards the root and stops at the first object that
  // carries the rig. The type is looked up only once; if that gave null, the loop is skipped and
  // cameraFollow stays null.
  cameraFollow = nullptr;
  for (Ref<Transform> above = mainCamera->GetTransform(); rig && above && !cameraFollow; above = above->GetParent()) {
    cameraFollow = above->GetSceneObject()->GetComponent(*rig);
  }
  if (cameraFollow) fadeTime = 0;
}

void ActorTriggerCameraFOV::Declare(Declaration<ActorTriggerCameraFOV>& type) {
  DeclareBase(type);
  type.Field("filedOfView", &ActorTriggerCameraFOV::filedOfView).Field("duration", &ActorTriggerCameraFOV::duration);
}

void ActorTriggerFootstep::OnEventTriggered(const Ref<Transform>& source, const Ref<Transform>&,
                                            const AnimatorStateInfo&) {
  // An empty asset makes a silent step. The fallback `source` is the dispatcher's transform,
  // stored by Init.
  if (!audioAsset.IsEmpty()) AudioManager::PlayAndForget(audioAsset, footNode ? footNode : source);
}

void ActorTriggerFootstep::Declare(Declaration<ActorTriggerFootstep>& type) {
  DeclareBase(type);
  type.Field("footNode", &ActorTriggerFootstep::footNode).Field("footprint", &ActorTriggerFootstep::footprint);
  type.Field("footsetpDust", &ActorTriggerFootstep::footsetpDust)
      .Field("audioAsset", &ActorTriggerFootstep::audioAsset);
}

TAVRINE_DEFINE(ActorTriggers, "ActorTriggers") {
  type.Field("effects", &Self::effects).Field("halts", &Self::halts).Field("sounds", &Self::sounds);
  type.Field("cameraShakes", &Self::cameraShakes).Field("cameraFOVs", &Self::cameraFOVs);
  type.Field("footsteps", &Self::footsteps).Field("enableEffect", &Self::enableEffect);
  type.Field("enableHalt", &Self::enableHalt).Field("enableCameraShake", &Self::enableCameraShake);
  type.Field("enableCamera", &Self::enableCamera).Field("enableSceneFade", &Self::enableSceneFade);
  type.Field("enableFootsteps", &Self::enableFootsteps);
}

// A new kind of record must be added here, or it gets neither frame steps nor disposal. OnWake
// lists the kinds separately.
template <class Visit>
void ActorTriggers::ForEachRecord(Visit visit) {
  for (auto& record : cameraFOVs) visit(record);
  for (auto& record : effects) visit(record);
  for (auto& record : halts) visit(record);
  for (auto& record : sounds) visit(record);
  for (auto& record : cameraShakes) visit(record);
  for (auto& record : footsteps) visit(record);
}

void ActorTriggers::OnWake() {
  animator = GetComponent<Animator>();
  const auto dispatcher = GetSceneObject()->GetOrAddComponent<AnimatorEventDispatcher>();
  // A switch passed here replaces the record's own `enabled`: a hit stop set to false in content
  // wakes up enabled if enableHalt is true. With nullopt the record keeps its own value.
  const auto init = [&](auto& records, std::optional<bool> enabled) {
    for (auto& record : records) {
      record.Init(this, *dispatcher, this);
      if (enabled) record.enabled = *enabled;
    }
  };
  init(effects, std::nullopt);
  init(halts, enableHalt);
  init(sounds, std::nullopt);
  init(cameraShakes, enableCameraShake);
  init(cameraFOVs, enableCamera);
  init(footsteps, std::nullopt);
}

void ActorTriggers::OnFrame() {
  ForEachRecord([](ActorTriggerBase& record) { record.Update(); });
}

void ActorTriggers::OnDisable() {
  // A disabled component gets no frame steps, so a running hit stop could not count down to its
  // end.
  for (ActorTriggerHalt& halt : halts) halt.Reset();
}

// The dispatcher may outlive this component; its subscriptions must not.
void ActorTriggers::OnDestroy() {
  ForEachRecord([](ActorTriggerBase& record) { record.Dispose(); });
}

template <class Records>
static void SwitchRecords(bool& stored, bool isEnabled, Records& records) {
  // An unchanged switch returns here, so records whose `enabled` was set singly keep their value.
  // A real change overwrites them all.
  if (std::exchange(stored, isEnabled) == isEnabled) return;
  for (auto& record : records) record.SetEnalbed(isEnabled);
}

void ActorTriggers::SetEnableEffect(bool isEnabled) { SwitchRecords(enableEffect, isEnabled, effects); }

// A hit stop that runs when its record is switched off would never count down, and the game would stay slowed.
void ActorTriggers::SetEnableHalt(bool isEnabled) {
  if (!isEnabled) {
    // Only running hit stops are reset, so switching off leaves the time scale alone when none
    // runs.
    for (ActorTriggerHalt& halt : halts) {
      if (halt.IsHalting()) halt.Reset();
    }
  }
  SwitchRecords(enableHalt, isEnabled, halts);
}

void ActorTriggers::SetEnableCameraShake(bool isEnabled) { SwitchRecords(enableCameraShake, isEnabled, cameraShakes); }
void ActorTriggers::SetEnableCameraFOV(bool isEnabled) { SwitchRecords(enableCamera, isEnabled, cameraFOVs); }
void ActorTriggers::SetEnableFootsteps(bool isEnabled) { SwitchRecords(enableFootsteps, isEnabled, footsteps); }

void ActorTriggers::StopEffects() {
  // Changes neither the switch nor the subscriptions, so later events still reach the records.
  for (ActorTriggerEffect& effect : effects) effect.StopEffects();
}

}  // namespace tavrine
