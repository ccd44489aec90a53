#pragma once

#include "engine/physics/collider.h"

namespace tavrine {

/// A capsule that walks through the collision world: Move stops it at solid colliders and lets it slide along them,
/// while a disabled one moves freely. Rays and triggers find it as they find any capsule.
class CharacterController : public CapsuleCollider {
  TAVRINE_OBJECT(CharacterController, CapsuleCollider)

 public:
  /// Moves the object by `motion`, or as far as it can go without entering a collider that is no trigger; what is
  /// left slides along what it met, a few times at most, but never up a face steeper than `slopeLimit`. A motion that
  /// is not finite, or that could carry the object past a float's range, moves nothing.
  void Move(const Vector3& motion);
  /// Whether the last Move met ground no steeper than `slopeLimit`.
  bool IsGrounded() const { return isGrounded_; }

  /// In degrees from the horizontal: the steepest face that the controller walks up and stands on as ground.
  float slopeLimit = 45;

 private:
  bool isGrounded_ = false;
};

}  // namespace tavrine
