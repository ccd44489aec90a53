/*
 * Publishes the character mover to Lua under fixed string names, which scripts depend on even
 * where the C++ side is renamed. Vector methods mostly come in two forms, one taking a Vector3 and
 * one taking loose numbers that a small lambda packs before calling the same method. Properties
 * either go through a getter and setter or reach a public field directly, and names that do
 * nothing here are registered as empty calls.
 */
#include "actors/moveable_object_bindings.h"

#include "actors/moveable_object.h"
#include "engine/lua/lua_state.h"

namespace tavrine {

void BindMoveableObject(LuaState& lua) {
  using Self = MoveableObject;
  // CheckWater, WaterHeight and IsFly go through setters because a change there has work attached,
  // while fields such as isWalkFree are written directly and take effect when they are next read.
  auto type = lua.Class<Self>("MoveableObject");
  type.Function("SetPosition", &Self::SetPosition,
                [](Self& self, float x, float y, float z) {
                  self.SetPosition({x, y, z});
                })
      .Function("SetRotation", &Self::SetRotation,
                [](Self& self, float x, float y, float z) {
                  // The loose numbers are Euler angles, unlike the other overload, which takes a
                  // finished quaternion.
                  self.SetRotation(FromEuler({x, y, z}));
                })
      .Function("MoveTo", &Self::MoveTo,
                [](Self& self, float x, float y, float z, float speed) {
                  self.MoveTo({x, y, z}, speed);
                })
      .Function("RotateTo", &Self::RotateTo, Fast([](Self& self, float x, float y, float z, float speed) {
                  self.RotateTo({x, y, z}, speed);
                }))
      .Function("SetOffset",
                [](Self& self, float x, float y, float z) {
                  self.SetOffset({x, y, z});
                })
      .Function("GetOffset", &Self::GetOffset)
      .Function("GetOffsetY", [](Self& self) { return self.GetOffset().y; })
      .Function("Height",
                [](Self& self, int layer, float x, float y, float z) {
                  // The layer is an index and not a mask; Height turns it into a bit itself.
                  return self.Height(layer, {x, y, z});
                })
      .Function("StopMove", &Self::StopMove)
      .Function("StopRotate", &Self::StopRotate)
      .Function("SetMoveCallback", &Self::SetMoveCallback)
      .Function("SetRotateCallback", &Self::SetRotateCallback)
      .Function("SetEnterWaterCallBack", &Self::SetEnterWaterCallBack)
      .Function("SetIsKeepGroundH", &Self::SetIsKeepGroundH)
      .Function("JumpFormAir",
                [](Self& self, float height, Vector3 target, LuaRef, float) { self.JumpFormAir(height, target); })
      .Function("SetQingGongTarget", &Self::SetQingGongTarget)
      .Function("Reset", &Self::Reset)
      .Variable("CheckWater", &Self::GetCheckWater, &Self::SetCheckWater)
      .Variable("WaterHeight", &Self::GetWaterHeight, &Self::SetWaterHeight)
      .Variable("IsFly", &Self::IsFly, &Self::SetIsFly)
      .ReadOnly("IsOnGround", &Self::IsOnGround)
      .Variable("JumpHorizonSpeed", &Self::jumpHorizonSpeed)
      .Variable("isWalkFree", &Self::isWalkFree)
      .Variable("enableQingGong", &Self::enableQingGong)
      .Variable("checkBuilding", &Self::checkBuilding);

  // Scripts still make these calls; the client has no jumps.
  for (const char* name : {"Jump", "SimpleJump", "ForceLanding", "StopQinggong", "SetGravityMultiplier", "SetDrag",
                           "AdjustMoveMent", "SetGridFindWay", "SetLogicMap"}) {
    // Returning 0 tells Lua that no results were pushed, so a script that reads one gets nil. The
    // arguments are not looked at, so any list of them is accepted.
    type.RawFunction(name, [](LuaStack&) { return 0; });
  }
}

}  // namespace tavrine
