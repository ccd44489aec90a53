/*
 * Plays a state graph: keeps the parameter values and, for each layer, a current state, the next
 * one during a fade, and remnants of fades that were interrupted. Advance takes the layers in
 * turn, delivers pending exits and entries, takes at most one transition, moves the times, tells
 * updates and then moves the fade; Pose reads the outcome and adds weighted clips to a rig. Play
 * and CrossFade call no behaviour themselves: they leave exits and entries for TellChanges.
 * Behaviours may change or end the run while they are told, hence the copies and the checks of
 * isOver.
 */
#include "engine/animation/animator/animator_run.h"

#include "engine/animation/animator/animator.h"
#include "engine/animation/clips/rig.h"
#include "engine/base/log.h"
#include "engine/scene/codec.h"
#include "engine/scene/scene_object.h"

namespace tavrine {
namespace {

constexpr size_t kMaxRemnants = 3;

/// A state without a clip lasts a second, so that exit times still pass.
float GetClipLength(Ref<AnimationClip> clip) { return clip && clip->length > 0 ? clip->length : 1; }

void Exit(AnimatorRun::Layer& layer, const AnimatorRun::Playback& playback) {
  // A state that was replaced before its entry was told gets no exit either, so the two notices
  // stay paired.
  if (playback.isEntered) layer.exits.push_back(playback);
}

/// Makes the state that is being faded into the only one.
void EndFade(AnimatorRun::Layer& layer) {
  Exit(layer, layer.current);
  layer.current = std::exchange(layer.next, {});
  layer.remnants.clear();
  layer.fade = 0;
}

/// Makes the state that is being faded into the current one, without changing the pose.
void InterruptFade(AnimatorRun::Layer& layer) {
  // If A with share 1 is 0.4 of the way into B, A becomes a remnant of 0.6 and B the current state
  // with 0.4. Older remnants shrink by the same factor, so the sum stays 1. CrossFade must then
  // set the fade to 0, or Pose would scale the shares again.
  Exit(layer, layer.current);
  auto& remnants = layer.remnants;
  remnants.push_back(layer.current);
  for (AnimatorRun::Playback& remnant : remnants) remnant.share *= 1 - layer.fade;
  layer.current = std::exchange(layer.next, {});
  layer.current.share = layer.fade;
  if (remnants.size() > kMaxRemnants) {
    // The dropped share goes to the current state to keep the sum. With remnants of 0.1, 0.2, 0.3
    // and 0.15 and a current share of 0.25, the 0.1 goes and the current share becomes 0.35.
    const auto faintest = std::ranges::min_element(remnants, {}, &AnimatorRun::Playback::share);
    layer.current.share += faintest->share;
    remnants.erase(faintest);
  }
}

}  // namespace

AnimatorRun::AnimatorRun(Ref<StateMachine> source) : machine(source) {
  if (machine) graph = machine->GetGraph();
  layers.resize(graph->layers.size());
  for (size_t i = 0; i < layers.size(); ++i) {
    // One more than the limit, because InterruptFade adds a remnant before it erases the faintest.
    layers[i].remnants.reserve(kMaxRemnants + 1);
    layers[i].exits.reserve(2);
    for (size_t state = 0; state < graph->layers[i].states.size(); ++state) {
      // Every state gets an entry, even without behaviours, because Tell indexes the list by state
      // number.
      CopyField(machine->layers.at(i).states.at(state).behaviours, layers[i].behaviours.emplace_back());
    }
  }
  Restart();
}

void AnimatorRun::Restart() {
  isOver = false;
  values.clear();
  for (const AnimatorParameter& parameter : graph->parameters) values.push_back(parameter.value);
  for (size_t i = 0; i < layers.size(); ++i) {
    Play(i, 0, 0);
    // Play has just queued exits for the states that were playing; a restart drops them untold.
    layers[i].exits.clear();
    layers[i].weight = graph->layers[i].weight;
  }
}

void AnimatorRun::Play(int index, int state, double time) {
  Layer& layer = layers[index];
  // Ending a running fade first queues the exit of the state being left, and the second EndFade
  // that of the state being faded into. Playing C while A fades into B thus tells the exits of A
  // and B, in that order.
  if (layer.next) EndFade(layer);
  layer.next = {state, time, time};
  EndFade(layer);
}

void AnimatorRun::CrossFade(int index, int state, float seconds) {
  // Written this way round, the test also catches NaN, and AdvanceFade never divides by a zero
  // duration.
  if (!(seconds > 0)) return Play(index, state, 0);
  Layer& layer = layers[index];
  if (layer.next) InterruptFade(layer);
  layer.next = {state};
  layer.fade = 0;
  layer.fadeSeconds = seconds;
}

Ref<AnimationClip> AnimatorRun::GetClip(int layer, const Playback& playback) const {
  if (!playback || !controller) return {};
  return controller->Resolve(graph->layers[layer].states[playback.state].clip);
}

AnimatorStateInfo AnimatorRun::GetInfo(int layer, const Playback& playback) const {
  if (!playback) return {};
  const StateGraph::State& state = graph->layers[layer].states[playback.state];
  const Ref<AnimationClip> clip = GetClip(layer, playback);
  // Seconds at the state's own speed: a clip of 3 s at speed -2 reports 1.5.
  return {.shortNameHash = state.shortNameHash,
          .fullPathHash = state.fullPathHash,
          .length = GetClipLength(clip) / std::abs(state.speed),
          .speed = state.speed,
          .normalizedTime = static_cast<float>(playback.time),
          .loop = clip && clip->loop};
}

// Changes are told three times: those made since the last step, those of the transition just
// taken, and those of a fade that has just ended. Remnants keep moving so that the pose stays
// alive, but they get no updates.
void AnimatorRun::Advance(Animator& animator, float seconds) {
  for (size_t i = 0; i < layers.size() && !isOver; ++i) {
    Layer& layer = layers[i];
    TellChanges(animator, i);
    TakeTransition(i);
    TellChanges(animator, i);
    for (Playback& remnant : layer.remnants) AdvanceTime(i, remnant, seconds);
    for (Playback* playback : {&layer.current, &layer.next}) AdvanceTime(i, *playback, seconds);
    for (Playback* playback : {&layer.current, &layer.next}) TellUpdate(animator, i, *playback);
    AdvanceFade(layer, seconds);
    TellChanges(animator, i);
  }
}

void AnimatorRun::Pose(Rig& rig) const {
  for (size_t i = 0; i < layers.size(); ++i) {
    const Layer& layer = layers[i];
    if (layer.weight == 0) continue;
    const auto add = [&](const Playback& playback, float weight) {
      const Ref<AnimationClip> clip = GetClip(i, playback);
      if (!clip) return;
      const bool isBackwards = graph->layers[i].states[playback.state].speed < 0;
      // Time counts up for backward states too, so the clip is sampled from its end: at 0.25, a
      // clip of 2 s shows its pose at 1.5 s.
      const double time = isBackwards ? 1 - playback.time : playback.time;
      rig.Add(*clip, clip->GetLocalTime(time * clip->length), weight * layer.weight);
    };
    for (const Playback& remnant : layer.remnants) add(remnant, remnant.share * (1 - layer.fade));
    add(layer.current, layer.current.share * (1 - layer.fade));
    add(layer.next, layer.fade);
    rig.EndLayer();
  }
}

void AnimatorRun::TakeTransition(int index) {
  const Layer& layer = layers[index];
  const Playback& latest = layer.next ? layer.next : layer.current;
  for (const StateGraph::Transition& transition : graph->layers[index].fromAnyState) {
    const bool hasTrigger = std::ranges::any_of(transition.conditions, &StateGraph::Condition::isTrigger);
    // Without a trigger the conditions could hold in every step and restart the state each time. A
    // successful TryTransition changes the layer that `latest` refers to, so the method returns at
    // once.
    if ((hasTrigger || transition.to != latest.state) && TryTransition(index, latest, transition)) return;
  }
  if (layer.next) return;
  for (const StateGraph::Transition& transition : graph->layers[index].states[latest.state].transitions) {
    if (TryTransition(index, latest, transition)) return;
  }
}

bool AnimatorRun::TryTransition(int layer, const Playback& from, const StateGraph::Transition& transition) {
  const auto holds = [&](const StateGraph::Condition& condition) {
    return condition.Holds(values[condition.parameter]);
  };
  if (!std::ranges::all_of(transition.conditions, holds)) return false;
  if (const float exitTime = transition.exitTime; exitTime > 0) {
    if (from.time < exitTime) return false;
    const bool isOncePerPass = exitTime < 1 && !transition.conditions.empty() && GetInfo(layer, from).loop;
    // The floor rises only in the step that passes the exit time. With 0.75, going from 1.7 to 1.8
    // gives 0 and 1 and is let through; from 1.8 to 1.9 gives 1 twice and is refused.
    if (isOncePerPass && std::floor(from.time - exitTime) == std::floor(from.timeBefore - exitTime)) return false;
  }
  // Triggers are used up only after every test has passed, so one set too early waits for the exit
  // time.
  for (const StateGraph::Condition& condition : transition.conditions) {
    if (condition.isTrigger) values[condition.parameter] = 0;
  }
  CrossFade(layer, transition.to, transition.duration);
  return true;
}

void AnimatorRun::AdvanceTime(int layer, Playback& playback, float seconds) const {
  if (!playback) return;
  const double speed = std::abs(graph->layers[layer].states[playback.state].speed);
  playback.timeBefore = playback.time;
  // Normalized by the clip that plays now: 0.1 s at state speed 2 adds 0.05 on a clip of 4 s. A
  // negative `seconds` moves the time back.
  playback.time += seconds * speed / GetClipLength(GetClip(layer, playback));
}

void AnimatorRun::AdvanceFade(Layer& layer, float seconds) {
  // A fade that a behaviour starts during its update waits here until its state has been entered,
  // so it begins to count in the next step.
  if (!layer.next || !layer.next.isEntered) return;
  // The absolute value lets a fade finish while the animator plays backwards.
  layer.fade += std::abs(seconds) / layer.fadeSeconds;
  // Sums of frame times fall a hair short of the duration they add up to.
  if (layer.fade > 0.9999f) EndFade(layer);
}

void AnimatorRun::TellChanges(Animator& animator, int index) {
  Layer& layer = layers[index];
  while (!layer.exits.empty()) {
    // Copied and removed before it is told, because a behaviour may queue further exits; the loop
    // delivers those too.
    const Playback left = layer.exits.front();
    layer.exits.erase(layer.exits.begin());
    Tell(&StateBehaviour::OnStateExit, animator, index, left);
  }
  for (Playback* playback : {&layer.current, &layer.next}) {
    // Marked before the notice, so that a behaviour that leaves the state from within OnStateEnter
    // still causes its exit.
    if (*playback && !std::exchange(playback->isEntered, true)) {
      Tell(&StateBehaviour::OnStateEnter, animator, index, *playback);
    }
  }
}

void AnimatorRun::TellUpdate(Animator& animator, int layer, Playback& playback) {
  if (!playback.isEntered) return;
  // The behaviour told below may replace this playback, so the events use the copy. It also keeps
  // the start flag as it was before the next line clears it.
  const Playback played = playback;
  if (played.time != played.timeBefore) playback.isStart = false;
  const Ref<AnimationClip> clip = GetClip(layer, played);
  Tell(&StateBehaviour::OnStateUpdate, animator, layer, played);
  // Tested after the notice, which may have ended the run or changed the layer's weight. Silent
  // layers and backward states send no events.
  if (isOver || !clip || clip->events.empty() || layers[layer].weight == 0) return;
  if (graph->layers[layer].states[played.state].speed < 0) return;
  const double length = clip->length;
  clip->SendEvents(*animator.GetSceneObject(), played.timeBefore * length, played.time * length, played.isStart);
}

// Takes the playback by value, since a behaviour may change the layer. Once one ends the run, the
// rest of the list is not told.
void AnimatorRun::Tell(Notice notice, Animator& animator, int layer, Playback playback) {
  for (const Owned<StateBehaviour>& behaviour : layers[layer].behaviours[playback.state]) {
    if (behaviour && !isOver) Guarded([&] { ((*behaviour).*notice)(animator, GetInfo(layer, playback), layer); });
  }
}

}  // namespace tavrine
