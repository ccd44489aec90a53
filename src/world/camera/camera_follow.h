#pragma once

#include <optional>

#include "world/camera/follow_rig.h"

namespace tavrine {

/// The third-person rig of the game. Its focal point sits on the target's offset, unrotated; it eases towards the
/// wanted angles and distance, keeps itself above the ground, and can swing behind the target.
class CameraFollow : public FollowRig {
  TAVRINE_OBJECT(CameraFollow, FollowRig)
 public:
  static Ref<CameraFollow> Bind(SceneObject& object) { return object.GetOrAddComponent<CameraFollow>(); }

  void SetTarget(Ref<Transform> target);
  void MoveToTarget();
  /// Without an object it makes a new one; a given one replaces, and destroys, the present one.
  void CreateFocalPoint(const Ref<SceneObject>& object);
  void ClearFocalPoint() { focalPoint_ = nullptr; }

  float GetDistance() const { return distance_; }
  /// Unclamped. Every change of the distance tells the callback.
  void SetDistance(float distance);
  void SetDistanceChangeCallback(Action callback) { onDistanceChangeHandle_ = std::move(callback); }
  void SetZoomSmoothing(float value) { ZoomSmoothing = value; }
  float GetZoomSmoothing() const { return ZoomSmoothing; }
  /// Unclamped.
  void ChangeAngle(float pitch, float yaw);
  void ClampRotationAndDistance();
  /// Skips the easing of the distance.
  void SyncImmediate();

  /// In screen pixels; a gesture with a value that is not finite is ignored. At the lowest pitch, a vertical swipe
  /// zooms for as long as it can.
  void Swipe(float x, float y);
  void Pinch(float delta);

  void OnWake() override { CreateFocalPoint(nullptr); }
  void OnStart() override;
  void OnFrame() override;
  void OnLateFrame() override;
  void OnDisable() override;

  /// Swings the rig behind the target.
  bool autoRotation = false;
  bool stopCameraUpdate = false;

 private:
  /// The side that auto-rotation turns to, and how long it has waited to change it.
  struct Swing {
    float lastNor = 0, lastAngle = 0, lateCorrect = 0;
  };

  Vector3 KeepAboveGround(Vector3 position);

  float distance_ = 12;
  Vector3 freeCameraLocalPosition_{0, 0, -3};
  Swing swing_;
  Action onDistanceChangeHandle_;
  /// Where the ground was last looked for, and its height there.
  std::optional<Vector3> lastNewCameraPos_;
  std::optional<float> groundHeight_;

  // Settings that templates may carry and that this rig does not read.
  float autoRotationCD = 2, autoRotationSpeedX = 30, autoRotationSpeedY = 30, bestRotationX = 105;
  bool IsChangeAngle = false;
};

}  // namespace tavrine
