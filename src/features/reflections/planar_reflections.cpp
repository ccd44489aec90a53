/*
 * Renders planar reflections, a sky reflection and a copy of the opaque picture for materials to
 * sample. When something is marked dirty, the start of a camera's render rebuilds a waiting list
 * of renderers; OnFrame then moves them one at a time into the render list, each with a cloned
 * material. Before the early draw pass the planes are culled, and the visible ones are drawn with
 * a mirrored camera into textures of their own. After the opaques the colour target is copied for
 * refraction. Dispose gives back the textures and the original materials, and has to run before
 * the lists are rebuilt.
 */
#include "features/reflections/planar_reflections.h"

#include "assets/materials/material_mgr.h"
#include "engine/gfx/drawing/render_context.h"
#include "engine/scene/declaration.h"
#include "render/cameras.h"
#include "render/culling/cpu_culling_utility.h"
#include "render/features.h"
#include "render/pipeline/pipeline_context.h"
#include "render/pipeline/render_target.h"
#include "render/render_textures.h"
#include "render/utility/render_pipeline_util.h"

namespace tavrine {
namespace {

const PropertyId kSkyReflectionTexture = "_SkyReflectionTexture", kGrabTexture = "_GrabTexture",
                 kWaterReflectionTexture = "_WaterRefelctionTexture";
const Keyword kEnableDepth = "ENABLE_DEPTH";
const PassTag kBaseOnly = "BaseOnly";
constexpr uint32_t kReflectionLayer = static_cast<uint32_t>(RenderingLayerMask::Reflection);
// The old contents are not loaded, but the result is stored because materials sample it after the
// pass.
const RenderBufferAction kKeepNothing(RenderBufferType::Color, RenderBufferActionType::NoLoad_Store);
const RenderBufferAction kClearToWhite(RenderBufferType::Color, RenderBufferActionType::NoLoad_Store, ClearFlags::All,
                                       kWhite);

Ref<SRPSceneReflectionSetting> FindSetting(const PipelineContext& context) {
  return context.srpFeaturesSettings ? context.srpFeaturesSettings->GetCom<SRPSceneReflectionSetting>() : nullptr;
}

// The renderer needs a material, must be enabled and needs a filter with a mesh; until all hold,
// it stays on the waiting list.
bool IsReady(const MeshRenderer& renderer) {
  const Ref<MeshFilter> filter = renderer.GetComponent<MeshFilter>();
  return renderer.GetSharedMaterial() && renderer.IsEnabled() && filter && filter->GetMesh();
}

}  // namespace

TAVRINE_DEFINE(SRPSceneReflectionSetting, "SrpEngine.SRPSceneReflectionSetting") {
  type.Field("useReflectionTex", &Self::useReflectionTex)
      .Field("useRefractionTex", &Self::useRefractionTex)
      .Field("useDepthTex", &Self::useDepthTex)
      .Field("skyReflectionRtSize", &Self::skyReflectionRtSize)
      .Field("reflectionRtSize", &Self::reflectionRtSize)
      .Field("refractionRtSize", &Self::refractionRtSize);
}

// The normal and the last argument are ignored; only the renderer's bounds are recorded. They are
// a snapshot, and adding the same transform again refreshes it.
void PlanarReflectionCullings::AddPlanar(const Ref<Transform>& transform, const Vector3&, float) {
  if (!transform) return;
  const Ref<MeshRenderer> renderer = transform->GetComponent<MeshRenderer>();
  if (!renderer) return;
  // Removing first keeps one entry for each transform.
  RemovePlanar(transform);
  const Bounds bounds = renderer->GetBounds();
  planarReflectionInfos_.push_back({planarReflectionId_++, transform, bounds.center, bounds.extents, false});
}

void PlanarReflectionCullings::RemovePlanar(const Ref<Transform>& transform) {
  std::erase_if(planarReflectionInfos_, [&](const PlanarReflectionInfo& info) { return info.transform == transform; });
}

void PlanarReflectionCullings::FrustumCulling(PipelineContext& context) {
  const FrustumPlaneArray& planes = Cameras::GetFrustumPlanes(context);
  // Walking from the back lets an entry be erased without skipping its neighbour.
  for (size_t i = planarReflectionInfos_.size(); i-- > 0;) {
    PlanarReflectionInfo& info = planarReflectionInfos_[i];
    if (!info.transform) {
      planarReflectionInfos_.erase(planarReflectionInfos_.begin() + static_cast<ptrdiff_t>(i));
      continue;
    }
    info.active = info.transform->GetSceneObject()->IsActiveInHierarchy() &&
                  CPUCullingUtility::TestPlanesAABB(planes, {info.center, info.extents});
  }
}

// Gives the result of the last FrustumCulling. A plane that is unknown, or was added since, reads
// as not visible.
bool PlanarReflectionCullings::IsEnableReflection(const Ref<Transform>& transform) const {
  for (auto info = planarReflectionInfos_.rbegin(); info != planarReflectionInfos_.rend(); ++info) {
    if (info->transform == transform) return info->active;
  }
  return false;
}

TAVRINE_DEFINE(ReflectionUtility, "ReflectionUtility") {}

// Builds I - 2nnᵀ plus a translation of 2(n·p)n, which holds only for a normal of unit length.
// With n = (0, 1, 0) and a plane at height 3, y becomes 6 - y, so a point at 5 lands at 1 and one
// at 3 stays put.
Matrix4 ReflectionUtility::CaculateReflectMatrix(const Vector3& normal, const Vector3& positionWS) {
  Matrix4 mirror(1);
  for (int column = 0; column < 3; ++column) {
    for (int row = 0; row < 3; ++row) mirror[column][row] -= 2 * normal[row] * normal[column];
  }
  mirror[3] = Vector4(2 * glm::dot(normal, positionWS) * normal, 1);
  return mirror;
}

void ReflectionUtility::GetMatrixs(const Camera& camera, const Vector3& normal, const Vector3& positionWS,
                                   float clipPlaneOffset, Matrix4& view, Matrix4& projection) {
  // The mirror stands on the right, so the world is reflected first and then seen by the unchanged
  // camera.
  view = camera.GetViewMatrix() * CaculateReflectMatrix(normal, positionWS);
  // For the plane at height 3 this is (0, 1, 0, -3): a point at 5 gives 2, one at 1 gives -2. An
  // offset of 0.5 moves the cut up to 3.5.
  const Vector4 plane(normal, -glm::dot(normal, positionWS) - clipPlaneOffset);
  // Planes transform by the inverse transpose. The oblique projection uses the result as its near
  // plane, so geometry behind the mirror is cut off and does not show in the reflection.
  projection = camera.CalculateObliqueMatrix(glm::transpose(glm::inverse(view)) * plane);
}

// Undoes what ReflectionPass set up: the culling override, the culling results, the render target,
// the matrices and the winding. `cameraCulling` must be the results in use before the mirrored
// draw, or the camera's later passes would draw the mirrored set.
void ReflectionUtility::EndMirroredDraw(PipelineContext& context, CullingResults* cameraCulling) {
  Camera& camera = *context.camera;
  camera.cullingOverride.reset();
  context.cullingResults = cameraCulling;
  RenderTarget::Instance().Pop(context);
  context.Run("Reflection", [&](CommandBuffer& commands) {
    commands.SetViewProjection(camera.GetViewMatrix(), camera.GetProjectionMatrix());
    commands.SetInvertCulling(false);
  });
}

void SRPScenePlanarReflections::PlanarRenderItem::Dispose() {
  // The list is kept until the next rebuild, so a second disposal must find nothing left to give back.
  if (material && material != orignalMaterial) {
    if (renderer) MaterialMgr::Instance().ResumeSharedMaterials(renderer);
    material = nullptr;
    if (renderer) renderer->SetSharedMaterial(orignalMaterial);
  }
  // This stands outside the material check, so the texture is returned even when there is no clone
  // to undo.
  if (reflectionTexture) RenderTextures::ReleaseTemporary(std::exchange(reflectionTexture, {}));
}

TAVRINE_DEFINE(SRPScenePlanarReflections, "SrpEngine.SRPScenePlanarReflections") {
  type.Field("planars", &Self::planars).Field("isRealtimeSkyReflection", &Self::isRealtimeSkyReflection);
}

void SRPScenePlanarReflections::OnEnable() {
  // OnDisable emptied the lists, so the next camera render has to rebuild them.
  isDirty = true;
  hadSkyReflectonTexture_ = false;
  Features& features = Features::Instance();
  features.AddFeature(this, CameraTagFlag::MainCamera, PassEvent::BeforeEarlyDrawPass, true);
  features.AddFeature(this, CameraTagFlag::MainCamera, PassEvent::AfterRenderingOpaques, true);
}

void SRPScenePlanarReflections::OnDisable() {
  // Taken off the feature list first, so that no pass is called after the textures are given back.
  Features::Instance().RemoveFeature(this);
  Dispose();
}

void SRPScenePlanarReflections::Execute(ProcessStep processStep, PipelineContext& context) {
  if (processStep != ProcessStep::CameraRenderBegin) return;
  const Ref<SRPSceneReflectionSetting> setting = FindSetting(context);
  if (!setting || !setting->active || !(context.isMainCamera || context.isEditModeCamera)) return;
  if (!isDirty && !setting->isDirty) return;
  // Both flags are lowered together: one stands for changes to this component, the other for
  // changes to the shared settings.
  isDirty = setting->isDirty = false;
  // Initialize only clears the render list, so the clones and textures must be given back before
  // it runs.
  Dispose();
  Initialize(context);
}

// Only queues the renderers; OnFrame does the cloning. Inactive objects are left out, and a
// renderer that is listed twice is queued once.
void SRPScenePlanarReflections::Initialize(PipelineContext&) {
  waitList_.clear();
  cullings_.RemoveAllPlanars();
  renderList_.clear();
  for (const Ref<SceneObject>& planar : planars) {
    if (!planar || !planar->IsActiveInHierarchy()) continue;
    const Ref<MeshRenderer> renderer = planar->GetComponent<MeshRenderer>();
    if (renderer && std::ranges::find(waitList_, renderer) == waitList_.end()) waitList_.push_back(renderer);
  }
}

// Handles at most one renderer a frame, which spreads the cost of cloning: three ready planes take
// three frames. The first ready one is picked, so one that is still loading does not hold up those
// behind it.
void SRPScenePlanarReflections::OnFrame() {
  const auto ready =
      std::ranges::find_if(waitList_, [](const Ref<MeshRenderer>& renderer) { return renderer && IsReady(*renderer); });
  if (ready == waitList_.end()) return;
  const Ref<MeshRenderer> renderer = *ready;
  // The shared material is noted before the clone is requested, so that Dispose has the original
  // to put back.
  PlanarRenderItem item{renderer->GetTransform(), renderer, renderer->GetSharedMaterial()};
  item.material = MaterialMgr::Instance().GetClonedMaterial(renderer);
  item.reflectionTextureName = Format("_ReflectionTexture{0}", reflectionTextureNameIncId_++);
  if (item.orignalMaterial->IsKeywordEnabled(kEnableDepth)) isMaterialEnaleDepthOn_ = true;
  cullings_.AddPlanar(item.transform, kUp, 0);
  renderList_.push_back(std::move(item));
  waitList_.erase(ready);
}

void SRPScenePlanarReflections::Dispose() {
  waitList_.clear();
  cullings_.RemoveAllPlanars();
  for (PlanarRenderItem& item : renderList_) item.Dispose();
  if (skyReflectionRt_) RenderTextures::ReleaseTemporary(std::exchange(skyReflectionRt_, {}));
  // The sky must be drawn again into the next texture.
  hadSkyReflectonTexture_ = false;
  // Texture names count from 0 again for the next list.
  reflectionTextureNameIncId_ = 0;
}

void SRPScenePlanarReflections::Execute(PassEvent passEvent, PipelineContext& context) {
  const Ref<SRPSceneReflectionSetting> setting = FindSetting(context);
  if (!setting) return;
  if (passEvent == PassEvent::BeforeEarlyDrawPass) {
    // Must come before the loop, which draws only the planes that this marks as visible.
    cullings_.FrustumCulling(context);
    // Without the realtime option the sky is drawn until one draw succeeds, and that picture is
    // then reused.
    if (isRealtimeSkyReflection || !hadSkyReflectonTexture_) SkyReflectionPass(context);
    for (PlanarRenderItem& item : renderList_) {
      if (setting->useReflectionTex.Get() && cullings_.IsEnableReflection(item.transform))
        ReflectionPass(context, item);
    }
  } else if (passEvent == PassEvent::AfterRenderingOpaques && setting->useRefractionTex.Get()) {
    RefractionPass(context);
  }
}

void SRPScenePlanarReflections::SkyReflectionPass(PipelineContext& context) {
  if (!skyReflectionRt_) {
    const Ref<SRPSceneReflectionSetting> setting = FindSetting(context);
    const TargetDescription color =
        RenderTextures::GetColorRtDescriptor(context, setting->skyReflectionRtSize.Get(), false);
    skyReflectionRt_ =
        RenderTextures::GetTemporary(color.width, color.height, color.depthBits,
                                     RenderTextures::GetRenderTextureFormat(TargetFormat::RGB565, false));
    skyReflectionRt_->SetName(kSkyReflectionTexture.ToString());
    // The texture is global and is set only when it is created; later draws refill the same one.
    ShaderGlobals::GetValues().SetTexture(kSkyReflectionTexture, skyReflectionRt_);
  }
  RenderTarget& target = RenderTarget::Instance();
  target.PushColorRt(context, skyReflectionRt_, kKeepNothing);
  if (ISkybox* sky = Features::Instance().GetOVerrideSkybox()) {
    // Only an override sky that reports success sets the flag; one that could not draw yet is
    // tried again in the next frame.
    if (sky->Draw(context)) hadSkyReflectonTexture_ = true;
  } else if (context.camera->clearMode == Camera::ClearMode::Skybox) {
    context.renderContext->DrawSkybox(*context.camera);
  }
  target.Pop(context);
}

void SRPScenePlanarReflections::ReflectionPass(PipelineContext& context, PlanarRenderItem& item) {
  Camera& camera = *context.camera;
  Matrix4 view, projection;
  // The mirror is horizontal and passes through the object's position, whatever the object's
  // rotation.
  ReflectionUtility::GetMatrixs(camera, kUp, item.transform->GetPosition(), 0, view, projection);
  CullingResults* const kept = context.cullingResults;
  // The override has to be in place before culling, so that objects are chosen by what the
  // mirrored camera sees.
  camera.cullingOverride = projection * view;
  context.cullingResults = &RenderPipelineUtil::GetCullingResults(context, true);
  context.Run("Reflection", [&](CommandBuffer& commands) {
    commands.SetViewProjection(view, projection);
    // A reflection reverses the winding of triangles; without this, back faces would be drawn in
    // place of front faces.
    commands.SetInvertCulling(true);
  });

  // Created the first time the plane is in view and then kept until Dispose, so a plane that is
  // never seen costs no texture.
  if (!item.reflectionTexture) {
    const Ref<SRPSceneReflectionSetting> setting = FindSetting(context);
    const Vector2Int size = RenderTextures::GetRenderTextureSize(setting->reflectionRtSize.Get());
    item.reflectionTexture = RenderTextures::GetTemporary(
        size.x, size.y, 16, RenderTextures::GetRenderTextureFormat(TargetFormat::RGB565, false));
    item.reflectionTexture->SetName(item.reflectionTextureName);
  }
  RenderTarget& target = RenderTarget::Instance();
  // Depth is needed only for sorting within this pass and is not kept. White shows wherever
  // nothing is drawn.
  target.PushColorRt(context, item.reflectionTexture, kClearToWhite, RenderBufferAction::DepthMemoryless);
  const std::span tags(&kBaseOnly, 1);
  DrawSettings opaque = RenderPipelineUtil::CreateDrawingSettings(context, tags, SortFlags::CommonOpaque);
  opaque.perObjectData = PerObjectData::Lightmaps;
  // Only renderers on the Reflection layer that have a "BaseOnly" pass appear in the mirror.
  context.DrawRenderers(opaque, {kOpaqueQueues, -1, kReflectionLayer});
  const DrawSettings transparent =
      RenderPipelineUtil::CreateDrawingSettings(context, tags, SortFlags::CommonTransparent);
  context.DrawRenderers(transparent, {kTransparentQueues, -1, kReflectionLayer});

  ReflectionUtility::EndMirroredDraw(context, kept);
  // Set on the clone and not globally, so each plane samples its own reflection.
  if (item.material) item.material->SetTexture(kWaterReflectionTexture, item.reflectionTexture);
}

// Copies the colour target as it stands after the opaques, so transparent objects drawn later are
// not in the picture.
void SRPScenePlanarReflections::RefractionPass(PipelineContext& context) {
  const Ref<SRPSceneReflectionSetting> setting = FindSetting(context);
  RenderTarget& target = RenderTarget::Instance();
  if (!target.HasTarget()) return;
  context.Run("RefractionPass", [&](CommandBuffer& commands) {
    TargetDescription description =
        RenderTextures::GetColorRtDescriptor(context, setting->refractionRtSize.Get(), false);
    description.format = RenderTextures::GetRenderTextureFormat(TargetFormat::RGB565, false);
    commands.GetTemporary(kGrabTexture, description);
    commands.Blit(target.GetActiveColorRT(), kGrabTexture);
  });
  // The copy had the grab texture as its destination, so the camera's target is put back for the
  // passes that follow.
  target.RevertRenderTarget(context);
}

// Asks for a depth map only when the settings are active, allow it, and a plane's original
// material had ENABLE_DEPTH on when OnFrame took it up.
AttributeFlag SRPScenePlanarReflections::GetAttributeFlag(PipelineContext& context) {
  const Ref<SRPSceneReflectionSetting> setting = FindSetting(context);
  const bool needsDepth = setting && setting->active && setting->useDepthTex.Get() && isMaterialEnaleDepthOn_;
  return needsDepth ? AttributeFlag::DepthMap : AttributeFlag::None;
}

}  // namespace tavrine
