/*
 * Draws one target's shadow into a texture and lays it over the receivers. ShadowProjector is the
 * scene side: OnEnable registers a QVShadowProject for two pass events of one camera, and
 * OnLateFrame places and sizes the projector that it draws with. At the first event Execute
 * renders the casters into the texture, and at the second it updates the projector's material and,
 * outside the UI, draws the receivers with it. The texture lives until OnDestroy, across disabling
 * and enabling.
 */
#include "world/shadows/shadow_projector.h"

#include "assets/materials/material_datas.h"
#include "core/game_layers.h"
#include "core/system_infos.h"
#include "engine/scene/declaration.h"
#include "render/cameras.h"
#include "render/features.h"
#include "render/pipeline/pipeline_context.h"
#include "render/pipeline/render_target.h"
#include "render/render_textures.h"
#include "render/utility/render_pipeline_util.h"
#include "world/streaming/scene_optimize.h"

namespace tavrine {
namespace {

const PropertyId kShadowTexture = "_ProjectionShadowTexture";
// Compared with squared lengths, so vectors shorter than 1e-5 count as no direction.
constexpr float kNoDirection = 1e-10f;
const RenderBufferAction kClearToNothing(RenderBufferType::Color, RenderBufferActionType::NoLoad_Store,
                                         ClearFlags::Color, kClear);

float SquaredLength(const Vector3& value) { return glm::dot(value, value); }

}  // namespace

QVShadowProject::QVShadowProject(bool isGpuSkin)
    : castShadowLayerMask_(1 << (GameLayers::UI3D() & 31)), isGpuSkin_(isGpuSkin) {}

// The size is read only when RenderCasterShadow makes a texture. An existing one is kept, so a new
// size shows only after Dispose.
void QVShadowProject::SetProjector(Ref<Projector> value, Ref<Material> overrideMaterial,
                                   RtDimensionSize rtDimensionSize) {
  Projection::SetProjector(std::move(value));
  overrideMaterial_ = std::move(overrideMaterial);
  rtDimensionSize_ = rtDimensionSize;
}

void QVShadowProject::Dispose() {
  if (shadowRt_) RenderTextures::ReleaseTemporary(std::exchange(shadowRt_, {}));
}

void QVShadowProject::Execute(PassEvent passEvent, PipelineContext& context) {
  if (!projector) return;
  if (passEvent == PassEvent::BeforeEarlyDrawPass) {
    if (isInUI_) {
      CullingParameters parameters = GetCullingParameters(context);
      // Takes in every layer the projector does not ignore, plus the caster layer even if it is
      // ignored. The second event reads these results again, so this event has to come first.
      parameters.cullingMask = ~static_cast<int>(projector->ignoreLayers) | castShadowLayerMask_;
      cullingResults_ = &context.renderContext->Cull(parameters);
    }
    const CullingResults* results = isInUI_ ? cullingResults_ : context.cullingResults;
    // These two events must match the ones OnEnable registers; at any other event nothing is done.
    if (results) RenderCasterShadow(context, *results);
  } else if (passEvent == (isInUI_ ? PassEvent::BeforeRenderingTransparents : PassEvent::AfterRenderingOpaques)) {
    const CullingResults* results = isInUI_ ? cullingResults_ : context.cullingResults;
    if (results) RenderInCullingResults(context, *results);
  }
}

Matrix4 QVShadowProject::GetProjectionMatrix() const {
  // orthographicSize is half the height: size 3 with aspect 2 covers 12 x 6 units.
  const float size = projector->orthographicSize, aspect = projector->aspectRatio;
  if (projector->orthographic) {
    return OrthographicMatrix(-aspect * size, aspect * size, -size, size, projector->nearClip, projector->farClip);
  }
  return PerspectiveMatrix(projector->fieldOfView, aspect, projector->nearClip, projector->farClip);
}

Matrix4 QVShadowProject::GetViewMatrix() const {
  // The projector looks along its +z; a view looks along -z.
  const Transform& transform = *projector->GetTransform();
  // Applied from right to left: the inverse brings a world point into the projector's space, then
  // z is flipped, so a point 5 ahead ends at z = -5. Composing with scale 1 keeps the object's own
  // scale out of the shadow.
  return glm::scale(Matrix4(1), Vector3(1, 1, -1)) *
         glm::inverse(Compose(transform.GetPosition(), transform.GetRotation(), Vector3(1)));
}

void QVShadowProject::RenderCasterShadow(PipelineContext& context, const CullingResults& cullingResults) {
  const Matrix4 projection = GetProjectionMatrix();
  // Made at the first draw and then reused each frame, until Dispose gives it back.
  if (!shadowRt_) {
    TargetDescription description = RenderTextures::GetColorRtDescriptor(context, rtDimensionSize_, false);
    description.format = TargetFormat::R8;
    description.depthBits = 0;
    shadowRt_ = RenderTextures::GetTemporary(description);
    shadowRt_->SetName(kShadowTexture.ToString());
    ShaderGlobals::GetValues().SetTexture(kShadowTexture, shadowRt_);
  }
  context.Run("ShadowProjector",
              [&](CommandBuffer& commands) { commands.SetViewProjection(GetViewMatrix(), projection); });
  RenderTarget& target = RenderTarget::Instance();
  // Pairs with the Pop below. The colour is cleared at each push, so no shadow from the frame
  // before remains in the reused texture.
  target.PushColorRt(context, shadowRt_, kClearToNothing, RenderBufferAction::DepthMemoryless);
  DrawSettings settings = RenderPipelineUtil::CreateDrawingSettings(
      context, shaderTagIdList, isInUI_ ? SortFlags::CommonTransparent : SortFlags::CommonOpaque);
  settings.perObjectData = PerObjectData::None;
  // The UI culling lets in more layers than the casters' one, so the filter narrows the draw to
  // that layer. Outside the UI all layers pass, and the ShadowCaster rendering layer alone picks
  // the casters.
  const DrawFilter filter =
      isInUI_ ? RenderPipelineUtil::CreateFilteringSettings(
                    context, kTransparentQueues, castShadowLayerMask_,
                    static_cast<RenderingLayerMask>(static_cast<int>(RenderingLayerMask::Default) |
                                                    static_cast<int>(RenderingLayerMask::DefaultMidLod)))
              : DrawFilter{QueueRange{}, -1, static_cast<uint32_t>(RenderingLayerMask::ShadowCaster)};
  context.renderContext->DrawRenderers(cullingResults, settings, filter);
  target.Pop(context);
  const Camera& camera = *context.camera;
  // Puts the camera's own matrices back; without this, later draws that rely on them would still
  // use the projector's view.
  context.Run("ShadowProjector", [&](CommandBuffer& commands) {
    commands.SetViewProjection(camera.GetViewMatrix(), camera.GetProjectionMatrix());
  });
}

void QVShadowProject::RenderInCullingResults(PipelineContext& context, const CullingResults& cullingResults) {
  // The device's clip space is the same for textures and the screen, so the projection needs no adjustment.
  const Matrix4 projection = GetProjectionMatrix();
  // Set before the isDraw test on purpose: in the UI isDraw is off, yet the material still needs
  // the current matrix. The product takes a world position to the projector's clip space.
  if (projector->material) projector->material->SetMatrix(projectionMatrixID, projection * GetViewMatrix());
  if (!isDraw || !projector->material) return;
  // The global names the texture made last; with several projectors, each must lay its own.
  if (shadowRt_) ShaderGlobals::GetValues().SetTexture(kShadowTexture, shadowRt_);
  DrawSettings settings = RenderPipelineUtil::CreateDrawingSettings(
      context, receiveShadowTagIdList, isTransparent ? SortFlags::CommonTransparent : SortFlags::CommonOpaque);
  settings.perObjectData = PerObjectData::None;
  // The receivers are drawn with pass 0 of the projector's material in place of their own, limited
  // to the ShadowReceive rendering layer.
  settings.overrideMaterial = projector->material;
  settings.overridePass = 0;
  const DrawFilter filter{isTransparent ? kTransparentQueues : kOpaqueQueues, -1,
                          static_cast<uint32_t>(RenderingLayerMask::ShadowReceive)};
  context.renderContext->DrawRenderers(cullingResults, settings, filter);
}

TAVRINE_DEFINE(ShadowProjector, "ShadowProjector") {
  type.Field("target", &Self::target)
      .Field("distance", &Self::distance)
      .Field("offset", &Self::offset)
      .Field("shadowCaster", &Self::shadowCaster)
      .Field("shadowReceive", &Self::shadowReceive)
      .Field("shadowCasterMaterialId", &Self::shadowCasterMaterialId)
      .Field("shadowReceiveMatrialId", &Self::shadowReceiveMatrialId)
      .Field("isUIProjector", &Self::isUIProjector)
      .Field("rtDimensionSize", &Self::rtDimensionSize)
      .Field("isGpuSkin", &Self::isGpuSkin)
      .Field("orthographicSizeMin", &Self::orthographicSizeMin)
      .Field("orthographicSizeMax", &Self::orthographicSizeMax)
      .Field("overrideLightForward", &Self::overrideLightForward)
      .Field("lightForward", &Self::lightForward)
      .Field("isReplaceShadow", &Self::isReplaceShadow);
}

ShadowProjector::ShadowProjector() = default;
ShadowProjector::~ShadowProjector() = default;

// With asset bundles the materials come from their ids; otherwise the ones set in the fields stay.
// OnDestroy tests the same condition, so each material taken here is released once.
void ShadowProjector::OnWake() {
  if (!SystemInfos::GetIsAssetBundle()) return;
  shadowCaster = MaterialDatas::GetSharedMaterial(shadowCasterMaterialId);
  shadowReceive = MaterialDatas::GetSharedMaterial(shadowReceiveMatrialId);
}

void ShadowProjector::OnEnable() {
  // Created once and kept while disabled, so a later change of isGpuSkin does not reach it.
  if (!projection_) projection_ = std::make_unique<QVShadowProject>(isGpuSkin);
  projection_->SetIsDraw(!isUIProjector);
  projection_->SetIsInTransparent(isUIProjector);
  // Needs projection_ to exist, as it returns early without one.
  UpdateCullingMask();
  projection_->SetIsInUI(isUIProjector);
  using Event = IFeature::PassEvent;
  const CameraTagFlag cameras = isUIProjector ? CameraTagFlag::UICamera : CameraTagFlag::MainCamera;
  Features& features = Features::Instance();
  // The features get a bare pointer, so OnDisable has to remove it before OnDestroy frees the
  // object. The two registrations are the caster step and the receiver step of Execute.
  features.AddFeature(projection_.get(), cameras, Event::BeforeEarlyDrawPass, true, nullptr, true);
  features.AddFeature(projection_.get(), cameras,
                      isUIProjector ? Event::BeforeRenderingTransparents : Event::AfterRenderingOpaques, true, nullptr,
                      true);
  if (!isUIProjector) UpdateForward();
}

void ShadowProjector::OnDisable() {
  if (projection_) Features::Instance().RemoveFeature(projection_.get());
}

void ShadowProjector::OnDestroy() {
  if (projection_) {
    projection_->Dispose();
    projection_.reset();
  }
  if (!SystemInfos::GetIsAssetBundle()) return;
  MaterialDatas::ReleaseSharedMaterial(shadowCasterMaterialId);
  MaterialDatas::ReleaseSharedMaterial(shadowReceiveMatrialId);
}

// Fetches the object's projector, gives it the receiving material and passes it on to the
// projection. Call it again after changing shadowReceive or isReplaceShadow, since both are read
// only here.
void ShadowProjector::UpdateCullingMask() {
  if (!projection_) return;
  projector = GetComponent<Projector>();
  if (projector) projector->material = shadowReceive;
  projection_->SetProjector(projector, isReplaceShadow ? shadowCaster : nullptr, rtDimensionSize);
}

// The vector is not normalised, so its length also scales `distance` in OnLateFrame. A near-zero
// value hands control back to the scene light, which is read anew here.
void ShadowProjector::SetLightForward(const Vector3& value) {
  overrideLightForward = value;
  UpdateForward();
}

Vector3 ShadowProjector::GetSceneLightForward() const {
  const Ref<SceneObject> main = SceneObject::Find("Main"), light = SceneObject::Find("Main/Directional Light");
  const Ref<SceneOptimize> settings = main ? main->GetComponent<SceneOptimize>() : nullptr;
  if (!light || !settings) return Vector3(0);
  const Vector3& rotation = settings->shadowLightRotation;
  const Ref<Transform>& transform = light->GetTransform();
  if (SquaredLength(rotation) < kNoDirection) return transform->GetForward();
  const Quaternion before = transform->GetRotation();
  // Turns the real light object just to read the resulting forward. The saved rotation must go
  // back before returning, or the scene's light would turn further with each call.
  transform->Rotate(rotation);
  const Vector3 forward = transform->GetForward();
  transform->SetRotation(before);
  return forward;
}

void ShadowProjector::OnLateFrame() {
  if (!target) return;
  // While no scene direction is known this looks again every frame, so a light that appears later
  // is picked up.
  if (SquaredLength(lightForward) < kNoDirection) UpdateForward();
  const Vector3 direction = SquaredLength(overrideLightForward) >= kNoDirection ? overrideLightForward : lightForward;
  const Vector3 place = target->GetPosition();
  const Ref<Transform>& transform = GetTransform();
  // A target at the origin with direction (0, -1, 0) and distance -10 puts the projector at (0,
  // 10, 0), so a negative distance lies on the side the light comes from. `offset` shifts only the
  // point looked at, not this position.
  transform->SetPosition(place + direction * distance);
  transform->LookAt(place + offset, target->GetUp());
  const Ref<Camera> camera = Cameras::MainCamera();
  if (!camera || !projector) return;
  // With the limits 3 and 15, a camera 10 away gives size 8, one 4 away gives 2, raised to 3, and
  // one 20 away gives 18, cut to 15. The minimum must not exceed the maximum, as std::clamp
  // requires. Without a camera the last size stays.
  const float size = glm::distance(camera->GetTransform()->GetPosition(), place) - 2;
  projector->orthographicSize = std::clamp(size, orthographicSizeMin, orthographicSizeMax);
}

}  // namespace tavrine
