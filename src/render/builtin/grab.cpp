/*
 * Copies cameras' pictures into textures, and blends two cameras' pictures by means of such a
 * copy. For the blend, two components on one object find each other. AreaGradientRTSetting
 * advances the progress, and when the main camera has drawn its transparents it passes material
 * and progress to its partner and publishes the copy. AreaGradientBlendSetting then redraws the
 * UI-scene camera's picture with them. The partner uses what it was last given, so the main camera
 * has to draw first for the values to be this frame's.
 */
#include "render/builtin/grab.h"

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/scene/declaration.h"
#include "render/features.h"
#include "render/pipeline/pipeline_context.h"
#include "render/pipeline/render_target.h"
#include "render/render_textures.h"
#include "render/utility/render_pipeline_util.h"

namespace tavrine {
namespace {

const PropertyId kGrabTexture = "_GrabTexture", kAreaBlendProg = "_AreaBlendProg";
constexpr float kFallbackPlayTime = 0.1f;

}  // namespace

AttributeFlag Grab::GetAttributeFlag(PipelineContext&) {
  // One copy serves all who read the shared texture.
  const bool isShared = overrideDestRt_ == TargetId();
  // A grab with its own destination leaves the single flag out, because another grab's copy would
  // not fill its texture.
  return isShared ? AttributeFlag::Intermediate | AttributeFlag::SingleInPassEvent : AttributeFlag::Intermediate;
}

void Grab::Execute(PassEvent, PipelineContext& context) {
  RenderTarget& target = RenderTarget::Instance();
  if (!target.HasTarget()) return;
  context.Run("GrabFeature", [&](CommandBuffer& commands) {
    // This leaves the lambda, not Execute, so the target is still reverted below.
    if (overrideDestRt_ != TargetId()) return commands.Blit(target.GetActiveColorRT(), overrideDestRt_);
    TargetDescription description = RenderTextures::GetColorRtDescriptor(context, rtDimensionSize, false);
    description.format = RenderTextures::GetRenderTextureFormat(colorRtForamt, false);
    commands.GetTemporary(kGrabTexture, description);
    commands.Blit(target.GetActiveColorRT(), kGrabTexture);
  });
  target.RevertRenderTarget(context);
}

TAVRINE_DEFINE(SRPAreaGradientRTSetting, "SrpEngine.SRPAreaGradientRTSetting") {}
TAVRINE_DEFINE(SRPAreaGradientBlendSetting, "SrpEngine.SRPAreaGradientBlendSetting") {}

TAVRINE_DEFINE(AreaGradientRTSetting, "SrpEngine.AreaGradientRTSetting") {
  type.Field("material", &Self::material)
      .Field("prog", &Self::prog)
      .Field("disableAuto", &Self::disableAuto)
      .Field("playTime", &Self::playTime);
}

void AreaGradientRTSetting::OnEnable() {
  // With disableAuto, a prog written before enabling is lost here, so write it afterwards.
  passTime_ = prog = 0;
  // OnFrame divides by playTime. Zero would give no usable progress and a negative time would run
  // it backwards, so both become 0.1 seconds.
  if (playTime <= 0) playTime = kFallbackPlayTime;
  rt_.Hold(RenderTextures::GetTemporary(RtDimensionSize::Full, 0, TargetFormat::RGBA32));
  rt_.Get()->SetName("BlendAreaRT");
  Features::Instance().AddFeature(this, CameraTagFlag::MainCamera, PassEvent::AfterRenderingTransparents, true, this);
}

void AreaGradientRTSetting::OnFrame() {
  // Looked up until it is found, so the partner may be added after this component. Until then the
  // progress stands still and each frame logs the error.
  if (!areaGradientBlendSetting_) areaGradientBlendSetting_ = GetComponent<AreaGradientBlendSetting>();
  if (!areaGradientBlendSetting_) return Log::Error("请挂载AreaGradientBlendSetting");
  if (!disableAuto) {
    passTime_ += Time::GetDeltaTime();
    // With a playTime of 3, 1.5 seconds give 0.5. After 4 seconds the quotient is 1.33, which the
    // limit below turns into 1.
    prog = passTime_ / playTime;
  }
  prog = std::min(prog, 1.f);
}

void AreaGradientRTSetting::OnDisable() {
  Features::Instance().RemoveFeature(this);
  rt_.Release();
}

bool AreaGradientRTSetting::OnCheckTrigger(PipelineContext&) {
  // The assignment is intended: the answer is also kept in featureEnable, which the partner's own
  // check reads.
  return featureEnable = static_cast<bool>(areaGradientBlendSetting_);
}

void AreaGradientRTSetting::Execute(PassEvent, PipelineContext& context) {
  // Passed on before the target is checked, so the partner gets the current progress even when
  // there is no picture to copy.
  areaGradientBlendSetting_->SetBlend(material, prog);
  RenderTarget& target = RenderTarget::Instance();
  if (!target.HasIntermediate()) return;
  context.Run("Area Gradient Tmp RT", [&](CommandBuffer& commands) {
    commands.Blit(target.GetIntermediateColorRT(), rt_.Get());
    rt_.Publish(commands);
  });
  target.RevertRenderTarget(context);
}

TAVRINE_DEFINE(AreaGradientBlendSetting, "SrpEngine.AreaGradientBlendSetting") {
  type.Field("material", &Self::material).Field("prog", &Self::prog);
}

void AreaGradientBlendSetting::SetBlend(Ref<Material> blendMaterial, float progress) {
  material = std::move(blendMaterial);
  prog = progress;
}

void AreaGradientBlendSetting::OnEnable() {
  Features::Instance().AddFeature(this, CameraTagFlag::UISceneCamera, PassEvent::AfterRenderingTransparents, true,
                                  this);
}

void AreaGradientBlendSetting::OnDisable() { Features::Instance().RemoveFeature(this); }

bool AreaGradientBlendSetting::OnCheckTrigger(PipelineContext&) {
  if (!areaGradientRTSetting_) areaGradientRTSetting_ = GetComponent<AreaGradientRTSetting>();
  // featureEnable keeps its last answer when the other component is disabled, so IsEnabled has to
  // be asked as well.
  return areaGradientRTSetting_ && areaGradientRTSetting_->featureEnable && areaGradientRTSetting_->IsEnabled();
}

void AreaGradientBlendSetting::Execute(PassEvent, PipelineContext& context) {
  if (!material || !RenderTarget::Instance().HasIntermediate()) return;
  material->SetFloat(kAreaBlendProg, prog);
  RenderPipelineUtil::FilterIntermediate(context, *CommandBuffer::Get("Area Blend"), material, 0,
                                         RenderBufferAction::ColorOnlyStoreClearAll);
}

}  // namespace tavrine
