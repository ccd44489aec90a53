#pragma once

#include "engine/gfx/shading/material.h"
#include "engine/scene/component.h"
#include "features/volume_light/fog_profile.h"
#include "features/volume_light/light_manager.h"

namespace tavrine {

/// The scene's fog and light-shaft settings: the pass's materials, its fog profile, fog colour and depths, and the
/// directional lights, which it gathers when it starts.
class QVVolumLightObject : public Behaviour {
  TAVRINE_OBJECT(QVVolumLightObject, Behaviour)

 public:
  enum class VLLevel { hight = 0, middle = 1 };

  void UpdateShader(Material& m) const;
  void OnStart() override { lightManager.OnStart(); }

  Ref<Material> materialFog, materialBlur;
  Ref<QVFogProfile> fogProfile;
  VLLevel vLLevel = VLLevel::hight;
  float FogDirectionalLightScatterIntensity = 2;
  LightManager lightManager;
  Color FogColor = kWhite;
  float FogStartDepth = 0, FogEndDepth = 0;
};

}  // namespace tavrine
