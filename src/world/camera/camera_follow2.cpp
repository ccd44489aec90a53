#include "world/camera/camera_follow2.h"

#include "core/game_layers.h"
#include "engine/audio/audio_source.h"
#include "engine/base/clock.h"
#include "engine/gfx/components/camera.h"
#include "engine/physics/physics.h"
#include "engine/scene/declaration.h"
#include "engine/scene/scenes.h"
#include "engine/tween/tween.h"

namespace tavrine {
namespace {

constexpr float kCameraClearance = 0.5f, kOffsetSmoothing = 5;
constexpr float kDegreesPerPixel = 0.1f, kDistancePerPixel = 0.03f;

std::optional<float> GroundBelow(float x, float z) {
  const auto hit = Physics::Raycast({{x, 1000, z}, -kUp}, 2000, Layers::Bit(GameLayers::Walkable()));
  return hit ? std::optional(hit->point.y) : std::nullopt;
}

}  // namespace

TAVRINE_DEFINE(CameraFollow2, "CameraFollow2") {
  // After the late step of whatever it follows.
  type.StepOrder(1000);
  type.Field("target", &Self::target_).Field("audioListener", &Self::audioListener);
  type.Field("fieldOfView", &Self::fieldOfView_).Field("Distance", &Self::Distance);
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

void CameraFollow2::SetTarget(Ref<Transform> target) {
  target_ = std::move(target);
  MoveToTarget();
}

void CameraFollow2::MoveToTarget() {
  if (target_ && focalPoint_) focalPoint_->SetPosition(target_->GetPosition() + target_->GetRotation() * TargetOffset);
}

void CameraFollow2::SetFieldOfView(float degrees) {
  if (degrees != fieldOfView_) SyncFieldOfView(degrees);
}

void CameraFollow2::SyncFieldOfView(float degrees) {
  fieldOfView_ = degrees;
  if (const auto camera = GetComponentInChildren<Camera>()) camera->fieldOfView = degrees;
}

std::shared_ptr<Tween> CameraFollow2::DOFieldOfView(float endValue, float duration) {
  return Tween::To(this, &Self::GetFieldOfView, &Self::SyncFieldOfView, endValue, duration);
}

void CameraFollow2::Swipe(float x, float y) {
  // One infinite or undefined step would leave the angles, and so the rig, undefined for good.
  if (!AllowRotation || !std::isfinite(x) || !std::isfinite(y)) return;
  if (AllowXRotation) {
    angle_.x = Clamp(angle_.x - RotationSensitivity.x * y * kDegreesPerPixel, MinPitchAngle, MaxPitchAngle);
  }
  if (AllowYRotation) angle_.y += RotationSensitivity.y * x * kDegreesPerPixel;
}

void CameraFollow2::Pinch(float delta) {
  if (AllowZoom && std::isfinite(delta))
    Distance = Clamp(Distance - delta * kDistancePerPixel, MinDistance, MaxDistance);
}

void CameraFollow2::SyncImmediate() {
  if (target_) MoveToTarget();
}

void CameraFollow2::SyncRotation() { oldRotation_ = GetWantedRotation(); }

void CameraFollow2::ClampRotationAndDistance() {
  Distance = Clamp(Distance, MinDistance, MaxDistance);
  angle_.x = Clamp(angle_.x, MinPitchAngle, MaxPitchAngle);
}

float CameraFollow2::GetHeight(float x, float y, float z) { return GroundBelow(x, z).value_or(y); }

void CameraFollow2::OnStart() {
  // Its point lives as long as the rig, which destroys it, and not only as long as the scene it was made in.
  const Ref<SceneObject> point = SceneObject::Create("CamerafocalPoint");
  Scenes::KeepAcrossLoads(point);
  focalPoint_ = point->GetTransform();
  MoveToTarget();
  angle_ = OriginAngle;
  SyncRotation();
  LookFrom(focalPoint_->GetPosition() - oldRotation_ * kForward * Distance);
  oldDistance_ = Distance;
  if (const auto camera = GetComponentInChildren<Camera>()) {
    cameraTransform_ = camera->GetTransform();
    cameraLocalPosition_ = cameraTransform_->GetLocalPosition();
  }
}

void CameraFollow2::OnFrame() {
  if (!target_ || !focalPoint_) return;
  const Vector3 offset = target_->GetRotation() * TargetOffset;
  currentOffset_ = Lerp(currentOffset_, offset, Clamp01(Time::GetDeltaTime() * kOffsetSmoothing));
  focalPoint_->SetPosition(target_->GetPosition() + currentOffset_);
}

void CameraFollow2::OnLateFrame() {
  if (!target_ || !focalPoint_) return;
  const float dt = Time::GetDeltaTime();
  oldRotation_ = Slerp(oldRotation_, GetWantedRotation(), std::min(dt * RotationSmoothing / 2, 1.f));
  // Capped like the rotation: a script's rate above 2 / dt would otherwise overshoot, and above 4 / dt diverge.
  oldDistance_ += (Distance - oldDistance_) * std::min(dt * ZoomSmoothing / 2, 1.f);
  LookFrom(focalPoint_->GetPosition() - oldRotation_ * kForward * oldDistance_);
  KeepCameraAboveGround();
  if (audioListener) audioListener->GetTransform()->SetPosition(target_->GetPosition());
}

void CameraFollow2::KeepCameraAboveGround() {
  if (!cameraTransform_) return;
  cameraTransform_->SetLocalPosition(cameraLocalPosition_);
  Vector3 position = cameraTransform_->GetPosition();
  const std::optional<float> ground = GroundBelow(position.x, position.z);
  if (!ground || *ground + kCameraClearance < position.y) return;
  position.y = *ground + kCameraClearance;
  cameraTransform_->SetPosition(position);
}

void CameraFollow2::LookFrom(const Vector3& position) {
  GetTransform()->SetPosition(position);
  GetTransform()->LookAt(focalPoint_->GetPosition());
}

void CameraFollow2::OnDestroy() {
  if (focalPoint_) Destroy(focalPoint_->GetSceneObject());
}

}  // namespace tavrine
