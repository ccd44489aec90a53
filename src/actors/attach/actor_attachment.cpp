/*
 * Keeps objects placed relative to others, mostly in the late step. ActorAttachment seats a rider:
 * AddMount or AddFightMount records the mount, its point and the rider's seat, and each late step
 * then moves the rider there, unless JumpUp has asked for a glide. A set `mount` is what marks the
 * rider as riding, as RemoveMount leaves the points behind. The smaller components follow another
 * transform with an offset, or keep a yaw.
 */
#include "actors/attach/actor_attachment.h"

#include "core/utility/scene_extensions.h"
#include "engine/animation/animator/animator.h"
#include "engine/base/clock.h"
#include "engine/scene/declaration.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace tavrine {
namespace {

// The rider's controller keeps its riding poses on these layers.
constexpr int kRidingLayers[] = {2, 3};
// Share of the remaining way covered per second in jump state 2: a frame of 0.02 s covers 0.02 *
// 5, or 10%.
constexpr float kFastJump = 5;

const char* const kMountDown = "MountDown";

}  // namespace

TAVRINE_DEFINE(ActorAttachment, "ActorAttachment") {
  type.Field("prof", &Self::prof).Field("attachPoints", &Self::attachPoints);
  type.Field("sceneObjectAttaches", &Self::sceneObjectAttaches).Field("testWeapon", &Self::testWeapon);
  type.Field("testWeapon2", &Self::testWeapon2).Field("testMount", &Self::testMount);
  type.Field("testWing", &Self::testWing).Field("enable", &Self::enable).Field("offSet", &Self::offSet);
  type.Operation("JumpUp", &Self::JumpUp).StepOrder(StepPlace::RiderSeats);
}

TAVRINE_DEFINE(AttachObject, "AttachObject") {
  type.Field("physiqueConfig", &Self::physiqueConfig).Field("attached", &Self::attached);
}

void AttachObject::PhysiqueConfig::Declare(Declaration<PhysiqueConfig>& type) {
  type.Field("Prof", &PhysiqueConfig::Prof).Field("Position", &PhysiqueConfig::Position);
  type.Field("Rotation", &PhysiqueConfig::Rotation).Field("Scale", &PhysiqueConfig::Scale);
}

TAVRINE_DEFINE(AttachTransform, "AttachTransform") {
  type.Field("target", &Self::target).Field("offset", &Self::offset).Field("rotation", &Self::rotation);
}

TAVRINE_DEFINE(LockRotation, "LockRotation") {
  type.Field("parentTransform", &Self::parentTransform).Field("offY", &Self::offY);
}

TAVRINE_DEFINE(ActorAttachEffect, "ActorAttachEffect") {
  type.Field("effectAsset", &Self::effectAsset).Field("attachTransform", &Self::attachTransform);
  type.Field("scale", &Self::scale).Field("playOnAwake", &Self::playOnAwake).Field("hasEffect", &Self::hasEffect);
  type.Field("effect", &Self::effect).Field("position", &Self::position);
}

// Hashed at the first call and kept, as the late step asks for it in every frame. The two below
// work alike.
int ActorAttachment::AnimationIDStatus() {
  static const int id = NameHash("status");
  return id;
}

int ActorAttachment::AnimationIDSpeed() {
  static const int id = NameHash("speed");
  return id;
}

int ActorAttachment::AnimationIDMount() {
  static const int id = NameHash("mount");
  return id;
}

void ActorAttachment::OnWake() { animator = GetComponent<Animator>(); }

void ActorAttachment::OnStart() {
  if (std::ssize(attachPoints) > kSeat && attachPoints[kSeat]) {
    // From the seat to the rider's origin: with the origin at height 0 and the seat at 1, the
    // height is -1. AddMount adds it to the mount's point. Without a seat the value from content
    // stays.
    offSet = GetTransform()->GetPosition() - attachPoints[kSeat]->GetPosition();
  }
}

