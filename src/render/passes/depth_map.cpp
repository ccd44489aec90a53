/*
 * Provides the camera's depth as a texture, either by drawing the opaque geometry's depth up front
 * or by copying the intermediate target's depth once the opaque geometry is drawn.
 * CalcDepthDrawMode settles the choice, and Execute and CopyDepthMap each act on their own mode,
 * so it must run before both. The copy is a blit or, when the GPU-driven flag and the device allow
 * it, a compute dispatch into a texture kept between calls. A second copy can follow the
 * transparent geometry. After a blit the render target is bound again, because the blit leaves its
 * own destination bound.
 */
#include "render/passes/depth_map.h"

#include "core/system_infos.h"
#include "render/cameras.h"
#include "render/pipeline/pipeline_context.h"
#include "render/pipeline/render_target.h"
#include "render/render_textures.h"
#include "render/utility/render_pipeline_util.h"
#include "render/utility/shader_names.h"

namespace tavrine {
namespace {

using Util = RenderPipelineUtil;
using DepthMapOption = KelRenderPipelineAsset::DepthMapOption;

const PropertyId kCameraDepthTexture = "_CameraDepthTexture", kCameraDepthTexture2 = "_CameraDepthTexture2";
const PassTag kDepthTags[] = {ShaderTagIds::DepthOnly};
const Vector2Int kCopyGroupSize(32, 16);
constexpr int kDepthBits = 16;

bool IsGpuDriven(const PipelineContext& context) {
  return HasAny(context.gpuDrivenFlag, GPUDrivenFlag::GenDepthMap) && SystemInfos::IsSupportComputeShader();
}

/// Copies the intermediate's depth into a named temporary, which it leaves bound.
void BlitDepth(PipelineContext& context, std::string_view label, PropertyId name, Vector2Int size, int depthBits) {
  // Fetched before the temporary is requested, so a missing material leaves nothing allocated or
  // bound.
  const Ref<Material> material = context.TryGetSharedMaterial(context.resources->builtinShaders.copyDepth, "copyDepth");
  if (!material) return;
  context.Run(label, [&](CommandBuffer& commands) {
    commands.GetTemporary(name, RenderTextures::GetDepthRtDescriptor(size, depthBits), Texture::Filter::Point);
    commands.Blit(RenderTarget::Instance().GetIntermediateDepthRT(), name, material);
  });
}

}  // namespace

TargetId DepthMap::GetDepthmapIdentifier(const PipelineContext& context) {
  // The mode and the GPU-driven test are the ones that CopyDepthMap goes by, so the two places
  // have to change together.
  const bool wasComputed = impl_ && impl_->drawMode_ == DrawMode::DelayBlit && IsGpuDriven(context);
  return wasComputed ? TargetId(impl_->gpuDepthMap_) : TargetId(kCameraDepthTexture);
}

DepthMap::~DepthMap() {
  // Another DepthMap may have been constructed since and taken the pointer; destroying this one
  // must not clear that.
  if (impl_ == this) impl_ = nullptr;
}

AttributeFlag DepthMap::GetAttributeFlag(const PipelineContext& context) const {
  // Asks for the intermediate target because the copy reads that target's depth. Under Auto
  // nothing is asked for here.
  const bool copies = !context.isUIcamera && context.depthMapOption == DepthMapOption::DelayBlit;
  return copies ? AttributeFlag::Intermediate | AttributeFlag::DepthMap : AttributeFlag::None;
}

// An explicit option wins over the flags. Under Auto, ExpensivePreDepthMap is tested first: a
// camera with both it and DepthMap gets PreDraw, one with DepthMap alone gets DelayBlit, and one
// with neither gets None.
void DepthMap::CalcDepthDrawMode(const PipelineContext& context) {
  if (context.depthMapOption != DepthMapOption::Auto) {
    drawMode_ = context.depthMapOption == DepthMapOption::PerDraw ? DrawMode::PreDraw : DrawMode::DelayBlit;
  } else if (HasAny(context.curCameraAtrributeFlag, AttributeFlag::ExpensivePreDepthMap)) {
    drawMode_ = DrawMode::PreDraw;
  } else {
    drawMode_ = HasAny(context.curCameraAtrributeFlag, AttributeFlag::DepthMap) ? DrawMode::DelayBlit : DrawMode::None;
  }
}

void DepthMap::Execute(ProcessStep processStep, PipelineContext& context) {
  if (processStep == ProcessStep::PipelineDispose) ReleaseGPUDepthMap();
  if (processStep == ProcessStep::CamerRender && context.isMainCamera && drawMode_ == DrawMode::PreDraw) {
    PreDrawDepthMap(context);
  }
}

void DepthMap::PreDrawDepthMap(PipelineContext& context) {
  context.Run("PerDrawDepthmap", [](CommandBuffer& commands) {
    commands.GetTemporary(kCameraDepthTexture, RenderTextures::GetDepthRtDescriptor(RtDimensionSize::Full, kDepthBits),
                          Texture::Filter::Point);
  });
  RenderTarget& target = RenderTarget::Instance();
  target.PushColorRt(context, kCameraDepthTexture, RenderBufferAction::ColorOnlyStoreClearAll);
  // The mask of -1 has every bit set, so this filter does not apply the camera's cullingMask,
  // unlike the one in DrawTransparentDepth.
  context.DrawRenderers(Util::CreateDrawingSettings(context, kDepthTags, SortFlags::CommonOpaque),
                        Util::CreateFilteringSettings(context, kOpaqueQueues, -1, kDefaultAndMidLod));
  target.Pop(context);
}

void DepthMap::CopyDepthMap(PipelineContext& context) {
  RenderTarget& target = RenderTarget::Instance();
  if (drawMode_ != DrawMode::DelayBlit || !target.HasIntermediate()) return;
  if (IsGpuDriven(context)) return CopyWithCompute(context);

  // The blit path does not use the compute texture, so one left from the GPU-driven path is given
  // back.
  ReleaseGPUDepthMap();
  // A divisor of 2 turns 1920x1080 into 960x540. The maximum taken below keeps a tiny camera from
  // reaching zero: 3 divided by 4 is 0 in whole numbers and becomes 1.
  const Vector2Int size =
      Cameras::GetCameraSize() /
      context.RequireDivisor(context.shadowSetting.copyShadowMapDownScale, "copyShadowMapDownScale");
  BlitDepth(context, "CopyDetphMap", kCameraDepthTexture, glm::max(size, 1),
            static_cast<int>(context.quality.copyDepthBit));
  // DrawTransparentDepth adds to this depth and reads it again, so for a camera with that flag the
  // rebinding stores depth as well as loading it.
  const bool needsDepthLater = HasAny(context.curCameraAtrributeFlag, AttributeFlag::IncludeTransparentDepthMap);
  target.RevertRenderTarget(context, RenderBufferAction::ColorLoadStore,
                            needsDepthLater ? RenderBufferAction::DepthLoadStore : RenderBufferAction::DepthOnlyLoad);
}

void DepthMap::CopyWithCompute(PipelineContext& context) {
  const Ref<ComputeShader>& shader = context.resources->builtinShaders.copyDepthCS;
  if (!context.Require(shader, "copyDepthCS")) return;
  const Vector2Int size = Cameras::GetCameraSize();
  // The texture is reused while the camera size stays the same; cameras of different sizes replace
  // it in turn.
  if (!gpuDepthMap_ || gpuDepthMap_->GetWidth() != size.x || gpuDepthMap_->GetHeight() != size.y) {
    ReleaseGPUDepthMap();
    gpuDepthMap_ = RenderTexture::GetTemporary(RenderTextures::GetGPUDepthRtDescriptor(size, kDepthBits));
    gpuDepthMap_->SetName(kCameraDepthTexture.ToString());
    gpuDepthMap_->filter = Texture::Filter::Point;
  }
  context.Run("CopyDetphMap(GPUDriven)", [&](CommandBuffer& commands) {
    // Rounds up so that the edge pixels are covered: 1920x1080 gives 60 by 68 groups, where plain
    // division would give 67 rows and miss the last 8 lines.
    const Vector2Int groups = (size + kCopyGroupSize - 1) / kCopyGroupSize;
    commands.SetComputeTexture(ComputeParamNames::DestTex, gpuDepthMap_);
    commands.SetComputeTexture(ComputeParamNames::SourceTex, RenderTarget::Instance().GetIntermediateDepthRT());
    commands.Dispatch(shader, shader->FindKernel("CopyDepth"), groups.x, groups.y, 1);
  });
}

void DepthMap::DrawTransparentDepth(PipelineContext& context) {
  RenderTarget& target = RenderTarget::Instance();
  if (!HasAny(context.curCameraAtrributeFlag, AttributeFlag::IncludeTransparentDepthMap) || !target.HasIntermediate()) {
    return;
  }
  // Adds the transparent depth to the bound target, so it belongs after the transparent colour,
  // which it could otherwise hide.
  Util::DrawUnlit(context, kDepthTags, SortFlags::CommonTransparent, context.camera->cullingMask, kDefaultAndMidLod);
  BlitDepth(context, "CopyDetphMap2 (Include Transparent)", kCameraDepthTexture2, Cameras::GetCameraSize(), kDepthBits);
  target.RevertRenderTarget(context);
}

}  // namespace tavrine
