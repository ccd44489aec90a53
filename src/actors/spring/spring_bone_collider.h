#pragma once

#include "engine/scene/component.h"

namespace tavrine {

/// A sphere or capsule that spring-bone particles are kept out of, or inside. A capsule is a height greater than twice
/// the radius, along one local axis; the radius follows the x of the world scale.
class SpringBoneCollider : public Behaviour {
  TAVRINE_OBJECT(SpringBoneCollider, Behaviour)
 public:
  enum class Direction { X, Y, Z };
  enum class Bound { Outside, Inside };

  /// Moves a particle of that radius onto the surface when it is inside (Outside) or outside (Inside). A particle at
  /// the very centre, or on the axis, has no direction to go and stays.
  void Collide(Vector3& particlePosition, float particleRadius) const;

  Vector3 m_Center{0};
  float m_Radius = 0.5f;
  /// The full length, caps included.
  float m_Height = 0;
  Direction m_Direction = Direction::X;
  Bound m_Bound = Bound::Outside;
};

}  // namespace tavrine
