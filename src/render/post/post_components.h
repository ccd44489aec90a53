/*
 * Holds the tunable values of the post effects, grouped into one component class for each effect.
 * A pass reads the blended values through its PostStack, as in `stack_.Get<Bloom>()`, and asks
 * IsActive whether they amount to anything worth drawing. Each parameter is built with its owning
 * component and a default; the numbers after the default are its lower and upper limits. The
 * defaults leave every effect here switched off until a profile changes something.
 */
#pragma once

#include "engine/gfx/components/post_volume.h"
#include "render/render_enums.h"

// What a post-processing profile may hold.
namespace tavrine {

enum class DepthOfFieldMode { Off, Gaussian, Kernels };
enum class KernelSize { Small, Medium, Large, VeryLarge };
enum class DistortionMode { Off, Wave };
enum class TonemappingMode { None, Neutral };

using RtDimensionSizeParameter = PostParameter<RtDimensionSize>;
using DepthOfFieldModeParameter = PostParameter<DepthOfFieldMode>;
using KernelSizeParameter = PostParameter<KernelSize>;
using DistortionModeParameter = PostParameter<DistortionMode>;
using TonemappingModeParameter = PostParameter<TonemappingMode>;

/// A glow around what is brighter than `threshold`.
class Bloom : public PostComponent {
  TAVRINE_OBJECT(Bloom, PostComponent)

 public:
  // The default intensity is 0, so a Bloom that is added to a profile and left alone stays off.
  // BloomPost asks this only once the settings have allowed bloom.
  bool IsActive() const { return intensity.Get() > 0; }

  // Given in gamma space. BloomPost converts it with GammaToLinear before the pyramid sees it, so
  // a reader elsewhere has to do the same.
  PostParameter<float> threshold{this, 0.9f, 0};
  PostParameter<float> intensity{this, 0, 0};
  PostParameter<float> scatter{this, 0.7f, 0, 1};
  PostParameter<float> clamp{this, 65472, 0};
  PostParameter<Color> tint{this, kWhite};
  // May be empty: BloomPost::ApplyToUber then hands the uber pass a black texture in its place.
  PostParameter<Ref<Texture>> dirtTexture{this};
  PostParameter<float> dirtIntensity{this, 0, 0};
};

/// Ripples that run out from the centre of the picture.
class Distortion : public PostComponent {
  TAVRINE_OBJECT(Distortion, PostComponent)

 public:
  // Strength already defaults to 1, so choosing Wave is enough to turn the effect on, and setting
  // the strength to 0 turns it off again without touching the mode.
  bool IsActive() const { return mode.Get() != DistortionMode::Off && waveStrength.Get() > 0; }

  DistortionModeParameter mode{this, DistortionMode::Off};
  // This and the next two reach the shader as x, y and z of one vector, in this order.
  PostParameter<float> waveStrength{this, 1};
  PostParameter<float> totalFactor{this, 20};
  PostParameter<float> waveWith{this, 20};
};

/// Streaks toward the centre of the picture, as when rushing forward.
class MotionBlur : public PostComponent {
  TAVRINE_OBJECT(MotionBlur, PostComponent)

 public:
  // The strength alone decides. With a strength of 2 and a spread of 0 the pass still runs.
  bool IsActive() const { return waveStrength.Get() > 0; }

  PostParameter<float> blurSpread{this, 0, 0, 1};
  PostParameter<float> waveStrength{this, 0, 0, 10};
};

// The classes below load, blend and can be tuned, but no pass of this pipeline draws them.

class AmbientOcclusion : public PostComponent {
  TAVRINE_OBJECT(AmbientOcclusion, PostComponent)

 public:
  // Only the switch counts here; an intensity of 0 does not make the component inactive.
  bool IsActive() const { return openSSAO.Get(); }

  PostParameter<bool> openSSAO{this, false};
  RtDimensionSizeParameter mode{this, RtDimensionSize::Full};
  PostParameter<float> radius{this, 0.25f};
  PostParameter<int> quaility{this, 4, 1, 12};
  PostParameter<float> intensity{this, 0.25f, 0, 1};
  PostParameter<Color> color{this, kBlack};
};

class ColorAdjustments : public PostComponent {
  TAVRINE_OBJECT(ColorAdjustments, PostComponent)

 public:
  bool IsActive() const {
    return postExposure.Get() != 0 || contrast.Get() != 0 || hueShift.Get() != 0 || saturation.Get() != 0;
  }

  PostParameter<float> postExposure{this, 0};
  PostParameter<Color> colorFilter{this, kWhite};
  PostParameter<float> hueShift{this, 0, -180, 180};
  PostParameter<float> saturation{this, 0, -100, 100};
  PostParameter<float> contrast{this, 0, -100, 100};
};

class ColorLookup : public PostComponent {
  TAVRINE_OBJECT(ColorLookup, PostComponent)

 public:
  static constexpr int kLutHeight = 32;

  bool IsActive() const { return ValidateLUT(); }
  // The texture is tested first, so its height is read only when there is one. A 1024 by 32 strip
  // passes while the contribution is above 0; a 256 by 16 strip fails on its height.
  bool ValidateLUT() const {
    return texture.Get() && texture.Get()->GetHeight() == kLutHeight && contribution.Get() > 0;
  }
  bool IsTileCompatible() const { return true; }

  PostParameter<Ref<Texture>> texture{this};
  PostParameter<float> contribution{this, 1, 0, 1};
};

class DepthOfField : public PostComponent {
  TAVRINE_OBJECT(DepthOfField, PostComponent)

 public:
  bool IsActive() const { return mode.Get() != DepthOfFieldMode::Off; }

  DepthOfFieldModeParameter mode{this, DepthOfFieldMode::Off};
  PostParameter<float> gaussianStart{this, 10, 0};
  PostParameter<float> gaussianEnd{this, 30, 0};
  PostParameter<float> gaussianMaxRadius{this, 1, 0.5f, 1.5f};
  PostParameter<float> focusDistance{this, 0.1f, 0.1f};
  PostParameter<float> aperture{this, 1, 0.05f, 32};
  PostParameter<float> focalLength{this, 1, 1, 300};
  PostParameter<float> blurFactor{this, 0, 0, 3};
  KernelSizeParameter kernelSize{this, KernelSize::Medium};
};

class Tonemapping : public PostComponent {
  TAVRINE_OBJECT(Tonemapping, PostComponent)

 public:
  // The curve factors below have usable defaults but play no part until a mode is chosen.
  bool IsActive() const { return mode.Get() != TonemappingMode::None; }

  TonemappingModeParameter mode{this, TonemappingMode::None};
  PostParameter<float> factorA{this, 0.2f, 0, 1}, factorB{this, 0.29f, 0, 1}, factorC{this, 0.24f, 0, 1};
  PostParameter<float> factorD{this, 0.272f, 0, 1}, factorE{this, 0.02f, 0, 1}, factorF{this, 0.3f, 0, 1};
  PostParameter<float> whiteLevel{this, 5.3f, 0, 20};
  PostParameter<float> whiteClip{this, 1, 0, 5};
};

class WhiteBalance : public PostComponent {
  TAVRINE_OBJECT(WhiteBalance, PostComponent)

 public:
  // Zero is neutral for both and either sign counts: a temperature of -20 with a tint of 0 is
  // active.
  bool IsActive() const { return temperature.Get() != 0 || tint.Get() != 0; }

  PostParameter<float> temperature{this, 0, -100, 100};
  PostParameter<float> tint{this, 0, -100, 100};
};

}  // namespace tavrine
