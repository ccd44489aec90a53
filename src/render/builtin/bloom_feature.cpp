/*
 * Draws the marked renderers alone into a temporary texture early in the UI camera's frame, blurs
 * that texture in place, and lays it over the picture once the transparents are drawn. Execute is
 * called at both events and picks the half to run. The halves share their picture through the
 * temporary kGlow, which the first allocates and the second releases, so they have to run in that
 * order.
 */
#include "render/builtin/bloom_feature.h"

#include "engine/scene/declaration.h"
#include "render/cameras.h"
#include "render/features.h"
#include "render/pipeline/pipeline_context.h"
#include "render/pipeline/render_target.h"
#include "render/utility/render_pipeline_util.h"
#include "render/utility/shader_names.h"

namespace tavrine {
namespace {

const PropertyId kGlow = "_BloomFeatureTexture", kBloomIntensity = "_BloomIntensity", kBloomTexture = "_Bloom_Texture";
const PassTag kTags[] = {ShaderTagIds::Forward, ShaderTagIds::SRPDefaultUnlit};
constexpr int kDepthBits = 16;

bool IsDrawing(const Ref<Camera>& camera) { return camera && camera->IsActiveAndEnabled(); }

}  // namespace

TAVRINE_DEFINE(BloomFeature, "SrpEngine.BloomFeature") {}

void BloomFeature::OnEnable() {
  for (const PassEvent event : {PassEvent::BeforeEarlyDrawPass, PassEvent::AfterRenderingTransparents}) {
    Features::Instance().AddFeature(this, CameraTagFlag::UICamera, event, true, nullptr, true);
  }
}

void BloomFeature::OnDisable() { Features::Instance().RemoveFeature(this); }

void BloomFeature::Execute(PassEvent passEvent, PipelineContext& context) {
  if (IsDrawing(Cameras::MainCamera()) || IsDrawing(Cameras::UISceneCamera())) return;
  const Ref<Material> blur = context.TryGetSharedMaterial(context.resources->postShaders.bloom, "bloom");
  const Ref<Material>& composite = context.resources->featureMaterials.bloom;
  // Both materials are checked before either half runs. If just the composite were missing,
  // drawing the glow first would leave kGlow allocated with no later half to release it.
  if (!blur || !context.Require(composite, "featureMaterials.bloom")) return;
  if (passEvent == PassEvent::BeforeEarlyDrawPass) RenderEffects(context, blur);
  if (passEvent == PassEvent::AfterRenderingTransparents) BloomPost(context, composite);
}

void BloomFeature::RenderEffects(PipelineContext& context, const Ref<Material>& material) {
  const auto& setting = context.postProcessing.bloomFeatureSetting;
  TargetDescription description = BloomPyramid::Describe(setting.prefilterSize);
  description.depthBits = kDepthBits;
  // Recorded before the push below, which takes kGlow as its colour target.
  context.Run({}, [&](CommandBuffer& commands) { commands.GetTemporary(kGlow, description); });
  RenderTarget::Instance().PushColorRt(context, kGlow, RenderBufferAction::ColorOnlyStoreClearAll);

  // A negative mask, such as -1, stands for the three named layers. Zero is not negative and is
  // passed on unchanged.
  const int layers =
      setting.cullingMask < 0 ? Layers::GetMask({"UI3D", "UI3DEffect", "UIEffect1"}) : setting.cullingMask;
  RenderPipelineUtil::DrawUnlit(context, kTags, SortFlags::CommonTransparent, layers, RenderingLayerMask::UIBloom);
  context.Run("Bloom Feature", [&](CommandBuffer& commands) {
    // kGlow is both source and destination, so the blurred picture replaces the raw drawing under
    // the name that BloomPost binds.
    pyramid_.Record(commands, material,
                    {setting.prefilterSize, setting.pyramidSize, setting.scatter, setting.clamp, setting.threshold},
                    kGlow, kGlow);
  });
  RenderTarget::Instance().Pop(context);
}

void BloomFeature::BloomPost(PipelineContext& context, const Ref<Material>& material) {
  material->SetFloat(kBloomIntensity, context.postProcessing.bloomFeatureSetting.intensity);
  context.Run("BloomPost", [&](CommandBuffer& commands) {
    commands.SetGlobalTexture(kBloomTexture, kGlow);
    RenderPipelineUtil::DrawFullscreen(context, commands, material);
    // Released after the draw that samples it, in the same command buffer.
    commands.ReleaseTemporary(kGlow);
  });
}

}  // namespace tavrine
