/*
 * Sends animator events to a character and checks how its components react: slowing the global
 * time scale, retiming a clip's events and splitting a hit into parts. It then checks the mesh and
 * the pixels of footprints. The character is built from JSON held in memory, and events reach it
 * from its playing swing or straight through its dispatcher. Time advances in frames of a stated
 * length, so the expected values follow from frame counts.
 */
#include "actors/animation/animator_events.h"
#include "actors/effects/footprints.h"
#include "actors/triggers/actor_controller.h"
#include "actors/triggers/actor_triggers.h"
#include "engine/base/clock.h"
#include "engine/gfx/components/mesh_renderer.h"
#include "engine/gfx/resources/bitmap.h"
#include "engine/gfx/resources/mesh.h"
#include "engine/gfx/shading/material.h"
#include "engine/scene/transform.h"
#include "support/builder/sources.h"
#include "support/engine/engine_test.h"
#include "support/engine/gpu_test.h"

namespace tavrine {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

/// A character whose swing sends "Hit" half way through, with a hit stop on it and a delayed one on "Late".
class Triggers : public EngineTest {
 protected:
  // The template's ActorTimelineEvent moves Hit from the clip's own 0.5 to 0.25, while Step, which
  // it does not name, keeps 0.9. The clip lasts one second, so these are also seconds of scaled
  // time.
  Triggers() {
    const Sources sources = {
        {"a/swing.anim", R"({"length": 1, "loop": true})"},
        {"a/hero.controller", R"({"layers": [{"states": [{"name": "idle"}, {"name": "swing", "clip": "swing.anim",
          "behaviours": [{"type": "Tavrine.AnimatorTimelineBehaviour", "timelineEvents": [
            {"normalizedTime": 0.5, "action": {"eventName": "Hit"}},
            {"normalizedTime": 0.9, "action": {"eventName": "Step"}}]}]}]}]})"},
        {"a/hero.template", R"({"components": [{"type": "Engine.Animator", "controller": "hero.controller"},
          {"type": "ActorTriggers", "halts": [{"eventName": "Hit", "haltTime": 0.2, "slowDown": 0.1},
                                              {"eventName": "Late", "delay": 0.3, "haltTime": 1, "slowDown": 0.5}],
           "footsteps": [{"eventName": "Step", "audioAsset": {"bundleName": "steps", "assetName": "sand.ogg"}}]},
          {"type": "ActorController", "hurts": [{"Action": "slash", "HitCount": 3, "HitInterval": 0.25}]},
          {"type": "ActorTimelineEvent", "eventTimes": [{"EventName": "Hit", "NormalizedTime": 0.25}]}]})"}};
    hero = Instantiate(LoadSource<SceneObject>("a/hero.template", sources));
    animator = hero->GetComponent<Animator>();
    triggers = hero->GetComponent<ActorTriggers>();
    RunFrames(2);
  }
  // The time scale is static, so a test that ends during a stop would otherwise slow the next one.
  ~Triggers() override { Time::timeScale = 1; }

  void Send(const char* event) { hero->GetComponent<AnimatorEventDispatcher>()->DispatchEvent(event, "", {}); }

  Ref<SceneObject> hero;
  Ref<Animator> animator;
  Ref<ActorTriggers> triggers;
};

TEST_F(Triggers, AHitStopFromTheSwingSlowsTimeForItsRealDurationAndItsTimelineWasRetimed) {
  animator->Play("swing");
  float slowed = 0;
  // Each frame is 0.05 s of real time, so a stop of 0.2 s shows in about four frames, give or take
  // one. Requiring slowed > 0 keeps the loop from ending before the stop begins.
  for (int frame = 0; frame < 40; ++frame) {
    RunFrames(1, 0.05);
    if (Time::timeScale == 1 && slowed > 0) break;
    if (Time::timeScale < 1) {
      EXPECT_FLOAT_EQ(Time::timeScale, 0.1f);
      slowed += 0.05f;
    }
  }
  EXPECT_NEAR(slowed, 0.2f, 0.051f) << "0.2 s of real time";
  EXPECT_LT(Time::GetTime(), 0.45f) << "the event came at a quarter of the swing, not half way";
}

