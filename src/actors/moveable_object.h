#pragma once

#include "engine/scene/transform.h"

namespace tavrine {

/// Walks and turns a character, in unscaled time, over the highest surface of the ground's layers. It can also hold the
/// character in the air, and in light-skill mode ("qinggong") follow roofs, drop off ledges and stop at high steps.
class MoveableObject : public Behaviour {
  TAVRINE_OBJECT(MoveableObject, Behaviour)
 public:
  /// What the move and rotate callbacks are told.
  enum Outcome { kStopped, kFinished, kBlocked };

  /// Puts the character on the ground at that point; ignored while it is off the ground, unlike UpdatePosition.
  void SetPosition(const Vector3& position);
  void UpdatePosition(const Vector3& position);
  void SetOffset(const Vector3& offset);
  const Vector3& GetOffset() const { return offset_; }
  void SetFlyOffset(const Vector3& offset);
  /// The highest surface of that layer over or under the point, or negative infinity. The origin stands for the
  /// character's own position.
  float Height(int layer, const Vector3& point) const { return HeightByMask(Layers::Bit(layer), point); }

  void MoveTo(const Vector3& target, float speed);
  void StopMove();
  void SetMoveCallback(Callback<void(int)> callback) { moveCallback_ = std::move(callback); }

  void SetRotation(const Quaternion& rotation) { GetTransform()->SetRotation(rotation); }
  void SetRotationOffset(const Vector3& degrees) { SetRotation(FromEuler(GetTransform()->GetEulerAngles() + degrees)); }
  void SetRotationX(float pitch) { SetRotation(FromEuler({pitch, GetTransform()->GetEulerAngles().y, 0})); }
  /// Each second it covers `speed` times the angle that is left.
  void RotateTo(const Vector3& target, float speed);
  void StopRotate();
  bool GetIsRotating() const { return rotating_; }
  void SetRotateCallback(Callback<void(int)> callback) { rotateCallback_ = std::move(callback); }

  /// Water that is deeper than the water height carries the character.
  bool GetCheckWater() const { return checkWater_; }
  void SetCheckWater(bool checkWater);
  float GetWaterHeight() const { return waterHeight_; }
  void SetWaterHeight(float depth);
  bool IsInWater() const { return isInWater_; }
  /// It is told the present state at once, and then each change.
  void SetEnterWaterCallBack(Callback<void(bool)> callback);

  /// A flier keeps its height in the world, and climbs where the ground comes too near.
  bool IsFly() const { return isFly_; }
  void SetIsFly(bool isFly);

  /// Only Reset lands a character that has left the ground.
  bool IsOnGround() const { return isOnGround_; }
  /// Where there is no ground, keep the present height instead of the asked one.
  void SetIsKeepGroundH(bool isKeep) { isKeepGroundH_ = isKeep; }
  void JumpFormAir(float height, const Vector3& target);
  void SetQingGongTarget(const Vector3& target);
  void Reset();

  void OnFrame() override;
  void OnLateFrame() override;

  /// Moves keep the present height and take no offsets.
  bool isWalkFree = false;
  bool enableQingGong = false, checkBuilding = false;
  float flyHeight = 0, minFlyHeight = 2, maxFlyHeight = 120;
  float jumpHorizonSpeed = 5;

 private:
  /// Its position without the offsets that were last added.
  Vector3 GetBasePosition() const { return GetTransform()->GetPosition() - appliedOffset_; }
  void PlaceAt(const Vector3& base, const Vector3& offset);
  float HeightByMask(int mask, const Vector3& point) const;
  float GetNearestHeight(const Vector3& point) const;
  Vector3 FixToGround(const Vector3& point);
  void StepMove();
  Vector3 StepLightly(const Vector3& from, const Vector3& to);
  void StepTurn();
  void EndMove(Outcome outcome);
  void LeaveGround();

  bool moving_ = false, rotating_ = false;
  Vector3 moveTarget_;
  Quaternion rotateTarget_;
  float moveSpeed_ = 0, rotateSpeed_ = 0;
  Callback<void(int)> moveCallback_, rotateCallback_;
  Vector3 offset_, flyOffset_, appliedOffset_;
  bool checkWater_ = false, isInWater_ = false;
  float waterHeight_ = 0;
  Callback<void(bool)> enterWaterCallBack_;
  bool isFly_ = false, isSimpleJump_ = false, isOnGround_ = true, isKeepGroundH_ = false;
};

}  // namespace tavrine
