#pragma once

#include <memory>
#include <vector>

#include "engine/animation/animator/state_graph.h"

namespace tavrine {

class Rig;

/// Where one animator stands in one state machine. Changes of state only take note of what behaviours must be told;
/// Advance tells them, so that a behaviour never runs inside the call that changed its state.
class AnimatorRun {
 public:
  /// One state being played.
  struct Playback {
    int state = -1;
    /// Normalized, now and before the last step.
    double time = 0, timeBefore = 0;
    /// Of all that is fading out.
    float share = 1;
    bool isEntered = false, isStart = true;

    explicit operator bool() const { return state >= 0; }
  };
  struct Layer {
    Playback current, next;
    /// States of interrupted fades: they have exited, and only keep the pose from jumping.
    std::vector<Playback> remnants;
    std::vector<Playback> exits;
    float weight = 1, fade = 0, fadeSeconds = 0;
    /// By state.
    std::vector<std::vector<Owned<StateBehaviour>>> behaviours;
  };

  /// Without a machine it has no layers and no parameters.
  explicit AnimatorRun(Ref<StateMachine> source);

  void Restart();
  void Play(int layer, int state, double time);
  void CrossFade(int layer, int state, float seconds);
  Ref<AnimationClip> GetClip(int layer, const Playback& playback) const;
  AnimatorStateInfo GetInfo(int layer, const Playback& playback) const;

  void Advance(Animator& animator, float seconds);
  void Pose(Rig& rig) const;

  const Ref<StateMachine> machine;
  std::shared_ptr<const StateGraph> graph = std::make_shared<StateGraph>();
  Ref<AnimatorController> controller;
  std::vector<Layer> layers;
  std::vector<double> values;
  /// Set when the animator is disabled or moves on to another machine: behaviours are told no more.
  bool isOver = false;

 private:
  using Notice = void (StateBehaviour::*)(Animator&, const AnimatorStateInfo&, int);

  void TakeTransition(int layer);
  bool TryTransition(int layer, const Playback& from, const StateGraph::Transition& transition);
  void AdvanceTime(int layer, Playback& playback, float seconds) const;
  void AdvanceFade(Layer& layer, float seconds);
  void TellChanges(Animator& animator, int layer);
  void TellUpdate(Animator& animator, int layer, Playback& playback);
  void Tell(Notice notice, Animator& animator, int layer, Playback playback);
};

}  // namespace tavrine