TEST_F(Triggers, SwitchingHitStopsOffOrTheComponentOffMidStopRestoresTheTimeScale) {
  Send("Hit");
  EXPECT_FLOAT_EQ(Time::timeScale, 0.1f);
  triggers->SetEnableHalt(false);
  EXPECT_EQ(Time::timeScale, 1);
  Send("Hit");
  EXPECT_EQ(Time::timeScale, 1) << "a disabled record does not react";

  // Halts must be on again, or no stop would be running and the check below would pass whatever
  // SetEnabled did.
  triggers->SetEnableHalt(true);
  Send("Hit");
  triggers->SetEnabled(false);
  EXPECT_EQ(Time::timeScale, 1);
}

TEST_F(Triggers, ADelayedFiringIsDroppedForADeactivatedCharacterAndSubscriptionsEndWithTheComponent) {
  Send("Late");
  // Two frames use 0.1 s of the 0.3 s delay; the ten after them, 0.5 s, pass its end while the
  // character is inactive.
  RunFrames(2, 0.05);
  hero->SetActive(false);
  RunFrames(10, 0.05);
  hero->SetActive(true);
  EXPECT_EQ(Time::timeScale, 1);
  Send("Late");
  RunFrames(8, 0.05);
  EXPECT_FLOAT_EQ(Time::timeScale, 0.5f) << "0.3 s later";

  // Reset by hand, so that the last check shows only whether Hit still finds a listener once the
  // component is gone.
  Time::timeScale = 1;
  DestroyImmediate(triggers);
  Send("Hit");
  EXPECT_EQ(Time::timeScale, 1);
}

TEST_F(Triggers, AHurtIsSplitIntoWeightedPartsAndAnUnknownActionIsOneWholeHit) {
  const auto controller = hero->GetComponent<ActorController>();
  std::vector<float> parts;
  controller->PlayHurt("kick", [&](float part) { parts.push_back(part); });
  EXPECT_THAT(parts, ElementsAre(1));
  parts.clear();
  controller->PlayHurt("slash", [&](float part) { parts.push_back(part); });
  EXPECT_EQ(parts.size(), 1u);
  // The first part came within the call. The other two are 0.25 s apart, so two frames of 0.3 s
  // are enough for both.
  RunFrames(1, 0.3);
  RunFrames(1, 0.3);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_NEAR(parts[0] + parts[1] + parts[2], 1, 1e-5);
  for (const float part : parts) {
    // Three weights between 10 and 98 give these limits: the smallest share is 10 / (10 + 98 +
    // 98), about 0.05, and the largest 98 / (98 + 10 + 10), about 0.83.
    EXPECT_GE(part, 10.0f / 206);
    EXPECT_LE(part, 98.0f / 118);
  }
}

TEST_F(Triggers, ATimelineGivenANameTwiceChangesNothing) {
  const auto retimer = hero->GetComponent<ActorTimelineEvent>();
  retimer->eventTimes.push_back({"Step", 0.1f});
  retimer->eventTimes.push_back({"Hit", 0.75f});
  animator->Play("swing");
  RunFrames();
  retimer->RefreshEventTimeline();
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("the event Hit is given twice")));
  const auto timeline = animator->GetBehaviours<AnimatorTimelineBehaviour>().at(0);
  // The second entry for Hit voids the whole list: Hit keeps the fixture's 0.25, and Step stays at
  // 0.9 although its own entry was given once.
  EXPECT_EQ(timeline->timelineEvents[0].normalizedTime, 0.25f);
  EXPECT_EQ(timeline->timelineEvents[1].normalizedTime, 0.9f);
}

class Footprints : public EngineTest {
 protected:
  Ref<FootprintMesh> trail = SceneObject::Create("Trail")->AddComponent<FootprintMesh>();
  Ref<Footprint> footprint = New<Footprint>();
};

