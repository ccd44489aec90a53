/*
 * Turns fog settings into shader values on a material, scaled by gradients that the registered sun
 * evaluates. The base profile writes colour, depth range, density and the factors derived from
 * them; the full-screen profile calls it first and then adds the sun-shaft values. The sun comes
 * from VolumLightSys, so it must be registered there before the fog can be written. Each write
 * also stores the resulting density and scatter reduction in the profile, where
 * GetFogScatterReduction reads the latter.
 */
#include "features/volume_light/fog_profile.h"

#include "engine/base/log.h"
#include "engine/gfx/device/graphics_device.h"
#include "engine/scene/declaration.h"
#include "features/sky/celestial_object.h"
#include "features/sky/volum_light_sys.h"
#include "features/volume_light/qv_shader_ids.h"

namespace tavrine {

TAVRINE_DEFINE(QVFogProfile, "QVFogProfile") {
  type.Field("FogGradientColor", &Self::FogGradientColor)
      .Field("FogDensity", &Self::FogDensity)
      .Field("FogFactorMultiplier", &Self::FogFactorMultiplier)
      .Field("MaxFogFactor", &Self::MaxFogFactor)
      .Field("FogDensityGradient", &Self::FogDensityGradient)
      .Field("FogLightAbsorption", &Self::FogLightAbsorption)
      .Field("FogCloudShadowStrength", &Self::FogCloudShadowStrength)
      .Field("fogScatterReduction", &Self::fogScatterReduction);
}

TAVRINE_DEFINE(QVFullScreenFogProfile, "QVFullScreenFogProfile") {
  type.Field("FogHeight", &Self::FogHeight)
      .Field("SunShaftSampleCount", &Self::SunShaftSampleCount)
      .Field("SunShaftSpread", &Self::SunShaftSpread)
      .Field("SunShaftBrightness", &Self::SunShaftBrightness)
      .Field("SunShaftStepMultiplier", &Self::SunShaftStepMultiplier)
      .Field("SunShaftDecay", &Self::SunShaftDecay)
      .Field("SunShaftDither", &Self::SunShaftDither)
      .Field("SunShaftTintColor", &Self::SunShaftTintColor);
}

void QVFogProfile::UpdateMaterialProperties(Material& material, const Camera*, bool, const Color& FogColor,
                                            float FogStartDepth, float FogEndDepth) {
  const Ref<QVSunObject>& sun = VolumLightSys::Instance().sunObject;
  // Returns before the first write, so the material keeps its earlier fog values. The full-screen
  // profile still writes its shafts after this.
  if (!sun) return Log::Info("sun == null");
  // Only the gradient's alpha counts here. The result goes into a field of its own, so the
  // configured FogDensity is not scaled again on the next call.
  fogDensity = FogDensity * sun->GetGradientColor(&FogDensityGradient).a;
  const Color c = sun->GetGradientColor(&FogGradientColor);
  material.SetColor(QVShaderIDs::_SkyFxFogColor,
                    {FogColor.r * c.r, FogColor.g * c.g, FogColor.b * c.b, FogColor.a * c.a});
  const float start = FogStartDepth;
  // Keeps the range from being empty or reversed: start 100 with end 50 becomes 100 to 5100, and
  // the default depths 0 and 0 become 0 to 5000.
  const float end = start >= FogEndDepth ? start + 5000 : FogEndDepth;
  material.SetFloat(QVShaderIDs::_SkyFxFogStartDepth, start);
  material.SetFloat(QVShaderIDs::_SkyFxFogEndDepth, end);
  // For a range of at least 0.0001 the first two factors cancel, leaving a tenth of the density:
  // density 2 gives 0.2. The lower bound keeps the division finite.
  material.SetFloat(QVShaderIDs::_SkyFxFogLinearFogFactor,
                    (end - start) * (1 / std::max(end - start, 0.0001f)) * 0.1f * fogDensity);
  material.SetFloat(QVShaderIDs::_SkyFxFogFactorMax, MaxFogFactor);
  material.SetFloat(QVShaderIDs::_SkyFxFogFactorMultiplier, FogFactorMultiplier);
  material.SetFloat(QVShaderIDs::_SkyFxFogLightAbsorption, FogLightAbsorption);
  material.SetFloat(QVShaderIDs::_SkyFxFogDensity, fogDensity);
  // Denser fog scatters less, within limits: density 2 gives 0.5, and from 3.4 upwards it stays at
  // 0.15. This replaces the value read from the asset.
  fogScatterReduction = Clamp(1 - 0.25f * fogDensity, 0.15f, 1);
  material.SetFloat(QVShaderIDs::_SkyFxFogDensityScatter, fogScatterReduction);
  material.SetFloat(QVShaderIDs::_SkyFxFogCloudShadowStrength, FogCloudShadowStrength);
}

void QVFullScreenFogProfile::UpdateMaterialProperties(Material& material, const Camera* camera, bool global,
                                                      const Color& FogColor, float FogStartDepth, float FogEndDepth) {
  QVFogProfile::UpdateMaterialProperties(material, camera, global, FogColor, FogStartDepth, FogEndDepth);
  const float n = static_cast<float>(SunShaftSampleCount);
  const float k = GraphicsDevice::kLinearColorSpace ? 0.33f : 1;
  // The spread is divided among the samples: 0.65 over 10 samples is 0.065 each. In linear colour
  // space the default brightness 0.075 becomes about 0.025.
  material.SetVector(QVShaderIDs::_SkyFxFogSunShaftsParam1, {SunShaftSpread / n, n, SunShaftBrightness * k, 1 / n});
  material.SetVector(QVShaderIDs::_SkyFxFogSunShaftsParam2, {SunShaftStepMultiplier, SunShaftDecay, SunShaftDither, 0});
  const Color& tint = SunShaftTintColor;
  // Colour is multiplied by alpha beforehand, so an alpha of 0.5 halves the tint; alpha itself is
  // passed on unchanged.
  material.SetVector(QVShaderIDs::_SkyFxFogSunShaftsTintColor,
                     {tint.r * tint.a, tint.g * tint.a, tint.b * tint.a, tint.a});
}

}  // namespace tavrine
