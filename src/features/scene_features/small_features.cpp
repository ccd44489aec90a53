/*
 * Components that switch scene effects on and off by registering render features, along with the
 * features that draw a projector's receivers and the hair passes. A component makes its feature
 * when it is first enabled, keeps it in a shared_ptr and hands Features the raw pointer, so
 * disabling has to take that pointer out again. The water component registers from OnFrame
 * instead, according to where the camera stands, and swaps the water's materials at the same
 * moment.
 */
#include "features/scene_features/small_features.h"

#include "engine/base/clock.h"
#include "engine/gfx/components/camera.h"
#include "engine/scene/declaration.h"
#include "render/builtin/projection.h"
#include "render/cameras.h"
#include "render/features.h"
#include "render/pipeline/pipeline_context.h"
#include "render/utility/render_pipeline_util.h"

namespace tavrine {
namespace {

using PassEvent = IFeature::PassEvent;

const PropertyId kTexture = "_Texture";
constexpr std::string_view kLensFareName = "LensFare";

}  // namespace

ProjectorEx::ProjectorEx(Ref<Projector> projector) : projector(std::move(projector)) { UpdateFrustum(); }

void ProjectorEx::UpdateFrustum() {
  if (!projector) return;
  const float h = projector->orthographicSize, w = h * projector->aspectRatio;
  // The index's bits choose the corner: bit 1 the sign of x, bit 0 the sign of y, bit 2 the near
  // or far end. With a size of 5 and an aspect ratio of 2, corner 6 (binary 110) is {10, -5,
  // farClip}.
  for (size_t corner = 0; corner < verticesVS.size(); ++corner) {
    verticesVS[corner] = {corner & 2 ? w : -w, corner & 1 ? h : -h,
                          corner & 4 ? projector->farClip : projector->nearClip};
  }
}

CullingParameters ProjectorEx::GetCullingParameters(const PipelineContext& context) {
  const Transform& transform = *projector->GetTransform();
  // The scale is fixed at 1, so the object's own scale does not resize the box; its size comes
  // from the projector's values alone.
  localToWorldMatrix = Compose(transform.GetPosition(), transform.GetRotation(), Vector3(1));
  // Only the pose is read afresh here. The local corners are those of the last UpdateFrustum,
  // which has to run again before a new size, aspect ratio or clip distance counts.
  for (size_t corner = 0; corner < verticesVS.size(); ++corner) verticesWS[corner] = LocalToWorld(verticesVS[corner]);
  CullingParameters parameters(*context.camera);
  // The draw asks for no per-object data and brings its own material, so culling need not gather
  // lights or shadow casters.
  parameters.needsLights = parameters.needsShadowCasters = false;
  parameters.orthographic = projector->orthographic;
  parameters.planes = clipPlanes = PlanesThroughCorners(verticesWS);
  return parameters;
}

void ProjectorEx::Execute(PassEvent, PipelineContext& context) {
  // GetCullingParameters dereferences the projector unchecked, so this test has to come before it;
  // without a material there is nothing to draw with, and the cull is spared too.
  if (!projector || !projector->material) return;
  RenderInCullingResults(context, context.renderContext->Cull(GetCullingParameters(context)));
}

void ProjectorEx::RenderInCullingResults(PipelineContext& context, const CullingResults& cullingResults) {
  // A receiver is chosen by its own pass tags, queue and layer, but drawn with the projector's
  // material. The layer mask is the complement of ignoreLayers: if only bit 3 is set there, every
  // layer but 3 is drawn.
  DrawSettings settings{.tags = shaderTagIdList,
                        .sorting = isTransparent ? SortFlags::CommonTransparent : SortFlags::CommonOpaque,
                        .perObjectData = PerObjectData::None,
                        .overrideMaterial = projector->material};
  // Every rendering-layer bit: the receivers are whatever the box holds, whatever the quality.
  const DrawFilter filter{isTransparent ? kTransparentQueues : kOpaqueQueues, ~projector->ignoreLayers.bits, ~0u};
  context.renderContext->DrawRenderers(cullingResults, settings, filter);
}

TAVRINE_DEFINE(ProjectorStartup, "ProjectorStartup") { type.Field("fps", &Self::fps).Field("frames", &Self::frames); }

void ProjectorStartup::OnEnable() {
  projector = GetComponent<Projector>();
  if (!projectorEx) projectorEx = std::make_shared<ProjectorEx>(projector);
  // Registered ahead of the check for pages, so a projector without any still draws with its
  // material as it stands.
  Features::Instance().AddFeature(projectorEx.get(), Cameras::MainCamera(), PassEvent::AfterRenderingOpaques);
  // A flip-book without pages has nothing to show.
  if (frames.empty()) return;
  // The routine waits a full interval before its first flip, so the first page is shown here. At 4
  // fps the second follows after 0.25 s.
  NextFrame();
  // Without a positive rate there is no interval: the first page stays.
  if (fps > 0) flipping_ = StartRoutine(FlipPages(1 / fps));
}

void ProjectorStartup::OnDisable() {
  // Every enable starts its own pages, so the last one's end here.
  StopRoutine(std::exchange(flipping_, {}));
  if (projectorEx) Features::Instance().RemoveFeature(projectorEx.get());
}

Routine ProjectorStartup::FlipPages(float interval) {
  // Due times are kept on one clock, so that the pages do not drift by the frames' rounding.
  for (double due = Time::GetTime() + interval;; due += interval) {
    // With an interval of 0.25 s from time 10, pages are due at 10.25 and 10.5; a frame that comes
    // at 10.3 does not move the second. The loop has no end of its own and runs until OnDisable
    // stops it.
    co_await Until([due] { return Time::GetTime() >= due; });
    NextFrame();
  }
}

void ProjectorStartup::NextFrame() {
  if (frames.empty()) return;
  // The index is public and the list can shrink between calls, so it is brought into range before
  // use: 5 with three pages becomes 2. It names the page to show next, so after page 2 it wraps to
  // 0.
  frameIndex %= static_cast<int>(frames.size());
  if (projector && projector->material) projector->material->SetTexture(kTexture, frames[frameIndex]);
  frameIndex = (frameIndex + 1) % static_cast<int>(frames.size());
}

void SceneWaterDepthCom::Area::Declare(Declaration<Area>& type) {
  type.Field("center", &Area::center).Field("extens", &Area::extens);
}

void SceneWaterDepthCom::WaterItem::Declare(Declaration<WaterItem>& type) {
  type.Field("renderer", &WaterItem::renderer)
      .Field("originalMaterial", &WaterItem::originalMaterial)
      .Field("highQualityMaterial", &WaterItem::highQualityMaterial);
}

TAVRINE_DEFINE(SceneWaterDepthCom, "SceneWaterDepthCom") {
  type.Field("areas", &Self::areas).Field("waterItems", &Self::waterItems);
}

void SceneWaterDepthCom::OnEnable() {
  if (!depthMapFeature) depthMapFeature = std::make_shared<WaterDepthFeature>();
  // A camera on the same object takes precedence over the main one. If neither exists yet, OnFrame
  // keeps looking for the main camera.
  camera = GetComponent<Camera>();
  if (!camera) camera = Cameras::MainCamera();
}

void SceneWaterDepthCom::OnDisable() {
  // While the camera is outside the boxes nothing is registered and the water has its original
  // materials, so there is nothing to undo.
  if (!isAddFeature) return;
  RemoveFeature();
  // A new one is made at the next enable.
  depthMapFeature.reset();
}

void SceneWaterDepthCom::OnFrame() {
  if (!camera) camera = Cameras::MainCamera();
  // isAddFeature limits the work to the frames in which the camera enters or leaves; staying
  // inside one box, or passing straight into an overlapping one, changes nothing.
  if (IsCameraInside()) {
    if (depthMapFeature && !isAddFeature) AddFeature();
    return;
  }
  if (isAddFeature) RemoveFeature();
}

bool SceneWaterDepthCom::IsCameraInside() const {
  if (forceNoDepth || !camera || areas.empty()) return false;
  const Vector3 at = camera->GetTransform()->GetPosition();
  return std::ranges::any_of(areas, [&](const Area& area) {
    const Vector3 offset = glm::abs(at - area.center);
    // The boxes are aligned to the world axes, and extens is halved because it is a full size: a
    // center x of 10 with an extent of 4 covers 8 to 12, both ends included.
    return offset.x <= area.extens.x / 2 && offset.y <= area.extens.y / 2 && offset.z <= area.extens.z / 2;
  });
}

void SceneWaterDepthCom::AddFeature() {
  Features::Instance().AddFeature(depthMapFeature.get(), CameraTagFlag::MainCamera,
                                  PassEvent::BeforeRenderingTransparents, true, nullptr, true);
  isAddFeature = true;
  GiveMaterials(true);
}

void SceneWaterDepthCom::RemoveFeature() {
  Features::Instance().RemoveFeature(depthMapFeature.get());
  isAddFeature = false;
  GiveMaterials(false);
}

void SceneWaterDepthCom::GiveMaterials(bool isHighQuality) {
  // Each renderer is handed a list of exactly one material, so an item describes a renderer with a
  // single material slot.
  for (const WaterItem& item : waterItems) {
    if (item.renderer)
      item.renderer->SetSharedMaterials({isHighQuality ? item.highQualityMaterial : item.originalMaterial});
  }
}

TAVRINE_DEFINE(LensFareCom, "LensFareCom") { type.Field("lightData", &Self::lightData); }

void LensFareCom::OnEnable() {
  if (!flare) flare = std::make_shared<SRPLensFlare>();
  // Set on every enable, although the flare itself is kept. It gets the address of this
  // component's own lightData, not a temporary's.
  flare->SetLightData(GetTransform(), &lightData);
  Features::Instance().AddFeature(flare.get(), CameraTagFlag::MainCamera, PassEvent::AfterRenderingOpaques,
                                  kLensFareName, true, nullptr);
}

void LensFareCom::OnDisable() {
  if (flare) Features::Instance().RemoveFeature(flare.get());
}

QVRenderObj::QVRenderObj(LayerMask cullingMask, const std::vector<std::string>& tags) : cullingMask(cullingMask) {
  // The tags are converted once, here; later changes to the caller's strings do not reach this
  // feature.
  for (const std::string& tag : tags) shaderTagIdList.emplace_back(tag);
}

void QVRenderObj::Render(PipelineContext& context) {
  // Opaque parts go first, so that the transparent ones can blend over them.
  DrawOpaque(context);
  DrawTransparent(context);
}

void QVRenderObj::DrawOpaque(PipelineContext& context) { Draw(context, kOpaqueQueues, SortFlags::CommonOpaque); }

void QVRenderObj::DrawTransparent(PipelineContext& context) {
  Draw(context, kTransparentQueues, SortFlags::CommonTransparent);
}

void QVRenderObj::Draw(PipelineContext& context, QueueRange queues, SortFlags sorting) const {
  context.DrawRenderers(
      RenderPipelineUtil::CreateDrawingSettings(context, shaderTagIdList, sorting),
      RenderPipelineUtil::CreateFilteringSettings(context, queues, cullingMask.bits, kDefaultAndMidLod));
}

TAVRINE_DEFINE(QVHairStartup, "QVHairStartup") {
  type.Field("cullingMask", &Self::cullingMask).Field("tags", &Self::tags);
}

void QVHairStartup::OnEnable() {
  // The pass names are appended only when the feature is made; otherwise every enable would
  // lengthen the list. The feature copies the mask and the tags, so later changes to these fields
  // do not affect it.
  if (!yYRender) {
    tags.emplace_back("HairPass1");
    tags.emplace_back("HairPass2");
    yYRender = std::make_shared<QVRenderObj>(cullingMask, tags);
  }
  Features::Instance().AddFeature(yYRender.get(), CameraTagFlag::MainCamera, PassEvent::BeforeRenderingTransparents,
                                  true);
}

void QVHairStartup::OnDisable() {
  if (yYRender) Features::Instance().RemoveFeature(yYRender.get());
}

}  // namespace tavrine
