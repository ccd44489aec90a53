/*
 * Draws sun shafts in two steps: the sun goes into a reduced temporary, and rounds of blur then
 * smear it into a held texture that is published with its colour and intensity. The trigger check
 * has to come first, because it also places the sun for the camera, and the render pass reads that
 * placement through its reference to the setting. A timer then decides whether the frame redraws;
 * if it does not, the last texture and the uber keyword stay as they are. A failed check,
 * disabling and the pipeline's disposal all take both away.
 */
#include "render/builtin/radial_light.h"

#include "core/webgl_logs.h"
#include "engine/base/clock.h"
#include "engine/gfx/device/graphics_device.h"
#include "engine/scene/declaration.h"
#include "render/cameras.h"
#include "render/features.h"
#include "render/pipeline/pipeline_context.h"
#include "render/post/uber_post.h"
#include "render/render_textures.h"

namespace tavrine {
namespace {

// Indices into the blit material's passes. IsOpen tests the pass count against kWeatherPass alone,
// which is enough while it is the highest index used here.
constexpr int kBlurPass = 1, kWeatherPass = 2;
/// The height of the screen that the blur radius is given for.
constexpr float kReferenceHeight = 720;
/// From the centre of a square to its corners, in half sides.
constexpr float kHalfDiagonal = 1.42f;

const Keyword kDayNight = "DAYNIGHT_ON";
const PropertyId kWeatherTex = "_WeatherTex", kSunTempTex = "_SunTempTex", kBlurRadius = "_BlurRadius4";
const PropertyId kRadialLightColor = "_RadialLightColor", kRadialLightIntensity = "_RadialLightIntensity";
const PropertyId kTime = "_WeatherSystemTime", kScreenParams = "_WeatherScreenParams", kInvVP = "_InvVP";
const PropertyId kCloudCameraParams = "_CloudCameraParams", kCloudSphereCenter = "_CloudSphereCenter";
const PropertyId kReversedZ = "_Depth_Reversed_Z", kRayNoise = "_RayNoise", kRayNoiseFlow = "_RayNoiseFlow";
const PropertyId kSunScattered = "_SunScattered", kSunIntensity = "_SunIntensity", kSunScale = "_SunScale";
const PropertyId kSunPosition = "_SunPosition", kSunParams = "_SunParams", kSunWorldPos = "_SunWorldPos";
const PropertyId kSunRadialColor = "_SunRadialColor", kSunColorIntensity = "_SunColorIntensity";
const PropertyId kDayNightSunColor = "_DayNightSunColor";

// The enumerator's value is the divisor itself, so Down_8 gives 8. The name tells RequireDivisor
// which setting is being checked.
int ToDivisor(DownSample downSample, std::string_view name) {
  return PipelineContext::RequireDivisor(static_cast<int>(downSample), name);
}

// Integer division rounds down, and each side is kept at 1 or more: 1334 by 5 at a divisor of 8
// becomes 166 by 1.
TargetDescription Describe(Vector2Int size, int divisor, TargetFormat format) {
  return {std::max(size.x / divisor, 1), std::max(size.y / divisor, 1), format};
}

}  // namespace

TAVRINE_DEFINE(SrpRadialLightSetting, "SrpEngine.SrpRadialLightSetting") {}

void RadialLightRenderPass::Execute(PipelineContext& context) {
  const Vector2Int size = RenderTextures::GetRenderTextureSize(RtDimensionSize::Full);
  // The lambda holds the local size by reference, so it is valid only while this call lasts.
  context.Run("Radial Light", [&](CommandBuffer& commands) {
    DrawPreWeather(commands, context, size);
    DrawSunRadial(commands, size);
    // The first blur round reads this temporary, so it can go only after DrawSunRadial.
    commands.ReleaseTemporary(kWeatherTex);
    postRT_.Publish(commands);
    commands.SetGlobalColor(kRadialLightColor, setting_.sunRadialColor);
    commands.SetGlobalFloat(kRadialLightIntensity, setting_.sunColorIntensity);
  });
  // The blits above bind targets of their own, so the passes that follow need the earlier one
  // back.
  RenderTarget::Instance().RevertRenderTarget(context);
}

// Sets the globals that the sun pass reads, then draws into kWeatherTex. The temporary is left
// alive for DrawSunRadial, and Execute releases it.
void RadialLightRenderPass::DrawPreWeather(CommandBuffer& commands, const PipelineContext& context, Vector2Int size) {
  time_ += Time::GetDeltaTime();
  setting_.blitMaterial->SetKeyword(kDayNight, setting_.enableDayNight);
  commands.SetGlobalFloat(kTime, time_);
  // This is the camera's full size, although the target drawn below is smaller by
  // sunLightDownSample.
  commands.SetGlobalVector(kScreenParams, {size, 0, 0});
  commands.SetGlobalVector(kCloudCameraParams, {context.camera->GetTransform()->GetForward(), setting_.cloudHeight});
  commands.SetGlobalInt(kReversedZ, GraphicsDevice::kReversedDepth);
  commands.SetGlobalFloat(kSunScattered, setting_.sunScattered);
  commands.SetGlobalFloat(kSunIntensity, setting_.mainLightIntensity);
  commands.SetGlobalVector(kCloudSphereCenter, setting_.cloudSphereCenter);
  // IsOpen worked out viewportPos_, and sunWorldPos_ further down, when it accepted the camera.
  commands.SetGlobalVector(kSunPosition, {setting_.viewportPos_, 0});
  commands.SetGlobalVector(kSunParams, {setting_.sunDirDistance, setting_.sunRange, 0, 0});
  commands.SetGlobalVector(kSunWorldPos, {setting_.sunWorldPos_, 0});
  commands.SetGlobalTexture(kRayNoise, setting_.fogTex);
  commands.SetGlobalVector(kRayNoiseFlow, setting_.fogFlowSpeed);
  commands.SetGlobalMatrix(kInvVP, CameraUtility::GetGpuInvVpMatrix(*context.camera));
  // Scaled by the main light here, while Execute publishes the same colour unscaled as the radial
  // light's colour.
  commands.SetGlobalColor(kSunRadialColor, setting_.sunRadialColor * setting_.mainLightIntensity);
  commands.SetGlobalFloat(kSunColorIntensity, setting_.sunColorIntensity);
  commands.SetGlobalFloat(kSunScale, setting_.sunScale);
  if (!setting_.enableDayNight) commands.SetGlobalColor(kDayNightSunColor, setting_.sunColor);

  const int divisor = ToDivisor(setting_.sunLightDownSample, "sunLightDownSample");
  commands.GetTemporary(kWeatherTex, Describe(size, divisor, TargetFormat::RG16));
  // The source is empty because the pass works from the globals set above.
  commands.Blit({}, kWeatherTex, setting_.blitMaterial, kWeatherPass);
}

// Each round blurs into a temporary and back, because a blit cannot read the texture it is
// writing. The result therefore ends in the held texture after any number of rounds.
void RadialLightRenderPass::DrawSunRadial(CommandBuffer& commands, Vector2Int size) {
  const int divisor = ToDivisor(setting_.radialDownSample, "radialDownSample");
  const TargetDescription description = Describe(size, divisor, TargetFormat::R8);
  const TargetId shafts = postRT_.Renew(description);
  // Without rounds nothing below writes the held texture, so it is cleared rather than published
  // with whatever it contained.
  if (setting_.radialCount <= 0)
    RenderTarget::WrapperTarget(commands, shafts, RenderBufferAction::ColorOnlyStoreClearColor);

  // Turns a radius given at the reference height into a fraction of the screen, and shrinks it
  // with the divisor. The defaults of 5 and 8 give 5 / 720 / 8, or about 0.00087.
  const float step = setting_.sunShaftBlurRadius / kReferenceHeight / divisor;
  const auto setRadius = [&](float steps) {
    commands.SetGlobalVector(kBlurRadius, {step * steps, step * steps, 0, 0});
  };
  for (int round = 0; round < setting_.radialCount; ++round) {
    commands.GetTemporary(kSunTempTex, description);
    // Round 0 takes the sun picture, which may have another size, so this blit also resamples it.
    // Later rounds go on from their own result.
    commands.Blit(round == 0 ? TargetId(kWeatherTex) : shafts, kSunTempTex, setting_.blitMaterial, kBlurPass);
    setRadius(2.f * round + 1);
    commands.Blit(kSunTempTex, shafts, setting_.blitMaterial, kBlurPass);
    commands.ReleaseTemporary(kSunTempTex);
    // Serves the first blit of the next round: after round 0 this sets 2 steps, and round 1 then
    // uses 3 for its second blit.
    setRadius(2.f * round + 2);
  }
}

TAVRINE_DEFINE(RadialLightSetting, "SRPWeatherSystem.RadialLightSetting") {
  type.Field("enableDayNight", &Self::enableDayNight)
      .Field("sun", &Self::sun)
      .Field("sunColor", &Self::sunColor)
      .Field("sunScale", &Self::sunScale)
      .Field("sunRadialColor", &Self::sunRadialColor)
      .Field("sunColorIntensity", &Self::sunColorIntensity)
      .Field("mainLightIntensity", &Self::mainLightIntensity)
      .Field("sunLightDownSample", &Self::sunLightDownSample)
      .Field("radialDownSample", &Self::radialDownSample)
      .Field("sunDirDistance", &Self::sunDirDistance)
      .Field("sunRange", &Self::sunRange)
      .Field("sunScattered", &Self::sunScattered)
      .Field("sunShaftBlurRadius", &Self::sunShaftBlurRadius)
      .Field("radialCount", &Self::radialCount)
      .Field("fogFlowSpeed", &Self::fogFlowSpeed)
      .Field("fogTex", &Self::fogTex)
      .Field("cloudHeight", &Self::cloudHeight)
      .Field("cloudSphereCenter", &Self::cloudSphereCenter)
      .Field("blitMaterial", &Self::blitMaterial)
      .Field("passEvent", &Self::passEvent)
      .Field("enablePassTime", &Self::enablePassTime);
}

// The timer and the render pass must be ready before AddFeature, since the feature may be called
// from then on. A new pass also starts its clock at 0.
void RadialLightSetting::OnEnable() {
  timer_.passTime = enablePassTime;
  renderPass_.emplace(*this);
  Features::Instance().AddFeature(this, CameraTagFlag::MainCamera, PassEvent::BeforeRenderingPostProcessing, true,
                                  this);
}

// Unregistering comes first so that no call finds the pass gone, and Close comes before the reset
// because it releases the texture through the pass.
void RadialLightSetting::OnDisable() {
  Features::Instance().RemoveFeature(this);
  Close();
  renderPass_.reset();
}

// Runs on every refused check, so it has to bear being repeated and being called while there is no
// render pass.
void RadialLightSetting::Close() {
  UberPostKeywordSetting::SetRadialLightKeyword(false);
  if (renderPass_) renderPass_->ReleaseRT();
}

// Answers whether shafts are wanted and, for the main or edit mode camera, stores the sun's
// placement that the render pass reads later. Other cameras are accepted without a new placement.
bool RadialLightSetting::IsOpen(const PipelineContext& context) {
  if (!sun || !renderPass_) return false;
  // Pass index 2 needs at least three passes, so a material with two is refused.
  if (!blitMaterial || blitMaterial->GetPassCount() <= kWeatherPass) {
    WebGLLogs::LogError(WebGLLogType::Error_One, "[RadialLightSetting] blitMaterial is missing or has too few passes");
    return false;
  }
  if (!context.isMainCamera && !context.isEditModeCamera) return true;

  const Camera& camera = *context.camera;
  sunWorldPos_ = -sun->GetTransform()->GetForward() * sunDirDistance;
  viewportPos_ = camera.WorldToViewportPoint(sunWorldPos_);
  const Transform& eye = *camera.GetTransform();
  // Half the diagonal of a square around the disc, facing the camera. With a range of 500000 it is
  // 710000 long, which reaches about 502000 along both right and up, just past the disc's edge.
  const Vector3 diagonal = Normalized(eye.GetRight() + eye.GetUp()) * sunRange * kHalfDiagonal;
  const Vector3 low = camera.WorldToViewportPoint(sunWorldPos_ - diagonal);
  const Vector3 high = camera.WorldToViewportPoint(sunWorldPos_ + diagonal);
  // The square's viewport bounds must overlap the range 0 to 1. A square from 0.9 to 1.3 still
  // counts although its centre is outside, and one that starts at 1.1 does not.
  return high.x >= 0 && high.y >= 0 && low.x <= 1 && low.y <= 1;
}

// A refusal also resets the timer and drops the last result, so old shafts do not linger once the
// sun has left the view.
bool RadialLightSetting::OnCheckTrigger(PipelineContext& context) {
  if (IsOpen(context)) return true;
  timer_.Reset(context);
  Close();
  return false;
}

// Returning early keeps the previous shafts on show. The render pass is used without a test, which
// relies on OnCheckTrigger having accepted the camera.
void RadialLightSetting::Execute(PassEvent, PipelineContext& context) {
  if (!timer_.IsDue(context, context.postProcessing.radialLightFrameRate, "radialLightFrameRate")) return;
  UberPostKeywordSetting::SetRadialLightKeyword(true);
  renderPass_->Execute(context);
}

void RadialLightSetting::Execute(ProcessStep processStep, PipelineContext&) {
  // The next pipeline may not allow the feature, and the last shafts would then stay on the picture.
  if (processStep == ProcessStep::PipelineDispose) Close();
}

}  // namespace tavrine
