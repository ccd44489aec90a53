/*
 * Fills the shader globals that lit drawing reads. ShaderConstants writes time and environment
 * values when a monitor begins, and camera values for each camera. ForwardLight clears the light
 * state when the monitor begins; then, for each camera, it takes the visible lights from the
 * culling results, picks the main one and packs the others into fixed arrays, with a map from
 * visible light to array slot. LightProbeUtility stands apart and writes probe samples for a list
 * of positions into a property block.
 */
#include "render/passes/forward_light.h"

#include "engine/base/clock.h"
#include "engine/gfx/drawing/settings.h"
#include "engine/scene/transform.h"
#include "render/pipeline/pipeline_context.h"
#include "render/utility/render_pipeline_util.h"
#include "render/utility/shader_names.h"

namespace tavrine {
namespace {

const PropertyId kTime2 = "_Time2";
const PropertyId kGlossyEnvironmentColor = "_GlossyEnvironmentColor";
const PropertyId kSubtractiveShadowColor = "_SubtractiveShadowColor";
const PropertyId kWorldSpaceCameraPos = "_WorldSpaceCameraPos";
const PropertyId kScreenParams = "_ScreenParams";
const PropertyId kCameraRotation = "_CameraRotation";

const PropertyId kMainLightDirection = "_MainLightDirection";
const PropertyId kMainLightColor = "_MainLightColor";
const PropertyId kMainLightInstensity = "_MainLightInstensity";
const PropertyId kAdditionalLightsCount = "_AdditionalLightsCount";
const PropertyId kAdditionalLightsColor = "_AdditionalLightsColor";
const PropertyId kAdditionalLightsPosition = "_AdditionalLightsPosition";
const PropertyId kAdditionalLightsAttenuation = "_AdditionalLightsAttenuation";

void OnMonitorRender() {
  PropertyBlock& globals = ShaderGlobals::GetValues();
  const RenderSettings& environment = RenderSettings::Current();
  // At 10 seconds this is (0.5, 10, 20, 30).
  globals.SetVector(kTime2, Time::GetTime() * Vector4(0.05f, 1, 2, 3));
  // The ambient probe and the shadow colour are in gamma space already, as the project is.
  globals.SetVector(kGlossyEnvironmentColor,
                    Vector4(environment.GetAmbientProbe().coefficients[0], 1) * environment.reflectionIntensity);
  globals.SetColor(kSubtractiveShadowColor, environment.subtractiveShadowColor);
}

void OnCameraRender(const Camera& camera) {
  PropertyBlock& globals = ShaderGlobals::GetValues();
  const Vector2 size = camera.GetPixelRect().GetSize();
  globals.SetVector(kWorldSpaceCameraPos, {camera.GetTransform()->GetPosition(), 0});
  // The last two components are one plus the reciprocal of the size: 1920x1080 gives (1920, 1080,
  // 1.00052, 1.00093).
  globals.SetVector(kScreenParams, {size, 1.f + 1.f / size});
  globals.SetMatrix(kCameraRotation, glm::mat4_cast(camera.GetTransform()->GetRotation()));
}

// SetupMainLight can turn MixedLightingSubtractive on but not off, and it is not called without a
// main light, so an earlier frame's state would linger if it were not reset here.
void ClearLightState(CommandBuffer& commands) {
  commands.SetKeyword(ShaderKeywordStrings::AdditionalLightsPixel, false);
  commands.SetKeyword(ShaderKeywordStrings::MixedLightingSubtractive, false);
  for (const PropertyId id : {kAdditionalLightsCount, kMainLightDirection, kMainLightColor}) {
    commands.SetGlobalVector(id, Vector4(0));
  }
}

void SetupMainLight(const VisibleLight& visible, CommandBuffer& commands) {
  const Light& light = *visible.light;
  // The third column is the light's forward axis. Negated, it points towards the light, so a light
  // shining straight down gives (0, 1, 0). Normalising removes the transform's scale, and the zero
  // in w marks a direction.
  commands.SetGlobalVector(kMainLightDirection, {Normalized(-Vector3(visible.localToWorld[2])), 0});
  commands.SetGlobalColor(kMainLightColor, visible.finalColor);
  commands.SetGlobalFloat(kMainLightInstensity, light.intensity);
  // A subtractive light that casts no shadows leaves the keyword off.
  if (light.baking == Light::Baking::MixedSubtractive && light.shadows != Light::Shadows::None) {
    commands.SetKeyword(ShaderKeywordStrings::MixedLightingSubtractive, true);
  }
}

}  // namespace

void ShaderConstants::Execute(ProcessStep processStep, PipelineContext& context) {
  if (processStep == ProcessStep::MonitorRenderBegin) OnMonitorRender();
  if (processStep == ProcessStep::CamerRender) OnCameraRender(*context.camera);
}

void ForwardLight::Execute(ProcessStep processStep, PipelineContext& context) {
  if (processStep == ProcessStep::MonitorRenderBegin) context.Run("ClearLightState", ClearLightState);
  if (processStep != ProcessStep::CamerRender) return;
  context.visibleLights = context.cullingResults->GetVisibleLights();
  // Has to be known before SetupAdditionalLights, which skips this index. A negative value means
  // there is no main light, and then no light is skipped.
  context.mainLightIndex = RenderPipelineUtil::GetMainLightIndex(context);
  context.Run("Setup Light Constants", [&](CommandBuffer& commands) {
    if (context.mainLightIndex >= 0) SetupMainLight(context.visibleLights[context.mainLightIndex], commands);
    SetupAdditionalLights(context, commands);
  });
}

// Gives the visible lights other than the main one the next free slots, in visible order, until
// kMaxAdditionalLightCount is reached. With four lights, the main one at index 1 and room for the
// rest, the map starts 0, -1, 1, 2 and the count is 3.
void ForwardLight::SetupAdditionalLights(PipelineContext& context, CommandBuffer& commands) {
  const std::span<int> indexMap = context.cullingResults->GetLightIndexMap();
  // Lights that get no slot, which are the main one and those beyond the limit, keep this -1.
  std::ranges::fill(indexMap, -1);
  int count = 0;
  for (int index = 0; index < std::ssize(context.visibleLights) && count < kMaxAdditionalLightCount; ++index) {
    if (index == context.mainLightIndex) continue;
    const VisibleLight& light = context.visibleLights[index];
    additionalLightColors_[count] = light.finalColor.ToVector();
    if (light.kind == Light::Kind::Directional) {
      // The w component tells the two kinds apart: 0 goes with a direction towards the light, 1
      // with a position.
      additionalLightPositions_[count] = {-Vector3(light.localToWorld[2]), 0};
    } else {
      additionalLightPositions_[count] = {Vector3(light.localToWorld[3]), 1};
      additionalLightAttenuations_[count].x = light.range;
    }
    indexMap[index] = count++;
  }

  context.additionalLightCount = count;
  // Set before the early return, so that a camera without additional lights turns off what the
  // previous camera turned on.
  commands.SetKeyword(ShaderKeywordStrings::AdditionalLightsPixel, count > 0);
  commands.SetGlobalVector(kAdditionalLightsCount, {count, 0, 0, 0});
  if (count == 0) return;
  // The whole arrays are uploaded. Slots from `count` onwards can hold an earlier camera's values,
  // so the count is what bounds them.
  commands.SetGlobalVectors(kAdditionalLightsColor, additionalLightColors_);
  commands.SetGlobalVectors(kAdditionalLightsPosition, additionalLightPositions_);
  commands.SetGlobalVectors(kAdditionalLightsAttenuation, additionalLightAttenuations_);
}

void LightProbeUtility::SampleLightProbe(std::span<const Vector3> positions, PropertyBlock& block) {
  // Kept between calls to reuse its memory, so two calls must not overlap.
  static std::vector<SphericalHarmonics> lightprobes;
  // The transform writes through begin() and adds no elements, so the vector needs its full size
  // first. Sample i belongs to position i.
  lightprobes.resize(positions.size());
  std::ranges::transform(positions, lightprobes.begin(), LightProbes::Sample);
  SphericalHarmonics::CopyToBlock(lightprobes, block);
}

}  // namespace tavrine
