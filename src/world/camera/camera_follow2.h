#pragma once

#include "world/camera/follow_rig.h"

namespace tavrine {

/// A plainer rig with CameraFollow's interface for target and gestures. Its focal point eases onto the target's
/// rotated offset, its child camera, not the rig, keeps above the ground, and a vertical swipe only ever pitches.
class CameraFollow2 : public FollowRig {
  TAVRINE_OBJECT(CameraFollow2, FollowRig)
 public:
  static Ref<CameraFollow2> Bind(SceneObject& object) { return object.GetOrAddComponent<CameraFollow2>(); }

  /// Before the rig has started, the focal point is placed when it does.
  void SetTarget(Ref<Transform> target);
  void MoveToTarget();

  /// In screen pixels; a gesture with a value that is not finite is ignored.
  void Swipe(float x, float y);
  void Pinch(float delta);
  /// Puts the focal point on the target; the distance keeps easing.
  void SyncImmediate();
  void ClampRotationAndDistance();
  /// Of the walkable ground below (x, z), or `y` where there is none.
  static float GetHeight(float x, float y, float z);

  float Distance = 9;

 protected:
  void OnStart() override;
  void OnFrame() override;
  void OnLateFrame() override;

 private:
  void KeepCameraAboveGround();

  Ref<Transform> cameraTransform_;
  Vector3 currentOffset_{0}, cameraLocalPosition_{0};
};

}  // namespace tavrine