// Two lists share one range of indexes: those from kFirstSceneObjectAttach on count into
// sceneObjectAttaches, those below it into attachPoints. The object's own transform stands in for
// an index outside the lists, but not for an empty entry within them.
Ref<Transform> ActorAttachment::GetAttachPoint(int index) const {
  if (index >= kFirstSceneObjectAttach) {
    const size_t entry = static_cast<size_t>(index - kFirstSceneObjectAttach);
    if (entry < sceneObjectAttaches.size()) return sceneObjectAttaches[entry];
  } else if (index >= 0 && static_cast<size_t>(index) < attachPoints.size()) {
    return attachPoints[index];
  }
  return GetTransform();
}

void ActorAttachment::Mount(const Ref<SceneObject>& newMount, bool isPartnerRide, const std::string& pointKey,
                            int seatIndex) {
  if (!newMount) throw Error("a mount is expected");
  // The old mount is left in full first, with its pose and riding layers. This also clears
  // targetPos, so the callers set that after Mount.
  if (mount) RemoveMount();
  mount = newMount;
  mountAnimator = newMount->GetComponent<Animator>();
  isPartner = isPartnerRide;
  const Ref<Transform> point = TransformExtensions::FindByName(*newMount->GetTransform(), {pointKey});
  // Without a point of that name the rider sits at the mount's origin.
  mountPoint = point ? point : newMount->GetTransform();
  if (std::ssize(attachPoints) > seatIndex) mountAttach = attachPoints[seatIndex];
  if (!mountAttach) mountAttach = GetTransform();
  // The height that jump state 1 holds while it glides.
  lastPos = GetTransform()->GetLocalPosition();
}

void ActorAttachment::AddMount(const Ref<SceneObject>& newMount, bool isPartnerRide, const std::string& pointKey) {
  Mount(newMount, isPartnerRide, pointKey, kSeat);
  targetPos = offSet + mountPoint->GetLocalPosition();
  isFightMount = false;
  SetMountBool(true);
}

void ActorAttachment::AddFightMount(const Ref<SceneObject>& newMount, bool isPartnerRide, const std::string& pointKey) {
  Mount(newMount, isPartnerRide, pointKey, kFightSeat);
  // Where the rider's origin must be for its seat to meet the point: a rider at height 0 with the
  // seat at 1 and the point at 1.5 goes to 0.5.
  targetPos = GetTransform()->GetLocalPosition() - mountAttach->GetLocalPosition() + mountPoint->GetLocalPosition();
  isFightMount = true;
  SetMountBool(true);
}

void ActorAttachment::RemoveMount() {
  if (!mount) return;
  mount = nullptr;
  isPartner = false;
  // Read before ResetPose moves the rider to its parent's origin.
  lastPos = GetTransform()->GetLocalPosition();
  targetPos = Vector3(0);
  ResetPose();
  if (!animator || !animator->IsActiveAndEnabled() || animator->GetLayerCount() <= 1) return;
  SetMountBool(false);
  // `enable` governs only this trigger; the parameter and the layers are reset either way.
  if (enable) animator->SetTrigger(kMountDown);
  for (const int layer : kRidingLayers) animator->SetLayerWeight(layer, 0);
}

void ActorAttachment::SetMountBool(bool isMounted) {
  if (animator) animator->SetBool(AnimationIDMount(), isMounted);
}

void ActorAttachment::ResetPose() {
  GetTransform()->SetLocalPosition(Vector3(0));
  GetTransform()->SetLocalRotation(Quaternion(1, 0, 0, 0));
}

// The state lasts for one late step, which sets it back to 0, so a glide needs a call for every
// frame. State 0 puts a rider without a mount back at its parent's origin.
void ActorAttachment::JumpUp(int state) {
  jumpState = state;
  if (state == 0 && (!mountPoint || !mountAttach || !mount)) ResetPose();
}

