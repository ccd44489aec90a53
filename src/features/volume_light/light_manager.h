#pragma once

#include <array>
#include <vector>

#include "engine/gfx/components/light.h"

namespace tavrine {

class Camera;

/// Collects the scene's directional lights once and writes them into a material as arrays, for the fog and light
/// shafts to shine by.
class LightManager {
 public:
  static constexpr int MaximumLightCount = 16;
  using Lights = std::array<Vector4, MaximumLightCount>;

  struct LightState {
    Ref<tavrine::Light> Light;
  };

  /// The enabled directional lights of the loaded scenes, from now on.
  void OnStart();
  /// Writes the lights and the time. Lights past the first MaximumLightCount enabled ones are left out.
  void UpdateShaderVariables(const Camera* camera, Material& m);

  std::vector<LightState> lights;
  Lights lightViewportPositionsDir{}, lightColorsDir{}, lightVar1Dir{}, lightPositionsDir{}, lightPowerDir{};
  bool hasSetShaderOnce = false;

 private:
  void UpdateLights(const Camera* camera, Material& m);
  void WriteLight(int n, const tavrine::Light& light, const Camera* camera);
};

}  // namespace tavrine
