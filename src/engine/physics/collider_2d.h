#pragma once

#include <vector>

#include "engine/base/safe_list.h"
#include "engine/math/geometry.h"
#include "engine/scene/component.h"

namespace tavrine {

/// A shape in the plane of x and y, which only other 2D colliders meet: z is ignored, and the colliders of space never
/// see it. A trigger notices, after each fixed step, the 2D colliders that are no triggers coming into it and leaving
/// it. Nothing is pushed, and no query reaches it.
class Collider2D : public Behaviour {
  TAVRINE_OBJECT(Collider2D, Behaviour)

 public:
  bool IsTrigger() const { return isTrigger_; }
  void SetTrigger(bool isTrigger);
  /// Where both are now, edges touching included; false while either is inactive or disabled.
  bool Overlaps(const Collider2D& other) const;

  void OnEnable() override;
  void OnDisable() override;

  /// From the object's origin, in its own units.
  Vector2 offset;
  /// Every entry is followed by one exit, also when either side is disabled. The visitor may be destroyed by then.
  Callback<void(Ref<Collider2D>)> entered, exited;

 protected:
  /// The shape in the world's plane: a rectangle, or a circle where `radius` is above 0.
  struct Outline {
    Vector2 center;
    /// The rectangle's unit axes and half sizes along them.
    Vector2 axisX{1, 0}, axisY{0, 1}, half;
    float radius = 0;
  };
  virtual Outline GetOutline() const = 0;
  Vector2 GetWorldCenter() const;

 private:
  friend struct Trigger2DStep;

  void LookForVisitors();
  void DismissVisitors(const std::vector<Ref<Collider2D>>& staying);

  std::vector<Ref<Collider2D>> visitors_;
  bool isTrigger_ = false;
  ListHandle entry_;
};

/// A rectangle of `size`, turned about z and scaled with its object.
class BoxCollider2D : public Collider2D {
  TAVRINE_OBJECT(BoxCollider2D, Collider2D)

 public:
  Vector2 size{1, 1};

 private:
  Outline GetOutline() const override;
};

/// It stays round: the larger of its object's x and y scales counts.
class CircleCollider2D : public Collider2D {
  TAVRINE_OBJECT(CircleCollider2D, Collider2D)

 public:
  float radius = 0.5f;

 private:
  Outline GetOutline() const override;
};

}  // namespace tavrine