void ActorAttachment::OnLateFrame() {
  const Ref<Transform> self = GetTransform();
  const Vector3 local = self->GetLocalPosition();
  const float delta = Time::GetDeltaTime();
  // State 3 jumps to the target, 2 glides fast, and 1 glides slowly at a fixed height: in a frame
  // of 0.02 s, 1 covers 2% of the way left. The share is clamped to 1, so that a long frame does
  // not overshoot.
  if (jumpState == 3) {
    self->SetLocalPosition(targetPos);
  } else if (jumpState == 2) {
    self->SetLocalPosition(glm::mix(local, targetPos, Clamp(delta * kFastJump, 0.0f, 1.0f)));
  } else if (jumpState == 1) {
    Vector3 moved = glm::mix(local, targetPos, Clamp(delta, 0.0f, 1.0f));
    moved.y = lastPos.y;
    self->SetLocalPosition(moved);
  }
  // A step that glided must not be seated as well, or the seat would overwrite the glide.
  if (!mountPoint || !mountAttach || !mount || jumpState >= 1) {
    jumpState = 0;
    return;
  }
  const Vector3 seat = mountPoint->GetPosition();
  // Moves the rider by the gap between its seat and the mount's point: with the rider at height 0,
  // its seat at 1 and the point at 3, it goes to 2 and the seat to 3. On a fight mount the rider's
  // origin itself goes to the point.
  self->SetPosition(isFightMount ? seat : self->GetPosition() - mountAttach->GetPosition() + seat);
  // The mount moves as its rider does. A partner leaves this to the other rider, and a fight mount
  // is not driven.
  if (mountAnimator && animator && !isFightMount && !isPartner) {
    mountAnimator->SetInteger(AnimationIDStatus(), animator->GetInteger(AnimationIDStatus()));
    mountAnimator->SetFloat(AnimationIDSpeed(), animator->GetFloat(AnimationIDSpeed()));
  }
}

void AttachObject::OnWake() {
  // The authored pose becomes the offset. It is kept apart because the late step overwrites the
  // transform, and reading it back there would add the offset up frame after frame.
  localPosition = GetTransform()->GetLocalPosition();
  localRotation = GetTransform()->GetLocalRotation();
}

void AttachObject::SetTransform(int prof) {
  const auto found = std::ranges::find(physiqueConfig, prof, &PhysiqueConfig::Prof);
  if (found == physiqueConfig.end()) return;
  const Ref<Transform> self = GetTransform();
  self->SetLocalPosition(found->Position);
  self->SetLocalRotation(FromEuler(found->Rotation));
  self->SetLocalScale(found->Scale);
  // The late step works from these, and would otherwise bring back the former pose.
  localPosition = self->GetLocalPosition();
  localRotation = self->GetLocalRotation();
}

void AttachObject::OnLateFrame() {
  if (!attached) return;
  const Quaternion turn = attached->GetRotation();
  // Places the object as if it were a child of `attached`: under a scale of 2, a local height of 1
  // ends up 2 along the other's up axis. The object's own scale is not touched.
  GetTransform()->SetPositionAndRotation(attached->GetPosition() + turn * (attached->GetLossyScale() * localPosition),
                                         turn * localRotation);
}

// The offset and the Euler angles are in the target's frame, but its scale is left out: an offset
// of 1 along z stays 1 long on a target scaled by 2.
void FollowWithOffset(Transform& follower, const Transform& target, const Vector3& offset, const Vector3& rotation) {
  const Quaternion turn = target.GetRotation();
  follower.SetPositionAndRotation(target.GetPosition() + turn * offset, turn * FromEuler(rotation));
}

void AttachTransform::OnLateFrame() {
  if (target) FollowWithOffset(*GetTransform(), *target, offset, rotation);
}

// The parent's quaternion y, a number within ±1, is taken from the angle as it stands: the yaw stays within a degree
// of `offY`, which content is tuned to.
void LockRotation::OnFrame() {
  if (!parentTransform) return;
  // Replaces the whole rotation, so that the object stays upright however the parent tilts. With
  // `offY` 90 and a parent's y of 0.7 the yaw is 89.3.
  GetTransform()->SetRotation(FromEuler({0, offY - parentTransform->GetRotation().y, 0}));
}

}  // namespace tavrine
