/*
 * Keeps the lists of enabled lights and reflection probes and declares which fields of lights,
 * probes and projectors are stored. The enable and disable hooks maintain both lists, which GetAll
 * and FindAt read. Both keep the order of enabling, since erasing leaves the rest in place.
 */
#include "engine/gfx/components/light.h"

#include "engine/base/log.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

std::vector<Ref<Light>> enabledLights;
std::vector<ReflectionProbe*> enabledProbes;

}  // namespace

TAVRINE_DEFINE(Light, "Engine.Light") {
  type.Field("kind", &Light::kind)
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("range", &Light::range)
      .Field("spotAngle", &Light::spotAngle)
      .Field("shadows", &Light::shadows)
      .Field("shadowStrength", &Light::shadowStrength)
      .Field("shadowNearPlane", &Light::shadowNearPlane)
      .Field("baking", &Light::baking)
      .Field("cullingMask", &Light::cullingMask)
      .Field("renderingLayerMask", &Light::renderingLayerMask);
}

// A view of the live list, so enabling or disabling a light while walking it invalidates the span.
std::span<const Ref<Light>> Light::GetAll() { return enabledLights; }
void Light::OnEnable() { enabledLights.emplace_back(this); }
void Light::OnDisable() { std::erase(enabledLights, this); }

TAVRINE_DEFINE(ReflectionProbe, "Engine.ReflectionProbe") {
  type.Field("customBakedTexture", &ReflectionProbe::customBakedTexture)
      .Field("size", &ReflectionProbe::size)
      .Field("intensity", &ReflectionProbe::intensity);
}

ReflectionProbe* ReflectionProbe::FindAt(const Vector3& point) {
  // Compares volumes, not distances: a probe of 4 x 4 x 4 (64) beats one of 10 x 10 x 10 (1000)
  // around it. The strict comparison below leaves a tie to the one enabled first.
  const auto volumeOf = [](const ReflectionProbe* probe) { return probe->size.x * probe->size.y * probe->size.z; };
  ReflectionProbe* best = nullptr;
  for (ReflectionProbe* probe : enabledProbes) {
    const Bounds box{probe->GetTransform()->GetPosition(), probe->size / 2.f};
    if (probe->customBakedTexture && box.Contains(point) && (!best || volumeOf(probe) < volumeOf(best))) best = probe;
  }
  return best;
}

void ReflectionProbe::OnEnable() {
  enabledProbes.push_back(this);
  // Comes after the list is changed, so a listener that calls FindAt can already get this probe,
  // and in OnDisable no longer does.
  Guarded([&] { changed(this, Event::Added); });
}

void ReflectionProbe::OnDisable() {
  std::erase(enabledProbes, this);
  Guarded([&] { changed(this, Event::Removed); });
}

TAVRINE_DEFINE(Projector, "Engine.Projector") {
  type.Field("orthographic", &Projector::orthographic)
      .Field("orthographicSize", &Projector::orthographicSize)
      .Field("aspectRatio", &Projector::aspectRatio)
      .Field("fieldOfView", &Projector::fieldOfView)
      .Field("nearClip", &Projector::nearClip)
      .Field("farClip", &Projector::farClip)
      .Field("ignoreLayers", &Projector::ignoreLayers)
      .Field("material", &Projector::material);
}

}  // namespace tavrine
