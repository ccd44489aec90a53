#pragma once

#include "engine/animation/gradient.h"
#include "engine/assets/asset.h"
#include "engine/gfx/shading/material.h"

namespace tavrine {

class Camera;

/// How dense and what colour the sky fog is; colour and density follow the height of the registered sun.
class QVFogProfile : public SettingsAsset {
  TAVRINE_OBJECT(QVFogProfile, SettingsAsset)

 public:
  /// Writes the fog into `material`. `camera` and `global` are not used. Nothing without a registered sun.
  virtual void UpdateMaterialProperties(Material& material, const Camera* camera, bool global, const Color& FogColor,
                                        float FogStartDepth, float FogEndDepth);
  float GetFogScatterReduction() const { return fogScatterReduction; }

  Gradient FogGradientColor;
  float FogDensity = 0;
  /// The density of the last write, after the sun's gradient.
  float fogDensity = 0;
  float FogFactorMultiplier = 1, MaxFogFactor = 1;
  Gradient FogDensityGradient;
  float FogLightAbsorption = 1, FogCloudShadowStrength = 1;
  float fogScatterReduction = 1;
};

/// The fog with sun shafts over the whole screen. The content must give a positive sample count.
class QVFullScreenFogProfile : public QVFogProfile {
  TAVRINE_OBJECT(QVFullScreenFogProfile, QVFogProfile)

 public:
  void UpdateMaterialProperties(Material& material, const Camera* camera, bool global, const Color& FogColor,
                                float FogStartDepth, float FogEndDepth) override;

  float FogHeight = 0;
  int SunShaftSampleCount = 0;
  float SunShaftSpread = 0.65f, SunShaftBrightness = 0.075f, SunShaftStepMultiplier = 21, SunShaftDecay = 0.97f,
        SunShaftDither = 0.4f;
  Color SunShaftTintColor = kWhite;
};

}  // namespace tavrine
