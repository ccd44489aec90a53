/*
 * Captures the main camera's picture at one pass event while the component is enabled. Each run
 * replaces the held capture with a new temporary texture, filled from the intermediate colour,
 * then copies the same colour into the next intermediate target for the passes that follow. The
 * capture outlives the pass and is released before the next one or on disabling.
 */
#include "features/settings/tool_params_setting.h"

#include "engine/scene/declaration.h"
#include "render/features.h"
#include "render/pipeline/pipeline_context.h"
#include "render/pipeline/render_target.h"
#include "render/render_textures.h"

namespace tavrine {

TAVRINE_DEFINE(SrpToolParamsSetting, "SrpToolParamsSetting") {}

TAVRINE_DEFINE(ToolParamsSetting, "ToolParamsSetting") {
  type.Field("passEvent", &Self::passEvent)
      .Field("SetTime", &Self::SetTime)
      .Field("_Time", &Self::_Time)
      .Field("frameSize", &Self::frameSize);
}

void ToolParamsSetting::OnEnable() {
  Features::Instance().AddFeature(this, CameraTagFlag::MainCamera, passEvent, true, this);
}

void ToolParamsSetting::OnDisable() {
  Features::Instance().RemoveFeature(this);
  ReleaseRT();
}

void ToolParamsSetting::ReleaseRT() {
  if (frameTexture) RenderTextures::ReleaseTemporary(std::exchange(frameTexture, {}));
}

void ToolParamsSetting::Execute(PassEvent, PipelineContext& context) {
  RenderTarget& target = RenderTarget::Instance();
  // Leaving before the release keeps the previous capture when there is no intermediate colour to
  // copy.
  if (!target.HasIntermediate()) return;
  ReleaseRT();
  frameTexture = RenderTextures::GetTemporary(frameSize.x, frameSize.y, 0, TargetFormat::ARGBHalf);
  const Ref<RenderTexture> source = target.GetIntermediateColorRT();
  const Ref<RenderTexture> next = target.NextIntermediateColorRT(context, RenderBufferAction::ColorOnlyStore);
  context.Run("Blit", [&](CommandBuffer& commands) {
    commands.Blit(source, frameTexture);
    commands.Blit(source, next);
  });
  target.RevertRenderTarget(context);
}

}  // namespace tavrine
