#pragma once

#include <memory>
#include <optional>

#include "engine/scene/transform.h"

namespace tavrine {

class AudioListener;
class Tween;

/// The third-person rig, with the camera as its child. It looks at a free-standing focal point that it keeps on the
/// target, eases towards the wanted angles and distance, and stays above the ground. Angles are (pitch, yaw) in
/// degrees; a positive pitch looks down.
class CameraFollow : public Behaviour {
  TAVRINE_OBJECT(CameraFollow, Behaviour)
 public:
  static Ref<CameraFollow> Bind(SceneObject& object) { return object.GetOrAddComponent<CameraFollow>(); }

  const Ref<Transform>& GetTarget() const { return target_; }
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
  /// Each skips the easing: of the distance, and of the angles.
  void SyncImmediate();
  void SyncRotation();

  float GetFieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees);
  std::shared_ptr<Tween> DOFieldOfView(float endValue, float duration);

  /// In screen pixels; a gesture with a value that is not finite is ignored. At the lowest pitch, a vertical swipe
  /// zooms for as long as it can.
  void Swipe(float x, float y);
  void Pinch(float delta);

  void OnWake() override { CreateFocalPoint(nullptr); }
  void OnStart() override;
  void OnFrame() override;
  void OnLateFrame() override;
  void OnDisable() override;

  /// It is moved onto the target.
  Ref<AudioListener> audioListener;
  Vector3 TargetOffset;
  bool AllowRotation = true, AllowXRotation = true, AllowYRotation = true, AllowZoom = true;
  Vector2 OriginAngle{45, 10};
  Vector2 RotationSensitivity{5, 5};
  float MinPitchAngle = 15, MaxPitchAngle = 55;
  float MinDistance = 1, MaxDistance = 13;
  float RotationSmoothing = 20, ZoomSmoothing = 10;
  /// Swings the rig behind the target.
  bool autoRotation = false;
  bool stopCameraUpdate = false;

 private:
  /// The side that auto-rotation turns to, and how long it has waited to change it.
  struct Swing {
    float lastNor = 0, lastAngle = 0, lateCorrect = 0;
  };

  void SyncFieldOfView(float degrees);
  Quaternion GetWantedRotation() const { return FromEuler({angle_, 0}); }
  Vector3 KeepAboveGround(Vector3 position);
  void LookFrom(const Vector3& position);
  void OnDestroy() override;

  Ref<Transform> target_, focalPoint_;
  float fieldOfView_ = 45;
  float distance_ = 12, oldDistance_ = 0;
  Vector2 angle_;
  Quaternion oldRotation_;
  Vector3 freeCameraLocalPosition_{0, 0, -3};
  Swing swing_;
  Action onDistanceChangeHandle_;
  /// Where the ground was last looked for, and its height there.
  std::optional<Vector3> lastNewCameraPos_;
  std::optional<float> groundHeight_;

  // Settings that templates may carry and that this rig does not read.
  float SmoothOffsetSpeed = 5, MinYawAngle = -10, MaxYawAngle = 10;
  float autoRotationCD = 2, autoRotationSpeedX = 30, autoRotationSpeedY = 30, bestRotationX = 105;
  bool IsChangeAngle = false, AutoSmoothing = true;
};

}  // namespace tavrine
