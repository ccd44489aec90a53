#pragma once

#include <cstdint>
#include <memory>

#include "actors/render/actor_render.h"
#include "engine/base/callback.h"
#include "engine/base/clock.h"

namespace tavrine {

class Texture;

enum class ActoRenderEffectType : int32_t { DissolveEffect = 0, FadeEffect = 1, BlinkEffect = 2 };

/// A short material effect over a whole character. It writes into the first clone of each renderer of the list that
/// it was given, which is the actor renderer's own list object and so follows the scripts' changes to it.
class IActorRenderEffect {
 public:
  using RenderListPtr = std::shared_ptr<ActorRender::RenderList>;

  explicit IActorRenderEffect(RenderListPtr renderList) : renderList(std::move(renderList)) {}
  virtual ~IActorRenderEffect() = default;

  virtual ActoRenderEffectType GetEffectType() const = 0;
  /// Does nothing while the effect is idle.
  virtual void StopEffect() = 0;
  /// Once a frame, with the frame's scaled delta time.
  virtual void UpdateEffect() = 0;

  RenderListPtr renderList;
};

/// Eats the character away along the texture's red channel, a fixed step each frame. It stays at full dissolve until
/// it is stopped, and a stop leaves the clones on the renderers with the key switched off.
class ActorRenderDissolveEffect final : public IActorRenderEffect {
 public:
  using IActorRenderEffect::IActorRenderEffect;

  ActoRenderEffectType GetEffectType() const override { return ActoRenderEffectType::DissolveEffect; }
  /// Nothing while it plays, or without a texture.
  void PlayEffect();
  void StopEffect() override;
  void UpdateEffect() override;
  void SetTexture(const Ref<Texture>& texture);

  bool isPlaying = false;
  Ref<Texture> dissolveTexture;
};

/// Makes the character transparent or opaque over a time. Starting one direction ends the other at once, with its
/// callback. When a fade ends, its callback runs and then the renderers get their shared materials back, unless the
/// callback started another fade. A time of 0 or less never steps and so never calls back.
class ActorRenderFadeEffect final : public IActorRenderEffect {
 public:
  using IActorRenderEffect::IActorRenderEffect;

  ActoRenderEffectType GetEffectType() const override { return ActoRenderEffectType::FadeEffect; }
  void PlayEffect(bool isFadeIn, float time, Action callback);
  void PlayFadeIn(float time, Action callback);
  void PlayFadeout(float time, Action callback);
  /// Drops both callbacks uncalled and restores the shared materials. Once a fade has been played, every stop does so.
  void StopEffect() override;
  void UpdateEffect() override;
  void SetAlpha(float alpha);
  /// Ends a fade whose time has run out. `time` and `total` are that direction's.
  void EndFade(float& time, float& total, Action& callback);

  float fadeout = -1, fadeoutTotal = -1, fadein = -1, fadeinTotal = -1;
  bool isPlaying = false;
  Action fadeoutCallback, fadeinCallback;

 private:
  /// Counts the fades started, so that an ending fade sees whether its callback started another.
  uint64_t startCount_ = 0;
};

/// One frame of two opposed fades, of which at most one runs: the alpha of the running one is shown, then its time is
/// stepped, and at 0 or below it ends. `Fade` has the fields of ActorRenderFadeEffect, SetAlpha and EndFade.
template <class Fade>
void StepOpposedFades(Fade& fade) {
  const auto step = [&](float& time, float& total, Action& callback, bool isIn) {
    fade.SetAlpha(isIn ? 1 - time / total : time / total);
    time -= Time::GetDeltaTime();
    if (time <= 0) fade.EndFade(time, total, callback);
  };
  if (fade.fadeout > 0) return step(fade.fadeout, fade.fadeoutTotal, fade.fadeoutCallback, false);
  if (fade.fadein > 0) step(fade.fadein, fade.fadeinTotal, fade.fadeinCallback, true);
}

/// A rim highlight, on for 0.15 s.
class ActorRenderBlinkEffect final : public IActorRenderEffect {
 public:
  using IActorRenderEffect::IActorRenderEffect;

  ActoRenderEffectType GetEffectType() const override { return ActoRenderEffectType::BlinkEffect; }
  /// Nothing while it flashes.
  void PlayEffect();
  void StopEffect() override;
  void UpdateEffect() override;

  float blinkTime = -1, blinkHoldTime = -1, blinkOutTime = -1;
  /// Kept for scripts that read them.
  float blinkFadeInTotalTime = -1, blinkFadeOutTotalTime = -1;
  bool isPlaying = false;
};

}  // namespace tavrine
