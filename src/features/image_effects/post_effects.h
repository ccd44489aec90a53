/*
 * Declares the switches, settings and resources of a chain of image effects. A switch set through
 * its setter goes through Switch, which asks for a rebuild and updates whether the component is
 * enabled. The numeric settings can be written directly, as they are read afresh whenever their
 * pass draws. Materials and the curve texture stay until destruction, whereas the display texture
 * goes when the component is disabled.
 */
#pragma once

#include "engine/animation/curve.h"
#include "engine/gfx/components/camera.h"
#include "engine/gfx/shading/material.h"

namespace tavrine {

// A declaration is enough for DrawBloom's return type here; code that defines or calls it needs
// the full class.
class ScratchImage;

/// Bloom, colour curves, saturation and a vignette on its camera's finished image, followed by a motion blur or else a
/// wavy blur. It keeps itself enabled exactly while one of them is on.
class PostEffects : public Behaviour, public ImageEffect {
  TAVRINE_OBJECT(PostEffects, Behaviour)

 public:
  enum class BloomBlendMode { Screen, Add };

  bool GetEnableBloom() const { return enableBloom_; }
  void SetEnableBloom(bool value) { Switch(enableBloom_, value); }
  bool GetEnableColorCurve() const { return enableColorCurve_; }
  void SetEnableColorCurve(bool value) { Switch(enableColorCurve_, value); }
  bool GetEnableSaturation() const { return enableSaturation_; }
  void SetEnableSaturation(bool value) { Switch(enableSaturation_, value); }
  bool GetEnableVignette() const { return enableVignette_; }
  void SetEnableVignette(bool value) { Switch(enableVignette_, value); }
  bool GetEnableBlur() const { return enableBlur_; }
  void SetEnableBlur(bool value) { Switch(enableBlur_, value); }
  bool GetEnableMotionBlur() const { return enableMotionBlur_; }
  void SetEnableMotionBlur(bool value) { Switch(enableMotionBlur_, value); }

  // Tweens from the present value.
  void DoBlurSpread(float endValue, float duration) { StartTween(blurSpread, endValue, duration); }
  void DoWave(float endValue, float duration) { StartTween(waveStrength, endValue, duration); }
  // Changes the strength alone: the motion blur shows only while its switch is on.
  void DoMotionBlurStrength(float endValue, float duration) { StartTween(motionBlurStrength, endValue, duration); }

  void OnWake() override;
  void OnEnable() override;
  // DrawBloom makes this texture when it finds none.
  void OnDisable() override { DestroyImmediate(displayTexture_); }
  void OnImage(Ref<RenderTexture> source, Ref<RenderTexture> destination) override;

  // The combine shader is required for the component to stay enabled; lacking another one only
  // costs the effects that use it.
  Ref<Shader> downSampleShader, brightPassShader, blurPassShader, combinePassShader, wavePassShader,
      motionBlurPassShader;
  /// The mode and the curves are read when a switch changes.
  BloomBlendMode bloomBlendMode = BloomBlendMode::Add;
  // Members are initialised in the order of their declaration, so red has to stay ahead of the two
  // that copy it.
  Curve redChannelCurve = Curve::Linear(0, 0, 1, 1), greenChannelCurve = redChannelCurve,
        blueChannelCurve = redChannelCurve;
  float bloomIntensity = 0.5f, bloomThreshold = 0.5f, bloomBlurSpread = 2.5f;
  // Multiplied by `bloomThreshold` to give the bright pass its threshold for each colour channel.
  Color bloomThresholdColor = kWhite;
  float saturation = 1, vignetteIntensity = 0.375f;
  float motionBlurDist = 0.3f, motionBlurStrength = 3.5f;
  float blurSpread = 2.5f, waveStrength = 0.02f;

 protected:
  void OnDestroy() override;

 private:
  // The effects that share the combine pass. With none of them on, a blur reads the source
  // directly and that pass is skipped.
  bool Combines() const { return enableBloom_ || enableColorCurve_ || enableSaturation_ || enableVignette_; }
  bool IsAnyOn() const { return Combines() || enableBlur_ || enableMotionBlur_; }
  void Switch(bool& enable, bool value);
  void StartTween(float& value, float endValue, float duration);
  bool CheckSupport();
  void SetUp();
  void BakeCurves();
  ScratchImage DrawBloom(const Ref<RenderTexture>& source);
  void Combine(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination);
  void BlurAndWave(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination);
  void MotionBlur(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination);

  // Change these through their setters once running, or keywords and materials no longer match
  // them. Bloom can also be cleared from inside, when its shaders are unusable.
  bool enableBloom_ = false, enableColorCurve_ = false, enableSaturation_ = false, enableVignette_ = false;
  bool enableBlur_ = false, enableMotionBlur_ = false;
  bool rebuildResource_ = true;
  /// When there is one, only what it sees blooms.
  Ref<Camera> childCamera_;
  // The child camera's target, created at the source's size when bloom first needs it.
  Ref<RenderTexture> displayTexture_;
  // Made the first time the curves are baked, and reused by later bakes.
  Ref<Texture2D> curveTex_;
  // Each stays null until an effect that needs it is on during SetUp, and is kept when that effect
  // is switched off.
  Ref<Material> downSampleMaterial_, brightPassMaterial_, blurPassMaterial_, combinePassMaterial_, wavePassMaterial_,
      motionBlurPassMaterial_;
};

}  // namespace tavrine
