/*
 * Walks, turns and flies an object over terrain whose height comes from downward raycasts. A
 * position is a base point, fitted to ground, building or water, plus the offsets that PlaceAt
 * adds. OnFrame advances the move and the turn while the object is on the ground, and OnLateFrame
 * keeps the flying height. Moves and turns report their outcome through callbacks, which may start
 * new ones or destroy the object, so state is settled before each call. LeaveGround ends both and
 * blocks new ones until Reset.
 */
#include "actors/moveable_object.h"

#include "core/game_layers.h"
#include "engine/base/clock.h"
#include "engine/physics/physics.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

/// The largest rise or drop that one light-skill step takes.
constexpr float kHeightDifference = 1;
// Added to the point's own height, so ground above the point is found too: from a height of 5 the
// ray starts at 10005 and still meets ground at 30.
constexpr float kRayHeight = 10000;
// HeightByMask takes a point approximately equal to this as a request for the object's own
// position.
const Vector3 kOwnPosition(0);

int GetGroundMask() { return Layers::Bit(GameLayers::Walkable()); }
int GetBuildingMask() { return Layers::Bit(GameLayers::SmallBuilding()) | Layers::Bit(GameLayers::BigBuilding()); }
Vector3 AtHeight(const Vector3& point, float height) { return {point.x, height, point.z}; }

}  // namespace

TAVRINE_DEFINE(MoveableObject, "MoveableObject") {
  type.Field("offset", &Self::offset_).Field("isWalkFree", &Self::isWalkFree);
  type.Field("checkWater", &Self::checkWater_).Field("waterHeight", &Self::waterHeight_);
  type.Field("min_fly_height", &Self::minFlyHeight).Field("max_fly_height", &Self::maxFlyHeight);
  type.Field("enableQingGong", &Self::enableQingGong).Field("checkBuilding", &Self::checkBuilding);
  type.Field("jumpHorizonSpeed", &Self::jumpHorizonSpeed);
}

// A miss gives minus infinity, which loses every std::max and which callers test for before using
// the height.
float MoveableObject::HeightByMask(int mask, const Vector3& point) const {
  const Vector3 at = Approximately(point, kOwnPosition) ? GetTransform()->GetPosition() : point;
  const auto hit = Physics::Raycast({at + kUp * kRayHeight, -kUp}, kInfinity, mask);
  return hit ? hit->point.y : -kInfinity;
}

float MoveableObject::GetNearestHeight(const Vector3& point) const {
  const float ground = HeightByMask(GetGroundMask(), point);
  // Missing ground falls back to the base height, so the result stays finite: ground 2 and
  // building 6 give 6, while no hit at all with the base at 3 gives 3.
  return std::max(ground == -kInfinity ? GetBasePosition().y : ground, HeightByMask(GetBuildingMask(), point));
}

Vector3 MoveableObject::FixToGround(const Vector3& point) {
  const float fallback = isKeepGroundH_ ? GetBasePosition().y : point.y;
  float height = enableQingGong ? GetNearestHeight(point)
                                : HeightByMask(GetGroundMask() | (checkBuilding ? GetBuildingMask() : 0), point);
  if (checkWater_) {
    const float water = HeightByMask(Layers::Bit(GameLayers::Water()), point);
    // With a depth of 1, ground at 2 and water at 3.5 differ by 1.5, so the object goes to the
    // surface. Without ground the difference is infinite and the water wins; with neither it is
    // not a number, the comparison fails and the fallback below applies.
    const bool isInWater = water - height > waterHeight_;
    if (isInWater) height = water;
    // The new state is stored before the callback runs, and the callback hears only changes.
    if (std::exchange(isInWater_, isInWater) != isInWater) enterWaterCallBack_(isInWater);
  }
  return AtHeight(point, height == -kInfinity ? fallback : height);
}

void MoveableObject::PlaceAt(const Vector3& base, const Vector3& offset) {
  // A callback on the way here may have destroyed the character.
  if (IsDying()) return;
  appliedOffset_ = offset;
  GetTransform()->SetPosition(base + offset);
}

