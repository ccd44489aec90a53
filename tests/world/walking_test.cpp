#include <random>

#include "actors/attach/actor_attachment.h"
#include "engine/base/application.h"
#include "engine/base/compression.h"
#include "engine/base/encoding.h"
#include "engine/gfx/components/camera.h"
#include "engine/input/gestures.h"
#include "engine/scene/scenes.h"
#include "support/builder/sources.h"
#include "support/engine/lua_fixture.h"
#include "world/camera/camera_follow.h"
#include "world/walking/click_manager.h"
#include "world/walking/grid_find_way.h"
#include "world/world_bindings.h"

namespace tavrine {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class WalkingTest : public LuaTest {
 protected:
  WalkingTest() { BindWorld(*lua); }

  void LoadGrid(const std::string& rows) {
    lua->OpenCJson();
    lua->SetGlobal("asset", LoadSource<TextAsset>("a/map.walkgrid", {{"a/map.walkgrid", rows}}));
    RunLua(R"(
      map = require("cjson").decode(asset.text)
      grid = grid or GridFindWay.New(20, 20, 400)
      grid:LoadData(map.width, map.height, map.mask, map.valuedCount)
      function Path(range)
        grid:GenerateInflexPoints(range or 0)
        local points = {}
        for i = 1, grid:GetPathLenth() do points[i] = table.concat({grid:GetPathPoint(i - 1)}, ",") end
        return table.concat(points, " ")
      end)");
  }
};

bool CanFlood(const Bytes& types, int side, int start, int end, bool ignoreHighArea) {
  const auto isWall = [&](int at) { return types[at] == 0 || types[at] == 7 || (types[at] == 10 && !ignoreHighArea); };
  const auto canStand = [&](int at) { return !isWall(at) && types[at] != 3 && types[at] != 9; };
  std::set<int> reached{start};
  for (std::vector<int> open{start}; !open.empty();) {
    const int at = open.back();
    open.pop_back();
    for (int i = 0; i < 9; ++i) {
      const int x = at % side + i % 3 - 1, y = at / side + i / 3 - 1;
      if (std::min(x, y) < 0 || std::max(x, y) >= side || isWall(x + y * side)) continue;
      if (reached.insert(x + y * side).second) open.push_back(x + y * side);
    }
  }
  return start != end && canStand(start) && canStand(end) && reached.contains(end);
}

TEST_F(WalkingTest, SearchSucceedsExactlyWhenAFloodFillDoes) {
  constexpr int kSide = 16, kCells = kSide * kSide;
  std::mt19937 random(7);
  GridFindWay grid(kSide, kSide, kCells);
  int found = 0;
  for (int round = 0; round < 40; ++round) {
    Bytes types(kCells);
    for (uint8_t& type : types) type = random() % 100 < 35 ? 0 : random() % 12;
    grid.LoadData(kSide, kSide, ToBase64(LzmaCompress(types)), kCells);
    for (int search = 0; search < 50; ++search) {
      const int start = random() % kCells, end = random() % kCells;
      const bool isFound = grid.FindWay(start % kSide, start / kSide, end % kSide, end / kSide, search % 2, false);
      ASSERT_EQ(isFound, CanFlood(types, kSide, start, end, search % 2)) << round << " " << search;
      if (!isFound) continue;
      ++found;
      grid.GenerateInflexPoints(0);
      EXPECT_EQ(grid.GetPathPoint(0), std::pair(start % kSide, start / kSide));
      EXPECT_EQ(grid.GetPathPoint(grid.GetPathLenth() - 1), std::pair(end % kSide, end / kSide));
    }
  }
  EXPECT_GT(found, 100);
}

TEST_F(WalkingTest, PathTurnsWhereItMustAndLinesStopAtBlocks) {
  LoadGrid(".......\n######.\n.4.....");
  RunLua(R"(
    assert(Path() == "" and grid.Width == 7 and grid:IsWaterWay(1, 2) and grid:IsHighArea(-1, 0))
    assert(grid:FindWay(0, 0, 0, 2, false, false) and Path() == "0,0 5,0 6,1 5,2 0,2", Path())
    assert(Path(1) == "0,0 5,0 6,1 5,2 1,2" and Path(50) == "")
    assert(grid:FindWay(0, 0, 3, 0, false, true) and Path() == "0,0 3,0")
    assert(grid:GetLineEndXY(0, 0, 6, 0, false, false) == 5)
    assert(select(2, grid:GetLineEndXY2(0, 0, 0, 1, false, false)) == 0)
    assert(table.concat({grid:GetTargetXY(0, 0, 6, 0, 3)}, ",") == "4,0,1")
    assert(table.concat({grid:FindNearestValidPoint(2, 1, 3)}, ",") == "3,2")

    grid:SetBlock(7, 1, 1)
    assert(not grid:IsBlock(0, 2, false, false))
    grid:SetBlock(3, 0, 2)
    assert(grid:FindWay(0, 0, 0, 2, false, false) and not grid:IsWayLine(0, 0, 5, 0, false, false))
    grid:SetBlock(3, 0, 1)
    assert(not grid:FindWay(0, 0, 0, 2, false, false) and Path() == "")
    grid:LoadData(map.width, map.height, map.mask, map.valuedCount)
    grid:SetBlock(0, 1, 1)
    assert(grid:FindWay(0, 0, 0, 2, false, false)))");
}

TEST_F(WalkingTest, DamagedGridIsAScriptErrorAndLosesNothing) {
  LoadGrid("...\n...");
  const std::pair<const char*, const char*> cases[] = {
      {"grid:LoadData(3, 2, '!', 6)", "no Base64"},
      {"grid:LoadData(3, 2, 'AAAA', 6)", "input .lzma is too short"},
      {"grid:LoadData(3, 2, map.mask:sub(1, 12), 6)", "damaged"},
      {"grid:LoadData(3, 2, '/' .. map.mask:sub(2), 6)", "damaged"},
      {"grid:LoadData(-3, 2, map.mask, 6)", "cannot have"},
      {"GridFindWay.New(40000, 1, 1)", "cannot have"},
      {"GridFindWay.New(1, 1, 1):LoadData(1, 1, map.mask, 1)", "more than 1"},
      {"grid:GetPathPoint(0)", "no point 0"}};
  for (const auto& [code, message] : cases) EXPECT_THAT(GetLuaError(code), HasSubstr(message)) << code;
  RunLua(R"(
    assert(grid:FindWay(0, 0, 2, 1, false, false))
    local small = GridFindWay.New(3, 2, 2)
    small:LoadData(3, 2, map.mask, 2)
    assert(not small:FindWay(0, 0, 1, 0, false, false)))");
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("初始化失败！2 2")));
}

