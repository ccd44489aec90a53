/*
 * Gathers the property ids that the engine shares with shaders in one instance, built at the first
 * call of Get, so that users need not spell the names again. IsPerObject separates values that
 * belong to one renderer from the rest.
 */
#pragma once

#include <algorithm>
#include <array>

#include "engine/gfx/shading/names.h"

namespace tavrine {

/// The names under which the engine itself gives values to shaders.
struct EngineProperties {
  static const EngineProperties& Get() {
    static const EngineProperties properties;
    return properties;
  }

  /// Whether its numbers change from renderer to renderer.
  bool IsPerObject(PropertyId id) const {
    // Numbers only: the lightmap and the reflection cube are textures and are not listed. A new
    // per-renderer number has to be added here as well as below.
    return id == lightmapScaleOffset || id == lightIndices || id == objectParams || std::ranges::count(harmonics, id);
  }

  PropertyId mainTexture = "_MainTex";

  PropertyId view = "engine_View", inverseView = "engine_InverseView";
  PropertyId projection = "engine_Projection", viewProjection = "engine_ViewProjection";
  PropertyId cameraPosition = "engine_CameraPosition", time = "engine_Time", timeSinceLoad = "engine_TimeSinceLoad";
  PropertyId screenParams = "engine_ScreenParams", projectionParams = "engine_ProjectionParams";
  PropertyId fogColor = "engine_FogColor", fogParams = "engine_FogParams";

  PropertyId bones = "engine_Bones", boneMask = "engine_BoneMask", instances = "engine_Instances";
  PropertyId instanceValues = "engine_InstanceValues";
  PropertyId lightmap = "engine_Lightmap", shadowMask = "engine_ShadowMask", lightmapScaleOffset = "engine_LightmapST";
  PropertyId reflectionCube = "engine_ReflectionCube";
  PropertyId lightIndices = "engine_LightIndices", objectParams = "engine_ObjectParams";
  // Ordered by group, then by channel: index 3 is "engine_SHBr", and the last stands alone.
  std::array<PropertyId, 7> harmonics = {"engine_SHAr", "engine_SHAg", "engine_SHAb", "engine_SHBr",
                                         "engine_SHBg", "engine_SHBb", "engine_SHC"};
};

}  // namespace tavrine
