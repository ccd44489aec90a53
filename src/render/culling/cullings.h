#pragma once

#include "core/utility/singleton.h"
#include "render/execute.h"
#include "render/render_enums.h"
#include "render/settings/culling_setting.h"
#include "render/utility/lasting_results.h"

namespace tavrine {

/// Builds the main camera's depth pyramid, in which each texel holds the farthest depth that it covers, and leaves it
/// in the context for occlusion tests. Compute kernels build it where the device lets them write floats, and else
/// blits.
class HizGenerator {
 public:
  static Vector2Int GetResoultion(HizSetting::HizResolution resolution);
  static bool IsNeedGenerateHiz(const PipelineContext& context);

  void TryGenHizMipmap(PipelineContext& context);
  void ReleaseHizMipmap(PipelineContext& context);

 private:
  static TargetDescription GetRenderTextureDescriptor(const HizSetting& hiz);
  /// Both are false when their shader is missing.
  bool GenHizMipmapInGPU(PipelineContext& context, const TargetDescription& description);
  bool GenHizMipmapInCPU(PipelineContext& context, const TargetDescription& description);

  HeldTexture hizMipmap_{"_HizCameraDepthTexture"}, hizMipmapPingPong_;
};

/// The pass that owns the depth pyramid. It outlives pipelines.
class Cullings final : public IExecute, public Singleton<Cullings> {
 public:
  AttributeFlag GetAttributeFlag(const PipelineContext& context) const;
  void Execute(ProcessStep processStep, PipelineContext& context) override;
  /// For the draw pass, once the camera's depth texture is complete.
  void TryGenerateHizMap(PipelineContext& context) { hizGenerator_.TryGenHizMipmap(context); }

 private:
  HizGenerator hizGenerator_;
};

}  // namespace tavrine
