#pragma once

#include "engine/gfx/resources/texture.h"
#include "engine/gfx/shading/names.h"
#include "engine/scene/component.h"
#include "render/feature.h"
#include "render/settings/features_settings.h"

namespace tavrine {

class SrpSceneRainSetting : public SrpFeaturesComponent {
  TAVRINE_OBJECT(SrpSceneRainSetting, SrpFeaturesComponent)
};

/// Wet ground, running water and ripples: writes the rain values that the scene's shaders read as globals, at the
/// start of each UI camera's drawing. Globals last, so every later draw of any camera sees them, also after this is
/// switched off.
class SceneRainSetting : public Behaviour, public IFeature {
  TAVRINE_OBJECT(SceneRainSetting, Behaviour)

 public:
  using IFeature::Execute;
  void Execute(PassEvent passEvent, PipelineContext& context) override;
  AttributeFlag GetAttributeFlag(PipelineContext&) override { return AttributeFlag::SingleInPassEvent; }

  Vector4 rainWaterSpeed{1, 2, 5, 5};
  float rainRuningBump = 1, waterDensity = 0.88f;
  Ref<Texture> runingRainBumpMap;
  float rippleIntensity = 5, rippleFrequency = 1, rippleDensity = 0.2f;
  Ref<Texture> rippleTex;

  const PropertyId rainWaterSpeedId = "_RainWaterSpeed", rainRuningBumpId = "_RainRuningBump",
                   waterDensityId = "_RainWaterDensity", runingRainBumpMapId = "_RuningRainBumpMap",
                   rippleIntensityId = "_RippleIntensity", rippleFrequencyId = "_RippleFrequency",
                   rippleDensityId = "_RippleDensity", rippleTexId = "_RippleTex";

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace tavrine