TEST_F(Footprints, AFullRingOverwritesItsOldestSlotAndEachFootprintCarriesItsEnd) {
  trail->AddFootprint(*footprint, Vector3(0), kForward, kRight);
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("before Initialize")));
  trail->Initialize(2, nullptr);
  EXPECT_EQ(trail->GetComponent<MeshFilter>()->GetMesh()->GetName(), "Footprints Mesh");
  RunFrames(40, 0.25);
  trail->AddFootprint(*footprint, Vector3(0), kForward, kRight);
  const MeshData& data = trail->mesh->GetData();
  EXPECT_THAT(std::vector(data.positions.begin(), data.positions.begin() + 4),
              ElementsAre(Vector3(-0.075f, 0.02f, 0.25f), Vector3(0.075f, 0.02f, 0.25f),
                          Vector3(-0.075f, 0.02f, -0.25f), Vector3(0.075f, 0.02f, -0.25f)));
  // The first component is the time at which the print ends: 40 frames of 0.25 s make 10 s, and
  // the default duration adds 5.
  EXPECT_EQ(data.uv1.at(0), Vector4(15, 1, 0, 0));
  // With two slots, x = 0 and 1 fill slots 0 and 1, then 2 and 3 replace them, and the index wraps
  // to 0. Each slot owns four vertices, so slot 1 starts at position 4.
  for (const float x : {1.0f, 2.0f, 3.0f}) trail->AddFootprint(*footprint, Vector3(x, 0, 0), kForward, kRight);
  EXPECT_EQ(trail->footprintIndex, 0);
  EXPECT_FLOAT_EQ(trail->mesh->GetData().positions.at(0).x, 2 - 0.075f) << "the third in slot 0";
  EXPECT_FLOAT_EQ(trail->mesh->GetData().positions.at(4).x, 3 - 0.075f) << "the fourth in slot 1";
  EXPECT_EQ(trail->mesh->GetData().indices.size(), 12u);
}

/// The footprint shader fades each print out over its last second, by the time since the scene was loaded.
class FootprintPixels : public GpuTest {
 protected:
  FootprintPixels() {
    AddCamera();
    trail->GetSceneObject()->AddComponent<MeshRenderer>();
    const Ref<Material> material = LoadSource<Material>("a/print.mat", {{"a/print.mat", R"({
        "shader": "packaged/render/footprint.shader"})"}});
    trail->Initialize(4, material);
    footprint->size = Vector2(1);
  }

  Ref<FootprintMesh> trail = SceneObject::Create("Trail")->AddComponent<FootprintMesh>();
  Ref<Footprint> footprint = New<Footprint>();
};

TEST_F(FootprintPixels, AreDrawnUntilTheirFadeAndGoneAtTheirEnd) {
  RunFrames(8, 0.25);
  const float end = Time::GetTimeSinceLevelLoad() + footprint->duration;
  // Stood up to face the camera.
  trail->AddFootprint(*footprint, Vector3(0), kUp, kRight);
  EXPECT_THAT(Render().At(32, 32), IsColor(kWhite));
  EXPECT_THAT(Pixel(2, 2), IsColor(kBlack)) << "slots that never held a print";
  // 4.5 s of the print's 5 s pass, which leaves it halfway through its fade.
  RunFrames(18, 0.25);
  const Color32 fading = Render().At(32, 32);
  // Taken from the clock, since the brightness must equal the seconds left: 0.5 s gives half grey.
  // Another second then passes the end.
  const float shown = end - Time::GetTimeSinceLevelLoad();
  ASSERT_NEAR(shown, 0.5f, 0.1f);
  EXPECT_THAT(fading, IsColor(Color(shown, shown, shown)));
  RunFrames(4, 0.25);
  EXPECT_THAT(Render().At(32, 32), IsColor(kBlack));
}

}  // namespace
}  // namespace tavrine
