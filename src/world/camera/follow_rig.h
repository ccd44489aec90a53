#pragma once

#include <memory>

#include "engine/scene/transform.h"

namespace tavrine {

class AudioListener;
class Tween;

/// What the third-person rigs share. A rig is the parent of its camera and looks at a free-standing focal point that
/// it keeps on the target; it owns that point and destroys it with itself. Angles are (pitch, yaw) in degrees; a
/// positive pitch looks down. How the point follows, how gestures turn and zoom, and how the ground is kept clear are
/// each rig's own.
class FollowRig : public Behaviour {
  TAVRINE_OBJECT(FollowRig, Behaviour)
 public:
  const Ref<Transform>& GetTarget() const { return target_; }
  float GetFieldOfView() const { return fieldOfView_; }
  /// Of the camera below the rig.
  void SetFieldOfView(float degrees);
  std::shared_ptr<Tween> DOFieldOfView(float endValue, float duration);
  /// Skips the easing of the angles.
  void SyncRotation() { oldRotation_ = GetWantedRotation(); }

  /// It is moved onto the target.
  Ref<AudioListener> audioListener;
  Vector3 TargetOffset;
  bool AllowRotation = true, AllowXRotation = true, AllowYRotation = true, AllowZoom = true;
  Vector2 OriginAngle{45, 10};
  Vector2 RotationSensitivity{5, 5};
  float MinPitchAngle = 15, MaxPitchAngle = 55;
  float MinDistance = 1, MaxDistance = 13;
  float RotationSmoothing = 20, ZoomSmoothing = 10;

 protected:
  FollowRig() = default;

  /// A new point, kept across scene loads: a rig kept across them would otherwise lose it at the next one and stop
  /// following.
  static Ref<Transform> CreateOwnFocalPoint();
  Quaternion GetWantedRotation() const { return FromEuler({angle_, 0}); }
  /// Places the rig and turns it to the focal point.
  void LookFrom(const Vector3& position);
  void OnDestroy() override;

  Ref<Transform> target_, focalPoint_;
  Vector2 angle_;
  Quaternion oldRotation_;
  float oldDistance_ = 0;

 private:
  void SyncFieldOfView(float degrees);

  float fieldOfView_ = 45;
  // Settings that templates may carry and that no rig reads.
  float SmoothOffsetSpeed = 5, MinYawAngle = -10, MaxYawAngle = 10;
  bool AutoSmoothing = true;
};

}  // namespace tavrine
