#pragma once

#include "render/pipeline/render_target.h"
#include "render/render_enums.h"

namespace tavrine {

class DepthMap;
class MainShadowmap;

/// Opens a camera's drawing by pushing the target that it draws into.
class EarlyDrawPass final : public IExecute {
 public:
  void Execute(ProcessStep processStep, PipelineContext& context) override;
  /// Pops that target, once every pass has had the camera.
  void OnCameraRenderExecuteComplete(PipelineContext& context) { RenderTarget::Instance().Pop(context); }
};

/// Draws the opaque geometry, the sky and the transparent geometry, and runs the features between them. A UI camera
/// draws only what is transparent; a UI-scene camera has no sky, depth texture or depth pre-pass.
class DrawPass final : public IExecute, public IBlit {
 public:
  DrawPass(DepthMap& depthMap, MainShadowmap& mainShadowmap) : depthMap_(depthMap), mainShadowmap_(mainShadowmap) {}

  AttributeFlag GetAttributeFlag(const PipelineContext& context) const;
  void Execute(ProcessStep processStep, PipelineContext& context) override;
  void BlitToBackBuffer(PipelineContext& context, const TargetId& color) override;

  /// The replacement sky if there is one, or else the engine's. For a camera that does not clear to the sky, only the
  /// replacement, and only if `alwaysReplacement`.
  static void DrawSkybox(PipelineContext& context, bool alwaysReplacement);

 private:
  void DrawScene(PipelineContext& context);
  void DrawTransparent(PipelineContext& context);

  DepthMap& depthMap_;
  MainShadowmap& mainShadowmap_;
};

}  // namespace tavrine
