/*
 * Turns the pipeline's state into draw settings, renderer filters, cull results and a main light
 * index, and records full-screen draws. DrawUnlit joins the settings and the filter into one
 * renderer draw. The screen paths nest: BlitToBackBuffer binds the camera target and calls
 * BlitInDrawMesh, which sets the source texture, has DrawFullscreen record the quad and executes
 * the commands. FilterIntermediate blits between intermediate textures instead. The debug
 * materials and the cached quad are static, so all cameras share them.
 */
#include "render/utility/render_pipeline_util.h"
#include "render/utility/shader_names.h"

#include "core/webgl_logs.h"
#include "engine/gfx/device/graphics_device.h"
#include "engine/gfx/drawing/settings.h"
#include "render/pipeline/pipeline_context.h"
#include "render/pipeline/render_target.h"

namespace tavrine {
namespace {

const PropertyId kMainTex = "_MainTex";

// The tests are separate rather than exclusive, so the bits add up: a level that compares at or
// below all three limits gets all three bits, and one above them gets none.
RenderingLayerMask GetQualityBits(SRPQualityLevel level) {
  RenderingLayerMask bits{};
  if (level <= SRPQualityLevel::Perfect) bits |= RenderingLayerMask::DefaultLimitInPQ;
  if (level <= SRPQualityLevel::Good) bits |= RenderingLayerMask::DefaultLimitInGQ;
  if (level <= SRPQualityLevel::Normal) bits |= RenderingLayerMask::DefaultLimitInNQ;
  return bits;
}

// Gives an empty view for a null material, so the setters below can log the clearing of an
// override.
std::string_view NameOf(const Ref<Material>& material) { return material ? material->GetName() : std::string_view(); }

}  // namespace

DrawSettings RenderPipelineUtil::CreateDrawingSettings(const PipelineContext& context, std::span<const PassTag> tags,
                                                       SortFlags sorting) {
  if (tags.empty()) {
    WebGLLogs::LogError("CreateDrawingSettings Error!");
    return {};
  }
  // `sorting` is this method's own copy, so a replaced order reaches the settings but not the
  // caller's variable.
  TryGetOptimizeSortingCriteria(context, sorting);
  PerObjectData data = PerObjectData::LightProbe | PerObjectData::ReflectionProbe | PerObjectData::Lightmaps;
  if (context.additionalLightCount > 0) data |= PerObjectData::LightIndices;
  DrawSettings settings{tags, sorting, data};
  settings.enableInstancing = context.cameraTag != CameraTag::PreviewCamera;
  return settings;
}

DrawFilter RenderPipelineUtil::CreateFilteringSettings(const PipelineContext& context, QueueRange queues, int layerMask,
                                                       RenderingLayerMask renderingLayerMask) {
  // A mask without `Default` passes through unchanged. With it, a UI camera counts as `Perfect`
  // whatever the quality setting says.
  if (HasAny(renderingLayerMask, RenderingLayerMask::Default)) {
    renderingLayerMask |= GetQualityBits(context.isUIcamera ? SRPQualityLevel::Perfect : context.quality.qualityLevel);
  }
  return {queues, layerMask, static_cast<uint32_t>(renderingLayerMask)};
}

void RenderPipelineUtil::DrawUnlit(PipelineContext& context, std::span<const PassTag> tags, SortFlags sorting,
                                   int layerMask, RenderingLayerMask renderingLayerMask) {
  DrawSettings settings = CreateDrawingSettings(context, tags, sorting);
  // Has to follow CreateDrawingSettings, which always asks for probes and lightmaps when it has
  // tags.
  settings.perObjectData = PerObjectData::None;
  context.DrawRenderers(settings, CreateFilteringSettings(context, kTransparentQueues, layerMask, renderingLayerMask));
}

void RenderPipelineUtil::TryGetOptimizeSortingCriteria(const PipelineContext& context, SortFlags& sorting) {
  const PipelineOptimizeSetting::SortSettting& setting = context.optimize->sortSettting;
  if (!setting.useSortOptimize) return;
  // Only these two exact values are replaced; another combination of flags keeps its order. The
  // `else` also keeps an opaque order that was just replaced from being tested, and replaced, a
  // second time.
  if (sorting == SortFlags::CommonOpaque) {
    sorting = setting.opaqueSortingCriteria;
  } else if (sorting == SortFlags::CommonTransparent) {
    sorting = setting.transparentSortingCriteria;
  }
}

CullingResults& RenderPipelineUtil::GetCullingResults(PipelineContext& context, bool isSimpleCull) {
  CullingParameters parameters(*context.camera);
  parameters.shadowDistance = context.shadowSetting.shadowDistance;
  parameters.needsLights = !isSimpleCull;
  parameters.needsShadowCasters = !isSimpleCull && context.shadowSetting.isSupportShadow;
  return context.renderContext->Cull(parameters);
}

int RenderPipelineUtil::GetMainLightIndex(const PipelineContext& context) {
  const std::span lights = context.cullingResults->GetVisibleLights();
  int brightest = -1;
  // Starting at zero with a strict comparison leaves out lights of zero intensity and lets the
  // earlier of two equals win: intensities 0.5, 2, 2 give index 1.
  float brightestIntensity = 0;
  for (int index = 0; index < std::ssize(lights); ++index) {
    const Ref<Light>& light = lights[index].light;
    if (!light || lights[index].kind != Light::Kind::Directional) continue;
    // The sun wins at once, even after a brighter light or with no intensity of its own. Null
    // lights were skipped above, so an unset sun matches nothing.
    if (light == RenderSettings::Current().sun) return index;
    if (light->intensity > brightestIntensity) {
      brightest = index;
      brightestIntensity = light->intensity;
    }
  }
  return brightest;
}

void RenderPipelineUtil::SetKeyword(PipelineContext& context, std::string_view cmdName, Keyword keyword, bool value) {
  // The lambda holds `keyword` and `value` by reference, so it must not be run after this method
  // has returned.
  context.Run(cmdName, [&](CommandBuffer& commands) { commands.SetKeyword(keyword, value); });
}

void RenderPipelineUtil::BlitToBackBuffer(PipelineContext& context, CommandBuffer& commands, const TargetId& color,
                                          const Ref<Material>& material) {
  // Set in both cases, so that a value left by an earlier draw cannot decide the conversion. It
  // must be recorded ahead of the draw that reads it.
  commands.SetKeyword(ShaderKeywordStrings::LinearToSRGBConversion, GraphicsDevice::kBackBufferNeedsSrgb);
  RenderTarget::WrapperTarget(commands, TargetId::CameraTarget(), RenderBufferAction::ColorOnlyStore,
                              TargetId::CameraTarget());
  BlitInDrawMesh(context, commands, color, material);
}

void RenderPipelineUtil::BlitInDrawMesh(PipelineContext& context, CommandBuffer& commands, const TargetId& color,
                                        const Ref<Material>& material) {
  // A global property, so `_MainTex` still names this texture after the draw.
  commands.SetGlobalTexture(kMainTex, color);
  DrawFullscreen(context, commands, material);
  context.renderContext->Execute(commands);
}

void RenderPipelineUtil::FilterIntermediate(PipelineContext& context, CommandBuffer& commands,
                                            const Ref<Material>& material, int pass, const RenderBufferAction& action) {
  // Going on in a texture that nothing was drawn into would lose the image.
  if (pass >= material->GetPassCount()) {
    return WebGLLogs::LogError(Format("[RenderPipelineUtil] {0} has no pass {1}", material->GetName(), pass));
  }
  RenderTarget& target = RenderTarget::Instance();
  // Copied before the next target is requested. Written as two arguments of one call, the two
  // requests could run in either order.
  const TargetId source = target.GetIntermediateColorRT();
  commands.Blit(source, target.NextIntermediateColorRT(context, action), material, pass);
  context.renderContext->Execute(commands);
  target.RevertRenderTarget(context);
}

void RenderPipelineUtil::DrawFullscreen(const PipelineContext& context, CommandBuffer& commands,
                                        const Ref<Material>& material) {
  const Matrix4 identity(1);
  const Camera& camera = *context.camera;
  // With identity matrices the quad's corners, from -1 to 1, are clip space positions already. The
  // camera's own matrices are put back after the draw for whatever is recorded next.
  commands.SetViewProjection(identity, identity);
  commands.SetViewport(camera.GetPixelRect());
  commands.DrawMesh(RenderingUtils::GetFullscreenMesh(), identity, material);
  commands.SetViewProjection(camera.GetViewMatrix(), camera.GetProjectionMatrix());
}

void RenderPipelineUtil::SetOverrideMaterial(Ref<Material> opaqueMaterial, Ref<Material> transparentMaterial) {
  overrideOpaqueMaterial = opaqueMaterial;
  overrideTransparentMaterial = transparentMaterial;
  WebGLLogs::LogError(Format("[RenderPipelineUtil]SetMainCameraOverrideMaterial: {0}, {1}", NameOf(opaqueMaterial),
                             NameOf(transparentMaterial)));
}

void RenderPipelineUtil::SetOverdrawMaterial(Ref<Material> material) {
  overdrawMaterial = material;
  WebGLLogs::LogError(Format("[RenderPipelineUtil]SetOverdrawMaterial: {0}", NameOf(material)));
}

Ref<Mesh> RenderingUtils::GetFullscreenMesh() {
  // Built on the first call and then shared. The reference is tested on each call, so the quad is
  // made again if it no longer holds one.
  static Ref<Mesh> mesh;
  if (mesh) return mesh;
  MeshData data;
  data.positions = {{-1, -1, 0}, {-1, 1, 0}, {1, -1, 0}, {1, 1, 0}};
  data.uv0 = {{0, 0, 0, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}};
  // Two triangles share the edge between corners 1 and 2. Each uv is (position + 1) / 2, so corner
  // 2 at (1, -1) reads the texture at (1, 0).
  data.indices = {0, 1, 2, 2, 1, 3};
  mesh = Mesh::Create(std::move(data));
  mesh->SetName("Fullscreen Quad");
  mesh->MakeUnreadable();
  return mesh;
}

}  // namespace tavrine
