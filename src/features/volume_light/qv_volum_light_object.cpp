/*
 * Declares the fog and light-shaft settings as named fields for the scene's data, and writes the
 * object's own scatter intensity to a material.
 */
#include "features/volume_light/qv_volum_light_object.h"

#include "engine/scene/declaration.h"
#include "features/volume_light/qv_shader_ids.h"

namespace tavrine {

TAVRINE_DEFINE(QVVolumLightObject, "QVVolumLightObject") {
  type.Field("materialFog", &Self::materialFog)
      .Field("materialBlur", &Self::materialBlur)
      .Field("fogProfile", &Self::fogProfile)
      .Field("vLLevel", &Self::vLLevel)
      .Field("FogDirectionalLightScatterIntensity", &Self::FogDirectionalLightScatterIntensity)
      .Field("FogColor", &Self::FogColor)
      .Field("FogStartDepth", &Self::FogStartDepth)
      .Field("FogEndDepth", &Self::FogEndDepth);
}

// Covers only this object's own value; the profile and the light manager write theirs separately
// into the same fog material.
void QVVolumLightObject::UpdateShader(Material& m) const {
  m.SetFloat(QVShaderIDs::_SkyFxFogDirectionalLightScatterIntensity, FogDirectionalLightScatterIntensity);
}

}  // namespace tavrine
