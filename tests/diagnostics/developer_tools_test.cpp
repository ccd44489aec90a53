// The developer tools that need only the engine: the frame-rate sampler, the battery drain of the statistics panel,
// the fly camera, the particle stress panel, the scene test driver and the stand-ins of the development environment.

#include <gmock/gmock.h>

#include "actors/moveable_object.h"
#include "core/game_layers.h"
#include "diagnostics/tools/developer_host.h"
#include "diagnostics/tools/editor_stubs.h"
#include "diagnostics/tools/particle_test.h"
#include "diagnostics/tools/scene_driver.h"
#include "diagnostics/tools/show_fps.h"
#include "engine/base/application.h"
#include "engine/gfx/components/camera.h"
#include "engine/gfx/shading/property_block.h"
#include "engine/gui/gui.h"
#include "engine/input/input.h"
#include "engine/lua/lua_state.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "support/engine/engine_test.h"
#include "support/engine/gpu_test.h"

namespace tavrine {
namespace {

using testing::ElementsAre;
using DeveloperTools = EngineTest;

TEST_F(DeveloperTools, TheSamplerCountsNoFrameLongerThanItsThresholdAndRoundsHalvesToEven) {
  const Ref<FPSSampler> sampler = SceneObject::Create("sampler")->AddComponent<FPSSampler>();
  std::vector<int> reports;
  sampler->FPSEvent = [&](int fps) { reports.push_back(fps); };
  // Frames of half a second count 0.1 s each. Sixty seconds less 600 times 0.1 is still above zero in 32 bits, so the
  // report comes with the 601st frame, at 601 / 60.1 = 10 a second.
  RunFrames(600, 0.5);
  EXPECT_TRUE(reports.empty());
  RunFrames(1, 0.5);
  EXPECT_THAT(reports, ElementsAre(10));

  // Nine frames in two seconds make 4.5 a second, which rounds to the even 4.
  sampler->samplePeriod = sampler->sampleTimeLeft = 2;
  sampler->thresholdDeltaTime = 1;
  reports.clear();
  RunFrames(7, 0.25);
  RunFrames(2, 0.125);
  EXPECT_THAT(reports, ElementsAre(4));
}

TEST_F(DeveloperTools, TheBatteryDrainIsMeasuredFromTheFirstDrop) {
  const Ref<ShowFPS> panel = SceneObject::Create("panel")->AddComponent<ShowFPS>();
  struct Step {
    int level, now, last, minimum, average;
  };
  // 80 and then 79 at 300 s starts the measurement; each later drop gives seconds per percent.
  const Step steps[] = {{80, 100, 0, 0, 0}, {79, 300, 0, 0, 0}, {78, 500, 200, 200, 200}, {77, 650, 150, 150, 175}};
  for (const Step& step : steps) {
    panel->UpdateBattery(step.level, step.now);
    EXPECT_EQ(panel->caclBatteryCostTime, step.last) << step.now;
    EXPECT_EQ(panel->minCaclBatteryCostTime, step.minimum) << step.now;
    EXPECT_EQ(panel->avageBatteryCostTime, step.average) << step.now;
  }
  EXPECT_EQ(panel->maxBatteryLevel, 80);
}

TEST_F(DeveloperTools, ShowFpsSwitchesOnOnlyForTrue) {
  ShowFPS::SetSwich("true");
  EXPECT_TRUE(ShowFPS::isShowfps);
  ShowFPS::SetSwich("True");
  EXPECT_FALSE(ShowFPS::isShowfps);
}

TEST_F(DeveloperTools, TheCornerOverlayRenewsItsRateOnlyOnceTenFramesAreCounted) {
  LuaState state;
  DeveloperHost::getLuaState = [&] { return &state; };
  const Ref<Statistics> overlay = SceneObject::Create("overlay")->AddComponent<Statistics>();
  overlay->SetLuaState(&state);
  RunFrames(10, 0.0625);
  EXPECT_EQ(overlay->GetFps(), 16);
  RunFrames(5, 0.125);
  EXPECT_EQ(overlay->GetFps(), 16);
  RunFrames(5, 0.125);
  EXPECT_EQ(overlay->GetFps(), 8);
  // A state other than the game's running one is never read.
  DeveloperHost::getLuaState = nullptr;
  RunFrames(10, 0.25);
  EXPECT_EQ(overlay->GetFps(), 8);
  Gui::Reset();
}

class StatisticsPixels : public GpuTest {
 protected:
  ~StatisticsPixels() override { Gui::Reset(); }
};

TEST_F(StatisticsPixels, TheCornerTextsKeepClearOfTheScreensEdgesOnABoxThatReadsOverBrightFog) {
  // At 768 pixels high the overlay is at its own scale.
  SetScreenSize(320, 768);
  AddCamera(kWhite);
  LuaState state;
  DeveloperHost::getLuaState = [&] { return &state; };
  SceneObject::Create("overlay")->AddComponent<Statistics>()->SetLuaState(&state);
  Render();
  const Bitmap screen = Render();
  DeveloperHost::getLuaState = nullptr;

  for (int x = 0; x < screen.width; ++x) {
    for (const int y : {0, 1, 2, screen.height - 1}) ASSERT_THAT(screen.At(x, y), IsColor(kWhite)) << x << ", " << y;
  }
  for (int y = 0; y < screen.height; ++y) {
    for (const int x : {0, 1, 2, screen.width - 1}) ASSERT_THAT(screen.At(x, y), IsColor(kWhite)) << x << ", " << y;
  }
  // The rows of the two texts, 30 pixels each above the margin of 10, are mostly dark.
  int dark = 0, all = 0;
  for (int y = 12; y < 68; ++y) {
    for (int x = 12; x < 120; ++x, ++all) dark += screen.At(x, y).r < 128;
  }
  EXPECT_GT(dark, all * 3 / 4);
}

TEST_F(StatisticsPixels, TheCornerTextsStayWholeInsideTheirBoxAtEveryScreenSize) {
  AddCamera(Color(0.5f, 0.5f, 0.5f));
  LuaState state;
  DeveloperHost::getLuaState = [&] { return &state; };
  // The light pixels of the two texts and the button's label, which must all lie inside the box of the dark ones.
  const auto countText = [&](int width, int height) {
    SetScreenSize(width, height);
    const Ref<SceneObject> overlay = SceneObject::Create("overlay");
    overlay->AddComponent<Statistics>()->SetLuaState(&state);
    Render();
    const Bitmap screen = Render();
    DestroyImmediate(overlay);
    int light = 0, outside = 0;
    Vector2Int min(screen.width, screen.height), max(-1, -1);
    for (int y = 0; y < screen.height; ++y) {
      for (int x = 0; x < screen.width; ++x) {
        const Color32 pixel = screen.At(x, y);
        if (std::max({pixel.r, pixel.g, pixel.b}) >= 60) continue;
        min = glm::min(min, Vector2Int(x, y));
        max = glm::max(max, Vector2Int(x, y));
      }
    }
    for (int y = 0; y < screen.height; ++y) {
      for (int x = 0; x < screen.width; ++x) {
        const Color32 pixel = screen.At(x, y);
        if (std::min({pixel.r, pixel.g, pixel.b}) <= 200) continue;
        ++light;
        outside += x <= min.x || x >= max.x || y <= min.y || y >= max.y;
      }
    }
    EXPECT_EQ(outside, 0) << width << " x " << height;
    return light;
  };
  // The font keeps its size on every screen, so the texts show as many pixels as at the overlay's own scale.
  const int whole = countText(1024, 768);
  ASSERT_GT(whole, 100);
  for (const auto& [width, height] : {std::pair(1334, 750), {800, 600}, {640, 360}, {400, 240}}) {
    EXPECT_NEAR(countText(width, height), whole, whole / 50) << width << " x " << height;
  }
  DeveloperHost::getLuaState = nullptr;
}

class FlyCameraTest : public EngineTest {
 protected:
  FlyCameraTest() : camera(SceneObject::Create("camera")->AddComponent<FlyCamera>()) {}
  float Z() const { return camera->GetTransform()->GetPosition().z; }

