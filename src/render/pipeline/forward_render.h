#pragma once

#include "render/passes/depth_map.h"
#include "render/passes/draw_pass.h"
#include "render/passes/forward_light.h"
#include "render/passes/main_shadowmap.h"
#include "render/pipeline/pipeline_context.h"
#include "render/pipeline/render_target.h"
#include "render/post/post_processing.h"

namespace tavrine {

/// Delivers the steps of a frame to a fixed list of passes. Its functions are called in the order they are listed, the
/// three camera ones for each camera.
class ForwardRender {
 public:
  explicit ForwardRender(Ref<KelRenderPipelineAsset> asset);

  void MonitorRenderBegin(RenderContext& renderContext, std::span<const Ref<Camera>> cameras);
  void CameraRenderBegin(const Ref<Camera>& camera);
  void CameraRender();
  void CameraRenderEnd() { Deliver(ProcessStep::CamerRenderEnd); }
  void MonitorRenderEnd() { Deliver(ProcessStep::MonitorRenderEnd); }
  /// Drops what a frame that ended in an exception has left behind.
  void AbortFrame() { renderTarget_.Reset(); }
  void Dispose();

 private:
  void Deliver(ProcessStep processStep);
  AttributeFlag CollectAttributeFlag();

  PipelineContext context_;
  /// For each camera of the frame. They are all known before the first one draws, so that a pass can tell what later
  /// cameras need.
  std::vector<AttributeFlag> attributeFlags_;
  ShaderConstants shaderConstants_;
  RenderTarget renderTarget_;
  ForwardLight forwardLight_;
  MainShadowmap mainShadowmap_;
  EarlyDrawPass earlyDrawPass_;
  DepthMap depthMap_;
  DrawPass drawPass_{depthMap_, mainShadowmap_};
  PostProcessing postProcessing_;
  std::vector<IExecute*> executeList_;
};

}  // namespace tavrine
