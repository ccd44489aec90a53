#pragma once

#include "engine/animation/gradient.h"
#include "engine/gfx/components/light.h"
#include "engine/gfx/components/mesh_renderer.h"
#include "engine/scene/component.h"

namespace tavrine {

class QVDayNightCycleProfile;

/// A body of the sky. Its light tuning is read by the light manager, and its colour lookups by the fog.
class QVCelestialObject : public Behaviour {
  TAVRINE_OBJECT(QVCelestialObject, Behaviour)

 public:
  /// 1 pointing straight down (the sun overhead), 0.5 at the horizon, 0 pointing straight up.
  float GetGradientLookup() const;
  /// White without a gradient; otherwise its colour at `lookup` with red, green and blue weighed by alpha.
  static Color EvaluateGradient(const Gradient* gradient, float lookup);
  Color GetGradientColor(const Gradient* gradient) const { return EvaluateGradient(gradient, GetGradientLookup()); }
  const Ref<tavrine::Light>& GetLight() const { return Light; }

  float ShaftMultiplier = 1;
  /// x scales the intensity near the horizon, y caps the boost, z is the exponent.
  Vector3 HorizonMultiplier{0};
  bool IsSun = false;
  float LightPower = 8, LightMultiplier = 1;
  Ref<tavrine::Light> Light;
  Vector3 ViewportPosition{0};
};

/// The sun: a sphere drawn on the sky, its directional light and the day-night profile that turns it. Each frame it
/// sits at a fixed fraction of the main camera's far plane, behind the scene.
class QVSunObject : public QVCelestialObject {
  TAVRINE_OBJECT(QVSunObject, QVCelestialObject)

 public:
  const Ref<tavrine::MeshFilter>& GetMeshFilter() const { return meshFilter; }
  /// The profile's, or 0 without one.
  float GetTimeOfDay() const;
  void SetTimeOfDay(float seconds);

  void OnWake() override;
  void OnFrame() override;

  float RotateYDegrees = 0;
  Ref<Material> material;
  Ref<tavrine::MeshFilter> meshFilter;
  Ref<QVDayNightCycleProfile> dayNightProfile;
  /// Holds the profile at `hour` every frame.
  bool Auto = true;
  float hour = 12;
  Ref<tavrine::Light> light;
  Color TintColor = kWhite;
  float TintIntensity = 1;
  Vector3 sunOffetControl{0};
};

}  // namespace tavrine