TEST_F(WalkingTest, TapClicksTheNearestOwnedThingOrElseTheGround) {
  const auto scene = InstantiateSource(R"({"children": [
    {"name": "Eye", "position": [0, 10, 0], "rotation": [90, 0, 0], "components": [{"type": "Engine.Camera"}, {"type": "ClickManager"}]},
    {"name": "Ground", "layer": "Walkable", "components": [{"type": "Engine.BoxCollider", "size": [50, 2, 50]}]},
    {"name": "Stray", "layer": "Clickable", "position": [0, 6, 0], "components": [{"type": "Engine.BoxCollider"}]},
    {"name": "Chest", "layer": "Clickable", "position": [0, 3, 0],
     "components": [{"type": "Engine.BoxCollider"}, {"type": "ClickableObject"}, {"type": "Clickable", "owner": "#Chest"}]}]})");
  const auto tap = [&] {
    Gestures::onSimpleTap({.position = Vector2(Screen::width, Screen::height) / 2.f});
    return RunLua<std::string>("local last = heard heard = nil return last");
  };
  RunLua(R"(
    chest = Engine.SceneObject.Find("Chest"):GetComponent(ClickableObject)
    chest:SetClickListener(function() heard = "chest" end)
    function OnGround(hit) heard = ("ground %.1f"):format(hit.point.y) end
    ClickManager.Instance:ListenClickGround(OnGround))");
  EXPECT_EQ(tap(), "chest");
  RunLua("chest:SetClickable(false)");
  EXPECT_EQ(tap(), "ground 1.0");
  RunLua("ClickManager.Instance:UnlistenClickGround(OnGround) chest:SetClickable(true)");
  DestroyImmediate(scene);
  EXPECT_EQ(tap(), "");
  EXPECT_FALSE(Gestures::onSimpleTap);
}

