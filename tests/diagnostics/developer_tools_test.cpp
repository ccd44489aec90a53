// The developer tools that need only the engine: the frame-rate sampler, the battery drain of the statistics panel,
// the fly camera, the particle stress panel and the stand-ins of the development environment.

#include <gmock/gmock.h>

#include "diagnostics/tools/developer_host.h"
#include "diagnostics/tools/editor_stubs.h"
#include "diagnostics/tools/particle_test.h"
#include "diagnostics/tools/show_fps.h"
#include "engine/gfx/shading/property_block.h"
#include "engine/gui/gui.h"
#include "engine/input/input.h"
#include "engine/lua/lua_state.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "support/engine/engine_test.h"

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
