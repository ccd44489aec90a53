/*
 * Drives a MoveableObject from Lua over box colliders and checks its position and what its
 * callbacks report. Run returns the callback log and empties it, so an expected string holds only
 * the calls since the previous Run. Positions are checked at the start of the next Run, after the
 * frames of the one before. With steps of 0.1 s, a speed of 10 covers 1 m a frame.
 */
#include "actors/moveable_object_bindings.h"
#include "engine/base/clock.h"
#include "support/builder/sources.h"
#include "support/engine/lua_fixture.h"

namespace tavrine {
namespace {

/// Along x: ground at height 5 from -20 to 20, with water at 6 from 10 to 14 and a roof at 6.5 from -12 to -8.
class MoveableObjectTest : public LuaTest {
 protected:
  MoveableObjectTest() {
    BindMoveableObject(*lua);
    InstantiateSource(R"({"children": [
      {"name": "Ground", "layer": "Walkable", "components": [{"type": "Engine.BoxCollider", "size": [40, 10, 40]}]},
      {"name": "Pond", "layer": "Water", "position": [12, 0, 0], "components": [{"type": "Engine.BoxCollider", "size": [4, 12, 40]}]},
      {"name": "Hut", "layer": "SmallBuilding", "position": [-10, 0, 0], "components": [{"type": "Engine.BoxCollider", "size": [4, 13, 40]}]},
      {"name": "Hero", "components": [{"type": "MoveableObject"}]}]})");
    RunLua(R"(
      hero, log = Engine.SceneObject.Find("Hero"):GetComponent(MoveableObject), ""
      function Note(name) return function(value) log = log .. name .. tostring(value) .. " " end end
      function ExpectAt(x, y, z)
        assert(hero.transform.position:Distance({x = x, y = y, z = z}) < 1e-2, tostring(hero.transform.position))
      end
      hero:SetMoveCallback(Note("move"))
      hero:SetRotateCallback(Note("turn"))
      hero:SetPosition(1, 0, 1))");
  }

  /// Runs the code and then the frames, and gives what the callbacks were told.
  std::string Run(std::string_view code, int frames = 0) {
    RunLua(code);
    RunFrames(frames, 0.1);
    return RunLua<std::string>("local told = log log = '' return told");
  }
};

TEST_F(MoveableObjectTest, WalksAndTurnsInUnscaledTime) {
  // The hero moves although the time scale is 0: from x = 1, three frames reach 4 and two more end
  // at 4.5.
  Time::timeScale = 0;
  EXPECT_EQ(Run("ExpectAt(1, 5, 1) hero:MoveTo(4.5, 0, 1, 10) hero:RotateTo(9, 0, 1, 10)", 3), "turn1 ");
  EXPECT_EQ(Run("ExpectAt(4, 5, 1) assert(hero.transform.forward == Engine.Vector3.right)", 2), "move1 ");
  EXPECT_EQ(Run("ExpectAt(4.5, 5, 1) hero:StopMove()"), "move0 ");
  EXPECT_EQ(Run("hero:MoveTo(4.500004, 0, 1, 10)", 1), "move1 ");
}

TEST_F(MoveableObjectTest, DeepWaterCarriesIt) {
  EXPECT_EQ(Run("hero.CheckWater, hero.WaterHeight = true, 0.5 hero:SetEnterWaterCallBack(Note('wet'))"), "wetfalse ");
  // The water is 1 m deep, more than the 0.5 set, so the hero floats at 6. It gets wet from x = 10
  // on, before it arrives at 12. A WaterHeight of 1.01 then grounds it without a frame.
  EXPECT_EQ(Run("hero:MoveTo(12, 0, 1, 10)", 12), "wettrue move1 ");
  EXPECT_EQ(Run("ExpectAt(12, 6, 1) hero.WaterHeight = 1.01 ExpectAt(12, 5, 1)"), "wetfalse ");
}

TEST_F(MoveableObjectTest, OffsetsAreAddedOnce) {
  // Targets leave the offset out, so a move to x = 1 ends at 3. The ground stops at z = 20; beyond
  // it the height is the target's 0 plus the offset's 1.
  Run("hero:SetOffset(2, 1, 0) hero:SetOffset(2, 1, 0) ExpectAt(3, 6, 1) hero:MoveTo(1, 0, 30, 10)", 30);
  Run("ExpectAt(3, 1, 30) hero:SetIsKeepGroundH(true) hero:MoveTo(1, 0, 40, 10)", 11);
  // Flight lifts the hero 2 m above the 6 that ground and offset give.
  Run("ExpectAt(3, 1, 40) hero:SetPosition(1, 0, 1) hero.IsFly = true", 5);
  Run("ExpectAt(3, 8, 1) hero.IsFly = false ExpectAt(3, 6, 1)");
}

TEST_F(MoveableObjectTest, LightSkillStopsAtHighStepsAndLeavesTheGroundAtLedges) {
  // At 2 m a frame the hero gets from 1 to -7. The next step would meet the roof, 1.5 m higher, so
  // it stops and reports 2.
  EXPECT_EQ(Run("hero.enableQingGong = true hero:MoveTo(-10, 0, 1, 20)", 10), "move2 ");
  EXPECT_EQ(Run("ExpectAt(-7, 5, 1) hero:SetPosition(-11, 0, 1) hero:MoveTo(0, 0, 1, 20)", 10), "move0 turn0 ");
  // Once it has left the ledge, SetPosition and MoveTo have no effect until Reset.
  EXPECT_EQ(
      Run("ExpectAt(-7, 6.5, 1) assert(not hero.IsOnGround) hero:SetPosition(1, 0, 1) hero:MoveTo(0, 0, 1, 20)", 5),
      "");
  Run("ExpectAt(-7, 6.5, 1) hero:Reset() hero:SetPosition(-11, 0, 1) ExpectAt(-11, 5, 1)");
}

}  // namespace
}  // namespace tavrine
