#pragma once

#include <optional>
#include <vector>

#include "engine/base/callback.h"
#include "engine/math/math.h"
#include "engine/scene/component.h"

namespace tavrine {

class Animator;
class ParticleSystem;
class SimpleAnimation;

/// Gives a spawned effect a life: it starts after `delay`, stops at `duration` unless it loops, and finishes
/// `fadeout` later, all in effect time, which runs at the frame's scaled pace times `playbackSpeed`. It tells of the
/// stop and of the finish once each; a replay begins with Reset, which forgets both listeners.
class EffectControl : public Behaviour {
  TAVRINE_OBJECT(EffectControl, Behaviour)

 public:
  enum class PlayState { Stopping = 0, Pending = 1, Playing = 2, Pausing = 3, Fadeouting = 4 };

  void Play();
  /// Stops the parts and tells of the fade-out.
  void Stop();
  void Pause();
  void Resume();
  void Reset();
  /// Replaces every listener. A looping effect never finishes, which is logged.
  void WaitFinsh(Action callback);
  void WaitFadout(Action callback) { FadeoutEvent = std::move(callback); }

  float GetPlaybackSpeed() const { return playbackSpeed; }
  void SetPlaybackSpeed(float speed);
  bool IsLooping() const { return looping; }
  void SetIsLooping(bool isLooping) { looping = isLooping; }
  bool IsNoScalable() const { return noScalable; }
  bool IsPaused() const { return state == PlayState::Pausing; }
  bool IsStopped() const { return state == PlayState::Stopping; }
  float GetDuration() const { return duration; }
  void SetDuration(float seconds) { duration = seconds; }
  float GetFadeout() const { return fadeout; }
  void SetFadeout(float seconds) { fadeout = seconds; }

  // Gathered on first use, inactive ones included, and kept for the effect's life.
  const std::vector<Ref<ParticleSystem>>& GetParticleSystems();
  const std::vector<Ref<Animator>>& GetAnimators();
  const std::vector<Ref<SimpleAnimation>>& GetAnimations();

  void OnWake() override { Reset(); }
  void OnLateFrame() override;

  bool looping = false, noScalable = false;
  float delay = 0, duration = 5, fadeout = 1;
  PlayState state = PlayState::Stopping;
  float timer = 0;
  float playbackSpeed = 1;
  /// Frame time since the last reset, wrapped.
  float existedTime = 0;
  Action FadeoutEvent, FinishEvent;

 protected:
  void OnDestroy() override;

 private:
  void StartParts();
  void Finish();
  /// Speeds of the animators and the default clips.
  void SetPartSpeeds(float speed);

  std::optional<std::vector<Ref<ParticleSystem>>> particleSystems_;
  std::optional<std::vector<Ref<Animator>>> animators_;
  std::optional<std::vector<Ref<SimpleAnimation>>> animations_;
};

/// Keeps an effect on a target, with an offset in the target's frame and a rotation offset.
class FollowConstraint : public Behaviour {
  TAVRINE_OBJECT(FollowConstraint, Behaviour)

 public:
  void OnLateFrame() override;

  Ref<Transform> target;
  Vector3 offset{0};
  /// Euler angles in degrees.
  Vector3 rotation{0};
};

/// Keeps an effect facing a target, upright.
class LookAtConstraint : public Behaviour {
  TAVRINE_OBJECT(LookAtConstraint, Behaviour)

 public:
  void OnLateFrame() override;

  Ref<Transform> target;
};

}  // namespace tavrine
