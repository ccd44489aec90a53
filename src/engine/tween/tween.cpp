/*
 * Keeps the list of running tweens and steps each of them once a frame. Run adds a tween to the
 * list, the setters return its handle for chaining, and Tweens advances it and removes it once it
 * is inactive. Kill and Complete only end the tween; its list entry goes at the next step.
 */
#include "engine/tween/tween.h"

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/safe_list.h"
#include "engine/scene/frame_loop.h"

namespace tavrine {
namespace {

SafeList<Tween::Handle> running;

void Step(Tween& tween) {
  try {
    tween.Advance(tween.IsUnscaled() ? Time::GetUnscaledDeltaTime() : Time::GetDeltaTime());
  } catch (const std::exception& error) {
    // It would most likely fail again in every frame.
    tween.Kill();
    Log::Exception(error);
  }
}

}  // namespace

void engine_steps::Tweens() {
  running.ForEach([](const Tween::Handle& tween, ListHandle place) {
    Step(*tween);
    if (!tween->IsActive()) running.Remove(place);
  });
}

void engine_steps::KillTweens() { Tween::KillAll(); }

Tween::Handle Tween::Run(float duration, Callback<void(float)> apply) {
  auto tween = std::make_shared<Tween>();
  tween->duration_ = duration > 0 ? duration : 0;
  tween->apply_ = std::move(apply);
  running.Add(tween);
  return tween;
}

void Tween::KillAll() {
  running.ForEach([](const Handle& tween) { tween->Kill(); });
  running.Clear();
}

Tween::Handle Tween::SetEase(Ease ease) {
  ease_ = ease;
  return shared_from_this();
}

Tween::Handle Tween::SetDelay(float seconds) {
  delay_ = seconds > 0 ? seconds : 0;
  return shared_from_this();
}

Tween::Handle Tween::SetLoops(int count, LoopType type) {
  loops_ = count < 0 ? kForever : std::max(count, 1);
  loopType_ = type;
  return shared_from_this();
}

Tween::Handle Tween::SetUnscaled(bool isUnscaled) {
  isUnscaled_ = isUnscaled;
  return shared_from_this();
}

Tween::Handle Tween::SetTarget(Ref<Object> target) {
  target_ = target;
  return shared_from_this();
}

Tween::Handle Tween::OnUpdate(Action callback) {
  if (isActive_) onUpdate_ = std::move(callback);
  return shared_from_this();
}

Tween::Handle Tween::OnComplete(Action callback) {
  if (isActive_) onComplete_ = std::move(callback);
  return shared_from_this();
}

void Tween::Kill() {
  // The callbacks may hold the last handle to this tween.
  const Handle self = shared_from_this();
  isActive_ = false;
  apply_ = nullptr;
  onUpdate_ = onComplete_ = nullptr;
}

void Tween::Complete() {
  if (loops_ != kForever) Advance(kInfinity);
}

void Tween::Advance(double seconds) {
  // An empty optional means no target was set, whereas a set target that has since been destroyed
  // ends the tween.
  if (target_ && !*target_) Kill();
  elapsed_ += seconds;
  if (!isActive_ || elapsed_ < delay_) return;

  // Complete passes infinity, which gets past any delay and counts as infinitely many laps.
  double laps = duration_ > 0 && std::isfinite(elapsed_) ? (elapsed_ - delay_) / duration_ : kInfinity;
  const bool isLast = loops_ != kForever && laps >= loops_;
  // Caps an overshoot at the last lap; an endless tween without duration stays at the end of one
  // lap.
  if (isLast || std::isinf(laps)) laps = std::max(loops_, 1);
  // A moment between two laps belongs to the one that ends.
  const double lap = std::max(std::ceil(laps) - 1, 0.0);
  const bool isReturning = loopType_ == LoopType::BackAndForth && std::fmod(lap, 2) == 1;
  const auto time = static_cast<float>(isReturning ? 1 - (laps - lap) : laps - lap);

  // Ending first keeps a callback that completes this tween again from recursing.
  const Handle self = shared_from_this();
  if (isLast) isActive_ = false;
  apply_(Evaluate(ease_, time));
  onUpdate_();
  if (!isLast) return;
  // Copied because Kill clears the callbacks, and called last so that it sees an ended tween.
  const Action onComplete = onComplete_;
  Kill();
  onComplete();
}

}  // namespace tavrine
