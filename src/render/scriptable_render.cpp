/*
 * Turns assets that hold only data into work within a frame: one kind blits the camera's image
 * through a material, the other draws a filtered set of renderers again. Startup enters an asset
 * in the shared Features registry, and Execute later records its commands through the
 * PipelineContext. Values derived from the fields, such as pass indices, tags and texture handles,
 * are worked out in the first Execute that finds isDirty set, then reused. Both kinds change what
 * the shared RenderTarget has bound, so the first reverts it after its blit and the second pops
 * the texture it pushed.
 */
#include "render/scriptable_render.h"

#include "core/webgl_logs.h"
#include "engine/scene/declaration.h"
#include "render/features.h"
#include "render/passes/draw_pass.h"
#include "render/pipeline/pipeline_context.h"
#include "render/render_textures.h"
#include "render/utility/render_pipeline_util.h"

namespace tavrine {
namespace {

// The texture needs depth of its own, because the redrawn renderers must hide one another without
// the camera's depth buffer.
constexpr int kTextureDepthBits = 16;

// The result views either the caller's string or the constant, so it must not outlive the field
// that was passed in.
std::string_view OrForward(std::string_view passName) { return passName.empty() ? ShaderPassName::Forward : passName; }

/// Negative, and logged, when the material has no such pass.
int FindPass(const Ref<Material>& material, std::string_view passName) {
  // No material gives 0 and not a negative index, so a missing override does not stop the draw.
  const int index = material ? material->FindPass(passName) : 0;
  // The index can be negative only when the material is set, so GetName is not reached through a
  // null reference.
  if (index < 0) WebGLLogs::LogError(Format("[ScriptableRender] {0} has no pass {1}", material->GetName(), passName));
  return index;
}

}  // namespace

// isDirty is not declared, since it is run-time state that OnFieldsRead sets after the declared
// fields have been filled.
TAVRINE_DEFINE(BaseScriptableRender, "SrpEngine.BaseScriptableRender") {
  type.Field("cameraTagFlag", &Self::cameraTagFlag)
      .Field("passEvent", &Self::passEvent)
      .Field("isExecuteInEditMode", &Self::isExecuteInEditMode)
      .Field("attributeFlag", &Self::attributeFlag);
}

void BaseScriptableRender::Startup() {
  // Removing the old entry first keeps a repeated Startup from registering the feature twice.
  // Repeats are normal, as the asset registers again while isDirty is set.
  Stop();
  Features::Instance().AddFeature(this, cameraTagFlag, passEvent, isExecuteInEditMode);
}

// OnDestroy relies on this, because the registry was given a plain pointer to the object.
void BaseScriptableRender::Stop() { Features::Instance().RemoveFeature(this); }

TAVRINE_DEFINE(ScriptableRenderFeature, "SrpEngine.ScriptableRenderFeature") {
  type.Field("renderType", &Self::renderType)
      .Field("material", &Self::material)
      .Field("passName", &Self::passName)
      .Field("cmdName", &Self::cmdName)
      .Field("renderTextureName", &Self::renderTextureName)
      .Field("rtDimensionSize", &Self::rtDimensionSize)
      .Field("colorRtForamt", &Self::colorRtForamt);
}

void ScriptableRenderFeature::Execute(PassEvent, PipelineContext& context) {
  // Returning before the flag is cleared leaves isDirty set, so the handle and the pass index are
  // still worked out once a material is assigned.
  if (!material) return;
  // Looking the pass up here and not on every call also means that a missing pass is logged once
  // per change, not once per frame.
  if (std::exchange(isDirty, false)) {
    rtHandle_.Init(renderTextureName);
    passIndex_ = FindPass(material, passName);
  }
  RenderTarget& target = RenderTarget::Instance();
  if (passIndex_ < 0 || !target.HasIntermediate()) return;

  context.Run(cmdName, [&](CommandBuffer& commands) {
    // Fetched before NextIntermediateColorRT is called, so that the blit reads the old image while
    // it writes the next one.
    const TargetId source = target.GetIntermediateColorRT();
    if (renderType == RenderType::GenerateRT) {
      commands.GetTemporary(rtHandle_.id, RenderTextures::GetColorRtDescriptor(context, rtDimensionSize, false));
      commands.Blit(source, rtHandle_.Identifier(), material, passIndex_);
    } else {
      commands.Blit(source, target.NextIntermediateColorRT(context, RenderBufferAction::ColorOnlyStore), material,
                    passIndex_);
    }
  });
  // A blit leaves its destination bound, without the camera's depth.
  target.RevertRenderTarget(context);
}

TAVRINE_DEFINE(ScriptableRenderObjects, "SrpEngine.ScriptableRenderObjects") {
  type.Field("layer", &Self::layer)
      .Field("renderingLayerMask", &Self::renderingLayerMask)
      .Field("isDrawkybox", &Self::isDrawkybox)
      .Field("overrideOpaqueMaterial", &Self::overrideOpaqueMaterial)
      .Field("overrideOpaquePassName", &Self::overrideOpaquePassName)
      .Field("overrideTransparentMaterial", &Self::overrideTransparentMaterial)
      .Field("overrideTransparentPassName", &Self::overrideTransparentPassName)
      .Field("isOffPerObjectData", &Self::isOffPerObjectData)
      .Field("isRenderToRT", &Self::isRenderToRT)
      .Field("renderTextureName", &Self::renderTextureName)
      .Field("rtDimensionSize", &Self::rtDimensionSize)
      .Field("colorRtForamt", &Self::colorRtForamt);
}

// UpdateData has to run first, since the push uses the handle and the draws use the tags and
// indices. The skybox comes after the opaque renderers, which lets the depth test skip covered
// pixels, and before the transparent ones, which must blend over it. The push and the pop test the
// same field, so they stay paired.
void ScriptableRenderObjects::Execute(PassEvent, PipelineContext& context) {
  if (std::exchange(isDirty, false)) UpdateData();
  if (isRenderToRT) PushTexture(context);
  DrawOpaque(context);
  if (isDrawkybox) DrawSkybox(context);
  DrawTransparent(context);
  if (isRenderToRT) RenderTarget::Instance().Pop(context);
}

void ScriptableRenderObjects::UpdateData() {
  const std::string_view opaque = OrForward(overrideOpaquePassName),
                         transparent = OrForward(overrideTransparentPassName);
  shaderTagIdList_ = {opaque};
  // Both queue ranges are drawn with the whole list, so equal names must give one tag. An empty
  // name and Forward, for example, leave a single entry.
  if (transparent != opaque) shaderTagIdList_.push_back(transparent);
  rtHandle_.Init(renderTextureName);
  opaquePassIndex_ = FindPass(overrideOpaqueMaterial, opaque);
  transparentPassIndex_ = FindPass(overrideTransparentMaterial, transparent);
}

void ScriptableRenderObjects::PushTexture(PipelineContext& context) {
  TargetDescription description = RenderTextures::GetColorRtDescriptor(context, rtDimensionSize, false);
  // Replaces the quality setting's format with the asset's own, or with the nearest one the device
  // supports.
  description.format = RenderTextures::GetRenderTextureFormat(ToTargetFormat(colorRtForamt), false);
  description.depthBits = kTextureDepthBits;
  // The texture has to exist before PushColorRt binds it. The push also clears it, so nothing from
  // an earlier use shows through.
  context.Run("Reflection", [&](CommandBuffer& commands) { commands.GetTemporary(rtHandle_.id, description); });
  RenderTarget::Instance().PushColorRt(context, rtHandle_.Identifier(), RenderBufferAction::ColorOnlyStoreClearAll);
}

void ScriptableRenderObjects::DrawSkybox(PipelineContext& context) { DrawPass::DrawSkybox(context, true); }

void ScriptableRenderObjects::DrawOpaque(PipelineContext& context) {
  DrawQueues(context, kOpaqueQueues, SortFlags::CommonOpaque, overrideOpaqueMaterial, opaquePassIndex_);
}

void ScriptableRenderObjects::DrawTransparent(PipelineContext& context) {
  DrawQueues(context, kTransparentQueues, SortFlags::CommonTransparent, overrideTransparentMaterial,
             transparentPassIndex_);
}

void ScriptableRenderObjects::DrawQueues(PipelineContext& context, QueueRange queues, SortFlags sorting,
                                         const Ref<Material>& material, int passIndex) {
  // Only this queue range is dropped when its override material lacks the pass; the other range is
  // still drawn.
  if (passIndex < 0) return;
  DrawSettings settings = RenderPipelineUtil::CreateDrawingSettings(context, shaderTagIdList_, sorting);
  // Must follow CreateDrawingSettings, which would otherwise replace the value.
  if (isOffPerObjectData) settings.perObjectData = PerObjectData::None;
  settings.overrideMaterial = material;
  settings.overridePass = passIndex;
  context.DrawRenderers(settings,
                        RenderPipelineUtil::CreateFilteringSettings(context, queues, layer, renderingLayerMask));
}

}  // namespace tavrine