void MoveableObject::UpdatePosition(const Vector3& position) {
  // Done before the offsets are read, because the water callback inside may change them.
  const Vector3 base = FixToGround(position);
  PlaceAt(base, offset_ + flyOffset_);
}

void MoveableObject::SetPosition(const Vector3& position) {
  // Off the ground the request is dropped. SetFlyOffset goes to UpdatePosition directly and so is
  // not held back by this.
  if (isOnGround_) UpdatePosition(position);
}

void MoveableObject::SetOffset(const Vector3& offset) {
  offset_ = offset;
  SetPosition(GetBasePosition());
}

void MoveableObject::SetFlyOffset(const Vector3& offset) {
  flyOffset_ = offset;
  UpdatePosition(GetBasePosition());
}

// A move already under way is replaced without a callback. Off the ground the call does nothing
// and reports nothing.
void MoveableObject::MoveTo(const Vector3& target, float speed) {
  if (!isOnGround_) return;
  moveTarget_ = target;
  moveSpeed_ = speed;
  moving_ = true;
}

// Reports kStopped even if no move was running.
void MoveableObject::StopMove() { EndMove(kStopped); }

void MoveableObject::EndMove(Outcome outcome) {
  // The callback may start the next move, so the state is settled first.
  moving_ = false;
  moveCallback_(outcome);
}

void MoveableObject::RotateTo(const Vector3& target, float speed) {
  const Vector3 direction = AtHeight(target - GetTransform()->GetPosition(), 0);
  // Only the horizontal direction counts, so a target straight above or below is ignored. The
  // negated comparison also rejects a direction that is not a number.
  if (!isOnGround_ || !(SqrLength(direction) > std::numeric_limits<float>::denorm_min())) return;
  rotateTarget_ = LookRotation(direction);
  rotateSpeed_ = speed;
  rotating_ = true;
}

void MoveableObject::StopRotate() {
  rotating_ = false;
  rotateCallback_(kStopped);
}

void MoveableObject::OnFrame() {
  if (!isOnGround_) return;
  if (moving_) StepMove();
  // The move's callback may have destroyed the object, so this is asked again before turning.
  if (rotating_ && !IsDying()) StepTurn();
}

void MoveableObject::StepMove() {
  // Free walking starts from the real position and later adds no offset; adding one to a position
  // that already contains it would pile it up frame after frame.
  const Vector3 from = isWalkFree ? GetTransform()->GetPosition() : GetBasePosition();
  const Vector3 way = AtHeight(moveTarget_ - from, 0);
  const Vector3 step = Normalized(way) * Time::GetUnscaledDeltaTime() * moveSpeed_;
  // A way too short to have a direction would otherwise never be finished.
  const bool arrives = SqrLength(way) <= SqrLength(step) || Normalized(way) == Vector3(0);
  // The target is copied before EndMove, whose callback may set another one. At speed 6 and 0.02
  // seconds a step is 0.12, so with 0.1 left the object lands on the target instead of passing it.
  Vector3 to = arrives ? moveTarget_ : from + step;
  if (arrives) EndMove(kFinished);
  if (IsDying()) return;

  to = enableQingGong ? StepLightly(from, to) : isWalkFree ? AtHeight(to, from.y) : FixToGround(to);
  PlaceAt(to, isWalkFree ? Vector3(0) : offset_ + flyOffset_);
}

Vector3 MoveableObject::StepLightly(const Vector3& from, const Vector3& to) {
  const float height = GetNearestHeight(to);
  // From height 10, a surface at 8.5 is a drop of 1.5: the object leaves the ground and keeps its
  // height. One at 11.5 blocks the move where it stands, and one at 10.8 is simply stepped onto.
  if (from.y - height > kHeightDifference) {
    LeaveGround();
    return AtHeight(to, from.y);
  }
  if (height - from.y > kHeightDifference) {
    EndMove(kBlocked);
    return from;
  }
  return AtHeight(to, height);
}

