/*
 * Redraws selected layers in three overridable steps: opaque geometry, the skybox, then
 * transparent geometry. The opaque and transparent steps share one private helper and differ only
 * in queue range and sorting, while the layer mask and shader tags apply to both.
 */
#pragma once

#include "render/feature.h"
#include "render/passes/draw_pass.h"
#include "render/pipeline/pipeline_context.h"
#include "render/utility/render_pipeline_util.h"
#include "render/utility/shader_names.h"

namespace tavrine {

/// Draws again, into the bound target, what the camera sees on the layers of `cullingMask`. A subclass may replace any
/// step. Its owner registers it.
class RenderObjects : public IFeature {
 public:
  explicit RenderObjects(LayerMask layers = {}) : cullingMask(layers) {}

  std::string_view GetFeatureFullName() const override { return "SrpEngine.RenderObjects"; }
  using IFeature::Execute;
  void Execute(PassEvent, PipelineContext& context) override { Render(context); }

  LayerMask cullingMask;

 protected:
  // Transparent surfaces blend with what is already in the target, so they must follow both the
  // opaque geometry and the skybox.
  virtual void Render(PipelineContext& context) {
    DrawOpaque(context);
    DrawSkybox(context);
    DrawTransparent(context);
  }
  virtual void DrawOpaque(PipelineContext& context) { Draw(context, kOpaqueQueues, SortFlags::CommonOpaque); }
  virtual void DrawSkybox(PipelineContext& context) { DrawPass::DrawSkybox(context, true); }
  virtual void DrawTransparent(PipelineContext& context) {
    Draw(context, kTransparentQueues, SortFlags::CommonTransparent);
  }

  // A subclass can change this list to draw with other shader passes without replacing a step.
  std::vector<PassTag> shaderTagIdList{ShaderTagIds::Forward, ShaderTagIds::SRPDefaultUnlit};

 private:
  // Settings are rebuilt on every call, so changes to the mask or the tags take effect at the next
  // draw.
  void Draw(PipelineContext& context, QueueRange queues, SortFlags sorting) const {
    context.DrawRenderers(RenderPipelineUtil::CreateDrawingSettings(context, shaderTagIdList, sorting),
                          RenderPipelineUtil::CreateFilteringSettings(context, queues, cullingMask, kDefaultAndMidLod));
  }
};

}  // namespace tavrine
