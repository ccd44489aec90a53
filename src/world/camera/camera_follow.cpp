/*
 * Places a camera rig around a target once a frame. Swipe and Pinch change only the wanted angles
 * and distance, and OnFrame may add a swing by calling Swipe itself. OnLateFrame then moves the
 * focal point to the target, eases the shown rotation and distance towards the wanted ones, and
 * lifts the result above the ground. Without a target neither step does anything.
 */
#include "world/camera/camera_follow.h"

#include "core/game_layers.h"
#include "engine/audio/audio_source.h"
#include "engine/base/clock.h"
#include "engine/gfx/components/camera.h"
#include "engine/physics/physics.h"
#include "engine/scene/declaration.h"
#include "engine/scene/frame_loop.h"

namespace tavrine {
namespace {

constexpr float kGroundClearance = 2.1f;
constexpr float kDegreesPerPixel = 0.1f, kDistancePerPixel = 0.03f;
constexpr float kSwingPixelsPerSecond = 50, kSwingPatience = 1.5f, kSwingLeap = 5;

}  // namespace

TAVRINE_DEFINE(CameraFollow, "CameraFollow") {
  type.StepOrder(StepPlace::CameraRigs);
  type.Field("distance", &Self::distance_).Field("autoRotation", &Self::autoRotation);
  type.Field("freeCameraLocalPosition", &Self::freeCameraLocalPosition_);
  type.Field("IsChangeAngle", &Self::IsChangeAngle).Field("autoRotationCD", &Self::autoRotationCD);
  type.Field("autoRotationSpeedX", &Self::autoRotationSpeedX).Field("autoRotationSpeedY", &Self::autoRotationSpeedY);
  type.Field("bestRotationX", &Self::bestRotationX);
}

void CameraFollow::SetTarget(Ref<Transform> target) {
  if (std::exchange(target_, target) != target) MoveToTarget();
}

void CameraFollow::MoveToTarget() {
  if (!target_ || !focalPoint_) return;
  lastNewCameraPos_.reset();
  focalPoint_->SetPosition(target_->GetPosition() + target_->GetRotation() * TargetOffset);
}

void CameraFollow::CreateFocalPoint(const Ref<SceneObject>& object) {
  if (object && focalPoint_ && focalPoint_ != object->GetTransform()) Destroy(focalPoint_->GetSceneObject());
  focalPoint_ = object ? object->GetTransform() : CreateOwnFocalPoint();
  MoveToTarget();
}

void CameraFollow::SetDistance(float distance) {
  distance_ = distance;
  onDistanceChangeHandle_();
}

void CameraFollow::ChangeAngle(float pitch, float yaw) {
  // OriginAngle is set as well because OnStart copies it over the current angles; otherwise a call
  // before the start would be lost.
  OriginAngle = angle_ = {pitch, yaw};
  swing_ = {};
}

void CameraFollow::ClampRotationAndDistance() {
  SetDistance(Clamp(distance_, MinDistance, MaxDistance));
  angle_.x = Clamp(angle_.x, MinPitchAngle, MaxPitchAngle);
}

void CameraFollow::SyncImmediate() {
  if (!target_) return;
  oldDistance_ = distance_;
  MoveToTarget();
  swing_ = {};
}

void CameraFollow::Swipe(float x, float y) {
  // One infinite or undefined step would leave the angles, and so the rig, undefined for good.
  if (!AllowRotation || !std::isfinite(x) || !std::isfinite(y)) return;
  if (AllowXRotation) {
    // Within 0.1 degrees of the lowest pitch, a vertical swipe zooms while more than 0.01 of
    // distance is left in its direction, and moves the pitch otherwise. A swipe of 10 pixels
    // becomes a pinch of 20, which takes a distance of 12 to 11.4.
    const bool canZoom = y > 0 ? distance_ - MinDistance > 0.01f : y < 0 && MaxDistance - distance_ > 0.01f;
    if (angle_.x - MinPitchAngle <= 0.1f && canZoom) {
      Pinch(2 * y);
    } else {
      angle_.x = Clamp(angle_.x - RotationSensitivity.x * y * kDegreesPerPixel, MinPitchAngle, MaxPitchAngle);
    }
  }
  // Kept within a turn: far from zero, a float loses the small steps of a swipe.
  if (AllowYRotation) angle_.y = Repeat(angle_.y + RotationSensitivity.y * x * kDegreesPerPixel, 360);
}

void CameraFollow::Pinch(float delta) {
  if (!AllowZoom || !std::isfinite(delta)) return;
  // Scripts see the unclamped distance first, and may change it.
  SetDistance(distance_ - delta * kDistancePerPixel);
  // The second call also limits whatever the callback set, and reports the result.
  SetDistance(Clamp(distance_, MinDistance, MaxDistance));
}

void CameraFollow::OnStart() {
  oldDistance_ = distance_;
  angle_ = OriginAngle;
  SyncRotation();
  if (focalPoint_) LookFrom(focalPoint_->GetPosition() - oldRotation_ * kForward * distance_);
}

void CameraFollow::OnFrame() {
  if (stopCameraUpdate || !target_) return;
  if (!autoRotation) swing_ = {};
  if (!autoRotation || !AllowYRotation) return;

  const Vector3 toTarget = target_->GetPosition() - GetTransform()->GetPosition(), facing = target_->GetForward();
  // With the target facing (0, 0, 1), `aside` is toTarget.x and `along` is toTarget.z, positive
  // when the rig is behind. Within 1 of the line behind the target there is nothing to correct.
  const float aside = toTarget.x * facing.z - toTarget.z * facing.x, along = glm::dot(toTarget, facing);
  if (std::abs(aside) <= 1 && along >= 0) return;

  // A target that only wavers does not make the rig swing to and fro.
  const float side = aside < 0 ? 1 : -1;
  // Only a turn to the opposite side waits, for 1.5 seconds, unless `along` has jumped by more
  // than 5. The first turn does not wait, since lastNor starts at 0 and matches neither side.
  if (swing_.lastNor == -side && std::abs(swing_.lastAngle - along) <= kSwingLeap) {
    swing_.lateCorrect += Time::GetDeltaTime();
    if (swing_.lateCorrect < kSwingPatience) return;
  }
  swing_ = {side, along};
  // 50 pixels a second at 0.1 degrees each make 5 degrees a second at a sensitivity of 1.
  Swipe(side * Time::GetDeltaTime() * kSwingPixelsPerSecond, 0);
}

void CameraFollow::OnLateFrame() {
  if (stopCameraUpdate || !target_ || !focalPoint_) return;
  focalPoint_->SetPosition(target_->GetPosition() + TargetOffset);
  oldRotation_ = Slerp(oldRotation_, GetWantedRotation(), Time::GetDeltaTime() * RotationSmoothing / 2);
  oldDistance_ = Lerp(oldDistance_, distance_, Time::GetDeltaTime() * ZoomSmoothing / 2);
  LookFrom(KeepAboveGround(focalPoint_->GetPosition() - oldRotation_ * kForward * oldDistance_));
  if (audioListener) audioListener->GetTransform()->SetPosition(target_->GetPosition());
}

Vector3 CameraFollow::KeepAboveGround(Vector3 position) {
  // The ray is cast again only when the wanted position changes. It starts at a height of 1000 and
  // reaches down to -1000; a miss leaves no height, and so no lift.
  if (!lastNewCameraPos_ || !Approximately(position, *lastNewCameraPos_)) {
    const int layers = Layers::Bit(GameLayers::Walkable()) | Layers::Bit(GameLayers::WaterSurface());
    const auto hit = Physics::Raycast({{position.x, 1000, position.z}, -kUp}, 2000, layers);
    groundHeight_ = hit ? std::optional(hit->point.y) : std::nullopt;
  }
  // Stored before the lift, since the next call compares unlifted positions. Ground at 3 keeps the
  // rig at 5.1 or higher.
  lastNewCameraPos_ = position;
  if (groundHeight_) position.y = std::max(position.y, *groundHeight_ + kGroundClearance);
  return position;
}

void CameraFollow::OnDisable() {
  if (const auto camera = GetComponentInChildren<Camera>()) {
    camera->GetTransform()->SetLocalPosition(freeCameraLocalPosition_);
  }
  autoRotation = false;
}

}  // namespace tavrine