void MoveableObject::StepTurn() {
  const Quaternion next =
      Slerp(GetTransform()->GetRotation(), rotateTarget_, Time::GetUnscaledDeltaTime() * rotateSpeed_);
  // The turn covers a share of the remaining angle each frame, so it slows down near the end and
  // needs a threshold, here about 0.16 degrees, to snap and finish. The absolute value is taken
  // because a quaternion and its negative are the same rotation.
  if (std::abs(glm::dot(next, rotateTarget_)) <= 0.999999f) return SetRotation(next);
  SetRotation(rotateTarget_);
  rotating_ = false;
  rotateCallback_(kFinished);
}

void MoveableObject::OnLateFrame() {
  if (!isFly_ || flyHeight <= 0) return;
  const float ground = HeightByMask(GetGroundMask(), kOwnPosition);
  if (ground == -kInfinity) return;
  // flyHeight is a world height that only rises here. With ground at 12, a minimum of 3 and
  // flyHeight 14 it becomes 15 and the offset 3; if the ground then falls to 5, the offset grows
  // to 10.
  flyHeight = std::max(flyHeight, ground + minFlyHeight);
  SetFlyOffset(kUp * (flyHeight - ground));
}

void MoveableObject::SetIsFly(bool isFly) {
  flyHeight = isFly ? minFlyHeight + HeightByMask(GetGroundMask(), kOwnPosition) : 0;
  // Landing removes the offset at once, whereas a take-off shows at the next OnLateFrame.
  if (!isFly) SetFlyOffset({});
  isFly_ = isFly;
}

void MoveableObject::SetCheckWater(bool checkWater) {
  if (std::exchange(checkWater_, checkWater) != checkWater) UpdatePosition(GetBasePosition());
}

void MoveableObject::SetWaterHeight(float depth) {
  if (std::exchange(waterHeight_, depth) != depth && checkWater_) UpdatePosition(GetBasePosition());
}

void MoveableObject::SetEnterWaterCallBack(Callback<void(bool)> callback) {
  enterWaterCallBack_ = std::move(callback);
  // Tells the new listener the present state at once, since later calls come only on a change.
  enterWaterCallBack_(isInWater_);
}

void MoveableObject::LeaveGround() {
  // The flag is cleared before the callbacks, so a MoveTo or RotateTo made from them is ignored. A
  // second call reports nothing.
  if (!std::exchange(isOnGround_, false)) return;
  StopMove();
  StopRotate();
}

void MoveableObject::JumpFormAir(float height, const Vector3& target) {
  if (!enableQingGong) return;
  GetTransform()->SetPosition(AtHeight(GetTransform()->GetPosition(), height));
  // The height was set directly and contains no offset, so the recorded one must drop its vertical
  // part.
  appliedOffset_.y = 0;
  // Sharing the object's height keeps the LookAt below level.
  moveTarget_ = AtHeight(target, height);
  GetTransform()->LookAt(moveTarget_);
  // Set before LeaveGround so that its callbacks can already use SetQingGongTarget.
  isSimpleJump_ = true;
  LeaveGround();
}

void MoveableObject::SetQingGongTarget(const Vector3& target) {
  if (enableQingGong && isSimpleJump_) moveTarget_ = target;
}

void MoveableObject::Reset() {
  // The flags are cleared directly, so a running move or turn ends without a callback.
  moving_ = rotating_ = enableQingGong = checkBuilding = isSimpleJump_ = isFly_ = false;
  isOnGround_ = true;
  // May place the object again, by plain ground height since the modes above are already off, and
  // with the offsets that are cleared only afterwards.
  SetCheckWater(false);
  isInWater_ = isKeepGroundH_ = false;
  offset_ = flyOffset_ = {};
  moveCallback_ = rotateCallback_ = nullptr;
  enterWaterCallBack_ = nullptr;
}

}  // namespace tavrine
