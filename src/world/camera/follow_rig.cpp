/*
 * Provides what follow rigs have in common: their serialized settings, the field of view of the
 * camera below them, and the focal point they look at. A derived rig creates the point and places
 * itself by it, and the base destroys it at the end.
 */
#include "world/camera/follow_rig.h"

#include "engine/audio/audio_source.h"
#include "engine/gfx/components/camera.h"
#include "engine/scene/declaration.h"
#include "engine/scene/scenes.h"
#include "engine/tween/tween.h"

namespace tavrine {

TAVRINE_DEFINE(FollowRig, "Tavrine.FollowRig") {
  type.Field("target", &Self::target_).Field("audioListener", &Self::audioListener);
  type.Field("fieldOfView", &Self::fieldOfView_);
  type.Field("TargetOffset", &Self::TargetOffset).Field("OriginAngle", &Self::OriginAngle);
  type.Field("AllowRotation", &Self::AllowRotation).Field("AllowZoom", &Self::AllowZoom);
  type.Field("AllowXRotation", &Self::AllowXRotation).Field("AllowYRotation", &Self::AllowYRotation);
  type.Field("RotationSensitivity", &Self::RotationSensitivity);
  type.Field("MinPitchAngle", &Self::MinPitchAngle).Field("MaxPitchAngle", &Self::MaxPitchAngle);
  type.Field("MinDistance", &Self::MinDistance).Field("MaxDistance", &Self::MaxDistance);
  type.Field("RotationSmoothing", &Self::RotationSmoothing).Field("ZoomSmoothing", &Self::ZoomSmoothing);
  type.Field("SmoothOffsetSpeed", &Self::SmoothOffsetSpeed).Field("AutoSmoothing", &Self::AutoSmoothing);
  type.Field("MinYawAngle", &Self::MinYawAngle).Field("MaxYawAngle", &Self::MaxYawAngle);
}

void FollowRig::SetFieldOfView(float degrees) {
  if (degrees != fieldOfView_) SyncFieldOfView(degrees);
}

// The value is kept even when no camera is found. The tween also sets its steps through here,
// without the comparison in SetFieldOfView.
void FollowRig::SyncFieldOfView(float degrees) {
  fieldOfView_ = degrees;
  if (const auto camera = GetComponentInChildren<Camera>()) camera->fieldOfView = degrees;
}

std::shared_ptr<Tween> FollowRig::DOFieldOfView(float endValue, float duration) {
  return Tween::To(this, &Self::GetFieldOfView, &Self::SyncFieldOfView, endValue, duration);
}

Ref<Transform> FollowRig::CreateOwnFocalPoint() {
  const Ref<SceneObject> point = SceneObject::Create("CamerafocalPoint");
  // Since scene loads leave the point alone, OnDestroy has to remove it.
  Scenes::KeepAcrossLoads(point);
  return point->GetTransform();
}

void FollowRig::LookFrom(const Vector3& position) {
  // The position must be set first, because the direction to the focal point is taken from where
  // the rig stands.
  GetTransform()->SetPosition(position);
  GetTransform()->LookAt(focalPoint_->GetPosition());
}

void FollowRig::OnDestroy() {
  // A rig destroyed before it made its point has nothing to remove.
  if (focalPoint_) Destroy(focalPoint_->GetSceneObject());
}

}  // namespace tavrine
