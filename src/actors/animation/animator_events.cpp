/*
 * Carries named events from an animator's states to the code that waits for them. State behaviours
 * trigger their actions on entry, on exit or at points of a pass; an action looks up the
 * dispatcher beside the animator, which invokes the listeners kept under the event's name.
 * Listening through AnimatorExtensions adds that dispatcher, while triggering does not. The waits
 * are built on ListenEvent, so they hear only what fires after they were set up.
 */
#include "actors/animation/animator_events.h"

#include "core/utility/scene_extensions.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

AnimatorEventDispatcher& GetDispatcher(Animator& animator) {
  return *ComponentExtensions::GetOrAddComponentDontSave<AnimatorEventDispatcher>(animator);
}

}  // namespace

TAVRINE_DEFINE(AnimatorEventDispatcher, "Tavrine.AnimatorEventDispatcher") {}

TAVRINE_DEFINE(AnimatorStateBehaviour, "Tavrine.AnimatorStateBehaviour") {
  type.Field("enterActions", &Self::enterActions).Field("exitActions", &Self::exitActions);
}

TAVRINE_DEFINE(AnimatorTimelineBehaviour, "Tavrine.AnimatorTimelineBehaviour") {
  type.Field("timelineEvents", &Self::timelineEvents);
}

void AnimatorAction::Declare(Declaration<AnimatorAction>& type) {
  type.Field("eventName", &AnimatorAction::eventName).Field("eventParam", &AnimatorAction::eventParam);
}

// The pass count and the fired flag are left out, as they are bookkeeping that OnStateEnter starts
// afresh.
void AnimatorTimelineBehaviour::TimelineEvent::Declare(Declaration<TimelineEvent>& type) {
  type.Field("normalizedTime", &TimelineEvent::normalizedTime).Field("action", &TimelineEvent::action);
}

std::shared_ptr<SignalHandle> AnimatorEventDispatcher::ListenEvent(std::string_view eventName, Listener listener) {
  return eventTable_[std::string(eventName)].Add(std::move(listener));
}

void AnimatorEventDispatcher::DispatchEvent(std::string_view eventName, const std::string& param,
                                            const AnimatorStateInfo& state) const {
  // A lookup that adds nothing: a name that was never listened to has no entry, and the event is
  // dropped.
  if (const Event* event = FindValue(eventTable_, eventName)) event->Invoke(param, state);
}

Until AnimatorEventDispatcher::WaitEvent(std::string_view eventName) {
  // The flag is shared by the listener and the returned condition, as both outlive this call.
  // Listening starts here, not when the routine first tests the condition, so an event that fires
  // in between still counts.
  const auto hasFired = std::make_shared<bool>(false);
  WaitEvent(eventName, [hasFired](const std::string&, const AnimatorStateInfo&) { *hasFired = true; });
  return Until([hasFired] { return *hasFired; });
}

void AnimatorEventDispatcher::WaitEvent(std::string_view eventName, Listener complete) {
  if (!complete) throw Error("a wait for the event \"{0}\" needs a callback", eventName);
  // The listener needs its own handle to end itself, but the handle exists only once ListenEvent
  // has returned. The outer pointer gives the listener a place to find it, filled in by the
  // assignment.
  const auto handle = std::make_shared<std::shared_ptr<SignalHandle>>();
  *handle = ListenEvent(eventName, [handle, complete](const std::string& param, const AnimatorStateInfo& state) {
    // Ended first, so that a callback that fails, or fires the event itself, is not called again.
    const Listener once = complete;
    (*handle)->Dispose();
    once(param, state);
  });
}

std::shared_ptr<SignalHandle> AnimatorExtensions::ListenEvent(Animator& animator, std::string_view eventName,
                                                              Listener listener) {
  return GetDispatcher(animator).ListenEvent(eventName, std::move(listener));
}

Until AnimatorExtensions::WaitEvent(Animator& animator, std::string_view eventName) {
  return GetDispatcher(animator).WaitEvent(eventName);
}

void AnimatorExtensions::WaitEvent(Animator& animator, std::string_view eventName, Listener complete) {
  GetDispatcher(animator).WaitEvent(eventName, std::move(complete));
}

Ref<AnimationClip> AnimatorExtensions::GetAnimationClip(const Animator& animator, std::string_view name) {
  const Ref<AnimatorController> controller = animator.GetController();
  if (!controller) return nullptr;
  // An override controller resolves the name itself, so that the replacement is found and not the
  // base's clip.
  if (const auto overrides = controller.As<OverrideController>()) return overrides->GetClip(name);
  for (const Ref<AnimationClip>& clip : controller->GetClips()) {
    if (clip->GetName() == name) return clip;
  }
  return nullptr;
}

void AnimatorAction::TriggerAction(const Animator& animator, const AnimatorStateInfo& state) const {
  // The dispatcher is not added here: without one there is no listener to tell.
  if (const auto dispatcher = animator.GetComponent<AnimatorEventDispatcher>()) {
    dispatcher->DispatchEvent(eventName, eventParam, state);
  }
}

void AnimatorStateBehaviour::OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int) {
  for (const AnimatorAction& action : enterActions) action.TriggerAction(animator, state);
}

void AnimatorStateBehaviour::OnStateExit(Animator& animator, const AnimatorStateInfo& state, int) {
  for (const AnimatorAction& action : exitActions) action.TriggerAction(animator, state);
}

void AnimatorTimelineBehaviour::OnStateEnter(Animator&, const AnimatorStateInfo&, int) {
  for (TimelineEvent& event : timelineEvents) {
    // Without this, an event that fired in pass 1 of the last stay would keep quiet through passes
    // 0 and 1 of the next one.
    event.hasTriggered = false;
    event.loopCount = 0;
  }
}

void AnimatorTimelineBehaviour::OnStateUpdate(Animator& animator, const AnimatorStateInfo& state, int) {
  const int loop = Saturate(std::floor(state.normalizedTime));
  for (TimelineEvent& event : timelineEvents) {
    // A new pass has begun. An event that did not fire in the pass seen last is made up once,
    // however many passes the frame jumped. One at 0.9, with updates at 0.8 and 1.1, fires here at
    // 1.1 and again by the test below at 1.95. What was skipped in the last pass before the state
    // is left is dropped.
    if (loop > event.loopCount) {
      event.loopCount = loop;
      const bool wasSkipped = !std::exchange(event.hasTriggered, false);
      if (wasSkipped && event.normalizedTime >= 0 && event.normalizedTime <= 1)
        event.action.TriggerAction(animator, state);
    }
    if (event.hasTriggered || state.normalizedTime - loop < event.normalizedTime) continue;
    // Marked before the action runs, so that a listener that throws is not called again by the
    // next update of this pass.
    event.hasTriggered = true;
    event.action.TriggerAction(animator, state);
  }
}

}  // namespace tavrine