  Ref<FlyCamera> camera;
};

TEST_F(FlyCameraTest, ItFliesOnlyWhileThePrimaryButtonIsHeld) {
  Input::PushKey(KeyCode::W, true);
  RunFrames(10, 0.1);
  EXPECT_FLOAT_EQ(Z(), 0);
  Input::PushMouseButton(MouseButton::Left, true);
  RunFrames(1, 0.1);
  const float start = Z();
  RunFrames(1, 0.1);
  EXPECT_NEAR(Z() - start, 100 * 0.1, 1e-3);
}

TEST_F(FlyCameraTest, ItNeverLooksPastTheVerticalAndStaysInsideItsArea) {
  const Ref<Transform> transform = camera->GetTransform();
  Input::PushMouseMove({100, 100});
  Input::PushMouseButton(MouseButton::Left, true);
  RunFrames(1, 0.1);
  // Up by 300 degrees in all, and then down by as much: each way the view stops short of the vertical, upright.
  for (const float step : {100.f, -100.f}) {
    for (int frame = 0; frame < 12; ++frame) {
      Input::PushMouseMove(Input::GetMousePosition() + Vector2(0, step));
      RunFrames(1, 0.1);
      EXPECT_GT(transform->GetUp().y, 0) << frame;
    }
    EXPECT_NEAR(transform->GetForward().y, step > 0 ? 1 : -1, 1e-3);
  }

  // A second of flight at 100 a second goes 90 past the area's edge.
  transform->SetEulerAngles({});
  camera->area = Bounds::FromMinMax({-5, 1, -5}, {5, 20, 5});
  Input::PushKey(KeyCode::W, true);
  RunFrames(10, 0.1);
  EXPECT_EQ(transform->GetPosition(), Vector3(0, 1, 5));
}

TEST_F(FlyCameraTest, ShiftSpeedsUpWithTimeToItsCapAndReleasingItHalvesTheFactor) {
  Input::PushKey(KeyCode::W, true);
  Input::PushKey(KeyCode::LeftShift, true);
  Input::PushMouseButton(MouseButton::Left, true);
  // From a factor of 1, two seconds of Shift make (1 + 2) * 250 = 750 a second.
  RunFrames(7, 0.25);
  float before = Z();
  RunFrames(1, 0.25);
  EXPECT_FLOAT_EQ(camera->totalRun, 3);
  EXPECT_NEAR((Z() - before) / 0.25, 750, 1e-2);
  RunFrames(8, 0.25);
  before = Z();
  RunFrames(1, 0.25);
  EXPECT_NEAR((Z() - before) / 0.25, 1000, 1e-2);

  Input::PushKey(KeyCode::LeftShift, false);
  const float run = camera->totalRun;
  RunFrames(2, 0.25);
  EXPECT_FLOAT_EQ(camera->totalRun, run * 0.25f);
  RunFrames(20, 0.25);
  EXPECT_FLOAT_EQ(camera->totalRun, 1);
}

TEST_F(DeveloperTools, ParticleBatchesFillRowsOfTenAndClearTakesTheLastTen) {
  const Ref<ParticleTestUI> panel = SceneObject::Create("panel")->AddComponent<ParticleTestUI>();
  const Ref<SceneObject> effect = SceneObject::Create("effect");
  for (int i = 0; i < 3; ++i) panel->CreateOldObjEvent(effect);
  ASSERT_EQ(panel->oldList.size(), 30u);
  EXPECT_EQ(panel->oldList[0]->GetTransform()->GetPosition(), Vector3(-5, -7, 10));
  EXPECT_EQ(panel->oldList[29]->GetTransform()->GetPosition(), Vector3(4, -7, 12));
  EXPECT_TRUE(panel->oldList[29]->IsActiveSelf());

  // The hidden set's instances come inactive.
  panel->CreateNewObjEvent(effect);
  EXPECT_FALSE(panel->newList[0]->IsActiveSelf());
  panel->SwitchObj();
  EXPECT_TRUE(panel->newList[0]->IsActiveSelf());
  EXPECT_FALSE(panel->oldList[0]->IsActiveSelf());
  for (int i = 0; i < 4; ++i) panel->newList.pop_back();
  const std::vector<Ref<SceneObject>> left = panel->newList;
  panel->Clear();
  RunFrames();
  EXPECT_TRUE(panel->newList.empty());
  EXPECT_FALSE(left[0]);
  panel->SwitchObj();
  EXPECT_EQ(panel->oldList.size(), 30u);
  EXPECT_TRUE(panel->oldList[0]->IsActiveSelf());
}

MATCHER_P2(IsCloseTo, point, tolerance,
           Format("is within {3} of {0}, {1}, {2}", point.x, point.y, point.z, tolerance)) {
  return glm::length(arg - point) < tolerance;
}

/// A driver on walkable ground at height 1, 40 wide around the origin, with nothing beyond; the main camera looks
/// along x, so forward is +x and right is -z. The development loader has no templates here, so the test gives the
/// driver its character as its start would.
class SceneDriverTest : public EngineTest {
 protected:
  SceneDriverTest() {
    const Ref<SceneObject> ground = SceneObject::Create("Ground");
    ground->SetLayer(GameLayers::Walkable());
    ground->AddComponent<BoxCollider>()->SetSize({40, 2, 40});
    const Ref<SceneObject> eye = SceneObject::Create("Camera");
    eye->SetTag("MainCamera");
    eye->AddComponent<Camera>();
    eye->GetTransform()->SetRotation(FromEuler({0, 90, 0}));

    const Ref<SceneObject> holder = SceneObject::Create("Driver");
    holder->GetTransform()->SetPosition({0, 5, 0});
    driver = holder->AddComponent<SceneDriver>();
    driver->player = SceneObject::Create("Hero");
    driver->moveable = driver->player->AddComponent<MoveableObject>();
    driver->moveable->SetPosition(holder->GetTransform()->GetPosition());
    driver->curFlyHeight = driver->moveable->Height(GameLayers::Walkable(), Vector3());
    TakeErrors();
    // The panel answers clicks from its second pass on.
    RunFrames();
  }
  ~SceneDriverTest() override { Gui::Reset(); }

