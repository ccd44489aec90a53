#include "engine/gfx/resources/mesh.h"
#include "engine/lua/bindings/deferred_classes.h"
#include "engine/lua/lua_state.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics.h"

namespace tavrine {
namespace {

const EngineBinding binding([](LuaModule& lua) {
  LuaModule engine = lua.Module("Engine");
  engine.Module("Physics")
      .Function("Raycast", WithDefaults(&Physics::Raycast, kInfinity, Physics::kAllLayers))
      .Function("RaycastAll", WithDefaults(&Physics::RaycastAll, kInfinity, Physics::kAllLayers))
      .Function("SyncTransforms", &Physics::SyncTransforms)
      .Event("contactEvent", &Physics::contactEvent);
  engine.Class<PhysicsScene>("PhysicsScene")
      .Function("Raycast", WithDefaults(&PhysicsScene::Raycast, kInfinity, Physics::kAllLayers));
  engine.Class<ContactPair>("ContactPair")
      .ReadOnly("collider", &ContactPair::collider)
      .ReadOnly("otherCollider", &ContactPair::otherCollider)
      .ReadOnly("isEntered", &ContactPair::isEntered);
  engine.Class<RayHit>("RayHit")
      .ReadOnly("point", &RayHit::point)
      .ReadOnly("normal", &RayHit::normal)
      .ReadOnly("distance", &RayHit::distance)
      .ReadOnly("collider", &RayHit::collider);

  engine.Class<Collider>("Collider")
      .Function("Raycast", WithDefaults(&Collider::Raycast, kInfinity))
      .ReadOnly("bounds", &Collider::GetBounds)
      .Variable("isTrigger", &Collider::IsTrigger, &Collider::SetTrigger)
      .Variable("noticedLayers", &Collider::noticedLayers);
  engine.Class<SolidCollider>("SolidCollider").Variable("center", &SolidCollider::GetCenter, &SolidCollider::SetCenter);
  engine.Class<BoxCollider>("BoxCollider").Variable("size", &BoxCollider::GetSize, &BoxCollider::SetSize);
  engine.Class<SphereCollider>("SphereCollider")
      .Variable("radius", &SphereCollider::GetRadius, &SphereCollider::SetRadius);
  engine.Class<MeshCollider>("MeshCollider").Variable("mesh", &MeshCollider::GetMesh, &MeshCollider::SetMesh);
});

}  // namespace

void BindCapsuleCollider(LuaModule& engine) {
  engine.Class<CapsuleCollider>("CapsuleCollider")
      .Variable("radius", &CapsuleCollider::GetRadius, &CapsuleCollider::SetRadius)
      .Variable("height", &CapsuleCollider::GetHeight, &CapsuleCollider::SetHeight);
}

void BindCharacterController(LuaModule& engine) {
  engine.Class<CharacterController>("CharacterController")
      .Function("Move", &CharacterController::Move)
      .ReadOnly("isGrounded", &CharacterController::IsGrounded)
      .Variable("slopeLimit", &CharacterController::slopeLimit);
}
}  // namespace tavrine
