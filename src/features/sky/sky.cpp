/*
 * Feeds the engine's skybox: each frame while the component runs, OnFrame sets its material as the
 * current skybox and copies the gradient, sun, moon and space settings into it. Gradients reach
 * the shader as textures one pixel wide, which are filled again only when marked dirty or when the
 * height changes. A cross-fade goes through StartBlending, UpdateBlending and StopBlending in that
 * order, with the second gradient baked beside the first. Disabling drops the material but keeps
 * the textures, which go in OnDestroy.
 */
#include "features/sky/sky.h"

#include "engine/base/log.h"
#include "engine/gfx/drawing/settings.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

/// How many times the moon's picture is shrunk, at the sizes 0 and 1.
constexpr float kSmallestMoon = 8, kLargestMoon = 0.5f;

// The weights add up to 1, so white gives 1; alpha plays no part. The default sun colour gives
// about 0.15 + 0.19 + 0.003 = 0.34, which is above 0 and keeps the sun on.
float GetLuminance(const Color& color) { return 0.299f * color.r + 0.587f * color.g + 0.114f * color.b; }

}  // namespace

TAVRINE_DEFINE(Sky, "Sky") {
  type.Field("SkyboxShader", &Self::skyboxShader)
      .Field("SkyGradient", &Self::skyGradient)
      .Field("TextureSize", &Self::textureSize)
      .Field("SunColor", &Self::sunColor)
      .Field("SunOffset", &Self::sunOffset)
      .Field("MoonTex", &Self::moonTex)
      .Field("MoonRotX", &Self::moonRotX)
      .Field("MoonRotY", &Self::moonRotY)
      .Field("MoonSize", &Self::moonSize)
      .Field("MoonAlpha", &Self::moonAlpha)
      .Field("SpaceTex", &Self::spaceTex)
      .Field("SpaceRotX", &Self::spaceRotX)
      .Field("SpaceRotY", &Self::spaceRotY)
      .Field("SpaceRotZ", &Self::spaceRotZ)
      .Field("SpaceAlpha", &Self::spaceAlpha)
      .Field("Stretch", &Self::stretch)
      .Field("Exposure", &Self::exposure);
}

void Sky::SetGradient(const Gradient& gradient) {
  skyGradient = gradient;
  tex0_.isDirty = true;
}

// An empty gradient leaves a running fade as it was. A second call during a fade replaces its
// target and starts again at 0.
void Sky::StartBlending(const std::optional<Gradient>& gradient) {
  if (!gradient) return Log::Warning("【渐变天空盒】Gradient为null");
  isBlending_ = true;
  blendGradient_ = *gradient;
  blendFactor_ = 0;
  tex1_.isDirty = true;
}

void Sky::UpdateBlending(float factor) {
  if (CheckBlending()) blendFactor_ = factor;
}

void Sky::StopBlending() {
  if (!CheckBlending()) return;
  // Marks the main texture dirty, so the next refresh bakes the target gradient there as BLEND_ON
  // goes off.
  SetGradient(blendGradient_);
  isBlending_ = false;
}

bool Sky::CheckBlending() const {
  if (!isBlending_) Log::Warning("【渐变天空盒】没有在blending状态");
  return isBlending_;
}

void Sky::OnFrame() {
  // Also runs after a disable, which left the member null.
  if (!material_ && skyboxShader) material_ = Material::Create(skyboxShader);
  if (!material_) {
    Log::Warning("【渐变天空盒】无法创建天空盒材质，天空盒已关闭");
    return SetEnabled(false);
  }
  RenderSettings::Current().skybox = material_;
  RefreshMaterial();
}

void Sky::OnDisable() {
  DestroyImmediate(std::exchange(material_, nullptr));
  tex0_.isDirty = tex1_.isDirty = true;
}

void Sky::OnDestroy() {
  DestroyImmediate(tex0_.texture);
  DestroyImmediate(tex1_.texture);
}

void Sky::RefreshMaterial() {
  const int height = static_cast<int>(textureSize);
  material_->SetMainTexture(tex0_.Bake(skyGradient, height));
  material_->SetFloat("_Stretch", stretch);
  material_->SetFloat("_Exposure", exposure);
  if (SwitchLayer("SUN_ON", "SUN_OFF", GetLuminance(sunColor) > 0)) {
    material_->SetColor("_SunColor", sunColor);
    material_->SetFloat("_SunOffset", sunOffset);
  }
  if (SwitchLayer("MOON_ON", "MOON_OFF", moonAlpha > 0)) {
    const Vector3 direction = FromEuler({moonRotX, moonRotY, 0}) * kForward;
    material_->SetTexture("_MoonTex", moonTex);
    // The scale falls as the size grows: the default 0.8 gives 8 - 7.5 * 0.8 = 2.
    material_->SetVector("_MoonDirSize", {direction, Lerp(kSmallestMoon, kLargestMoon, moonSize)});
    material_->SetFloat("_MoonAlpha", moonAlpha);
  }
  if (SwitchLayer("SPACE_ON", "SPACE_OFF", spaceAlpha > 0)) {
    material_->SetTexture("_SpaceTex", spaceTex);
    material_->SetMatrix("_SpaceTrans", Compose(Vector3(0), FromEuler({spaceRotX, spaceRotY, spaceRotZ}), Vector3(1)));
    material_->SetFloat("_SpaceAlpha", spaceAlpha);
  }
  material_->SetKeyword("BLEND_ON", isBlending_);
  if (!isBlending_) return;
  material_->SetTexture("_BlendTex", tex1_.Bake(blendGradient_, height));
  material_->SetFloat("_BlendFactor", blendFactor_);
}

bool Sky::SwitchLayer(Keyword on, Keyword off, bool isOn) {
  material_->SetKeyword(on, isOn);
  material_->SetKeyword(off, !isOn);
  return isOn;
}

Ref<Texture2D> Sky::BakedGradient::Bake(const Gradient& gradient, int height) {
  if (!texture || texture->GetHeight() != height) {
    DestroyImmediate(texture);
    texture = Texture2D::Create(1, height, TextureFormat::RGB24);
    texture->wrap = Texture::Wrap::Clamp;
    // A new texture has no pixels of the gradient yet, so it must be filled even if the gradient
    // did not change.
    isDirty = true;
  }
  if (!std::exchange(isDirty, false)) return texture;
  // Dividing by height - 1 puts the gradient's ends exactly on the first and last rows: at height
  // 32, row 0 samples 0 and row 31 samples 1.
  for (int y = 0; y < height; ++y) texture->SetPixel(0, y, gradient.Evaluate(static_cast<float>(y) / (height - 1)));
  return texture;
}

}  // namespace tavrine
