/*
 * Builds the property ids from their shader names once for the whole program, as inline statics
 * shared by every file that includes them. The fog profile, the light manager and the volume-light
 * pass use them as keys when they write to materials, and the pass also uses two of them to name
 * its temporary targets. A string must match the name declared in the shader, while the C++ name
 * beside it can change freely.
 */
#pragma once

#include "engine/gfx/shading/names.h"

namespace tavrine {

/// The shader values of the sky fog and volumetric light. The names bind the content's shaders.
struct QVShaderIDs {
  // The volume-light pass sets these before it draws the fog material's pass 1, to choose between
  // replacing the target and blending over it.
  static inline const PropertyId _SrcBlendMode = "_SrcBlendMode", _DstBlendMode = "_DstBlendMode";
  // Temporary targets of the volume-light pass, used as both source and destination of its blits.
  static inline const PropertyId _MainTex3 = "_MainTex3", _MainTex4 = "_MainTex4";
  static inline const PropertyId _SkyFxTemporaryDepthTexture = "_SkyFxTemporaryDepthTexture";
  static inline const PropertyId _SkyFxFogColor = "_SkyFxFogColor", _SkyFxFogStartDepth = "_SkyFxFogStartDepth",
                                 _SkyFxFogEndDepth = "_SkyFxFogEndDepth",
                                 _SkyFxFogLinearFogFactor = "_SkyFxFogLinearFogFactor",
                                 _SkyFxFogFactorMax = "_SkyFxFogFactorMax",
                                 _SkyFxFogFactorMultiplier = "_SkyFxFogFactorMultiplier",
                                 _SkyFxFogLightAbsorption = "_SkyFxFogLightAbsorption",
                                 _SkyFxFogDensity = "_SkyFxFogDensity",
                                 _SkyFxFogCloudShadowStrength = "_SkyFxFogCloudShadowStrength",
                                 _SkyFxFogDensityScatter = "_SkyFxFogDensityScatter";
  // The two parameter vectors each pack several settings, so the order of their components must
  // agree with the shader.
  static inline const PropertyId _SkyFxFogSunShaftsParam1 = "_SkyFxFogSunShaftsParam1",
                                 _SkyFxFogSunShaftsParam2 = "_SkyFxFogSunShaftsParam2",
                                 _SkyFxFogSunShaftsTintColor = "_SkyFxFogSunShaftsTintColor";
  // Arrays of LightManager::MaximumLightCount vectors, written together on each light update.
  static inline const PropertyId _SkyFxDirLightColor = "_SkyFxDirLightColor",
                                 _SkyFxDirLightViewportPosition = "_SkyFxDirLightViewportPosition",
                                 _SkyFxDirLightVar1 = "_SkyFxDirLightVar1",
                                 _SkyFxDirLightPosition = "_SkyFxDirLightPosition",
                                 _SkyFxDirLightPower = "_SkyFxDirLightPower";
  static inline const PropertyId _SkyFxCloudGlobalShadow = "_SkyFxCloudGlobalShadow",
                                 _SkyFxCloudGlobalShadow2 = "_SkyFxCloudGlobalShadow2";
  static inline const PropertyId _SkyFxFogDirectionalLightScatterIntensity =
      "_SkyFxFogDirectionalLightScatterIntensity";
  // Set through the shader globals, unlike the fog and light values, which belong to one material.
  static inline const PropertyId _SkyFxTime = "_SkyFxTime";
};

}  // namespace tavrine
