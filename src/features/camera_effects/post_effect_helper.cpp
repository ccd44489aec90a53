/*
 * Controls a camera's image effects in two ways. PostEffectHelper and MotionBlurHelper write
 * overrides into components of the camera's post-processing profile, while PostEffectBase blits
 * the image through a material made from its own shader, which HightFogEffect and QVWaveEffect
 * fill with values. PostEffectHelper forwards to objects that OnWake creates, so OnWake must run
 * before its other methods. QVGrassPos uses neither way and publishes a position to all shaders.
 */
#include "features/camera_effects/post_effect_helper.h"

#include "engine/base/clock.h"
#include "engine/base/format.h"
#include "engine/gfx/drawing/graphics.h"
#include "engine/scene/declaration.h"
#include "render/builtin/bloom_feature.h"
#include "render/post/post_components.h"
#include "render/post/post_processing.h"

namespace tavrine {
namespace {

constexpr float kWaveTotalFactor = 20, kWaveWith = 0.25f;

}  // namespace

// Null without a camera, so callers test the result before they use it.
Ref<Distortion> PostEffectDistortion::GetDistortion() const {
  return camera ? PostProcessing::GetProfileComponent<tavrine::Distortion>(camera) : nullptr;
}

// Without a distortion component nothing changes, and a wave already under way keeps its values.
// Otherwise a new call restarts the timer, even in the middle of a wave.
void PostEffectDistortion::StartDistortion(float start, float end, float time) {
  const Ref<tavrine::Distortion> wave = GetDistortion();
  if (!wave) return;
  startStrength = start;
  endStrength = end;
  totalTime = time;
  timer = 0;
  isActive = true;
  wave->active = true;
  wave->mode.Override(DistortionMode::Wave);
  wave->totalFactor.Override(kWaveTotalFactor);
  wave->waveWith.Override(kWaveWith);
  wave->waveStrength.Override(start);
}

void PostEffectDistortion::UpdatePostEffect() {
  if (!isActive) return;
  timer += Time::GetDeltaTime();
  const Ref<tavrine::Distortion> wave = GetDistortion();
  // The frame that passes the total time switches the component off and does not write another
  // strength.
  if (timer > totalTime) {
    isActive = false;
    if (wave) wave->active = false;
    return;
  }
  // Linear in time: from 0.2 to 1 over 2 seconds, the strength after 0.5 seconds is 0.2 + 0.25 *
  // 0.8 = 0.4.
  if (wave) wave->waveStrength.Override(startStrength + Clamp01(timer / totalTime) * (endStrength - startStrength));
}

Ref<DepthOfField> PostEffectDepthOfField::GetDepthOfField() const {
  return camera ? PostProcessing::GetProfileComponent<tavrine::DepthOfField>(camera) : nullptr;
}

// The three values are overridden even when the effect is being switched off.
void PostEffectDepthOfField::Actice(bool active, float start, float end, float radius) {
  const Ref<tavrine::DepthOfField> field = GetDepthOfField();
  if (!field) return;
  field->active = active;
  field->gaussianStart.Override(start);
  field->gaussianEnd.Override(end);
  field->gaussianMaxRadius.Override(radius);
}

Ref<Bloom> PostEffectBloom::GetBloom() const {
  return camera ? PostProcessing::GetProfileComponent<tavrine::Bloom>(camera) : nullptr;
}

void PostEffectBloom::Actice(bool active) {
  if (const Ref<tavrine::Bloom> glow = GetBloom()) glow->active = active;
}

TAVRINE_DEFINE(PostEffectHelper, "PostEffectHelper") {}

void PostEffectHelper::OnWake() {
  volume = GetComponent<PostVolume>();
  mCamera = GetComponent<Camera>();
  distortion = std::make_shared<PostEffectDistortion>(mCamera);
  depthOfField = std::make_shared<PostEffectDepthOfField>(mCamera);
  bloom = std::make_shared<PostEffectBloom>(mCamera);
  postEffectColorLut = std::make_shared<PostEffectColorLut>(mCamera);
  // Only the distortion changes over time; the others are set once per call and need no step.
  postEffects = {distortion};
}

void PostEffectHelper::OnStart() { bloomFeature = GetComponent<BloomFeature>(); }

void PostEffectHelper::OnFrame() {
  for (const std::shared_ptr<IPostEffect>& effect : postEffects) effect->UpdatePostEffect();
}

void PostEffectHelper::StartDistortion(float startStrength, float endStrength, float time) {
  distortion->StartDistortion(startStrength, endStrength, time);
}

void PostEffectHelper::OpenDepthOfField(bool active, float start, float end, float radius) {
  depthOfField->Actice(active, start, end, radius);
}

// Bloom has two separate switches, the profile component and the BloomFeature on this object. Each
// call sets one and leaves the other as it was; without a BloomFeature the second route does
// nothing.
void PostEffectHelper::OpenBloom(bool active, bool useBloomFeatute) {
  if (!useBloomFeatute) return bloom->Actice(active);
  if (bloomFeature) bloomFeature->SetEnabled(active);
}

// Reports a missing volume as an error, whereas the effects above quietly skip a missing
// component.
void PostEffectHelper::EnablePostEffect(bool enable) {
  if (!volume) throw Error("{0} has no post-processing volume", GetName());
  volume->SetEnabled(enable);
}

TAVRINE_DEFINE(MotionBlurHelper, "MotionBlurHelper") {
  type.Field("volumeCamera", &Self::volumeCamera)
      .Field("blurSpread", &Self::blurSpread)
      .Field("waveStrength", &Self::waveStrength);
}

// Both lookups are repeated each frame until they succeed and are then kept. The values are
// written every frame, so changes to the fields take effect without a further call.
void MotionBlurHelper::OnFrame() {
  if (!volumeCamera) volumeCamera = GetComponent<Camera>();
  if (!motionBlur && volumeCamera) motionBlur = PostProcessing::GetProfileComponent<MotionBlur>(volumeCamera);
  if (!motionBlur) return;
  motionBlur->blurSpread.Override(blurSpread);
  motionBlur->waveStrength.Override(waveStrength);
}

TAVRINE_DEFINE(RadiaBlurHelper, "RadiaBlurHelper") {
  type.Field("blurFactor", &Self::blurFactor).Field("blurCenter", &Self::blurCenter);
}

TAVRINE_DEFINE(PostEffectBase, "PostEffectBase") { type.Field("shader", &Self::shader); }

Ref<Material> PostEffectBase::GenerateMaterial(const Ref<Shader>& shader) {
  if (!shader || !shader->IsSupported()) return nullptr;
  return Material::Create(shader);
}

// A failed creation leaves the material null, so the next call tries again, for instance after a
// shader has been assigned.
Ref<Material> PostEffectBase::Get_Material() {
  if (!_material) _material = GenerateMaterial(shader);
  return _material;
}

void PostEffectBase::OnImage(Ref<RenderTexture> source, Ref<RenderTexture> destination) {
  if (!Get_Material()) return;
  // Runs before every blit, so that the material carries the current field values.
  PrepareMaterial(*_material);
  Graphics::Blit(source, destination, _material);
}

TAVRINE_DEFINE(HightFogEffect, "HightFogEffect") {}

void HightFogEffect::OnEnable() {
  // Only a camera without any depth texture is changed, so a mode chosen elsewhere is kept.
  if (m_Camera && m_Camera->depthTextureMode == Camera::DepthTextureMode::None) {
    m_Camera->depthTextureMode = Camera::DepthTextureMode::Depth;
  }
}

// Builds a new material in place of changing the current one. Properties not set here are copied
// from it, and without a usable material and shader the call has no effect.
void HightFogEffect::SetHightFog(float fogDensity, const Color& fogColor, float fogStart, float fogEnd, float texScale,
                                 const Vector3& flowDir, float noiseIntensity, float noiseRate) {
  const Ref<Material> current = Get_Material();
  const Ref<Shader> found = current ? current->GetShader() : nullptr;
  if (!found || !found->IsSupported()) return;
  // Keeps the field in step with the material, so that one generated later uses the same shader.
  shader = found;
  const Ref<Material> next = Material::Create(found);
  next->CopyProperties(*current);
  next->SetFloat("_FogDensity", fogDensity);
  next->SetColor("_FogColor", fogColor);
  next->SetFloat("_FogStart", fogStart);
  next->SetFloat("_FogEnd", fogEnd);
  next->SetFloat("_3DTexScale", texScale);
  next->SetVector("_3DTexFlowDir", {flowDir, 0});
  next->SetFloat("_NoiseIntensity", noiseIntensity);
  next->SetFloat("_NoiseRate", noiseRate);
  // The new material is in place before the old one is destroyed. Code that kept the old one must
  // fetch it again through Get_Material.
  DestroyImmediate(std::exchange(_material, next));
}

TAVRINE_DEFINE(QVWaveEffect, "QVWaveEffect") {
  type.Field("waveStrength", &Self::waveStrength)
      .Field("totalFactor", &Self::totalFactor)
      .Field("waveWith", &Self::waveWith);
}

void QVWaveEffect::PrepareMaterial(Material& material) {
  material.SetFloat("_WaveStrength", waveStrength);
  material.SetFloat("_TotalFactor", totalFactor);
  material.SetFloat("_WaveWith", waveWith);
}

TAVRINE_DEFINE(QVGrassPos, "QVGrassPos") {}

void QVGrassPos::OnFrame() {
  // Only the first entry is written. The values are global, so with several of these objects the
  // last to run in a frame decides.
  obstaclePositions[0] = {GetTransform()->GetPosition(), 0};
  PropertyBlock& globals = ShaderGlobals::GetValues();
  globals.SetFloat("_PositionArray", 1);
  globals.SetVectors("_ObstaclePositions", obstaclePositions);
}

}  // namespace tavrine
