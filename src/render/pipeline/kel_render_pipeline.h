#pragma once

#include "engine/gfx/drawing/render_pipeline.h"

namespace tavrine {

class ForwardRender;
class KelRenderPipelineAsset;

/// The client's render pipeline. Until the engine layer runs it only clears the screen.
class KelRenderPipeline final : public RenderPipeline {
 public:
  explicit KelRenderPipeline(Ref<KelRenderPipelineAsset> pipelineAsset);
  ~KelRenderPipeline() override;

  void Render(RenderContext& context, std::span<const Ref<Camera>> cameras) override;

 private:
  bool TryInitialize();
  void RenderCameras(RenderContext& context, std::span<const Ref<Camera>> cameras);

  Ref<KelRenderPipelineAsset> pipelineAsset_;
  /// Null until initialised.
  std::unique_ptr<ForwardRender> forwardRender_;
};

}  // namespace tavrine
