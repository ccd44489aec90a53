/*
 * Swings a rig around a target and keeps its camera clear of the ground. Gestures change only the
 * wanted angles and distance. The frame step moves the focal point with the target, then the late
 * frame step eases the shown rotation and distance towards the wanted ones and places the rig by
 * that point. Until the start step has made the point, both steps do nothing.
 */
#include "world/camera/camera_follow2.h"

#include "core/game_layers.h"
#include "engine/audio/audio_source.h"
#include "engine/base/clock.h"
#include "engine/gfx/components/camera.h"
#include "engine/physics/physics.h"
#include "engine/scene/declaration.h"
#include "engine/scene/frame_loop.h"

namespace tavrine {
namespace {

constexpr float kCameraClearance = 0.5f, kOffsetSmoothing = 5;
constexpr float kDegreesPerPixel = 0.1f, kDistancePerPixel = 0.03f;

std::optional<float> GroundBelow(float x, float z) {
  // The ray covers heights from 1000 down to -1000; walkable ground outside that span counts as
  // none.
  const auto hit = Physics::Raycast({{x, 1000, z}, -kUp}, 2000, Layers::Bit(GameLayers::Walkable()));
  return hit ? std::optional(hit->point.y) : std::nullopt;
}

}  // namespace

TAVRINE_DEFINE(CameraFollow2, "CameraFollow2") {
  type.StepOrder(StepPlace::CameraRigs);
  type.Field("Distance", &Self::Distance);
}

void CameraFollow2::SetTarget(Ref<Transform> target) {
  target_ = std::move(target);
  MoveToTarget();
}

void CameraFollow2::MoveToTarget() {
  if (target_ && focalPoint_) focalPoint_->SetPosition(target_->GetPosition() + target_->GetRotation() * TargetOffset);
}

void CameraFollow2::Swipe(float x, float y) {
  // One infinite or undefined step would leave the angles, and so the rig, undefined for good.
  if (!AllowRotation || !std::isfinite(x) || !std::isfinite(y)) return;
  if (AllowXRotation) {
    // A positive y lowers the pitch: with a sensitivity of 5, y = 20 takes 45 degrees to 35, while
    // y = -40 would give 65 and stops at 55.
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

// Needed after the public distance or limits are set directly, as the gestures clamp only what
// they change.
void CameraFollow2::ClampRotationAndDistance() {
  Distance = Clamp(Distance, MinDistance, MaxDistance);
  angle_.x = Clamp(angle_.x, MinPitchAngle, MaxPitchAngle);
}

float CameraFollow2::GetHeight(float x, float y, float z) { return GroundBelow(x, z).value_or(y); }

void CameraFollow2::OnStart() {
  // The order matters: the point must exist before it is moved or looked at, and the angles must
  // be set before the rotation is taken from them.
  focalPoint_ = CreateOwnFocalPoint();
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
  // Only the offset is eased, so the point keeps up with a moving target while a turn swings it
  // round gradually. The clamp makes a frame longer than 0.2 s land on the offset.
  currentOffset_ = Lerp(currentOffset_, offset, Clamp01(Time::GetDeltaTime() * kOffsetSmoothing));
  focalPoint_->SetPosition(target_->GetPosition() + currentOffset_);
}

void CameraFollow2::OnLateFrame() {
  if (!target_ || !focalPoint_) return;
  const float dt = Time::GetDeltaTime();
  // Both fractions are capped at 1: a script's rate above 2 / dt would otherwise overshoot, and above 4 / dt diverge.
  oldRotation_ = Slerp(oldRotation_, GetWantedRotation(), dt * RotationSmoothing / 2);
  oldDistance_ = Lerp(oldDistance_, Distance, dt * ZoomSmoothing / 2);
  LookFrom(focalPoint_->GetPosition() - oldRotation_ * kForward * oldDistance_);
  KeepCameraAboveGround();
  if (audioListener) audioListener->GetTransform()->SetPosition(target_->GetPosition());
}

void CameraFollow2::KeepCameraAboveGround() {
  if (!cameraTransform_) return;
  // The last frame's lift is undone first; otherwise the camera would stay raised after the ground
  // falls away.
  cameraTransform_->SetLocalPosition(cameraLocalPosition_);
  Vector3 position = cameraTransform_->GetPosition();
  const std::optional<float> ground = GroundBelow(position.x, position.z);
  if (!ground || *ground + kCameraClearance < position.y) return;
  // With ground at 2, a camera at 2.3 goes up to 2.5.
  position.y = *ground + kCameraClearance;
  cameraTransform_->SetPosition(position);
}

}  // namespace tavrine
