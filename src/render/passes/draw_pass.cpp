/*
 * Draws one camera's image. EarlyDrawPass runs the earliest features and pushes either the
 * intermediate target or the camera's own, and DrawPass then draws into it: opaque geometry, sky,
 * instanced draws, the depth copy and the screen-space shadows, then the transparent geometry,
 * with feature events between the stages. The order matters, since the depth copy must contain the
 * opaque and instanced geometry, and the transparent geometry is tested against their depth.
 * Transparent geometry can take a detour through a smaller texture, after which the camera's
 * target is bound again.
 */
#include "render/passes/draw_pass.h"
#include "render/instancing/gpu_instances.h"

#include "render/culling/cullings.h"
#include "render/features.h"
#include "render/passes/depth_map.h"
#include "render/passes/main_shadowmap.h"
#include "render/pipeline/pipeline_context.h"
#include "render/render_textures.h"
#include "render/utility/render_pipeline_util.h"
#include "render/utility/shader_names.h"

namespace tavrine {
namespace {

using Util = RenderPipelineUtil;
using Event = IFeature::PassEvent;

const PassTag kDepthOnlyTags[] = {ShaderTagIds::DepthOnly}, kDepthOnlyMidTags[] = {ShaderTagIds::DepthOnly_Mid};
const PassTag kForwardTags[] = {ShaderTagIds::Forward, ShaderTagIds::SRPDefaultUnlit};
const PassTag kForwardMidTags[] = {ShaderTagIds::Forward_Mid};
const PropertyId kTransparentTexture = "_TransparentTexture", kTransparentTextureDepth = "_TransparentTextureDepth";

// The two ranges meet at kAlphaTest without overlapping, so the colour draws of DrawOpaque take no
// renderer twice.
constexpr QueueRange kSolidQueues{RenderQueue::kBackground, RenderQueue::kAlphaTest - 1};
constexpr QueueRange kAlphaTestQueues{RenderQueue::kAlphaTest, RenderQueue::kLastOpaque};
/// For geometry whose depth the pre-pass has drawn.
constexpr StateOverride kOnlyWhereDepthMatches{Comparison::Equal, false};

void Draw(PipelineContext& context, const DrawSettings& settings, QueueRange queues, RenderingLayerMask layers) {
  context.DrawRenderers(settings, Util::CreateFilteringSettings(context, queues, context.camera->cullingMask, layers));
}

/// Renderers marked DefaultMidLod take `midTags` if the optimisation is on.
void DrawBothLods(PipelineContext& context, DrawSettings settings, std::span<const PassTag> midTags,
                  QueueRange queues) {
  if (!context.optimize->useForwardMidLod) return Draw(context, settings, queues, kDefaultAndMidLod);
  Draw(context, settings, queues, RenderingLayerMask::Default);
  // The settings are a copy, so the caller's tags stay as they were.
  settings.tags = midTags;
  Draw(context, settings, queues, RenderingLayerMask::DefaultMidLod);
}

DrawSettings GetOpaqueSettings(const PipelineContext& context, bool hasDepth) {
  DrawSettings settings = Util::CreateDrawingSettings(context, kForwardTags, SortFlags::CommonOpaque);
  settings.overrideMaterial = Util::overrideOpaqueMaterial;
  // An equal test rejects surfaces that the pre-pass has not drawn, so `hasDepth` may be true only
  // for queues that it covered.
  if (hasDepth) settings.state = kOnlyWhereDepthMatches;
  return settings;
}

// Three cases follow from preZSetting. With usePreZ off, both ranges draw with the normal state.
// With usePreZ alone, the pre-pass covers kOpaqueQueues and both ranges use the equal test. With
// onlyAlphaTest as well, the pre-pass covers just the alpha-tested range, so the solid range keeps
// the normal state and the alpha-tested one uses the equal test.
void DrawOpaque(PipelineContext& context) {
  const auto [usePreZ, onlyAlphaTest] = context.optimize->preZSetting;
  if (usePreZ) {
    DrawSettings settings = Util::CreateDrawingSettings(context, kDepthOnlyTags, SortFlags::CommonOpaque);
    settings.perObjectData = PerObjectData::None;
    DrawBothLods(context, settings, kDepthOnlyMidTags, onlyAlphaTest ? kAlphaTestQueues : kOpaqueQueues);
  }
  DrawBothLods(context, GetOpaqueSettings(context, usePreZ && !onlyAlphaTest), kForwardMidTags, kSolidQueues);
  // The pre-pass has already left the cut-away pixels out of the depth, so the equal test rejects
  // them and the shader need not test alpha again.
  if (usePreZ) Util::SetKeyword(context, "OffAlphaTest(On)", ShaderKeywordStrings::OffAlphaTest, true);
  DrawBothLods(context, GetOpaqueSettings(context, usePreZ), kForwardMidTags, kAlphaTestQueues);
  // Off again before the sky and the transparent geometry are drawn.
  if (usePreZ) Util::SetKeyword(context, "OffAlphaTest(On)", ShaderKeywordStrings::OffAlphaTest, false);
}

void DrawTransparentQueues(PipelineContext& context, const Ref<Material>& overrideMaterial) {
  DrawSettings settings = Util::CreateDrawingSettings(context, kForwardTags, SortFlags::CommonTransparent);
  settings.overrideMaterial = overrideMaterial;
  // One call serves both layers; transparent geometry keeps the forward tags whatever
  // useForwardMidLod says.
  Draw(context, settings, kTransparentQueues, kDefaultAndMidLod);
}

bool WantsSmallTransparents(const PipelineContext& context) {
  // At equal resolutions this is false, and the transparent geometry goes straight into the
  // camera's target.
  return context.isMainCamera && context.quality.mainCameraTransparentResolution < context.quality.mainCameraResolution;
}

/// Draws into a smaller texture and blends that over the image. False when what it takes is missing.
bool TryDrawSmallTransparents(PipelineContext& context) {
  const PipelineResources::BuiltinShaders& shaders = context.resources->builtinShaders;
  const Ref<Material> blend = context.TryGetSharedMaterial(shaders.blendBlit, "blendBlit");
  const Ref<Material> copyDepth = context.TryGetSharedMaterial(shaders.copyDepth, "copyDepth");
  RenderTarget& target = RenderTarget::Instance();
  // Checked before anything is drawn, so that after a false the caller can still draw at the
  // normal size.
  if (!blend || !copyDepth || !target.HasIntermediate()) return false;

  context.Run("BlitDepthToTransprent", [&](CommandBuffer& commands) {
    const RtDimensionSize size = context.quality.mainCameraTransparentResolution;
    const Ref<RenderTexture>& depth = target.GetIntermediateDepthRT();
    commands.GetTemporary(kTransparentTexture, RenderTextures::GetHDRColorRtDescriptor(context, size, true));
    commands.GetTemporary(kTransparentTextureDepth, RenderTextures::GetDepthRtDescriptor(size, depth->GetDepthBits()),
                          depth->filter);
    // Brings the opaque depth into the small target, so that solid objects still hide the
    // transparent ones behind them.
    commands.Blit(depth, kTransparentTextureDepth, copyDepth);
  });
  // The colour is cleared and then stored for the blend; the depth serves only the test while
  // drawing and is not kept.
  target.PushColorAndDepthRt(context, kTransparentTexture, kTransparentTextureDepth,
                             RenderBufferAction::ColorOnlyStoreClearColor, RenderBufferAction::DepthMemoryless);
  DrawTransparentQueues(context, nullptr);
  target.Pop(context);
  context.Run("BlitBackFromTransprent", [&](CommandBuffer& commands) {
    commands.Blit(kTransparentTexture, target.GetIntermediateColorRT(), blend, 0);
  });
  // The blit had the colour texture as its destination; later draws need the camera's target, with
  // its depth, again.
  target.RevertRenderTarget(context);
  return true;
}

}  // namespace

void EarlyDrawPass::Execute(ProcessStep processStep, PipelineContext& context) {
  if (processStep != ProcessStep::CamerRender) return;
  // These features run before the camera's target is pushed, so they must not count on it being
  // bound.
  Features::Instance().Execute(Event::BeforeEarlyDrawPass, context);
  // Either push is paired with the Pop in OnCameraRenderExecuteComplete. DrawPass and DepthMap
  // later ask HasIntermediate before they read the intermediate textures.
  if (HasAny(context.camerasAttributeFlag, AttributeFlag::Intermediate)) {
    RenderTarget::Instance().PushIntermediate(context);
  } else {
    RenderTarget::Instance().PushCamera(context);
  }
}

AttributeFlag DrawPass::GetAttributeFlag(const PipelineContext& context) const {
  // An image that is not full size needs a texture of its own, which the final blit brings to the
  // screen. Small transparents need one as well, because they read its depth and blend into its
  // colour.
  const bool isScaled = (context.isMainCamera && context.quality.mainCameraResolution != RtDimensionSize::Full) ||
                        (context.isUIcamera && context.quality.uiCameraResolution != RtDimensionSize::Full);
  return isScaled || WantsSmallTransparents(context) ? AttributeFlag::Intermediate : AttributeFlag::None;
}

void DrawPass::Execute(ProcessStep processStep, PipelineContext& context) {
  if (processStep != ProcessStep::CamerRender) return;
  // Hands over this pass as the IBlit whose BlitToBackBuffer presents the intermediate image.
  if (RenderTarget& target = RenderTarget::Instance(); target.HasIntermediate()) target.SetFinalBlit(this);
  if (!context.isUIcamera) {
    if (context.isUISceneCamera) {
      // No pre-pass runs for this camera, so the equal depth test has to stay off.
      Draw(context, GetOpaqueSettings(context, false), kOpaqueQueues, kDefaultAndMidLod);
    } else {
      DrawScene(context);
    }
    Features::Instance().Execute(Event::AfterRenderingOpaques, context);
  }
  DrawTransparent(context);
}

void DrawPass::DrawScene(PipelineContext& context) {
  DrawOpaque(context);
  // Passing isMainCamera lets a replacement sky show on the main camera even when that camera
  // clears to something else.
  DrawSkybox(context, context.isMainCamera);
  GPUInstances::Instance().Draw(context);
  // Comes after the instanced draws so that their depth is in the copy.
  depthMap_.CopyDepthMap(context);
  mainShadowmap_.ResolveScreenSpaceShadow(context);
}

void DrawPass::DrawSkybox(PipelineContext& context, bool alwaysReplacement) {
  const bool clearsToSky = context.camera->clearMode == Camera::ClearMode::Skybox;
  if (ISkybox* replacement = Features::Instance().GetOVerrideSkybox()) {
    if (clearsToSky || alwaysReplacement) replacement->Draw(context);
  } else if (clearsToSky) {
    context.renderContext->DrawSkybox(*context.camera);
  }
}

void DrawPass::DrawTransparent(PipelineContext& context) {
  Features::Instance().Execute(Event::BeforeRenderingTransparents, context);
  // The small path is tried only when it is wanted, and a false from it falls back to drawing at
  // the normal size.
  if (!WantsSmallTransparents(context) || !TryDrawSmallTransparents(context)) {
    // An override material takes precedence over the overdraw one, and cameras other than the main
    // one do not get the overdraw material.
    const bool showsOverdraw = context.isMainCamera && !Util::overrideTransparentMaterial;
    DrawTransparentQueues(context, showsOverdraw ? Util::overdrawMaterial : Util::overrideTransparentMaterial);
  }
  depthMap_.DrawTransparentDepth(context);
  Cullings::Instance().TryGenerateHizMap(context);
  Features::Instance().Execute(Event::AfterRenderingTransparents, context);
}

// Reached through the IBlit that Execute registers. It records into a command buffer of its own
// instead of going through context.Run.
void DrawPass::BlitToBackBuffer(PipelineContext& context, const TargetId& color) {
  const Ref<Material> material = context.TryGetSharedMaterial(context.resources->builtinShaders.finalBlit, "finalBlit");
  Util::BlitToBackBuffer(context, *CommandBuffer::Get("FinalBlit"), color, material);
}

}  // namespace tavrine
