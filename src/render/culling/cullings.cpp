/*
 * Reduces the main camera's depth texture to a chain of ever smaller mips, the pyramid, and stores
 * it in the context with the camera's matrix. TryGenHizMipmap drives the work: it checks the
 * settings, gets a texture description and goes on to compute kernels or to blits, as the
 * description's randomWrite says. Each level after the first is made from the one before it, so
 * levels must be built in order. When the pyramid is unwanted or cannot be built, the held
 * textures are released and the context's entry is cleared.
 */
#include "render/culling/cullings.h"

#include <bit>

#include "core/system_infos.h"
#include "engine/gfx/device/graphics_device.h"
#include "render/cameras.h"
#include "render/passes/depth_map.h"
#include "render/pipeline/pipeline_context.h"
#include "render/pipeline/render_target.h"
#include "render/render_textures.h"
#include "render/utility/shader_names.h"

namespace tavrine {
namespace {

// Blit takes these as pass numbers of the material, so their order is tied to the shader's.
enum Pass { kFromDepth, kReduce, kCopyBack };

struct CullingShaderID : ComputeParamNames {
  static inline const PropertyId DepthMap = "_DepthMap", HizMipmapParams = "_HizMipmapParams";
};

// Carries the texel size of the finer level in xy and the mip to read in z.
const PropertyId kMainTexParams = "_MainTexParams";
/// The kernels' group size, which every level is a multiple of.
const Vector2Int kMinSize(32, 16);
constexpr int kLowestLevelHeight = 32;

Vector2Int GetLevelSize(const TargetDescription& description, int level) {
  return {description.width >> level, description.height >> level};
}

// Point filtering keeps stored depths apart, since a blend of two texels would be the depth of
// neither.
Ref<RenderTexture> Take(HeldTexture& held, const TargetDescription& description, std::string_view name) {
  const Ref<RenderTexture>& texture = held.Renew(description);
  texture->SetName(name);
  texture->filter = Texture::Filter::Point;
  return texture;
}

}  // namespace

Vector2Int HizGenerator::GetResoultion(HizSetting::HizResolution resolution) {
  if (resolution == HizSetting::HizResolution::SIZE_256_128) return {256, 128};
  return resolution == HizSetting::HizResolution::SIZE_512_256 ? Vector2Int(512, 256) : Vector2Int(1024, 512);
}

// The later uses of cullingSetting rely on this null check. The compute conditions apply to the
// blit path too.
bool HizGenerator::IsNeedGenerateHiz(const PipelineContext& context) {
  return context.cullingSetting && context.cullingSetting->hiz.useHiz && SystemInfos::IsSupportComputeShader() &&
         SystemInfos::IsSupportComputeGroupSize(kMinSize.x, kMinSize.y, 1);
}

TargetDescription HizGenerator::GetRenderTextureDescriptor(const HizSetting& hiz) {
  const Vector2Int size = GetResoultion(hiz.hizResolution);
  // Stops at the level that is 32 high: for 1024 by 512, 512 / 32 = 16 has a bit width of 5, so
  // level 4, at 64 by 32, is the last. A setting below 1 still gives one level.
  const int levels = Clamp<int>(hiz.maxMipmapCount, 1, std::bit_width<unsigned>(size.y / kLowestLevelHeight));
  // The smaller format is tried first. If neither can be written, or the setting is not GPU
  // driven, the description below has no random write and so selects the blits.
  for (const TargetFormat format : {TargetFormat::RHalf, TargetFormat::RFloat}) {
    if (hiz.isGPUDriven && GraphicsDevice::SupportsRandomWrite(format))
      return {size.x, size.y, format, 0, levels, true};
  }
  return {size.x, size.y, RenderTextures::GetRenderTextureFormat(TargetFormat::RHalf, false), 0, levels};
}

void HizGenerator::TryGenHizMipmap(PipelineContext& context) {
  // Other cameras leave the main camera's pyramid as it is.
  if (!context.isMainCamera) return;
  if (!IsNeedGenerateHiz(context)) return ReleaseHizMipmap(context);
  const TargetDescription description = GetRenderTextureDescriptor(context.cullingSetting->hiz);
  const bool isBuilt =
      description.randomWrite ? GenHizMipmapInGPU(context, description) : GenHizMipmapInCPU(context, description);
  if (!isBuilt) return ReleaseHizMipmap(context);
  RenderTarget::Instance().RevertRenderTarget(context);
  context.lastHizMipmap = hizMipmap_.Get();
  // Kept with the pyramid because its depths only fit positions projected by this same matrix.
  context.lastVpMatrix = CameraUtility::GetGpuVpMatrix(*context.camera);
}

void HizGenerator::ReleaseHizMipmap(PipelineContext& context) {
  hizMipmap_.Release();
  hizMipmapPingPong_.Release();
  context.lastHizMipmap = nullptr;
}

bool HizGenerator::GenHizMipmapInGPU(PipelineContext& context, const TargetDescription& description) {
  const Ref<ComputeShader>& shader = context.cullingSetting->hiz.genHizMipmapCS;
  if (!context.Require(shader, "genHizMipmapCS")) return false;
  const Ref<RenderTexture> pyramid = Take(hizMipmap_, description, "hizMipmap");
  // Kernels write straight into the pyramid's mips, so the blit path's second texture is not
  // needed.
  hizMipmapPingPong_.Release();
  context.Run("Hiz-GenMipMap(GPUDriven)", [&](CommandBuffer& commands) {
    const Vector2 size = GetLevelSize(description, 0);
    commands.SetGlobalVector(CullingShaderID::HizMipmapParams, {1.f / size, size});
    commands.SetComputeTexture(CullingShaderID::DepthMap, DepthMap::GetDepthmapIdentifier(context));
    for (int level = 0; level < description.mipCount; ++level) {
      // Leaves no remainder: level 0 of 1024 by 512 takes 32 by 32 groups, level 4 takes 2 by 2.
      const Vector2Int groups = GetLevelSize(description, level) / kMinSize;
      if (level > 0) commands.SetComputeTexture(CullingShaderID::SourceTex, pyramid, level - 1);
      commands.SetComputeTexture(CullingShaderID::DestTex, pyramid, level);
      commands.Dispatch(shader, shader->FindKernel(level == 0 ? "GenHizMipmap0" : "GenHizMipmap"), groups.x, groups.y,
                        1);
    }
  });
  return true;
}

bool HizGenerator::GenHizMipmapInCPU(PipelineContext& context, const TargetDescription& description) {
  const Ref<Material> material = context.TryGetSharedMaterial(context.cullingSetting->hiz.genHizMipmap, "genHizMipmap");
  if (!material) return false;
  const Ref<RenderTexture> pyramid = Take(hizMipmap_, description, "hizMipmap");
  const Ref<RenderTexture> pingPong = Take(hizMipmapPingPong_, description, "hizPingPong");
  context.Run("Hiz-GenMipMap", [&](CommandBuffer& commands) {
    hizMipmap_.Publish(commands);
    commands.Blit(DepthMap::GetDepthmapIdentifier(context), pyramid, material, kFromDepth);
    // The pyramid is not read and written in one blit: each level is reduced into the second
    // texture and then copied back. Level 1 reads mip 0 of the pyramid, writes mip 1 of pingPong,
    // and returns that to mip 1 of the pyramid.
    for (int level = 1; level < description.mipCount; ++level) {
      const Vector2 texel = 1.f / Vector2(GetLevelSize(description, level - 1));
      commands.SetGlobalVector(kMainTexParams, {texel, level - 1, 0});
      commands.Blit(pyramid, pingPong, material, kReduce, level);
      commands.SetGlobalVector(kMainTexParams, {texel, level, 0});
      commands.Blit(pingPong, pyramid, material, kCopyBack, level);
    }
  });
  return true;
}

AttributeFlag Cullings::GetAttributeFlag(const PipelineContext& context) const {
  return context.isMainCamera && HizGenerator::IsNeedGenerateHiz(context) ? AttributeFlag::DepthMap
                                                                          : AttributeFlag::None;
}

void Cullings::Execute(ProcessStep processStep, PipelineContext& context) {
  // Building happens through TryGenerateHizMap, so disposal is the one step that matters here.
  if (processStep == ProcessStep::PipelineDispose) hizGenerator_.ReleaseHizMipmap(context);
}

}  // namespace tavrine
