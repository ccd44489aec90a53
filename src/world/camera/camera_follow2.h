#pragma once

#include <memory>

#include "engine/scene/transform.h"

namespace tavrine {

class AudioListener;
class Tween;

/// A plainer third-person rig with CameraFollow's interface for target, gestures and field of view. Its focal point
/// eases onto the target's rotated offset, its child camera, not the rig, keeps above the ground, and a vertical swipe
/// only ever pitches. Angles are (pitch, yaw) in degrees; a positive pitch looks down.
class CameraFollow2 : public Behaviour {
  TAVRINE_OBJECT(CameraFollow2, Behaviour)
 public:
  static Ref<CameraFollow2> Bind(SceneObject& object) { return object.GetOrAddComponent<CameraFollow2>(); }

  const Ref<Transform>& GetTarget() const { return target_; }
  /// Before the rig has started, the focal point is placed when it does.
  void SetTarget(Ref<Transform> target);
  void MoveToTarget();
  float GetFieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees);
  std::shared_ptr<Tween> DOFieldOfView(float endValue, float duration);

  /// In screen pixels; a gesture with a value that is not finite is ignored.
  void Swipe(float x, float y);
  void Pinch(float delta);
  /// Puts the focal point on the target; the distance keeps easing.
  void SyncImmediate();
  /// Skips the easing of the angles.
  void SyncRotation();
  void ClampRotationAndDistance();
  /// Of the walkable ground below (x, z), or `y` where there is none.
  static float GetHeight(float x, float y, float z);

  Ref<AudioListener> audioListener;
  Vector3 TargetOffset;
  bool AllowRotation = true, AllowXRotation = true, AllowYRotation = true, AllowZoom = true;
  Vector2 OriginAngle{45, 10};
  Vector2 RotationSensitivity{5, 5};
  float MinPitchAngle = 15, MaxPitchAngle = 55;
  float RotationSmoothing = 20;
  float Distance = 9, MaxDistance = 13, MinDistance = 1;
  float ZoomSmoothing = 10;

 protected:
  void OnStart() override;
  void OnFrame() override;
  void OnLateFrame() override;
  void OnDestroy() override;

 private:
  void SyncFieldOfView(float degrees);
  Quaternion GetWantedRotation() const { return FromEuler({angle_, 0}); }
  void LookFrom(const Vector3& position);
  void KeepCameraAboveGround();

  Ref<Transform> target_, cameraTransform_, focalPoint_;
  float fieldOfView_ = 45;
  float oldDistance_ = 0;
  Quaternion oldRotation_;
  Vector2 angle_;
  Vector3 currentOffset_{0}, cameraLocalPosition_{0};

  // Settings that templates may carry and that this rig does not read.
  float SmoothOffsetSpeed = 5, MinYawAngle = -10, MaxYawAngle = 10;
  bool AutoSmoothing = true;
};

}  // namespace tavrine
