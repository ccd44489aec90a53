/*
 * Hands the rain fields of a scene component to the shaders as global values. While enabled, the
 * component is registered as a feature, and each run records all eight values into one command
 * buffer. The fields are read anew on each run, so a change made during play reaches the shaders
 * without registering again.
 */
#include "features/weather/scene_rain_setting.h"

#include "engine/scene/declaration.h"
#include "render/features.h"
#include "render/pipeline/pipeline_context.h"

namespace tavrine {

TAVRINE_DEFINE(SrpSceneRainSetting, "SrpEngine.Feature.SrpSceneRainSetting") {}

TAVRINE_DEFINE(SceneRainSetting, "SrpEngine.Feature.SceneRainSetting") {
  type.Field("rainWaterSpeed", &Self::rainWaterSpeed)
      .Field("rainRuningBump", &Self::rainRuningBump)
      .Field("waterDensity", &Self::waterDensity)
      .Field("runingRainBumpMap", &Self::runingRainBumpMap)
      .Field("rippleIntensity", &Self::rippleIntensity)
      .Field("rippleFrequency", &Self::rippleFrequency)
      .Field("rippleDensity", &Self::rippleDensity)
      .Field("rippleTex", &Self::rippleTex);
}

void SceneRainSetting::OnEnable() {
  // The UI cameras, not the main one: content relies on the values arriving a draw late.
  Features::Instance().AddFeature(this, CameraTagFlag::UICamera, PassEvent::BeforeEarlyDrawPass, true);
}

void SceneRainSetting::OnDisable() { Features::Instance().RemoveFeature(this); }

void SceneRainSetting::Execute(PassEvent passEvent, PipelineContext& context) {
  // Writes at the registered event only; a call for another event leaves the globals alone.
  if (passEvent != PassEvent::BeforeEarlyDrawPass) return;
  context.Run("Rain Setting", [&](CommandBuffer& commands) {
    commands.SetGlobalVector(rainWaterSpeedId, rainWaterSpeed);
    commands.SetGlobalFloat(rainRuningBumpId, rainRuningBump);
    commands.SetGlobalFloat(waterDensityId, waterDensity);
    // The two textures go out together with the numbers, so the shaders get one matching set from
    // a single buffer.
    commands.SetGlobalTexture(runingRainBumpMapId, runingRainBumpMap);
    commands.SetGlobalFloat(rippleIntensityId, rippleIntensity);
    commands.SetGlobalFloat(rippleFrequencyId, rippleFrequency);
    commands.SetGlobalFloat(rippleDensityId, rippleDensity);
    commands.SetGlobalTexture(rippleTexId, rippleTex);
  });
}

}  // namespace tavrine