  Vector3 At() const { return driver->player->GetTransform()->GetPosition(); }
  void Place(const Vector3& point) { driver->player->GetTransform()->SetPosition(point); }

  /// Clicks a button of the bottom panels: the take-off one on the left, the height one on the right. Under the
  /// title line the buttons follow one another about every 25 pixels.
  void Click(bool isHeightPanel, int row, double seconds = 0) {
    const float x = isHeightPanel ? static_cast<float>(Screen::width) - 50 : 50;
    Input::PushMouseMove({x, 100 - (28 + 24.5f * static_cast<float>(row))});
    Input::PushMouseButton(MouseButton::Left, true);
    RunFrames();
    Input::PushMouseButton(MouseButton::Left, false);
    RunFrames(2);
    RunFrames(static_cast<int>(seconds * 60));
  }
  void TakeOff() { Click(false, 1, 1.1); }
  void Land() { Click(false, 2, 1.1); }
  void Raise() { Click(true, 0, 0.3); }
  void Lower() { Click(true, 1, 0.3); }

  Ref<SceneDriver> driver;
};

TEST_F(SceneDriverTest, KeysSteerAlongTheCameraAndAHoleOnlyTurnsTheCharacter) {
  ASSERT_NEAR(At().y, 1, 1e-4);
  struct Case {
    const char* name;
    std::vector<KeyCode> keys;
    Vector3 start, end;
  };
  // With W and D held, D steers last in each frame, and its target is the one walked to.
  const Case cases[] = {{"W and D", {KeyCode::W, KeyCode::D}, {0, 1, 0}, {0, 1, -5}},
                        {"back", {KeyCode::S}, {0, 1, 0}, {-5, 1, 0}},
                        {"towards the hole", {KeyCode::D}, {0, 1, -15}, {0, 1, -15}}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    driver->moveable->StopMove();
    driver->moveable->SetPosition(test.start);
    driver->player->GetTransform()->SetRotation(FromEuler({0, 45, 0}));
    for (KeyCode key : test.keys) Input::PushKey(key, true);
    RunFrames(60);
    // Within a frame's step: the mover may take its first one before or after the driver's.
    EXPECT_THAT(At(), IsCloseTo(test.end, 0.1f));
    for (KeyCode key : test.keys) Input::PushKey(key, false);
    const Vector3 way = test.end == test.start ? Vector3(0, 0, -1) : Normalized(test.end - test.start);
    EXPECT_THAT(driver->player->GetTransform()->GetForward(), IsCloseTo(way, 1e-2f));
  }
}

TEST_F(SceneDriverTest, ItTakesOffChangesHeightWithinItsBoundsAndLandsOnlyOverGround) {
  driver->maxFlyHeight = 8;
  driver->minFlyOffset = 3;
  Land();
  EXPECT_FALSE(driver->isFly);

  Click(false, 1);
  EXPECT_TRUE(driver->isFlyUp);
  // Keys do not steer while it takes off.
  Input::PushKey(KeyCode::W, true);
  RunFrames(30);
  Input::PushKey(KeyCode::W, false);
  RunFrames(40);
  EXPECT_FALSE(driver->isFlyUp);
  EXPECT_TRUE(driver->isFly && driver->moveable->IsFly());
  EXPECT_FLOAT_EQ(driver->moveSpeed, 15);
  EXPECT_THAT(At(), IsCloseTo(Vector3(0, 3, 0), 1e-3f));

  // Raising stops once the height is within 1 of the ceiling of 8, lowering once 1 below it is at or under the
  // ground's 1 and the least clearance of 3.
  struct Step {
    bool isRaise;
    float height;
  };
  const Step steps[] = {{true, 3}, {true, 5}, {true, 7}, {true, 7}, {false, 5}, {false, 5}};
  for (const Step& step : steps) {
    step.isRaise ? Raise() : Lower();
    EXPECT_NEAR(driver->curFlyHeight, step.height, 1e-4) << step.isRaise;
    EXPECT_NEAR(At().y, step.height, 1e-3);
  }
  EXPECT_THAT(TakeErrors(), testing::Contains("=====7"));

  Place({30, 3, 0});
  Land();
  EXPECT_THAT(TakeErrors(), ElementsAre("不能在不可行走区域停止飞行！"));
  EXPECT_TRUE(driver->isFly);
  Place({2, 3, 0});
  Land();
  EXPECT_FALSE(driver->isFly || driver->isFlyDown || driver->moveable->IsFly());
  EXPECT_FLOAT_EQ(driver->moveSpeed, 5);
  EXPECT_THAT(At(), IsCloseTo(Vector3(2, 1, 0), 1e-3f));
}

TEST_F(SceneDriverTest, ADriverThatGoesWhileTheCharacterTakesOffLeavesItOnTheGround) {
  Click(false, 1);
  ASSERT_TRUE(driver->isFlyUp);
  const Ref<MoveableObject> mover = driver->moveable;
  Destroy(driver->GetSceneObject());
  RunFrames(80);
  ASSERT_TRUE(mover);
  EXPECT_FALSE(mover->IsFly());
}

TEST_F(DeveloperTools, TheStandInsAnswerWithTheirFixedValues) {
  const Ref<SceneObject> holder = SceneObject::Create("holder");
  const Ref<VersionTestToggle> toggle = holder->AddComponent<VersionTestToggle>();
  EXPECT_TRUE(ShaderGlobals::IsKeywordEnabled(Keyword(VersionTestToggle::kKeyword)));
  toggle->SetEnabled(false);
  toggle->isVersionTest = false;
  toggle->SetEnabled(true);
  EXPECT_FALSE(ShaderGlobals::IsKeywordEnabled(Keyword(VersionTestToggle::kKeyword)));

  const Ref<DrawColorBoxColider> box = holder->AddComponent<DrawColorBoxColider>();
  RunFrames();
  EXPECT_FALSE(box);
  EXPECT_TRUE(holder);
  RuntimeAssetHelper::WriteHandle{}.Stop();
  EXPECT_EQ(RuntimeGUIMgr::Instance().GetGameSpeed(), -1);
  EXPECT_FALSE(EditorResourceMgr::LoadLevelSync("scenes/a", "a", EditorResourceMgr::LoadSceneMode::Single));
}

}  // namespace
}  // namespace tavrine
