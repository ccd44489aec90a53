#pragma once

#include "engine/gfx/resources/render_texture.h"
#include "render/render_enums.h"

namespace tavrine {

class PipelineContext;

constexpr TargetFormat ToTargetFormat(ColorRtForamt format) { return static_cast<TargetFormat>(format); }

/// Describes textures for the current camera and the device, hands out the engine's temporaries, and accounts for
/// their memory. A released one stays in the account for a second, since the engine may hand it out again.
class RenderTextures {
 public:
  /// Nothing is counted outside Initialize and Dispose.
  static void Initialize();
  static void Dispose();
  /// Once a frame: lets at most one expired texture leave the account.
  static void Update();
  static int GetTotalRtCount();
  static int64_t GetTotalRtSize();

  /// All throw Error for a size outside the device's range.
  static Ref<RenderTexture> GetTemporary(const TargetDescription& description);
  static Ref<RenderTexture> GetTemporary(int width, int height, int depthBufferBits, TargetFormat format);
  /// In RGB565, or what stands in for it.
  static Ref<RenderTexture> GetTemporary(int width, int height, int depthBufferBits);
  static Ref<RenderTexture> GetTemporary(RtDimensionSize size, int depthBufferBits, TargetFormat format);
  /// Ignores what is not handed out.
  static void ReleaseTemporary(Ref<RenderTexture> texture);

  static Vector2Int GetRenderTextureSize(RtDimensionSize size);
  /// In the quality setting's colour format.
  static TargetDescription GetColorRtDescriptor(const PipelineContext& context, RtDimensionSize size, bool needAlpha);
  /// In its HDR format when the camera uses HDR.
  static TargetDescription GetHDRColorRtDescriptor(const PipelineContext& context, RtDimensionSize size,
                                                   bool needAlpha);
  static TargetDescription GetDepthRtDescriptor(Vector2Int size, int depthBufferBits);
  static TargetDescription GetDepthRtDescriptor(RtDimensionSize size, int depthBufferBits) {
    return GetDepthRtDescriptor(GetRenderTextureSize(size), depthBufferBits);
  }
  /// A float texture for compute kernels to write depth to.
  static TargetDescription GetGPUDepthRtDescriptor(Vector2Int size, int depthBufferBits);
  static TargetDescription GetGPUDepthRtDescriptor(RtDimensionSize size, int depthBufferBits) {
    return GetGPUDepthRtDescriptor(GetRenderTextureSize(size), depthBufferBits);
  }
  /// Of the current camera's intermediate.
  static int GetDepthBit(const PipelineContext& context);

  /// The nearest format that has alpha, if needed, and that the device supports.
  static TargetFormat GetRenderTextureFormat(TargetFormat format, bool isNeedAlpha);
  static bool SupportsRenderTextureFormat(TargetFormat format);
};

}  // namespace tavrine
