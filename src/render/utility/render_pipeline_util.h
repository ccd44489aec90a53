#pragma once

#include "engine/gfx/drawing/command_buffer.h"
#include "engine/gfx/drawing/draw_settings.h"
#include "render/pipeline/render_buffer_action.h"
#include "render/render_enums.h"

namespace tavrine {

class CullingResults;
class PipelineContext;

/// What the drawing code of passes and features has in common.
class RenderPipelineUtil {
 public:
  /// With the per-object data for lighting. The settings refer to `tags`, which must outlive them.
  static DrawSettings CreateDrawingSettings(const PipelineContext& context, std::span<const PassTag> tags,
                                            SortFlags sorting);
  /// A mask that holds `Default` also takes in the renderers that are limited to the present quality level or worse.
  static DrawFilter CreateFilteringSettings(const PipelineContext& context, QueueRange queues, int layerMask,
                                            RenderingLayerMask renderingLayerMask);
  /// Draws the camera's transparent renderers into the bound target, without per-object data.
  static void DrawUnlit(PipelineContext& context, std::span<const PassTag> tags, SortFlags sorting, int layerMask,
                        RenderingLayerMask renderingLayerMask);
  static void TryGetOptimizeSortingCriteria(const PipelineContext& context, SortFlags& sorting);
  /// Culls for the context's camera. A simple cull finds neither lights nor shadow casters.
  static CullingResults& GetCullingResults(PipelineContext& context, bool isSimpleCull);
  /// Among the visible lights: the sun, or else the brightest directional one; -1 for none.
  static int GetMainLightIndex(const PipelineContext& context);

  static void SetKeyword(PipelineContext& context, std::string_view cmdName, Keyword keyword, bool value);
  /// These two add to `commands` and run it. They cover the camera's rectangle: of its target, or of the bound one.
  static void BlitToBackBuffer(PipelineContext& context, CommandBuffer& commands, const TargetId& color,
                               const Ref<Material>& material);
  static void BlitInDrawMesh(PipelineContext& context, CommandBuffer& commands, const TargetId& color,
                             const Ref<Material>& material);

  /// Adds to `commands` and runs it: the camera goes on with its image as that pass redraws it. It needs
  /// RenderTarget::HasIntermediate.
  static void FilterIntermediate(PipelineContext& context, CommandBuffer& commands, const Ref<Material>& material,
                                 int pass, const RenderBufferAction& action = RenderBufferAction::ColorOnlyStore);
  /// Records a draw of every pass over the camera's rectangle of the bound target.
  static void DrawFullscreen(const PipelineContext& context, CommandBuffer& commands, const Ref<Material>& material);

  /// Where an editor would swap shaders.
  static Ref<Shader> TryUseRuntimeShaderOrEditorShader(Ref<Shader> shader) { return shader; }

  /// Debug views. The overdraw material is for the main camera's transparent draw, unless that is overridden.
  static void SetOverrideMaterial(Ref<Material> opaqueMaterial, Ref<Material> transparentMaterial);
  static void SetOverdrawMaterial(Ref<Material> material);
  static inline Ref<Material> overrideOpaqueMaterial, overrideTransparentMaterial, overdrawMaterial;
};

class RenderingUtils {
 public:
  /// Covers clip space.
  static Ref<Mesh> GetFullscreenMesh();
};

}  // namespace tavrine
