/*
 * Draws a chain of full-screen passes over the camera's image. Enabling checks the shaders, then
 * SetUp makes the materials and sets the combine shader's keywords; a changed switch raises
 * `rebuildResource_`, and the next image runs SetUp again before it draws. Combine comes first,
 * with bloom worked out at reduced sizes, and its result feeds either the motion blur or the wavy
 * blur. The images in between are ScratchImage objects, which have to stay in scope until the last
 * pass that reads them is drawn.
 */
#include "features/image_effects/post_effects.h"

#include "engine/base/log.h"
#include "engine/gfx/device/graphics_device.h"
#include "engine/scene/declaration.h"
#include "engine/tween/tween.h"
#include "features/image_effects/scratch_image.h"
#include "render/pipeline/pipeline_context.h"

namespace tavrine {
namespace {

/// A spread counts in pixels of an image this high, so that it looks the same at every resolution.
constexpr float kSpreadHeight = 512;
constexpr int kCurveWidth = 256, kCurveRows = 4;

const PropertyId kThreshold("_Threshhold"), kOffsets("_Offsets"), kBloomTex("_BloomTex"),
    kBloomIntensity("_BloomIntensity"), kSaturation("_Saturation"), kCurveTex("_CurveTex"),
    kVignetteIntensity("_VignetteIntensity"), kWaveStrength("_WaveStrength"), kSampleDist("_fSampleDist"),
    kSampleStrength("_fSampleStrength");

Vector2Int SizeOf(const Texture& image) { return {image.GetWidth(), image.GetHeight()}; }

// A share of the image's height: a spread of 2.5 gives 2.5 / 512, about 0.0049, which is 5 pixels
// at a height of 1024.
Vector4 GetVerticalOffsets(float spread) { return {0, spread / kSpreadHeight, 0, 0}; }

// Dividing by the aspect ratio makes the step as many pixels wide as the vertical one is high: at
// 1920 by 1080 a spread of 2.5 comes to about 5.3 pixels both ways. `size` holds floats, since a
// ratio of integers would be cut to 1 here.
Vector4 GetHorizontalOffsets(float spread, const Vector2& size) {
  return {spread / (size.x / size.y) / kSpreadHeight, 0, 0, 0};
}

bool IsUsable(const Ref<Shader>& shader) { return shader && shader->IsSupported(); }

// Keeps a material that exists already. `material` stays null if the shader is turned down, so
// users of the optional ones have to test for that.
void MakeMaterial(Ref<Material>& material, const Ref<Shader>& shader, std::string_view field) {
  if (!material && PipelineContext::Require(shader, field)) material = Material::Create(shader);
}

}  // namespace

// The switches are bound as plain fields, so a value written through this table does not pass
// through Switch.
TAVRINE_DEFINE(PostEffects, "PostEffects") {
  type.Requires<Camera>()
      .Field("downSampleShader", &Self::downSampleShader)
      .Field("brightPassShader", &Self::brightPassShader)
      .Field("blurPassShader", &Self::blurPassShader)
      .Field("combinePassShader", &Self::combinePassShader)
      .Field("wavePassShader", &Self::wavePassShader)
      .Field("motionBlurPassShader", &Self::motionBlurPassShader)
      .Field("enableBloom", &Self::enableBloom_)
      .Field("bloomBlendMode", &Self::bloomBlendMode)
      .Field("bloomIntensity", &Self::bloomIntensity)
      .Field("bloomThreshold", &Self::bloomThreshold)
      .Field("bloomThresholdColor", &Self::bloomThresholdColor)
      .Field("bloomBlurSpread", &Self::bloomBlurSpread)
      .Field("enableColorCurve", &Self::enableColorCurve_)
      .Field("redChannelCurve", &Self::redChannelCurve)
      .Field("greenChannelCurve", &Self::greenChannelCurve)
      .Field("blueChannelCurve", &Self::blueChannelCurve)
      .Field("enableSaturation", &Self::enableSaturation_)
      .Field("saturation", &Self::saturation)
      .Field("enableVignette", &Self::enableVignette_)
      .Field("vignetteIntensity", &Self::vignetteIntensity)
      .Field("enableBlur", &Self::enableBlur_)
      .Field("enableMotionBlur", &Self::enableMotionBlur_)
      .Field("motionBlurDist", &Self::motionBlurDist)
      .Field("motionBlurStrength", &Self::motionBlurStrength)
      .Field("blurSpread", &Self::blurSpread)
      .Field("waveStrength", &Self::waveStrength);
}

void PostEffects::OnWake() {
  if (const auto child = GetTransform()->Find("Camera")) childCamera_ = child->GetComponentInChildren<Camera>(true);
}

void PostEffects::OnEnable() {
  // Leaving here matters, because SetUp dereferences the combine material.
  if (!CheckSupport()) return SetEnabled(false);
  SetUp();
  // Asked last, because both the check and SetUp can turn bloom off, which may have been the only
  // effect on.
  SetEnabled(IsAnyOn());
}

void PostEffects::OnDestroy() {
  DestroyImmediate(curveTex_);
  for (const Ref<Material>& material : {downSampleMaterial_, brightPassMaterial_, blurPassMaterial_,
                                        combinePassMaterial_, wavePassMaterial_, motionBlurPassMaterial_}) {
    DestroyImmediate(material);
  }
}

// `enable` refers to one of the switch fields, so IsAnyOn already counts the new value. Turning
// the last effect off disables the component, and turning the first one on enables it.
void PostEffects::Switch(bool& enable, bool value) {
  if (std::exchange(enable, value) == value) return;
  rebuildResource_ = true;
  SetEnabled(IsAnyOn());
}

void PostEffects::StartTween(float& value, float endValue, float duration) {
  // The setter keeps a reference to `value`, so it must be a field of this object and not a local
  // variable.
  Tween::To(value, endValue, duration, [&value](float now) { value = now; })->SetTarget(this);
}

// Only a missing device or combine shader makes this fail; an unusable bloom shader just costs the
// bloom. The wave and motion blur shaders are not tested here, as their passes fall back to a
// plain copy.
bool PostEffects::CheckSupport() {
  if (!GraphicsDevice::IsStarted()) {
    Log::Warning("The system does not support image effects.");
    return false;
  }
  if (!IsUsable(combinePassShader)) {
    Log::Warning("The system does not support the combine pass shader.");
    return false;
  }
  for (const auto& [shader, warning] :
       {std::pair(downSampleShader, "The system does not support the down sample shader, turn off the bloom."),
        std::pair(brightPassShader, "The system does not support the bright pass shader, turn off the bloom."),
        std::pair(blurPassShader, "The system does not support the blur pass shader, turn off the bloom.")}) {
    // After the first unusable shader bloom is off, so the others are skipped and a single warning
    // is logged.
    if (!enableBloom_ || IsUsable(shader)) continue;
    Log::Warning(warning);
    enableBloom_ = false;
  }
  return true;
}

// Makes materials just for the effects that are on, and can run again at any time, since those
// made earlier are kept. The blur material serves both bloom and the wavy blur.
void PostEffects::SetUp() {
  rebuildResource_ = false;
  if (enableBloom_) MakeMaterial(downSampleMaterial_, downSampleShader, "downSampleShader");
  if (enableBloom_) MakeMaterial(brightPassMaterial_, brightPassShader, "brightPassShader");
  if (enableBloom_ || enableBlur_) MakeMaterial(blurPassMaterial_, blurPassShader, "blurPassShader");
  if (enableBlur_) MakeMaterial(wavePassMaterial_, wavePassShader, "wavePassShader");
  if (enableMotionBlur_) MakeMaterial(motionBlurPassMaterial_, motionBlurPassShader, "motionBlurPassShader");
  MakeMaterial(combinePassMaterial_, combinePassShader, "combinePassShader");
  // Bloom that is switched on while this is enabled has not been through the support check.
  if (!downSampleMaterial_ || !brightPassMaterial_ || !blurPassMaterial_) enableBloom_ = false;

  Material& combine = *combinePassMaterial_;
  // At most one of the two bloom keywords is on, and neither while bloom is off.
  combine.SetKeyword("_BLOOM_ADD", enableBloom_ && bloomBlendMode == BloomBlendMode::Add);
  combine.SetKeyword("_BLOOM_SCREEN", enableBloom_ && bloomBlendMode == BloomBlendMode::Screen);
  combine.SetKeyword("_COLOR_CURVE", enableColorCurve_);
  combine.SetKeyword("_SATURATION", enableSaturation_);
  combine.SetKeyword("_VIGNETTE_INTENSITY", enableVignette_);
  if (enableColorCurve_) BakeCurves();
}

// Turns the three curves into a lookup texture, with red in row 0, green in row 1 and blue in row
// 2.
void PostEffects::BakeCurves() {
  if (!curveTex_) curveTex_ = Texture2D::Create(kCurveWidth, kCurveRows);
  // Clamping keeps filtering at one end of a curve from mixing in the other end.
  curveTex_->wrap = Texture::Wrap::Clamp;
  int row = 0;
  for (const Curve* curve : {&redChannelCurve, &greenChannelCurve, &blueChannelCurve}) {
    for (int x = 0; x < kCurveWidth; ++x) {
      // The cast avoids an integer division, which would give 0 for every `x`. Samples run from 0
      // to 255 / 256, and a linear curve gives 0.5 at `x` 128.
      const float value = Clamp01(curve->Evaluate(static_cast<float>(x) / kCurveWidth));
      curveTex_->SetPixel(x, row, {value, value, value});
    }
    ++row;
  }
}

void PostEffects::OnImage(Ref<RenderTexture> source, Ref<RenderTexture> destination) {
  if (rebuildResource_) SetUp();
  if (!enableMotionBlur_ && !enableBlur_) return Combine(source, destination);

  // Declared out here so that the combined image outlives the blur that reads it.
  std::optional<ScratchImage> combined;
  if (Combines()) Combine(source, combined.emplace(SizeOf(*source)).Get());
  const Ref<RenderTexture> sharp = combined ? combined->Get() : source;
  // Motion blur wins when both are on.
  enableMotionBlur_ ? MotionBlur(sharp, destination) : BlurAndWave(sharp, destination);
}

// Needs all three bloom materials, which SetUp ensures by clearing `enableBloom_` otherwise. A
// 1920 by 1080 source goes to 960 by 540, then to 480 by 270 for the remaining passes.
ScratchImage PostEffects::DrawBloom(const Ref<RenderTexture>& source) {
  const Vector2Int size = SizeOf(*source), quarter = size / 4;
  if (childCamera_) {
    if (!displayTexture_) childCamera_->targetTexture = displayTexture_ = RenderTexture::Create({size.x, size.y});
    childCamera_->RenderWithShader(combinePassShader);
  }
  ScratchImage image = ScratchImage::Draw(childCamera_ ? displayTexture_ : source, size / 2);
  // The new image is drawn before the assignment replaces the old one, so a pass can read `image`
  // and store its result there.
  image = ScratchImage::Draw(image.Get(), quarter, downSampleMaterial_, 0);
  brightPassMaterial_->SetColor(kThreshold, bloomThresholdColor * bloomThreshold);
  image = ScratchImage::Draw(image.Get(), quarter, brightPassMaterial_);
  for (const Vector4& offsets : {GetVerticalOffsets(bloomBlurSpread), GetHorizontalOffsets(bloomBlurSpread, size)}) {
    blurPassMaterial_->SetVector(kOffsets, offsets);
    image = ScratchImage::Draw(image.Get(), quarter, blurPassMaterial_);
  }
  return image;
}

// The numbers are passed on with each image, so tweens and direct changes to them show without a
// rebuild, unlike the keywords.
void PostEffects::Combine(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination) {
  // Held until the end of the function, because the final draw still reads it.
  std::optional<ScratchImage> bloom;
  if (enableBloom_) bloom = DrawBloom(source);
  Material& combine = *combinePassMaterial_;
  combine.SetTexture(kBloomTex, bloom ? bloom->Get() : nullptr);
  combine.SetFloat(kBloomIntensity, bloomIntensity);
  combine.SetFloat(kSaturation, saturation);
  combine.SetTexture(kCurveTex, curveTex_);
  combine.SetFloat(kVignetteIntensity, vignetteIntensity);
  Graphics::Blit(source, destination, combinePassMaterial_);
}

// The vertical blur is a pass of its own, while the horizontal offsets go to the wave material,
// which draws the second pass. Without either material the image is copied unchanged, so that the
// destination is still filled.
void PostEffects::BlurAndWave(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination) {
  if (!blurPassMaterial_ || !wavePassMaterial_) return Graphics::Blit(source, destination);
  const Vector2Int size = SizeOf(*source);
  blurPassMaterial_->SetVector(kOffsets, GetVerticalOffsets(blurSpread));
  const ScratchImage blurred = ScratchImage::Draw(source, size, blurPassMaterial_);
  wavePassMaterial_->SetVector(kOffsets, GetHorizontalOffsets(blurSpread, size));
  wavePassMaterial_->SetVector(kWaveStrength, {waveStrength, waveStrength, 0, 0});
  Graphics::Blit(blurred.Get(), destination, wavePassMaterial_);
}

void PostEffects::MotionBlur(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination) {
  if (!motionBlurPassMaterial_) return Graphics::Blit(source, destination);
  motionBlurPassMaterial_->SetFloat(kSampleDist, motionBlurDist);
  motionBlurPassMaterial_->SetFloat(kSampleStrength, motionBlurStrength);
  Graphics::Blit(source, destination, motionBlurPassMaterial_);
}

}  // namespace tavrine
