/*
 * Sends the fog's fields to shaders as global values, and switches a keyword on when the camera
 * begins and off when it ends. The fields are uploaded through UpdateProperties only after
 * something has marked them dirty. The work hangs on the process steps, and the pass event it
 * registers for draws nothing.
 */
#include "render/builtin/height_fog.h"

#include "engine/scene/declaration.h"
#include "render/features.h"
#include "render/pipeline/pipeline_context.h"
#include "render/utility/render_pipeline_util.h"

namespace tavrine {
namespace {

constexpr std::string_view kLabel = "SetHeightfog";
const Keyword kHeightFog = "ENABLE_HEIGHT_FOG";
const PropertyId kHeightColor = "_FogHightColor", kHightFogParam1 = "_HightFogParam1",
                 kHightFogParam2 = "_HightFogParam2";

}  // namespace

TAVRINE_DEFINE(SrpMatHeightFogSetting, "SrpEngine.SrpMatHeightFogSetting") {}

TAVRINE_DEFINE(SrpMatHeightFog, "SrpEngine.SrpMatHeightFog") {
  type.Field("heightColor", &Self::heightColor)
      .Field("fogDensity", &Self::fogDensity)
      .Field("fogRate", &Self::fogRate)
      .Field("heightStart", &Self::heightStart)
      .Field("heightEnd", &Self::heightEnd)
      .Field("heightRate", &Self::heightRate)
      .Field("depthStart", &Self::depthStart)
      .Field("depthEnd", &Self::depthEnd)
      .Field("depthRate", &Self::depthRate);
}

void SrpMatHeightFog::OnEnable() {
  // The values are global, so another instance may have replaced them while this one was disabled.
  // Marking them dirty sends them again.
  SetDirt();
  Features::Instance().AddFeature(this, CameraTagFlag::MainCamera, PassEvent::AfterRenderingOpaques, true);
}

void SrpMatHeightFog::OnDisable() {
  // Turned off directly, without waiting for a later camera end to do it.
  ShaderGlobals::SetKeyword(kHeightFog, false);
  Features::Instance().RemoveFeature(this);
}

void SrpMatHeightFog::SetProperties(PipelineContext& context) const {
  context.Run(kLabel, [&](CommandBuffer& commands) {
    commands.SetGlobalColor(kHeightColor, heightColor);
    // The order of the components has to match what the shaders unpack. With the default fields
    // the two vectors are (1, 0.5, 1.8, 2.36) and (212.5, 360.9, 50, 473.13).
    commands.SetGlobalVector(kHightFogParam1, {fogDensity, fogRate, heightRate, depthRate});
    commands.SetGlobalVector(kHightFogParam2, {heightStart, heightEnd, depthStart, depthEnd});
  });
}

void SrpMatHeightFog::UpdateProperties(PipelineContext& context) {
  if (std::exchange(isDirt_, false)) SetProperties(context);
}

void SrpMatHeightFog::Execute(ProcessStep processStep, PipelineContext& context) {
  // Other steps must not get further: isOn is false for all but the beginning, so they would
  // switch the fog off while the camera is still drawing.
  if (processStep != ProcessStep::CameraRenderBegin && processStep != ProcessStep::CamerRenderEnd) return;
  UpdateProperties(context);
  // One that was disabled in mid-frame is still called until the frame ends.
  const bool isOn = processStep == ProcessStep::CameraRenderBegin && IsActiveAndEnabled();
  RenderPipelineUtil::SetKeyword(context, kLabel, kHeightFog, isOn);
}

TAVRINE_DEFINE(WaterToolSetting, "SrpEngine.WaterToolSetting") {}
TAVRINE_DEFINE(WaterToolFeature, "SrpEngine.WaterToolFeature") {}

}  // namespace tavrine