TEST_F(WalkingTest, CameraFollowsSwipesPinchesAndStaysAboveTheGround) {
  InstantiateSource(R"({"children": [
    {"name": "Hero", "position": [5, 0, 5]},
    {"name": "Hill", "layer": "Walkable", "position": [-8, 0, 5], "components": [{"type": "Engine.BoxCollider", "size": [8, 20, 8]}]},
    {"name": "Rig", "components": [{"type": "CameraFollow", "target": "#Hero", "OriginAngle": [30, 0], "distance": 10}],
     "children": [{"name": "Camera", "components": [{"type": "Engine.Camera", "enabled": false}]}]}]})");
  const auto rig = SceneObject::Find("Rig")->GetComponent<CameraFollow>();
  const auto expectAt = [&](const Vector3& position) {
    RunFrames(40, 0.1);
    EXPECT_LT(glm::distance(rig->GetTransform()->GetPosition(), position), 0.01f)
        << ToText(rig->GetTransform()->GetPosition());
  };
  lua->SetGlobal("rig", rig);
  expectAt({5, 5, 5 - 8.66f});
  RunLua("rig:Swipe(180, 0) rig:DOFieldOfView(30, 1)");
  expectAt({5 - 8.66f, 5, 5});
  EXPECT_EQ(rig->GetComponentInChildren<Camera>()->fieldOfView, 30);

  RunLua(R"(
    rig.ZoomSmoothing = 500
    seen = {}
    rig:SetDistanceChangeCallback(function() seen[#seen + 1] = math.floor(rig.Distance + 0.5) end)
    rig:Pinch(-1000)
    assert(table.concat(seen, " ") == "40 13"))");
  expectAt({5 - 11.258f, 12.1f, 5});
  RunLua("rig:Swipe(0, 100) rig:Swipe(0, 50) assert(math.abs(rig.Distance - 10) < 1e-4) rig.AutoRotation = true");
  RunFrames(60, 0.1);
  EXPECT_NEAR(rig->GetTransform()->GetPosition().x, 5, 1) << "it has swung behind the hero";

  Destroy(rig->GetSceneObject());
  RunFrames();
  EXPECT_FALSE(SceneObject::Find("CamerafocalPoint"));

  // A rig whose focal point a script has taken away before its first frame stays where it is.
  const auto loose = InstantiateSource(R"({"position": [1, 2, 3], "components": [{"type": "CameraFollow"}]})")
                         ->GetComponent<CameraFollow>();
  loose->ClearFocalPoint();
  RunFrames(3, 0.1);
  EXPECT_EQ(loose->GetTransform()->GetPosition(), Vector3(1, 2, 3));
}

TEST_F(WalkingTest, CameraFollowsWhatOtherLateStepsMoveInTheSameFrame) {
  InstantiateSource(R"({"children": [
    {"name": "Saddle", "position": [5, 0, 5]},
    {"name": "Hero"},
    {"name": "Rig", "components": [{"type": "CameraFollow", "target": "#Hero", "OriginAngle": [30, 0], "distance": 10,
      "TargetOffset": [0, 1, 0]}]}]})");
  RunFrames();
  // It joins the late steps after the rig, so that only the rig's place can put the rig after it.
  const auto seat = SceneObject::Find("Hero")->AddComponent<AttachTransform>();
  seat->target = SceneObject::Find("Saddle")->GetTransform();
  const Ref<Transform> focalPoint = SceneObject::Find("CamerafocalPoint")->GetTransform();
  for (const float x : {9.f, -3.f}) {
    seat->target->SetPosition({x, 0, 5});
    RunFrames();
    EXPECT_EQ(focalPoint->GetPosition(), Vector3(x, 1, 5));
  }
}

