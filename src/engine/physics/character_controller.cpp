#include "engine/physics/character_controller.h"

#include "engine/physics/collision_body.h"
#include "engine/physics/physics.h"
#include "engine/scene/declaration.h"
#include "engine/scene/transform.h"

namespace tavrine {
namespace {

/// Each meeting turns the rest of the motion along a surface; a corner takes two, a crease three.
constexpr int kSlides = 3;
/// Kept between the capsule and what it meets, so that the next move does not start touching it.
constexpr float kSkin = 0.001f;
/// Motion shorter than this is not worth a sweep.
constexpr float kStill = 1e-5f;

}  // namespace

TAVRINE_DEFINE(CharacterController, "Engine.CharacterController") {
  type.Field("slopeLimit", &CharacterController::slopeLimit);
}

void CharacterController::Move(const Vector3& motion) {
  isGrounded_ = false;
  const float ground = std::cos(glm::radians(slopeLimit));
  Vector3 left = motion;
  for (int slide = 0; slide < kSlides && glm::length(left) > kStill; ++slide) {
    Physics::SyncTransforms();
    const auto met = IsActiveAndEnabled() ? body_->Sweep(left) : std::nullopt;
    if (!met) {
      GetTransform()->SetPosition(GetTransform()->GetPosition() + left);
      return;
    }
    const auto [share, normal] = *met;
    const float length = glm::length(left);
    const float made = std::max(static_cast<float>(share) * length - kSkin, 0.f);
    GetTransform()->SetPosition(GetTransform()->GetPosition() + left * (made / length));
    if (normal.y >= ground) isGrounded_ = true;
    const Vector3 rest = left * (1 - made / length);
    left = rest - normal * glm::dot(rest, normal);
  }
}

}  // namespace tavrine
