/*
 * Mirrors what the UI camera draws into a texture for a water surface. UIReflection waits until
 * there is a UI camera, then registers two features with it: itself, which at CameraRenderBegin
 * takes a texture and hands it to both the material and the mirrored draw, and a
 * UICloneReflection, which renders the mirrored view into that texture at its pass event. Until a
 * texture has been handed over, the mirrored draw goes to its own temporary target. Switching off
 * removes both features and then gives the texture back.
 */
#include "features/reflections/ui_reflection.h"

#include "core/utility/scene_extensions.h"
#include "engine/base/log.h"
#include "engine/scene/declaration.h"
#include "features/reflections/planar_reflections.h"
#include "render/cameras.h"
#include "render/features.h"
#include "render/render_textures.h"
#include "render/settings/features_settings.h"

namespace tavrine {
namespace {

const PropertyId kReflectionTexture = "_UIRefelctionTexture";
constexpr SortFlags kQueueThenMaterial = SortFlags::Queue | SortFlags::Material;

bool IsLive(const Ref<Camera>& camera) { return camera && camera->IsActiveAndEnabled(); }

}  // namespace

UICloneReflection::UICloneReflection(LayerMask cullingMask, ReflectionDrawTag drawTag, RenderingLayerMask renderMask)
    : RenderObjects(cullingMask),
      renderMask_(renderMask),
      rtHandle_{PropertyId("_ReflectTexture")},
      drawTag_(drawTag) {}

// Without a normal, Execute reads the transform's up on each draw, so the mirror follows a plane
// that turns; a given normal stays fixed while the position is still read anew.
void UICloneReflection::SetPlane(Ref<Transform> plane, float clipPlaneOffset, std::optional<Vector3> normalDir) {
  transform_ = std::move(plane);
  clipPlaneOffset_ = clipPlaneOffset;
  normalDir_ = normalDir;
}

// The answer depends on the main and UI scene cameras, not on the camera being rendered: one of
// them being live is enough.
AttributeFlag UICloneReflection::GetAttributeFlag(PipelineContext&) {
  return IsLive(Cameras::MainCamera()) || IsLive(Cameras::UISceneCamera()) ? AttributeFlag::Intermediate
                                                                           : AttributeFlag::None;
}

void UICloneReflection::Execute(PassEvent, PipelineContext& context) {
  if (!transform_ || context.camera != Cameras::UICamera()) return;
  Camera& camera = *context.camera;
  Matrix4 view, projection;
  ReflectionUtility::GetMatrixs(camera, normalDir_.value_or(transform_->GetUp()), transform_->GetPosition(),
                                clipPlaneOffset_, view, projection);
  // The mirror's culling is about to replace this in the context; EndMirroredDraw needs it to put
  // the camera's own back.
  CullingResults* const kept = context.cullingResults;
  // Set before the culling results are fetched, so that objects are chosen by the mirrored frustum
  // and not by the camera's own. The view applies first, then the clipped projection.
  camera.cullingOverride = projection * view;
  context.cullingResults = &RenderPipelineUtil::GetCullingResults(context, isPerformance);
  // A default TargetId stands for no override. With an override, the commands below return before
  // they allocate the temporary.
  const TargetId destination = overrideDestRt_ != TargetId() ? overrideDestRt_ : rtHandle_.Identifier();
  context.Run("Reflection", [&](CommandBuffer& commands) {
    commands.SetViewProjection(view, projection);
    // Mirroring reverses the winding of triangles; without this the front faces would be culled
    // and the back faces drawn.
    commands.SetInvertCulling(true);
    if (overrideDestRt_ != TargetId()) return;
    TargetDescription description = RenderTextures::GetColorRtDescriptor(context, rtDimensionSize, false);
    description.depthBits = 16;
    commands.GetTemporary(rtHandle_.id, description);
  });
  RenderTarget& target = RenderTarget::Instance();
  target.PushColorRt(context, destination, RenderBufferAction::ColorOnlyStoreClearAll,
                     RenderBufferAction::DepthMemoryless);
  Render(context);
  ReflectionUtility::EndMirroredDraw(context, kept);
}

// Transparent surfaces come last because they blend over what is already in the target. The
// constructor's default tag leaves out the skybox, so pixels that nothing covers then keep the
// clear value.
void UICloneReflection::Render(PipelineContext& context) {
  if (HasAny(drawTag_, ReflectionDrawTag::Opaque)) DrawOpaque(context);
  if (HasAny(drawTag_, ReflectionDrawTag::Skybox)) DrawSkybox(context);
  if (HasAny(drawTag_, ReflectionDrawTag::Transparent)) DrawTransparent(context);
}

void UICloneReflection::DrawOpaque(PipelineContext& context) { DrawStep(context, kOpaqueQueues, kQueueThenMaterial); }

void UICloneReflection::DrawTransparent(PipelineContext& context) {
  DrawStep(context, kTransparentQueues, SortFlags::CommonTransparent);
}

// An object must pass the queue range, the layer mask and the rendering layer mask together to be
// drawn.
void UICloneReflection::DrawStep(PipelineContext& context, QueueRange range, SortFlags sorting) const {
  DrawSettings settings = RenderPipelineUtil::CreateDrawingSettings(context, shaderTagIdList, sorting);
  if (isPerformance) settings.perObjectData = PerObjectData::None;
  context.DrawRenderers(settings,
                        RenderPipelineUtil::CreateFilteringSettings(context, range, cullingMask, renderMask_));
}

TAVRINE_DEFINE(UIReflection, "UIReflection") {
  type.Field("clipOffset", &Self::clipOffset).Field("triggerCollider", &Self::triggerCollider);
}

void UIReflection::OnWake() {
  if (!triggerCollider) triggerCollider = GetComponent<Collider>();
  if (const Ref<MeshRenderer> renderer = GetComponent<MeshRenderer>()) bounds_ = renderer->GetBounds();
}

// The flag start_ holds OnEnable back until this has run; later enables begin the wait themselves.
void UIReflection::OnStart() {
  start_ = true;
  CheckValid();
  StartWaiting();
}

void UIReflection::OnEnable() {
  if (start_) StartWaiting();
}

// Calls OnFrame directly, so a UI camera that already exists is used at once and not a frame
// later.
void UIReflection::StartWaiting() {
  CheckValid();
  isWaiting_ = true;
  OnFrame();
}

// Polls for the UI camera. Clearing isWaiting_ makes the switch happen once for each wait.
void UIReflection::OnFrame() {
  if (!isWaiting_ || !Cameras::UICamera()) return;
  isWaiting_ = false;
  isEnable_ = true;
  ResetReflection();
}

void UIReflection::OnDisable() {
  tokenPool_.push_back(token_);
  isWaiting_ = isEnable_ = false;
  ResetReflection();
}

void UIReflection::OnDestroy() {
  tokenPool_.push_back(token_);
  if (waterMaterial_) DestroyImmediate(std::exchange(waterMaterial_, {}));
}

// A failed check logs and returns before isValid_ is set, so a surface that has never passed stays
// inactive even when enabled.
void UIReflection::CheckValid() {
  const std::string path = TransformExtensions::GetHierarchyName(*GetTransform());
  const Ref<Renderer> renderer = GetComponent<Renderer>();
  if (!renderer) return Log::Error("[WaterReflection] 附着物体不包含Renderer！于物体" + path + "！");
  waterMaterial_ = renderer->GetMaterial();
  if (!waterMaterial_) return Log::Error("[WaterReflection] 请提供材质球！于物体" + path + "！");
  if (!waterMaterial_->HasProperty(kReflectionTexture)) {
    return Log::Warning("[WaterReflection] 请在水的shader提供_WaterRefelctionTexture贴图属性！于物体" + path);
  }
  // Returned tokens are used first, oldest first. Otherwise the counter gives 0 to 4; once
  // maxToken_ is 5, 5 > 4 holds and the surface is refused.
  if (!tokenPool_.empty()) {
    token_ = tokenPool_.front();
    tokenPool_.pop_front();
  } else if (maxToken_ > _maxCount - 1) {
    return Log::Warning(Format("[WaterReflection] 请不要在一个场景里使用超过{0}个反射水！", _maxCount - 1));
  } else {
    token_ = maxToken_++;
  }
  // Token 2 gives "_UIRefelctionTexture_2". This names the texture only; the material's property
  // carries no number.
  renderTextureName_ = Format("_UIRefelctionTexture_{0}", token_);
  isValid_ = true;
}

// Compares the wanted state with the present one, so repeated calls change nothing.
void UIReflection::ResetReflection() {
  const bool active = isEnable_ && isValid_;
  if (active == isActive_) return;
  isActive_ = active;
  Features& features = Features::Instance();
  if (active) {
    const Ref<Camera> camera = Cameras::UICamera();
    if (!reflection_) {
      reflection_ = std::make_unique<UICloneReflection>(camera->cullingMask);
      reflection_->SetPlane(GetTransform(), clipOffset, kUp);
    }
    using Event = PassEvent;
    // Registered for its ProcessStep call, as its PassEvent override is empty; for the mirrored
    // draw below it is the other way round.
    features.AddFeature(this, camera, Event::BeforeEarlyDrawPass, FeaturesSettings::FeaturesName::UIReflection, true,
                        this);
    features.AddFeature(reflection_.get(), camera, Event::BeforeEarlyDrawPass,
                        FeaturesSettings::FeaturesName::UIReflection, true, this);
    return;
  }
  // The features hold a raw pointer to the mirrored draw, so it is removed there before it is
  // destroyed. The next activation builds a new one with the culling mask and clipOffset of that
  // time.
  if (reflection_) {
    features.RemoveFeature(reflection_.get());
    features.RemoveFeature(this);
    reflection_.reset();
  }
  if (reflectTexture_) RenderTextures::ReleaseTemporary(std::exchange(reflectTexture_, {}));
}

// Does its work once for each activation: a texture already held ends the call early, and
// ResetReflection empties the member again.
void UIReflection::Execute(ProcessStep processStep, PipelineContext& context) {
  if (processStep != ProcessStep::CameraRenderBegin || !isActive_ || reflectTexture_ || !reflection_) return;
  const RtDimensionSize size =
      context.featuresSetting ? context.featuresSetting->uiReflection.reflectionSize : RtDimensionSize::Percent50;
  // RGB565 takes 16 bits a pixel and has no alpha; where it is not supported the default format
  // serves.
  const bool hasRgb565 = RenderTextures::SupportsRenderTextureFormat(TargetFormat::RGB565);
  reflectTexture_ = RenderTextures::GetTemporary(size, 16, hasRgb565 ? TargetFormat::RGB565 : TargetFormat::Default);
  reflectTexture_->SetName(renderTextureName_);
  reflection_->SetRenderingLayerMask(RenderingLayerMask::Reflection);
  reflection_->SetOverrideDestRt(reflectTexture_);
  if (waterMaterial_) waterMaterial_->SetTexture(kReflectionTexture, reflectTexture_);
}

}  // namespace tavrine
