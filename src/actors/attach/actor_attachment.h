#pragma once

#include <vector>

#include "core/utility/asset_id.h"
#include "engine/math/math.h"
#include "engine/scene/component.h"

namespace tavrine {

class Animator;

/// On a character's root: its attach points, and the mount that it rides. In each late step, before the attachments
/// that follow its points, the rider's seat is put on the mount's seat point and the rider's "status" and "speed" go to
/// the mount, so that neither lags a frame.
class ActorAttachment : public Behaviour {
  TAVRINE_OBJECT(ActorAttachment, Behaviour)

 public:
  /// The riders' seats among the attach points.
  static constexpr int kFightSeat = 5, kSeat = 8;
  /// From this index on, `sceneObjectAttaches` are addressed.
  static constexpr int kFirstSceneObjectAttach = 100;

  static int AnimationIDStatus();
  static int AnimationIDSpeed();
  static int AnimationIDMount();

  /// The character's root for an index that names no entry; none for an empty entry.
  Ref<Transform> GetAttachPoint(int index) const;
  /// Rides `mount`, seated on its first transform named `pointKey`, or on the mount itself. Throws Error for none.
  void AddMount(const Ref<SceneObject>& mount, bool isPartner, const std::string& pointKey);
  /// The same with the fight seat, which is put exactly on the mount's point.
  void AddFightMount(const Ref<SceneObject>& mount, bool isPartner, const std::string& pointKey);
  void RemoveMount();
  Ref<SceneObject> GetMount() const { return mount; }
  bool HasMount() const { return static_cast<bool>(mount); }
  /// Whether a dismount fires "MountDown".
  void SetMountUpTriggerEnable(bool isEnabled) { enable = isEnabled; }
  int GetProf() const { return prof; }
  /// For animation events. A move acts in the next late step only, which then leaves the seat alone.
  void JumpUp(int state);

  void OnWake() override;
  void OnStart() override;
  void OnLateFrame() override;

  int prof = 0;
  std::vector<Ref<Transform>> attachPoints, sceneObjectAttaches;
  AssetID testWeapon, testWeapon2, testMount, testWing;
  Ref<Animator> animator;
  Ref<SceneObject> mount;
  Ref<Animator> mountAnimator;
  Ref<Transform> mountAttach, mountPoint;
  int jumpState = 0;
  Vector3 lastPos{0}, targetPos{0};
  bool enable = true;
  Vector3 offSet{0, 2, 0};
  bool isFightMount = false, isPartner = false;

 private:
  /// The steps that both kinds of mount share; the seat is `seatIndex` or the one before.
  void Mount(const Ref<SceneObject>& newMount, bool isPartnerRide, const std::string& pointKey, int seatIndex);
  void SetMountBool(bool isMounted);
  void ResetPose();
};

/// Follows an attach point with its own local pose, scaled by the point's, and can take a pose for each profession.
class AttachObject : public Behaviour {
  TAVRINE_OBJECT(AttachObject, Behaviour)

 public:
  struct PhysiqueConfig {
    int Prof = 0;
    Vector3 Position{0};
    /// Euler angles in degrees.
    Vector3 Rotation{0};
    Vector3 Scale{1};

    static void Declare(Declaration<PhysiqueConfig>& type);
  };

  void SetAttached(const Ref<Transform>& target) { attached = target; }
  void CleanAttached() { attached = nullptr; }
  /// The first configuration of that profession, if any, becomes the local pose.
  void SetTransform(int prof);

  void OnWake() override;
  void OnLateFrame() override;

  std::vector<PhysiqueConfig> physiqueConfig;
  Ref<Transform> attached;
  Vector3 localPosition{0};
  Quaternion localRotation{1, 0, 0, 0};
};

/// Puts `follower` at `target` moved by `offset` in the target's frame, turned by `rotation` (Euler degrees) beyond it.
void FollowWithOffset(Transform& follower, const Transform& target, const Vector3& offset, const Vector3& rotation);

/// Follows a target with an offset in the target's frame and a rotation offset, without scaling.
class AttachTransform : public Behaviour {
  TAVRINE_OBJECT(AttachTransform, Behaviour)

 public:
  void OnLateFrame() override;

  Ref<Transform> target;
  Vector3 offset{0};
  /// Euler angles in degrees.
  Vector3 rotation{0};
};

/// Holds an object's world rotation to a yaw alone.
class LockRotation : public Behaviour {
  TAVRINE_OBJECT(LockRotation, Behaviour)

 public:
  void SetParentTransform(const Ref<Transform>& parent) { parentTransform = parent; }
  void SetOffY(float y) { offY = y; }

  void OnFrame() override;

  Ref<Transform> parentTransform;
  float offY = 0;
};

/// Describes an effect attached to an actor, for scripts. Playing and stopping it do nothing.
class ActorAttachEffect : public Behaviour {
  TAVRINE_OBJECT(ActorAttachEffect, Behaviour)

 public:
  void PlayEffect() {}
  void StopEffect() {}

  AssetID effectAsset;
  Ref<Transform> attachTransform;
  Vector3 scale{1};
  bool playOnAwake = false, hasEffect = false;
  Ref<SceneObject> effect;
  Vector3 position{0};
};

}  // namespace tavrine