TEST_F(WalkingTest, CameraIgnoresGesturesThatAreNotNumbers) {
  InstantiateSource(R"({"children": [
    {"name": "Hero", "position": [5, 0, 5]},
    {"name": "Rig", "components": [{"type": "CameraFollow", "target": "#Hero", "OriginAngle": [30, 0], "distance": 10}]}]})");
  const auto rig = SceneObject::Find("Rig")->GetComponent<CameraFollow>();
  lua->SetGlobal("rig", rig);
  RunFrames(40, 0.1);
  const Vector3 settled = rig->GetTransform()->GetPosition();
  // A script that divides by a zero finger distance hands these on.
  RunLua(R"(
    local nan, inf = 0 / 0, math.huge
    rig:Swipe(nan, 0) rig:Swipe(0, nan) rig:Swipe(inf, 0) rig:Swipe(0, -inf) rig:Pinch(nan) rig:Pinch(inf)
    assert(rig.Distance == 10))");
  RunFrames(40, 0.1);
  EXPECT_LT(glm::distance(rig->GetTransform()->GetPosition(), settled), 0.01f)
      << ToText(rig->GetTransform()->GetPosition());
  RunLua("rig:Swipe(180, 0)");
  RunFrames(40, 0.1);
  EXPECT_LT(glm::distance(rig->GetTransform()->GetPosition(), Vector3(5 - 8.66f, 5, 5)), 0.01f) << "it still turns";
}

TEST_F(WalkingTest, CameraStillTurnsAfterManyTurnsOneWay) {
  InstantiateSource(R"({"children": [
    {"name": "Hero", "position": [5, 0, 5]},
    {"name": "Rig", "components": [{"type": "CameraFollow", "target": "#Hero", "OriginAngle": [30, 0], "distance": 10}]}]})");
  const auto rig = SceneObject::Find("Rig")->GetComponent<CameraFollow>();
  RunFrames();
  rig->Swipe(7.2e9f, 0);
  RunFrames(40, 0.1);
  const Vector3 before = rig->GetTransform()->GetPosition() - Vector3(5, 5, 5);
  rig->Swipe(180, 0);
  RunFrames(40, 0.1);
  const Vector3 after = rig->GetTransform()->GetPosition() - Vector3(5, 5, 5);
  EXPECT_NEAR(glm::dot(before, after), 0, 0.01f) << "a quarter turn, not lost to rounding";
}

TEST_F(WalkingTest, ARigKeptAcrossScenesKeepsItsFocalPoint) {
  const auto hero = SceneObject::Create("Hero");
  const auto rig = CameraFollow::Bind(*SceneObject::Create("Rig"));
  Scenes::KeepAcrossLoads(hero);
  Scenes::KeepAcrossLoads(rig->GetSceneObject());
  rig->SetTarget(hero->GetTransform());
  Scenes::Open("next", SceneObject::CreateTemplate("next"), LoadSceneMode::Single);
  hero->GetTransform()->SetPosition({40, 0, 0});
  RunFrames(40, 0.1);
  EXPECT_LT(glm::distance(rig->GetTransform()->GetPosition(), hero->GetTransform()->GetPosition()), 13.f)
      << "it still follows";
  Destroy(rig->GetSceneObject());
  RunFrames();
  EXPECT_FALSE(SceneObject::Find("CamerafocalPoint")) << "and it goes with the rig";
}

TEST_F(WalkingTest, MinimapMapsBothWays) {
  InstantiateSource(R"({"position": [500, 80, 500], "rotation": [0, 90, 0], "components": [
    {"type": "Engine.Camera", "orthographic": true, "orthographicSize": 100},
    {"type": "Tavrine.MinimapCamera", "mapTextureWidth": 1024}]})");
  RunLua(R"(
    local map, point = MinimapCamera.Instance, Engine.Vector3.New(600, 0, 400)
    local uv = map:TransformWorldToUV(point)
    assert(uv == Engine.Vector2.New(0.25, 0.5), tostring(uv))
    assert(map:TransformUVToWorld(uv):Distance(point) < 1e-3 and not map:GetComponent(Engine.Camera).enabled))");
}

}  // namespace
}  // namespace tavrine
