/*
 * Keeps the one RenderSettings that drawing reads and lets a scene put its own in force. Enabling
 * a SceneEnvironment copies its settings over the current ones, and GetAmbientProbe turns the
 * ambient colours of any settings into a probe. The Declare functions give the fields their names.
 */
#include "engine/gfx/drawing/settings.h"

#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

// The component that was enabled last. It is only compared with `this`, never followed.
const SceneEnvironment* currentEnvironment = nullptr;

}  // namespace

void Lightmap::Declare(Declaration<Lightmap>& type) {
  type.Field("color", &Lightmap::color).Field("shadowMask", &Lightmap::shadowMask);
}

void RenderSettings::Declare(Declaration<RenderSettings>& type) {
  type.Field("sun", &RenderSettings::sun)
      .Field("skybox", &RenderSettings::skybox)
      .Field("ambientMode", &RenderSettings::ambientMode)
      .Field("ambientIntensity", &RenderSettings::ambientIntensity)
      .Field("ambientSky", &RenderSettings::ambientSky)
      .Field("ambientGround", &RenderSettings::ambientGround)
      .Field("ambientEquator", &RenderSettings::ambientEquator)
      .Field("ambientLight", &RenderSettings::ambientLight)
      .Field("reflection", &RenderSettings::reflection)
      .Field("reflectionIntensity", &RenderSettings::reflectionIntensity)
      .Field("subtractiveShadowColor", &RenderSettings::subtractiveShadowColor)
      .Field("fog", &RenderSettings::fog)
      .Field("fogMode", &RenderSettings::fogMode)
      .Field("fogColor", &RenderSettings::fogColor)
      .Field("fogStart", &RenderSettings::fogStart)
      .Field("fogEnd", &RenderSettings::fogEnd)
      .Field("fogDensity", &RenderSettings::fogDensity)
      .Field("lightmaps", &RenderSettings::lightmaps)
      .Field("lightProbes", &RenderSettings::lightProbes);
}

RenderSettings& RenderSettings::Current() {
  static RenderSettings settings;
  return settings;
}

// Evaluate multiplies coefficient 0 by 1 and coefficient 1 by n.y, so half the sum and half the
// difference give the sky colour straight up and the ground colour straight down. With sky 0.6 and
// ground 0.2 they are 0.4 and 0.2: 0.6 upwards, 0.2 downwards and 0.4 sideways.
SphericalHarmonics RenderSettings::GetAmbientProbe() const {
  const bool isFlat = ambientMode == AmbientMode::Flat;
  const Vector3 sky = Vector3((isFlat ? ambientLight : ambientSky).ToVector()) * ambientIntensity;
  const Vector3 ground = Vector3((isFlat ? ambientLight : ambientGround).ToVector()) * ambientIntensity;
  return {{(sky + ground) / 2.f, (sky - ground) / 2.f}};
}

TAVRINE_DEFINE(SceneEnvironment, "Engine.SceneEnvironment") { type.Field("settings", &SceneEnvironment::settings); }

void SceneEnvironment::OnEnable() {
  currentEnvironment = this;
  // A copy: later writes to either side do not reach the other until the component is enabled
  // again.
  RenderSettings::Current() = settings;
}

void SceneEnvironment::OnDisable() {
  // If B was enabled after A, disabling A leaves B's settings alone. Disabling B then brings the
  // defaults, not A's settings.
  if (currentEnvironment != this) return;
  currentEnvironment = nullptr;
  RenderSettings::Current() = {};
}

void QualitySettings::Reset() {
  anisotropicFiltering = Anisotropy::Enable;
  skinWeights = SkinWeights::FourBones;
  lodBias = 1;
  maximumLodLevel = droppedMipLevels = 0;
}

TAVRINE_DEFINE(RenderPipelineAsset, "Engine.RenderPipelineAsset") {}

}  // namespace tavrine
