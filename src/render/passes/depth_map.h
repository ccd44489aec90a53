#pragma once

#include "engine/gfx/drawing/command_buffer.h"
#include "render/execute.h"
#include "render/render_enums.h"

namespace tavrine {

/// Makes "_CameraDepthTexture", the depth of the opaque scene, and "_CameraDepthTexture2", which has the transparent
/// geometry's too. Both last until the camera ends.
class DepthMap final : public IExecute {
 public:
  /// The depth texture to read: the named one, or on the GPU-driven path a float texture that has no name.
  static TargetId GetDepthmapIdentifier(const PipelineContext& context);

  DepthMap() { impl_ = this; }
  ~DepthMap() override;

  AttributeFlag GetAttributeFlag(const PipelineContext& context) const;
  /// Chooses between drawing depth first and copying it later, once the camera's attribute flags are known.
  void CalcDepthDrawMode(const PipelineContext& context);
  void Execute(ProcessStep processStep, PipelineContext& context) override;
  /// For the draw pass, after the opaque and the transparent geometry. Each acts only if the camera needs it.
  void CopyDepthMap(PipelineContext& context);
  void DrawTransparentDepth(PipelineContext& context);

 private:
  enum class DrawMode { None, PreDraw, DelayBlit };

  void PreDrawDepthMap(PipelineContext& context);
  void CopyWithCompute(PipelineContext& context);
  void ReleaseGPUDepthMap() { RenderTexture::ReleaseTemporary(std::exchange(gpuDepthMap_, nullptr)); }

  static inline DepthMap* impl_ = nullptr;

  DrawMode drawMode_ = DrawMode::DelayBlit;
  Ref<RenderTexture> gpuDepthMap_;
};

}  // namespace tavrine
