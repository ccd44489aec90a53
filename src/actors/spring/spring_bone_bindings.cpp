/*
 * Registers the spring bone component and its collider with Lua, giving scripts the set-up call,
 * the weight, the tuning values and the collider's shape. Values written from a script go to the
 * component's fields, and the chains take up the tuning values when they are built.
 */
#include "actors/spring/spring_bone_bindings.h"

#include "actors/spring/spring_bone.h"
#include "engine/lua/lua_state.h"

namespace tavrine {

void BindSpringBones(LuaState& lua) {
  using Self = SpringBone;
  // Character assembly calls InitSpringBone once the skeleton is in place.
  auto bone = lua.Class<Self>("SpringBone");
  bone.Enum<Self::RoleType>("RoleType");
  bone.Enum<Self::FreezeAxis>("FreezeAxis");
  bone.Function("InitSpringBone", &Self::InitSpringBone)
      .Function("SetWeight", &Self::SetWeight)
      .Function("GetWeight", &Self::GetWeight)
      .Function("MirrorVector", &Self::MirrorVector)
      .Variable("CurRole", &Self::CurRole)
      .Variable("Damping", &Self::m_Damping)
      .Variable("Elasticity", &Self::m_Elasticity)
      .Variable("Stiffness", &Self::m_Stiffness)
      .Variable("Inert", &Self::m_Inert)
      .Variable("Radius", &Self::m_Radius)
      .Variable("Gravity", &Self::Gravity)
      .Variable("Force", &Self::Force)
      .Variable("isChuangJue", &Self::isChuangJue);
  auto collider = lua.Class<SpringBoneCollider>("SpringBoneCollider");
  collider.Enum<SpringBoneCollider::Direction>("Direction");
  collider.Enum<SpringBoneCollider::Bound>("Bound");
  // The height counts both caps: with radius 0.5, a height of 1 still collides as a sphere, while
  // 2 puts the cap centres 1 apart, before scale.
  collider.Variable("m_Center", &SpringBoneCollider::m_Center)
      .Variable("m_Radius", &SpringBoneCollider::m_Radius)
      .Variable("m_Height", &SpringBoneCollider::m_Height)
      .Variable("m_Direction", &SpringBoneCollider::m_Direction)
      .Variable("m_Bound", &SpringBoneCollider::m_Bound);
}

}  // namespace tavrine
