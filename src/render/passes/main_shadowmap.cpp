/*
 * Draws the main light's shadow casters into one depth atlas, a square tile for each cascade, and
 * gives shaders what they need to sample it. When a main or edit-mode camera renders,
 * CalcShadowIsOpening decides whether there are shadows and fills slicesDatas_ and the atlas size,
 * which DrawShadowmap and its helpers then rely on; otherwise CloseShadows takes the map and
 * keywords away. With screen shadows the ordinary receiver keyword stays off, and
 * ResolveScreenSpaceShadow applies them later in a blit. The flag isUseScreenShadow_ carries that
 * choice from one to the other.
 */
#include "render/passes/main_shadowmap.h"

#include "core/system_infos.h"
#include "engine/gfx/device/graphics_device.h"
#include "engine/gfx/drawing/graphics.h"
#include "render/cameras.h"
#include "render/pipeline/pipeline_context.h"
#include "render/pipeline/render_target.h"
#include "render/render_textures.h"
#include "render/utility/shader_names.h"

namespace tavrine {
namespace {

using Keywords = ShaderKeywordStrings;

static_assert(!GraphicsDevice::kReversedDepth,
              "the shadow transforms and the shaders take depth to grow with distance");

constexpr int kShadowmapDepthBits = 16;
/// Pixels left empty around each tile, so that filtering never reaches into the next.
constexpr float kTileBorder = 4;

const PropertyId kShadowmapTexture = "_MainLightShadowmapTexture";
const PropertyId kWorldToShadow = "_MainLightWorldToShadow";
const PropertyId kShadowParams = "_MainLightShadowParams";
const PropertyId kSplitSpheres[] = {"_CascadeShadowSplitSpheres0", "_CascadeShadowSplitSpheres1",
                                    "_CascadeShadowSplitSpheres2", "_CascadeShadowSplitSpheres3"};
const PropertyId kSplitSphereRadii = "_CascadeShadowSplitSphereRadii";
const PropertyId kShadowOffsets[] = {"_MainLightShadowOffset0", "_MainLightShadowOffset1", "_MainLightShadowOffset2",
                                     "_MainLightShadowOffset3"};
const PropertyId kShadowmapSize = "_MainLightShadowmapSize";
const PropertyId kScreenShadowIntensity = "_ScreenShadowIntensity";
const PropertyId kShadowBias = "_ShadowBias";
const PropertyId kLightDirection = "_LightDirection";
const PropertyId kMatrixInvVP = "engine_MatrixInvVP";

// Needs a valid mainLightIndex. CalcShadowIsOpening checks it before its own call, and the drawing
// functions run only after that has answered true.
Light& GetMainLight(const PipelineContext& context) { return *context.visibleLights[context.mainLightIndex].light; }

// Scales both biases by the world size of a shadow texel, so that one setting suits cascades of
// different extent. In an orthographic projection [0][0] is 2 / width: a slice 40 units wide has
// 0.05 there, and at 1024 texels gives 2 / 0.05 / 1024, about 0.039 units.
Vector4 GetShadowBias(const PipelineShadowSetting& setting, const ShadowSliceData& slice) {
  const float texelSize = 2 / slice.projectionMatrix[0][0] / slice.resolution;
  return {-setting.shadowDepthBias * texelSize, -setting.shadowNormalBias * texelSize, 0, 0};
}

}  // namespace

// Starts from the shorter side and halves until enough tiles fit, so the answer is that side
// divided by a power of two. For 2048 x 2048 and 4 tiles, 2048 gives room for 1 and 1024 for 2 *
// 2048 / 1024 = 4, so 1024 is returned. The loop stops at 1 even if the tiles still do not fit.
int ShadowUtils::GetMaxTileResolutionInAtlas(int width, int height, int tileCount) {
  int resolution = std::min(width, height);
  while (resolution > 1 && width / resolution * height / resolution < tileCount) resolution /= 2;
  return resolution;
}

// Halves clip space and shifts it by a half, after the projection: -1 becomes 0, 0 becomes 0.5 and
// 1 stays 1, on all three axes.
Matrix4 ShadowUtils::GetShadowTransform(const Matrix4& projection, const Matrix4& view) {
  return Compose(Vector3(0.5f), {}, Vector3(0.5f)) * projection * view;
}

// Multiplies the transform in place, so it must run once for each freshly computed slice. In a
// 2048 x 1024 atlas, a 1024 tile at offset (1024, 0) has scale (0.5, 1) and offset (0.5, 0), which
// takes x from 0..1 to 0.5..1. Depth is left as it is.
void ShadowUtils::ApplySliceTransform(ShadowSliceData& slice, int atlasWidth, int atlasHeight) {
  const Vector3 atlas(atlasWidth, atlasHeight, 1);
  const Vector3 offset(slice.offsetX, slice.offsetY, 0), size(slice.resolution, slice.resolution, 1);
  slice.shadowTransform = Compose(offset / atlas, {}, size / atlas) * slice.shadowTransform;
}

Ref<RenderTexture> ShadowUtils::GetTemporaryShadowTexture(int width, int height, int depthBits) {
  // Devices without a dedicated shadow format get a plain depth texture instead.
  const bool hasShadowFormat = RenderTextures::SupportsRenderTextureFormat(TargetFormat::ShadowMap);
  const Ref<RenderTexture> texture = RenderTextures::GetTemporary(
      width, height, depthBits, hasShadowFormat ? TargetFormat::ShadowMap : TargetFormat::Depth);
  texture->SetName("ShadowMap");
  return texture;
}

// Asked before the camera is culled, so it goes by the settings alone and may request targets for
// a frame that turns out to have no shadows. The resolve reads the colour image in one texture and
// writes it to another, and needs depth to find the position behind each pixel.
AttributeFlag MainShadowmap::GetAttributeFlag(const PipelineContext& context) const {
  const PipelineShadowSetting& setting = context.shadowSetting;
  const bool resolves = setting.isSupportShadow && setting.useScreenShadow && !context.isUIcamera;
  return resolves ? AttributeFlag::Intermediate | AttributeFlag::DepthMap : AttributeFlag::None;
}

void MainShadowmap::Execute(ProcessStep processStep, PipelineContext& context) {
  // The keywords outlive the pipeline, and must not go on promising a shadow map.
  if (processStep == ProcessStep::PipelineDispose && shadowmap_) CloseShadows();
  // Other cameras leave here without closing anything, which keeps the main camera's map,
  // constants and keywords in force for them.
  if (processStep != ProcessStep::CamerRender || !(context.isMainCamera || context.isEditModeCamera)) return;
  if (CalcShadowIsOpening(context)) {
    DrawShadowmap(context);
  } else {
    CloseShadows();
  }
}

// The cheap refusals come first, and the light index is tested before the light is fetched. A
// refusal halfway through the cascades leaves slicesDatas_ partly rewritten; that does no harm
// because Execute then closes the shadows instead of drawing.
bool MainShadowmap::CalcShadowIsOpening(const PipelineContext& context) {
  const PipelineShadowSetting& setting = context.shadowSetting;
  if (!setting.isSupportShadow || context.cameraRenderIndex > 0 || context.mainLightIndex < 0) return false;
  const Light& light = GetMainLight(context);
  if (light.shadows == Light::Shadows::None) return false;
  if (!context.cullingResults->GetShadowCasterBounds(context.mainLightIndex)) return false;

  cascadeCount_ = setting.GetCascadesCount();
  shadowmapWidth_ = setting.GetShadowmapResoulution();
  // Two tiles lie side by side and need only half the height: a width of 2048 gives a 2048 x 1024
  // atlas with two tiles of 1024. Three cascades keep the square atlas and leave one quarter
  // empty.
  shadowmapHeight_ = cascadeCount_ == 2 ? shadowmapWidth_ / 2 : shadowmapWidth_;
  // The width is passed for both sides on purpose of the layout: with the halved height, two
  // cascades would still get 1024 from 2048, but the square keeps the rule the same for each
  // count.
  const int resolution = ShadowUtils::GetMaxTileResolutionInAtlas(shadowmapWidth_, shadowmapWidth_, cascadeCount_);
  // The settings hold percentages, so 25 becomes 0.25.
  const Vector3 splits = Vector3(setting.csSplit1, setting.csSplit2, setting.csSplit3) * 0.01f;
  for (int index = 0; index < cascadeCount_; ++index) {
    const std::optional<ShadowCascade> cascade = context.cullingResults->ComputeShadowCascade(
        context.mainLightIndex, index, cascadeCount_, splits, resolution, light.shadowNearPlane);
    if (!cascade) return false;
    // Tiles fill the atlas row by row, two to a row. With tiles of 1024, slice 1 starts at (1024,
    // 0), slice 2 at (0, 1024) and slice 3 at (1024, 1024).
    slicesDatas_[index] = {.viewMatrix = cascade->view,
                           .projectionMatrix = cascade->projection,
                           .shadowTransform = ShadowUtils::GetShadowTransform(cascade->projection, cascade->view),
                           .cullingSphere = cascade->cullingSphere,
                           .offsetX = index % 2 * resolution,
                           .offsetY = index / 2 * resolution,
                           .resolution = resolution};
    // A single cascade fills the whole atlas, so its transform needs no narrowing.
    if (cascadeCount_ > 1) ShadowUtils::ApplySliceTransform(slicesDatas_[index], shadowmapWidth_, shadowmapHeight_);
  }
  return true;
}

void MainShadowmap::DrawShadowmap(PipelineContext& context) {
  isUseScreenShadow_ = context.shadowSetting.useScreenShadow;
  // The texture is kept while its size still matches; a changed resolution or cascade layout swaps
  // it for a new one.
  if (!shadowmap_ || shadowmap_->GetWidth() != shadowmapWidth_ || shadowmap_->GetHeight() != shadowmapHeight_) {
    ReleaseShadowmap();
    shadowmap_ = ShadowUtils::GetTemporaryShadowTexture(shadowmapWidth_, shadowmapHeight_, kShadowmapDepthBits);
  }
  RenderTarget& target = RenderTarget::Instance();
  // The clear covers the whole atlas once, before the first slice. Clearing for each slice would
  // wipe the tiles already drawn.
  target.PushColorRt(context, shadowmap_, RenderBufferAction::ColorLoadStoreClearAll);
  for (int index = 0; index < cascadeCount_; ++index) RenderCSM(context, index);
  context.Run("Render Receive", [&](CommandBuffer& commands) {
    // Off when shadows are resolved on the screen, or the surfaces would be darkened here and
    // again by the resolve.
    commands.SetKeyword(Keywords::MainLightShadows, !isUseScreenShadow_);
    commands.SetKeyword(Keywords::MainLightShadowScreen, false);
    commands.SetKeyword(Keywords::MainLightShadowCascades, cascadeCount_ > 1);
    SetupReceiverConstants(context, commands);
  });
  target.Pop(context);
  // The slices have replaced the view and projection with the light's, so the camera's must be put
  // back before later passes draw.
  context.Run("", [&](CommandBuffer& commands) {
    commands.SetViewProjection(context.camera->GetViewMatrix(), context.camera->GetProjectionMatrix());
  });
}

// Viewport, scissor, matrices and bias are set before the draw, which depends on them. They are
// set anew for each slice, as each has its own tile and texel size.
void MainShadowmap::RenderCSM(PipelineContext& context, int index) {
  constexpr std::string_view kLabel = "Render Main Shadowmap";
  const ShadowSliceData& slice = slicesDatas_[index];
  context.Run(kLabel, [&](CommandBuffer& commands) {
    const Vector2 corner(slice.offsetX, slice.offsetY), opposite = corner + Vector2(slice.resolution);
    commands.SetGlobalVector(kShadowBias, GetShadowBias(context.shadowSetting, slice));
    commands.SetGlobalVector(kLightDirection, -context.visibleLights[context.mainLightIndex].localToWorld[2]);
    commands.SetViewport(Rect::FromMinMax(corner, opposite));
    // The viewport still spans the full tile, so the border cuts pixels off without shifting the
    // image against shadowTransform. A 1024 tile at offset 1024 is written from 1028 to 2044, and
    // the rest keeps the cleared depth.
    commands.EnableScissor(Rect::FromMinMax(corner + kTileBorder, opposite - kTileBorder));
    commands.SetViewProjection(slice.viewMatrix, slice.projectionMatrix);
  });
  Light& light = GetMainLight(context);
  // This writes to the light itself, so the mask from the settings stays on it after the shadow
  // pass.
  light.renderingLayerMask = static_cast<uint32_t>(context.shadowSetting.renderingLayerMask);
  // Receivers read the first cascade whose sphere holds them, so what nearer ones hold is drawn there alone.
  std::array<Vector4, kMaxCascades> nearer;
  for (int earlier = 0; earlier < index; ++earlier) nearer[earlier] = slicesDatas_[earlier].cullingSphere;
  context.renderContext->DrawShadows(*context.cullingResults, context.mainLightIndex, slice.cullingSphere,
                                     light.renderingLayerMask, std::span(nearer).first(index));
  // Left on, the scissor would clip whatever is drawn after the last slice to that slice's tile.
  context.Run(kLabel, [](CommandBuffer& commands) { commands.DisableScissor(); });
}

void MainShadowmap::SetupReceiverConstants(const PipelineContext& context, CommandBuffer& commands) const {
  // Points in no cascade go through a zero matrix, to a depth that nothing is in front of.
  std::array<Matrix4, kMaxCascades + 1> mainLightShadowMatrices;
  mainLightShadowMatrices.fill(Matrix4(0));
  for (int index = 0; index < cascadeCount_; ++index) {
    mainLightShadowMatrices[index] = slicesDatas_[index].shadowTransform;
  }
  const Light& light = GetMainLight(context);
  commands.SetGlobalTexture(kShadowmapTexture, shadowmap_);
  commands.SetGlobalMatrices(kWorldToShadow, mainLightShadowMatrices);
  commands.SetGlobalVector(kShadowParams, {light.shadowStrength, 0, 0, 0});

  // Choosing a cascade takes the spheres, so they are sent under the same condition that turns the
  // cascade keyword on.
  if (cascadeCount_ > 1) {
    Vector4 radii;
    for (int index = 0; index < kMaxCascades; ++index) {
      commands.SetGlobalVector(kSplitSpheres[index], slicesDatas_[index].cullingSphere);
      radii[index] = slicesDatas_[index].cullingSphere.w;
    }
    // The product is taken component by component: a radius of 10 is sent as 100, which can be
    // compared with a squared distance without a square root.
    commands.SetGlobalVector(kSplitSphereRadii, radii * radii);
  }

  const bool isSoft = context.shadowSetting.isSupportSoftShadow && light.shadows == Light::Shadows::Soft;
  commands.SetKeyword(Keywords::SoftShadows, isSoft);
  if (isSoft) SetupSoftShadows(commands);
}

// Sends the atlas size as (1 / width, 1 / height, width, height), from which a filter can step by
// whole texels.
void MainShadowmap::SetupSoftShadows(CommandBuffer& commands) const {
  const Vector2 size(shadowmapWidth_, shadowmapHeight_), texel = 1.f / size;
  commands.SetGlobalVector(kShadowmapSize, {texel, size});
  if (!SystemInfos::GetIsMobileDevice()) return;
  // The four offsets are the corners of a square one texel wide around the sample: (-0.5, -0.5),
  // (0.5, -0.5), (-0.5, 0.5) and (0.5, 0.5), each times the texel size. At a width of 2048 the x
  // step is 0.5 / 2048, about 0.00024.
  for (int corner = 0; corner < std::ssize(kShadowOffsets); ++corner) {
    commands.SetGlobalVector(kShadowOffsets[corner], {(Vector2(corner % 2, corner / 2) - 0.5f) * texel, 0, 0});
  }
}

// Takes no context and executes its own command buffer at once, so it also works while the
// pipeline is being disposed. It may run on frame after frame with no map held.
void MainShadowmap::CloseShadows() {
  isUseScreenShadow_ = false;
  const CommandBuffer::Pooled commands = CommandBuffer::Get("ClearShadowState");
  for (const Keyword keyword : {Keywords::MainLightShadows, Keywords::MainLightShadowCascades,
                                Keywords::MainLightShadowScreen, Keywords::SoftShadows}) {
    commands->SetKeyword(keyword, false);
  }
  Graphics::Execute(*commands);
  ReleaseShadowmap();
}

// Empties the member as it hands the texture back, so the same texture is not returned twice.
void MainShadowmap::ReleaseShadowmap() { RenderTextures::ReleaseTemporary(std::exchange(shadowmap_, nullptr)); }

void MainShadowmap::ResolveScreenSpaceShadow(PipelineContext& context) {
  // Once only: a later camera would darken the main camera's image again.
  if (!std::exchange(isUseScreenShadow_, false)) return;
  const Ref<Material> material =
      context.TryGetSharedMaterial(context.shadowSetting.screenShadowShader, "screenShadowShader");
  RenderTarget& target = RenderTarget::Instance();
  // The flag is already spent here, so without the material or an intermediate this frame goes
  // without screen shadows.
  if (!material || !target.HasIntermediate()) return;

  const TargetId source = target.GetActiveColorRT();
  const Ref<RenderTexture> destination = target.NextIntermediateColorRT(context, RenderBufferAction::ColorOnlyStore);
  context.Run("ResolveScreenSpaceShadow", [&](CommandBuffer& commands) {
    // Stays on after the blit, until the next DrawShadowmap or CloseShadows turns it off.
    commands.SetKeyword(Keywords::MainLightShadowScreen, true);
    commands.SetGlobalFloat(kScreenShadowIntensity, context.shadowSetting.screenShadowIntensity);
    commands.SetGlobalMatrix(kMatrixInvVP, CameraUtility::GetGpuInvVpMatrix(*context.camera));
    commands.Blit(source, destination, material);
  });
  target.RevertRenderTarget(context);
}

}  // namespace tavrine
