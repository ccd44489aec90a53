/*
 * Computes the colour lookup of a sky body from its tilt and runs the sun's frame. Each frame the
 * sun first fills in a missing mesh and light, then, with Auto, sets the profile's time and lets
 * it turn the registered sun, and last places that sun relative to the main camera. Placement
 * comes last because it reads the rotation just set.
 */
#include "features/sky/celestial_object.h"

#include "engine/gfx/components/camera.h"
#include "engine/scene/declaration.h"
#include "features/sky/day_night_cycle.h"
#include "features/sky/qv_create_mesh.h"

namespace tavrine {

TAVRINE_DEFINE(QVCelestialObject, "QVCelestialObject") {
  type.Field("ShaftMultiplier", &Self::ShaftMultiplier)
      .Field("HorizonMultiplier", &Self::HorizonMultiplier)
      .Field("IsSun", &Self::IsSun)
      .Field("LightPower", &Self::LightPower)
      .Field("LightMultiplier", &Self::LightMultiplier)
      .Field("Light", &Self::Light)
      .Field("ViewportPosition", &Self::ViewportPosition);
}

TAVRINE_DEFINE(QVSunObject, "QVSunObject") {
  type.Field("RotateYDegrees", &Self::RotateYDegrees)
      .Field("material", &Self::material)
      .Field("meshFilter", &Self::meshFilter)
      .Field("dayNightProfile", &Self::dayNightProfile)
      .Field("Auto", &Self::Auto)
      .Field("hour", &Self::hour)
      .Field("light", &Self::light)
      .Field("TintColor", &Self::TintColor)
      .Field("TintIntensity", &Self::TintIntensity)
      .Field("sunOffetControl", &Self::sunOffetControl);
}

// A forward y of -0.5 gives (1 + 0.5) * 0.5 = 0.75.
float QVCelestialObject::GetGradientLookup() const { return (1 - GetTransform()->GetForward().y) * 0.5f; }

Color QVCelestialObject::EvaluateGradient(const Gradient* gradient, float lookup) {
  if (!gradient) return kWhite;
  const Color color = gradient->Evaluate(lookup);
  // Red 0.8 at alpha 0.5 comes out as 0.4, with alpha still 0.5.
  return {color.r * color.a, color.g * color.a, color.b * color.a, color.a};
}

float QVSunObject::GetTimeOfDay() const { return dayNightProfile ? dayNightProfile->TimeOfDay : 0; }

void QVSunObject::SetTimeOfDay(float seconds) {
  if (dayNightProfile) dayNightProfile->TimeOfDay = seconds;
}

void QVSunObject::OnWake() {
  meshFilter = GetComponent<tavrine::MeshFilter>();
  OnFrame();
}

void QVSunObject::OnFrame() {
  if (meshFilter && !meshFilter->GetMesh()) meshFilter->SetMesh(QVCreateMesh::Create("Sun", 1, UVMode::Sphere));
  if (!light) light = GetComponent<tavrine::Light>();
  // Without a profile there is no day to follow.
  if (!dayNightProfile) return;
  if (Auto) {
    // Hour 6.5 gives 23400 seconds. Written before the update, which may add one step of its own
    // speed; the next frame's write drops that step, so the day does not drift.
    dayNightProfile->TimeOfDay = hour * 60 * 60;
    dayNightProfile->UpdateFromProfile(true);
  }
  if (const Ref<Camera> camera = Camera::GetMain()) {
    QVDayNightCycleProfile::SetSkySphereScalesAndPositions(*camera, sunOffetControl);
  }
}

}  // namespace tavrine
