/*
 * Draws chosen renderers into single-channel masks and publishes these for shaders to read. The
 * distortion mask is redrawn at a limited rate before the main camera's post-processing, while the
 * UI mask is redrawn at each call into a texture held from enabling to disabling. Both take their
 * size from a setting in the active pipeline asset, read on enabling, and register nothing without
 * it.
 */
#include "render/builtin/masks.h"

#include "engine/gfx/components/post_parameter_codec.h"
#include "render/features.h"
#include "render/pipeline/kel_render_pipeline_asset.h"
#include "render/pipeline/pipeline_context.h"
#include "render/post/uber_post.h"
#include "render/render_textures.h"
#include "render/utility/render_pipeline_util.h"
#include "render/utility/shader_names.h"

namespace tavrine {
namespace {

const PropertyId kWidth = "_Width", kSceneDistortWidth = "_SceneDistortionWidth";

template <class Setting>
Ref<Setting> FindSetting() {
  const Ref<KelRenderPipelineAsset> asset = KelRenderPipelineAsset::GetActive();
  // Callers take null as "the feature is off", whichever link of the chain is missing.
  return asset && asset->srpFeaturesSetting ? asset->srpFeaturesSetting->GetCom<Setting>() : nullptr;
}

void DrawMask(PipelineContext& context, const HeldTexture& mask, PassTag tag, SortFlags sorting,
              RenderingLayerMask layers) {
  RenderTarget& target = RenderTarget::Instance();
  // Colour is cleared so that nothing of an earlier mask remains, whereas depth is loaded and
  // keeps what was drawn before.
  target.PushColorRt(context, mask.Get(), RenderBufferAction::ColorOnlyStoreClearColor,
                     RenderBufferAction::DepthOnlyLoad);
  // A layer mask of -1 has all bits set, which leaves the choice to the pass tag and the rendering
  // layers.
  RenderPipelineUtil::DrawUnlit(context, {&tag, 1}, sorting, -1, layers);
  target.Pop(context);
}

}  // namespace

TAVRINE_DEFINE(SRPSceneDistortSetting, "SrpEngine.SRPSceneDistortSetting") { type.Field("rtSize", &Self::rtSize); }
TAVRINE_DEFINE(SRPUIMaskSetting, "SrpEngine.SRPUIMaskSetting") { type.Field("rtSize", &Self::rtSize); }

void DistortMask::SetRT(const Ref<Material>& material, RtDimensionSize rtDimensionSize) {
  rtDimensionSize_ = rtDimensionSize;
  // Without the property, width_ keeps its previous value, which is 0.3 only until a material has
  // set another.
  if (material && material->HasProperty(kWidth)) width_ = material->GetFloat(kWidth);
}

void DistortMask::ClearAll() {
  distortMaskRT_.Release();
  // The keyword goes off together with the texture, or the uber pass would go on bending the
  // picture by a mask that is no longer held.
  UberPostKeywordSetting::SetDistortKeyword(false);
}

void DistortMask::Execute(PassEvent, PipelineContext& context) {
  // Between refreshes nothing is touched, so the last mask, its width and the keyword stay in
  // force.
  if (!timer_.IsDue(context, context.postProcessing.sceneDistortFrameRate, "sceneDistortFrameRate")) return;
  UberPostKeywordSetting::SetDistortKeyword(true);
  distortMaskRT_.Release();
  // Taken anew at each refresh, which is how a size changed through SetRT takes effect.
  distortMaskRT_.Hold(RenderTextures::GetTemporary(rtDimensionSize_, 0, TargetFormat::R8));
  DrawMask(context, distortMaskRT_, ShaderTagIds::BaseOnly, SortFlags::CommonTransparent, RenderingLayerMask::Distort);
  context.Run("SceneDistortDelayPost SetRT", [&](CommandBuffer& commands) {
    distortMaskRT_.Publish(commands);
    commands.SetGlobalFloat(kSceneDistortWidth, width_);
  });
}

void DistortMask::Execute(ProcessStep processStep, PipelineContext&) {
  // The next pipeline may not allow the feature, and the last mask would then stay on the picture.
  if (processStep == ProcessStep::PipelineDispose) ClearAll();
}

TAVRINE_DEFINE(DistortSetting, "SrpEngine.DistortSetting") {
  type.Field("material", &Self::material).Field("rt", &Self::rt);
}

void DistortSetting::OnEnable() {
  const Ref<SRPSceneDistortSetting> setting = FindSetting<SRPSceneDistortSetting>();
  if (!setting) return;
  if (!mask_) mask_ = std::make_unique<DistortMask>();
  mask_->SetRT(material, setting->rtSize.Get());
  // Features gets a plain pointer while mask_ remains the owner, so OnDisable has to remove it.
  Features::Instance().AddFeature(mask_.get(), CameraTagFlag::MainCamera,
                                  IFeature::PassEvent::BeforeRenderingPostProcessing, true);
}

void DistortSetting::OnDisable() {
  // Null if no OnEnable has found the setting so far.
  if (!mask_) return;
  Features::Instance().RemoveFeature(mask_.get());
  mask_->ClearAll();
}

TAVRINE_DEFINE(UIMaskSetting, "SrpEngine.UIMaskSetting") {}

void UIMaskSetting::OnEnable() {
  const Ref<SRPUIMaskSetting> setting = FindSetting<SRPUIMaskSetting>();
  if (!setting) return;
  rt_.Hold(RenderTextures::GetTemporary(setting->rtSize.Get(), 0, TargetFormat::R8));
  rt_.Get()->SetName("UIMaskRT");
  Features::Instance().AddFeature(this, CameraTagFlag::UICamera, PassEvent::AfterRenderingTransparents, true);
}

void UIMaskSetting::OnDisable() {
  Features::Instance().RemoveFeature(this);
  rt_.Release();
}

void UIMaskSetting::Execute(PassEvent, PipelineContext& context) {
  static const PassTag kUIMask = "UIMask";
  // A feature disabled in mid-frame can still be called until the frame ends, when OnDisable has
  // already released the texture.
  if (!rt_.Get()) return;
  DrawMask(context, rt_, kUIMask, SortFlags::CanvasOrder, RenderingLayerMask::Default);
  context.Run({}, [&](CommandBuffer& commands) { rt_.Publish(commands); });
}

}  // namespace tavrine
