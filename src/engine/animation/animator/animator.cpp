/*
 * Turns requests by name or hash into changes of an AnimatorRun, which holds the playing states
 * and parameter values, and in each animation step advances that run and poses a Rig from it.
 * Queries go through Read, which replaces the run when the controller's state machine is another
 * one; changes go through Write, which also restarts a run that is over. Enabling joins the step's
 * list. Disabling leaves it and only marks the run as over, so its last values stay readable until
 * the next write.
 */
#include "engine/animation/animator/animator.h"

#include "engine/animation/animation_step.h"
#include "engine/animation/animator/animator_run.h"
#include "engine/animation/clips/rig.h"
#include "engine/gfx/components/renderer.h"
#include "engine/scene/declaration.h"
#include "engine/scene/transform.h"

namespace tavrine {
namespace {

constexpr int kFramesBetweenRendererSearches = 10;

struct Place {
  int layer, state;
};

// With kAnyLayer the lowest layer that has the state wins. A layer number out of range matches no
// index and gives none, so callers need no check of their own.
std::optional<Place> FindState(const AnimatorRun& run, int layer, int hash) {
  for (int i = 0; i < std::ssize(run.layers); ++i) {
    const int state = layer == i || layer == Animator::kAnyLayer ? run.graph->layers[i].FindState(hash) : -1;
    if (state >= 0) return Place{i, state};
  }
  return {};
}

AnimatorRun::Layer* FindLayer(AnimatorRun& run, int layer) {
  return layer >= 0 && layer < std::ssize(run.layers) ? &run.layers[layer] : nullptr;
}

// Returns a copy. A layer out of range gives an empty playback, and GetInfo and GetClip return on
// that before they index by layer.
AnimatorRun::Playback GetPlayback(AnimatorRun& run, int layer, AnimatorRun::Playback AnimatorRun::Layer::*which) {
  const AnimatorRun::Layer* found = FindLayer(run, layer);
  return found ? found->*which : AnimatorRun::Playback();
}

}  // namespace

TAVRINE_DEFINE(Animator, "Engine.Animator") {
  type.Field("controller", &Animator::controller_).Field("avatar", &Animator::avatar_);
  type.Field("speed", &Animator::speed).Field("cullingMode", &Animator::cullingMode);
}

Animator::Animator() = default;
Animator::~Animator() = default;

void Animator::SetAvatar(Ref<Avatar> avatar) {
  // The exchange hands back the old avatar, so only a real change drops the rig; the next Advance
  // that poses builds another.
  if (std::exchange(avatar_, avatar) != avatar) rig_.reset();
}

bool Animator::IsInitialized() { return step_ && GetLayerCount() > 0; }

bool Animator::HasState(int layer, Id state) { return FindState(Read(), layer, state.hash).has_value(); }

void Animator::Play(Id state, int layer, std::optional<float> normalizedTime) {
  AnimatorRun& run = Write();
  const auto place = FindState(run, layer, state.hash);
  if (!place) return;
  const AnimatorRun::Layer& playing = run.layers[place->layer];
  // A fade under way, even one into this state, does not count as playing it: the state then cuts
  // in at time 0.
  if (!normalizedTime && !playing.next && playing.current.state == place->state) return;
  const float time = normalizedTime.value_or(0);
  run.Play(place->layer, place->state, std::isfinite(time) ? time : 0);
}

void Animator::CrossFade(Id state, float seconds, int layer) {
  AnimatorRun& run = Write();
  const auto place = FindState(run, layer, state.hash);
  if (!place) return;
  const AnimatorRun::Layer& playing = run.layers[place->layer];
  // During a fade the layer counts as being in the state it fades into, so a call for the state
  // being left starts a new fade back.
  const bool isThere = (playing.next ? playing.next : playing.current).state == place->state;
  // A clip that has played to its end is no longer being played, so a second attack starts it again.
  const AnimatorStateInfo info = run.GetInfo(place->layer, playing.current);
  const bool isSpent = !playing.next && !info.loop && info.normalizedTime >= 1;
  if (!isThere || isSpent) run.CrossFade(place->layer, place->state, seconds);
}

AnimatorStateInfo Animator::GetCurrentState(int layer) {
  return Read().GetInfo(layer, GetPlayback(Read(), layer, &AnimatorRun::Layer::current));
}

AnimatorStateInfo Animator::GetNextState(int layer) {
  return Read().GetInfo(layer, GetPlayback(Read(), layer, &AnimatorRun::Layer::next));
}

bool Animator::IsInTransition(int layer) {
  return static_cast<bool>(GetPlayback(Read(), layer, &AnimatorRun::Layer::next));
}

Ref<AnimationClip> Animator::GetCurrentClip(int layer) {
  return Read().GetClip(layer, GetPlayback(Read(), layer, &AnimatorRun::Layer::current));
}

Ref<AnimationClip> Animator::GetNextClip(int layer) {
  return Read().GetClip(layer, GetPlayback(Read(), layer, &AnimatorRun::Layer::next));
}

int Animator::GetLayerCount() { return static_cast<int>(Read().layers.size()); }

float Animator::GetLayerWeight(int layer) {
  const AnimatorRun::Layer* found = FindLayer(Read(), layer);
  return found ? found->weight : 0;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (AnimatorRun::Layer* found = FindLayer(Write(), layer)) found->weight = Clamp01(weight);
}

std::span<const AnimatorParameter> Animator::GetParameters() { return Read().graph->parameters; }

double Animator::GetValue(Id parameter) {
  const AnimatorRun& run = Read();
  const int index = run.graph->FindParameter(parameter.hash);
  return index < 0 ? 0 : run.values[index];
}

void Animator::SetValue(Id parameter, double value) {
  AnimatorRun& run = Write();
  if (const int index = run.graph->FindParameter(parameter.hash); index >= 0) run.values[index] = value;
}

void Animator::Advance(float seconds) {
  if (Write().layers.empty()) return;
  const bool isCulled = cullingMode != CullingMode::AlwaysAnimate && !IsSeen();
  if (isCulled && cullingMode == CullingMode::CullCompletely) return;

  // A behaviour may give the animator another controller.
  const std::shared_ptr<AnimatorRun> run = run_;
  // An infinite or NaN product counts as 0, which keeps such a value out of the states' times. At
  // speed 1.5, a frame of 0.02 s plays 0.03 s.
  const float played = seconds * speed;
  run->Advance(*this, std::isfinite(played) ? played : 0);
  // A behaviour may have disabled the animator or changed its state machine during the advance.
  // The run held here is then over and must not pose the transforms any more.
  if (isCulled || run->isOver) return;
  if (!rig_) rig_ = std::make_unique<Rig>(GetTransform(), avatar_);
  run->Pose(*rig_);
  rig_->Apply(Rig::Released::Rest);
}

void Animator::OnEnable() {
  // Restarts a run that OnDisable left over, before the first step reaches it.
  Write();
  if (rig_) rig_->ForgetClips();
  // With 0 the first IsSeen call that needs a search makes it at once.
  framesUntilRendererSearch_ = 0;
  step_ = AnimationStep::animators.Add(this);
}

void Animator::OnDisable() {
  AnimationStep::animators.Remove(std::exchange(step_, {}));
  Read().isOver = true;
}

void Animator::ForEachBehaviour(const Callback<void(StateBehaviour&)>& visit) {
  for (const AnimatorRun::Layer& layer : Read().layers) {
    for (const auto& state : layer.behaviours) {
      for (const Owned<StateBehaviour>& behaviour : state) {
        if (behaviour) visit(*behaviour);
      }
    }
  }
}

// Machines are compared, not controllers: an override controller on the same machine takes over
// without a restart, and its clips show at once because the run's controller is set on each call.
// The old run is marked as over because Advance may still be working on it.
AnimatorRun& Animator::Read() {
  const Ref<StateMachine> machine = controller_ ? controller_->GetStateMachine() : Ref<StateMachine>();
  if (!run_ || run_->machine != machine) {
    if (run_) run_->isOver = true;
    run_ = std::make_shared<AnimatorRun>(machine);
  }
  run_->controller = controller_;
  return *run_;
}

AnimatorRun& Animator::Write() {
  if (Read().isOver) run_->Restart();
  return *run_;
}

// Known renderers are asked first, so a search is made only when none of them is visible. After a
// search, the next nine such calls return false and the tenth searches again.
bool Animator::IsSeen() {
  const auto isVisible = [](const Ref<Renderer>& renderer) { return renderer && renderer->IsVisible(); };
  if (std::ranges::any_of(renderers_, isVisible)) return true;
  // Parts are attached at any time, but walking a whole skeleton in every frame would cost more than culling saves.
  if (--framesUntilRendererSearch_ > 0) return false;
  framesUntilRendererSearch_ = kFramesBetweenRendererSearches;
  renderers_.clear();
  Search<Renderer>(Scope::Descendants, true, [&](Renderer& renderer) {
    renderers_.emplace_back(&renderer);
    return false;
  });
  return std::ranges::any_of(renderers_, isVisible);
}

}  // namespace tavrine
