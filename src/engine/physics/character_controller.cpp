#include "engine/physics/character_controller.h"

#include "engine/physics/collision_body.h"
#include "engine/physics/physics.h"
#include "engine/scene/declaration.h"
#include "engine/scene/transform.h"

namespace tavrine {
namespace {

/// Each meeting turns the rest of the motion along a surface; a corner takes two, a crease three.
constexpr int kSlides = 3;
/// Kept between the capsule and what it meets, square to the face. The sweep meets whatever lies within a millimetre
/// at once, however little the motion nears it; from nearer than a skin, rounding and the tilt of a face's normal alone
/// would meet what the capsule rests on and spend a slide on it.
constexpr double kSkin = 0.002;
/// Motion shorter than this is not worth a sweep.
constexpr float kStill = 1e-5f;

/// In double, where no length of a float vector overflows.
double Length(const Vector3& v) { return glm::length(glm::dvec3(v)); }

/// Whether every place that a motion from `from` can slide to lies within a float's range; false for what is not
/// finite.
bool StaysInRange(const Vector3& from, const Vector3& motion) {
  return Length(from) + Length(motion) <= std::numeric_limits<float>::max();
}

/// What is left of `rest` after it meets a face: it slides along the face, but a face steeper than `ground` (the
/// cosine of the slope limit) lifts nothing, so up that face it slides as along an upright wall.
Vector3 Slide(const Vector3& rest, const Vector3& normal, float ground) {
  const Vector3 along = rest - normal * glm::dot(rest, normal);
  if (normal.y <= 0 || normal.y >= ground || along.y <= 0) return along;
  const Vector3 wall = glm::normalize(Vector3(normal.x, 0, normal.z));
  return rest - wall * glm::dot(rest, wall);
}

}  // namespace

TAVRINE_DEFINE(CharacterController, "Engine.CharacterController") {
  type.Field("slopeLimit", &CharacterController::slopeLimit);
}

void CharacterController::Move(const Vector3& motion) {
  isGrounded_ = false;
  // As a ray that is not finite meets nothing, such a motion moves nothing.
  if (!StaysInRange(GetTransform()->GetPosition(), motion)) return;
  const float ground = std::cos(glm::radians(slopeLimit));
  Vector3 left = motion;
  for (int slide = 0; slide < kSlides && Length(left) > kStill; ++slide) {
    Physics::SyncTransforms();
    const auto met = IsActiveAndEnabled() ? body_->Sweep(left) : std::nullopt;
    if (!met) {
      GetTransform()->SetPosition(GetTransform()->GetPosition() + left);
      return;
    }
    const auto [share, normal] = *met;
    // How far the motion carries the capsule towards the face, and how far from it the capsule starts. The sweep meets
    // only what the motion nears, so the first is more than nothing.
    const double nearing = -glm::dot(normal, left), gap = share * nearing;
    const auto taken = static_cast<float>(std::max(gap - kSkin, 0.0) / nearing);
    GetTransform()->SetPosition(GetTransform()->GetPosition() + left * taken);
    if (normal.y >= ground) isGrounded_ = true;
    // A capsule that starts nearer than a skin, as one set down on the ground does, is carried out to one by what is
    // left, which the next sweep checks.
    left = Slide(left * (1 - taken), normal, ground) + normal * static_cast<float>(std::max(kSkin - gap, 0.0));
  }
}

}  // namespace tavrine
