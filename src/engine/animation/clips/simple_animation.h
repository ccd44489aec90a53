#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/clips/animation_clip.h"
#include "engine/base/safe_list.h"
#include "engine/scene/component.h"

namespace tavrine {

class Rig;

/// Plays named clips on the transforms below its object, one at a time and without a state machine.
class SimpleAnimation : public Behaviour {
  TAVRINE_OBJECT(SimpleAnimation, Behaviour)

 public:
  struct State {
    /// The clip's own when content gives none.
    std::string name;
    Ref<AnimationClip> clip;
    float speed = 1;
    /// Seconds played, and the share of the pose.
    double time = 0;
    float weight = 0;

    static void Declare(Declaration<State>& type);
    float GetLength() const { return clip ? clip->length : 0; }
  };

  static constexpr float kUsualFadeSeconds = 0.3f;

  /// Plays the default clip when enabled. Disabling always stops.
  bool playOnEnable = true;
  /// Need not be added: it then goes by its own name.
  Ref<AnimationClip> defaultClip;

  SimpleAnimation();
  ~SimpleAnimation() override;

  /// Replaces the clip of that name, if there is one.
  void AddClip(Ref<AnimationClip> clip, std::string_view name);
  Ref<AnimationClip> GetClip(std::string_view name);
  /// States stay where they are until a clip is added. Null when there is none.
  std::span<State> GetStates();
  State* FindState(std::string_view name);
  State* GetDefaultState();

  // False when there is no such clip. One that is playing goes on; others start from their beginning.
  bool Play();
  bool Play(std::string_view name) { return CrossFade(name, 0); }
  bool CrossFade(std::string_view name, float seconds = kUsualFadeSeconds);
  /// Leaves the pose as it is. A clip that does not loop stops at its end.
  void Stop();
  bool IsPlaying() const { return playing_ >= 0; }

  /// Plays `seconds` and poses the transforms. The frame loop calls it.
  void Advance(float seconds);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool FadeTo(State* state, float seconds);

  std::vector<State> states_;
  int playing_ = -1;
  float fadeLeft_ = 0;
  bool isStart_ = false;
  std::unique_ptr<Rig> rig_;
  ListHandle step_;
};

}  // namespace tavrine
