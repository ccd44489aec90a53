/*
 * Moves a particle onto the surface of a sphere or capsule when it is on the wrong side. Collide
 * brings the shape into world space, then handles the plain sphere and both capsule ends through
 * CollideSphere, and the stretch between them by distance from the axis.
 */
#include "actors/spring/spring_bone_collider.h"

#include "engine/scene/declaration.h"
#include "engine/scene/transform.h"

namespace tavrine {

TAVRINE_DEFINE(SpringBoneCollider, "SpringBoneCollider") {
  type.Field("m_Center", &Self::m_Center).Field("m_Radius", &Self::m_Radius).Field("m_Height", &Self::m_Height);
  type.Field("m_Direction", &Self::m_Direction).Field("m_Bound", &Self::m_Bound);
}

namespace {

using Bound = SpringBoneCollider::Bound;

void CollideSphere(Vector3& position, const Vector3& centre, float radius, Bound bound) {
  const Vector3 offset = position - centre;
  const float squared = glm::dot(offset, offset);
  // At the centre the offset has no direction and the scaling would divide by zero, hence the test
  // above 0; Inside cannot pass its own test there.
  const bool pushed = bound == Bound::Outside ? squared > 0 && squared < radius * radius : squared > radius * radius;
  if (pushed) position = centre + offset * (radius / std::sqrt(squared));
}

}  // namespace

void SpringBoneCollider::Collide(Vector3& particlePosition, float particleRadius) const {
  const Transform& transform = *GetTransform();
  const float radius = particleRadius + m_Radius * std::abs(transform.GetLossyScale().x);
  const float halfAxis = m_Height / 2 - m_Radius;
  if (halfAxis <= 0) return CollideSphere(particlePosition, transform.TransformPoint(m_Center), radius, m_Bound);

  Vector3 axis(0);
  axis[static_cast<int>(m_Direction)] = halfAxis;
  const Vector3 start = transform.TransformPoint(m_Center - axis), end = transform.TransformPoint(m_Center + axis);
  const Vector3 along = end - start, offset = particlePosition - start;
  // Left undivided, t runs from 0 to the squared length: halfway along an axis of length 2 it is 2
  // of 4.
  const float t = glm::dot(offset, along), squaredLength = glm::dot(along, along);
  if (t <= 0) return CollideSphere(particlePosition, start, radius, m_Bound);
  if (t >= squaredLength) return CollideSphere(particlePosition, end, radius, m_Bound);
  if (squaredLength <= 0) return;
  const Vector3 out = offset - along * (t / squaredLength);
  const float squared = glm::dot(out, out);
  const bool pushed = m_Bound == Bound::Outside ? squared > 0 && squared < radius * radius : squared > radius * radius;
  if (pushed) {
    const float distance = std::sqrt(squared);
    // With radius 2 and distance 0.5 this adds three times the offset, ending at 2; for Inside the
    // factor is negative and pulls inwards.
    particlePosition += out * ((radius - distance) / distance);
  }
}

}  // namespace tavrine
