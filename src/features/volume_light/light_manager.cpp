/*
 * Keeps a list of directional lights and packs their current state into parallel vector arrays for
 * a material. OnStart fills the list, and each UpdateShaderVariables call drops lights that are
 * gone, checks the rest again and writes them to consecutive slots. One slot number means the same
 * light in all five arrays. The time goes to the shader globals instead of the material.
 */
#include "features/volume_light/light_manager.h"

#include <cmath>

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/gfx/components/camera.h"
#include "engine/scene/scenes.h"
#include "features/sky/celestial_object.h"
#include "features/volume_light/qv_shader_ids.h"

namespace tavrine {

// Starts from an empty list, so a repeated call adds no duplicates. A light that is disabled now
// is not picked up later unless this runs again.
void LightManager::OnStart() {
  lights.clear();
  for (const Ref<Light>& light : Scenes::FindComponents<Light>()) {
    if (light->kind == Light::Kind::Directional && light->IsEnabled()) lights.push_back({light});
  }
}

void LightManager::UpdateShaderVariables(const Camera* camera, Material& m) {
  // The exchange sets the flag as it reads it, so these two values are written only on this
  // manager's first call.
  if (!std::exchange(hasSetShaderOnce, true)) {
    m.SetFloat(QVShaderIDs::_SkyFxCloudGlobalShadow, 1);
    m.SetFloat(QVShaderIDs::_SkyFxCloudGlobalShadow2, 1);
  }
  UpdateLights(camera, m);
  const float t = Time::GetTimeSinceLevelLoad();
  // Holds time at a twentieth of its speed and at full speed, then the whole part of both: 50
  // seconds gives 2.5, 50, 2, 50.
  ShaderGlobals::GetValues().SetVector(QVShaderIDs::_SkyFxTime, {t * 0.05f, t, std::trunc(t * 0.05f), std::trunc(t)});
}

void LightManager::UpdateLights(const Camera* camera, Material& m) {
  // With no usable light, slot 0 must read as black rather than keep the last light's colour.
  lightColorsDir[0] = lightVar1Dir[0] = Vector4(0);
  if (lights.empty()) Log::Info("没有灯光，请检查");
  int n = 0;
  for (size_t i = 0; i < lights.size();) {
    const Ref<Light>& light = lights[i].Light;
    if (!light) {
      // The next light moves into index i, so i must not advance. The reference above is no longer
      // valid after the erase.
      lights.erase(lights.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // The arrays hold so many lights; any more are left out.
    if (light->kind == Light::Kind::Directional && light->IsEnabled() && n < MaximumLightCount)
      WriteLight(n++, *light, camera);
    ++i;
  }
  m.SetVectors(QVShaderIDs::_SkyFxDirLightColor, lightColorsDir);
  m.SetVectors(QVShaderIDs::_SkyFxDirLightViewportPosition, lightViewportPositionsDir);
  m.SetVectors(QVShaderIDs::_SkyFxDirLightVar1, lightVar1Dir);
  m.SetVectors(QVShaderIDs::_SkyFxDirLightPosition, lightPositionsDir);
  m.SetVectors(QVShaderIDs::_SkyFxDirLightPower, lightPowerDir);
}

void LightManager::WriteLight(int n, const Light& light, const Camera* camera) {
  const float intensity = light.intensity;
  lightVar1Dir[n].x = 0;
  if (camera) {
    const Vector3 viewport = camera->WorldToViewportPoint(light.GetTransform()->GetPosition());
    const Rect& rect = camera->rect;
    const Vector2 centre(rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f);
    // Half the distance from the view's centre, capped at 1, feeds a smooth fade. At distance 1, d
    // is 0.5 and half the intensity remains; from distance 2 on nothing does.
    const float d = std::min(1.0f, 0.5f * glm::length(Vector2(viewport) - centre));
    lightViewportPositionsDir[n] = {viewport, intensity * (1 - (3 * d * d - 2 * d * d * d))};
  }
  const Vector3 forward = light.GetTransform()->GetForward();
  lightColorsDir[n] = {light.color.r, light.color.g, light.color.b, intensity};
  // The negated forward points from the scene towards the light.
  lightPositionsDir[n] = {-forward, -1};
  const Ref<QVCelestialObject> celestial = light.GetComponent<QVCelestialObject>();
  lightPowerDir[n] = {celestial ? celestial->LightPower : 1, celestial ? celestial->LightMultiplier : 1,
                      light.shadowStrength, 1};
  if (!celestial) return;
  const Vector3& horizon = celestial->HorizonMultiplier;
  lightVar1Dir[n].z = celestial->ShaftMultiplier;
  // Brightens a light near the horizon, where the direction's y is 0. With intensity 1 and
  // multipliers (3, 1, 2) it gives 3 there, cut to 1 + 1 = 2. Straight overhead the power is 0,
  // and the clamp brings the result back up to the plain intensity 1.
  const float boosted = horizon.x * intensity * std::pow(1 - std::abs(lightPositionsDir[n].y), horizon.z);
  lightVar1Dir[n].w = Clamp(boosted, intensity, intensity + horizon.y);
}

}  // namespace tavrine
