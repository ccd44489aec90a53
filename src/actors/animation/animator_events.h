#pragma once

#include "core/scheduling/signal.h"
#include "engine/animation/animator/animator.h"
#include "engine/base/containers.h"

// Named events that content places on an animator's states, and that code listens to.
namespace tavrine {

/// Beside an animator: its events, by their exact names.
class AnimatorEventDispatcher : public Component {
  TAVRINE_OBJECT(AnimatorEventDispatcher, Component)

 public:
  using Event = Signal<const std::string&, const AnimatorStateInfo&>;
  /// Gets the event's parameter, and the state at the moment it fired.
  using Listener = Event::SignalDelegate;

  std::shared_ptr<SignalHandle> ListenEvent(std::string_view eventName, Listener listener);
  void DispatchEvent(std::string_view eventName, const std::string& param, const AnimatorStateInfo& state) const;
  /// For a routine: over once the event has fired.
  Until WaitEvent(std::string_view eventName);
  /// Hears only the next one. Throws Error for an empty listener.
  void WaitEvent(std::string_view eventName, Listener complete);

 private:
  StringMap<Event> eventTable_;
};

/// What scripts and components use to wait for an animator's events and to find its clips.
struct AnimatorExtensions {
  using Listener = AnimatorEventDispatcher::Listener;

  // On the animator's dispatcher, which is added if need be.
  static std::shared_ptr<SignalHandle> ListenEvent(Animator& animator, std::string_view eventName, Listener listener);
  static Until WaitEvent(Animator& animator, std::string_view eventName);
  static void WaitEvent(Animator& animator, std::string_view eventName, Listener complete);

  /// The clip of that name, or what overrides it.
  static Ref<AnimationClip> GetAnimationClip(const Animator& animator, std::string_view name);
};

/// An event that a state sends to its animator's dispatcher, with a parameter.
struct AnimatorAction {
  std::string eventName, eventParam;

  static void Declare(Declaration<AnimatorAction>& type);
  /// Nothing happens on an animator without a dispatcher.
  void TriggerAction(const Animator& animator, const AnimatorStateInfo& state) const;
};

/// Fires events when its state is entered and left.
class AnimatorStateBehaviour : public StateBehaviour {
  TAVRINE_OBJECT(AnimatorStateBehaviour, StateBehaviour)

 public:
  void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override;
  void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layer) override;

  std::vector<AnimatorAction> enterActions, exitActions;
};

/// Fires events at points of its state, once in each pass. One that a long frame skipped is made up in the next pass.
class AnimatorTimelineBehaviour : public StateBehaviour {
  TAVRINE_OBJECT(AnimatorTimelineBehaviour, StateBehaviour)

 public:
  struct TimelineEvent {
    /// From 0 to 1.
    float normalizedTime = 0;
    AnimatorAction action;
    /// The pass that it has seen last, and whether it has fired in that one.
    int loopCount = 0;
    bool hasTriggered = false;

    static void Declare(Declaration<TimelineEvent>& type);
  };

  void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override;
  void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state, int layer) override;

  std::vector<TimelineEvent> timelineEvents;
};

}  // namespace tavrine
