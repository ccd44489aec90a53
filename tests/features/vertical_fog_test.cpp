/*
 * Checks a height fog on the main camera that fades between its own values and those of the
 * volumes that bodies enter, and its way into the shader globals. A volume counts the bodies
 * inside it: the first entry puts it on the fog's stack, the last exit takes it off, and the fog
 * fades towards the newest volume left or back to its start. Several tests call OnEnter and OnExit
 * by hand instead of moving bodies. They run a frame after adding volumes, so that these have
 * started before the first call.
 */
#include "features/weather/vertical_fog.h"
#include "engine/gfx/shading/property_block.h"
#include "engine/physics/collider.h"
#include "support/engine/engine_test.h"

namespace tavrine {
namespace {

using testing::ElementsAre, testing::HasSubstr;

// The colour the fog component has before a volume touches it. The fixture doesn't set it, so a
// new default in the component must be repeated here, like the density 0.5, top 0 and bottom -5
// expected further down.
const Color kStart{0.35f, 0.35f, 0.65f, 1};

class VerticalFogTest : public EngineTest {
 protected:
  VerticalFogTest() {
    const Ref<SceneObject> cameraObject = SceneObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    camera = cameraObject->AddComponent<Camera>();
    fog = cameraObject->AddComponent<VerticalFog>();
  }

  /// A box of four metres around `place`, with fog values of its own.
  Ref<AreaAtmosphere> AddVolume(const Vector3& place, const Color& color, float density, float time = 0.5f) {
    const Ref<SceneObject> object = SceneObject::Create("Volume");
    object->GetTransform()->SetPosition(place);
    const Ref<BoxCollider> box = object->AddComponent<BoxCollider>();
    box->SetSize(Vector3(4));
    box->SetTrigger(true);
    const Ref<AreaAtmosphere> volume = object->AddComponent<AreaAtmosphere>();
    volume->vfogColor = color;
    volume->vfogDensity = density;
    // Both heights differ from the fog's own 0 and -5, so a fade shows in its top and bottom as
    // well.
    volume->vfogStartHeight = 2;
    volume->vfogEndHeight = -1;
    volume->transmitTime = time;
    return volume;
  }
  /// Long enough for any fade.
  void Settle() { RunFrames(90); }
  // The colour is compared with a tolerance because it comes out of a fade. On failure the message
  // prints the colour the fog really has.
  void ExpectFog(const Color& color, float density) {
    EXPECT_TRUE(Approximately(color.ToVector(), fog->color.ToVector())) << ToString(fog->color.ToVector());
    EXPECT_FLOAT_EQ(fog->density, density);
  }

  Ref<Camera> camera;
  Ref<VerticalFog> fog;
};

TEST_F(VerticalFogTest, ABodyWalkingInFadesTheFogOverTheVolumesTime) {
  const Ref<AreaAtmosphere> volume = AddVolume({0, 0, 0}, {1, 0, 0, 0.5f}, 1.5f);
  const Ref<SphereCollider> walker = SceneObject::Create("Walker")->AddComponent<SphereCollider>();
  // The box reaches 2 metres from its centre, so at 10 the walker is well outside while the volume
  // starts.
  walker->GetTransform()->SetPosition({10, 0, 0});
  RunFrames(2);
  EXPECT_EQ(volume->GetSceneObject()->GetLayer(), Layers::NameToLayer("AreaAtmosphere"));
  EXPECT_EQ(volume->verticalFog, fog);
  walker->GetTransform()->SetPosition({0, 0, 0});
  RunFrames(1, 0.02);  // the trigger notices it after a fixed step
  ASSERT_EQ(volume->enterCount, 1);
  // Part of the fade may already have run in the frame that noticed the walker, so the time left
  // is read, not taken to be 0.5.
  const float left = fog->transmitLeftTime;
  // Stops with 0.25 of the 0.5 seconds left, which is halfway: the density from 0.5 to 1.5 is at
  // 1, green from 0.35 to 0 at 0.175, and the top from 0 to 2 at 1.
  RunFrames(1, left - 0.25);
  EXPECT_NEAR(fog->density, 1, 1e-4f);
  EXPECT_NEAR(fog->color.g, 0.175f, 1e-4f);
  EXPECT_NEAR(fog->top, 1, 1e-4f);
  RunFrames(1, 0.25);
  // Goes a little past the end of the fade, so that the time left drops below zero.
  RunFrames(1, 0.01);
  ExpectFog({1, 0, 0, 0.5f}, 1.5f);
  EXPECT_LT(fog->transmitLeftTime, 0);
  EXPECT_EQ(fog->bottom, -1);
  walker->GetTransform()->SetPosition({10, 0, 0});
  Settle();
  EXPECT_EQ(volume->enterCount, 0);
  ExpectFog(kStart, 0.5f);
}

TEST_F(VerticalFogTest, ASecondBodyNeitherPushesNorPopsTheVolume) {
  const Ref<AreaAtmosphere> volume = AddVolume({0, 0, 0}, {1, 0, 0, 1}, 2);
  RunFrames(1);
  volume->OnEnter(nullptr);
  volume->OnEnter(nullptr);
  EXPECT_EQ(fog->atmosphereStack.size(), 1u);
  // One of two bodies leaves: the count goes from 2 to 1, so the volume keeps its place on the
  // stack and the fog its values.
  volume->OnExit(nullptr);
  Settle();
  EXPECT_EQ(fog->atmosphereStack.size(), 1u);
  ExpectFog({1, 0, 0, 1}, 2);
  volume->OnExit(nullptr);
  EXPECT_TRUE(fog->atmosphereStack.empty());
}

TEST_F(VerticalFogTest, NestedVolumesGiveTheEarlierFogBackInAnyOrderOfEnteringAndLeaving) {
  const Ref<AreaAtmosphere> red = AddVolume({0, 0, 0}, {1, 0, 0, 1}, 1);
  const Ref<AreaAtmosphere> green = AddVolume({0, 0, 0}, {0, 1, 0, 1}, 2, 0.2f);
  RunFrames(1);
  const auto expectFogOf = [&](const Ref<AreaAtmosphere>& volume) {
    ExpectFog(volume->vfogColor, volume->vfogDensity);
  };
  // Eight rounds on the same two volumes and the same fog. Each round must therefore end with an
  // empty stack and the start values, or the next one begins wrongly.
  for (const bool redIn : {true, false}) {
    for (const bool redOut : {true, false}) {
      for (const bool settle : {true, false}) {
        SCOPED_TRACE(testing::Message() << "red in first " << redIn << ", red out first " << redOut << ", settled "
                                        << settle);
        const Ref<AreaAtmosphere>& first = redIn ? red : green;
        const Ref<AreaAtmosphere>& second = redIn ? green : red;
        // Without settling, each change comes in the middle of the fade of the one before.
        const auto settleOn = [&](const Ref<AreaAtmosphere>& volume) {
          if (!settle) return;
          Settle();
          expectFogOf(volume);
        };
        first->OnEnter(nullptr);
        settleOn(first);
        second->OnEnter(nullptr);
        Settle();
        expectFogOf(second);  // the newest wins
        const Ref<AreaAtmosphere>& leaving = redOut ? red : green;
        // Whichever volume leaves, the fog must end at the one that stays. If red came first and
        // leaves first, green was on top already and nothing changes; if green leaves first, the
        // fog fades back to red.
        const Ref<AreaAtmosphere>& staying = redOut ? green : red;
        leaving->OnExit(nullptr);
        settleOn(staying);
        staying->OnExit(nullptr);
        Settle();
        ExpectFog(kStart, 0.5f);
        EXPECT_EQ(fog->top, 0);
        EXPECT_EQ(fog->bottom, -5);
        EXPECT_TRUE(fog->atmosphereStack.empty());
      }
    }
  }
}

TEST_F(VerticalFogTest, AnExtraExitChangesNothingAndTheNextEntryCounts) {
  const Ref<AreaAtmosphere> volume = AddVolume({0, 0, 0}, {1, 0, 0, 1}, 2);
  RunFrames(1);
  volume->OnEnter(nullptr);
  volume->OnExit(nullptr);
  // The count must stop at 0. At -1 the next entry would only bring it back to 0, and the volume
  // would not count as entered.
  volume->OnExit(nullptr);
  EXPECT_EQ(volume->enterCount, 0);
  EXPECT_FALSE(volume->node);
  volume->OnEnter(nullptr);
  EXPECT_EQ(fog->atmosphereStack.size(), 1u);
  Settle();
  ExpectFog({1, 0, 0, 1}, 2);
}

TEST_F(VerticalFogTest, AVolumeDestroyedInsideIsLeftBehind) {
  const Ref<AreaAtmosphere> outer = AddVolume({0, 0, 0}, {1, 0, 0, 1}, 1);
  const Ref<AreaAtmosphere> inner = AddVolume({20, 0, 0}, {0, 1, 0, 1}, 2);
  RunFrames(1);
  outer->OnEnter(nullptr);
  inner->OnEnter(nullptr);
  Settle();
  // The inner volume goes away while it is the newest on the stack and without a call to OnExit
  // from here. The fog must fall back to the outer one.
  DestroyImmediate(inner->GetSceneObject());
  Settle();
  ExpectFog({1, 0, 0, 1}, 1);
  outer->OnExit(nullptr);
  Settle();
  ExpectFog(kStart, 0.5f);
}

TEST_F(VerticalFogTest, TheGlobalsAreWrittenAroundTheCamerasDrawingWhileEnabled) {
  fog->density = 0.8f;
  fog->OnPreRender();
  EXPECT_TRUE(ShaderGlobals::IsKeywordEnabled("ENABLE_VERTICAL_FOG"));
  // The vector carries density, top and bottom in this order.
  EXPECT_EQ(ShaderGlobals::GetValues().GetVector("_VerticalFogParam"), Vector4(0.8f, 0, -5, 0));
  EXPECT_EQ(ShaderGlobals::GetValues().GetColor("_VerticalFogColor"), kStart);
  fog->OnPostRender();
  EXPECT_FALSE(ShaderGlobals::IsKeywordEnabled("ENABLE_VERTICAL_FOG"));
  fog->SetEnabled(false);
  fog->density = 0.1f;
  fog->OnPreRender();
  EXPECT_FALSE(ShaderGlobals::IsKeywordEnabled("ENABLE_VERTICAL_FOG"));
  // The density 0.1 set while disabled never got through: the global still has the 0.8 of the
  // earlier call.
  EXPECT_EQ(ShaderGlobals::GetValues().GetVector("_VerticalFogParam").x, 0.8f);
}

TEST_F(VerticalFogTest, AnotherCameraFindsTheOneFog) {
  const auto attach = SceneObject::Create("Other Camera")->AddComponent<VerticalFogAttach>();
  RunFrames(1);
  EXPECT_EQ(attach->vertical_fog, fog);
  attach->OnBeforeRender();
  EXPECT_TRUE(ShaderGlobals::IsKeywordEnabled("ENABLE_VERTICAL_FOG"));
  attach->OnAfterRender();
  EXPECT_FALSE(ShaderGlobals::IsKeywordEnabled("ENABLE_VERTICAL_FOG"));
  SceneObject::Create("Second")->AddComponent<VerticalFog>();
  const auto confused = SceneObject::Create("Third Camera")->AddComponent<VerticalFogAttach>();
  RunFrames(1);
  EXPECT_FALSE(confused->vertical_fog);
  // One error for each fog found, with the name of its object at the end. With two to choose from,
  // the new camera takes neither.
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("Single VerticalFog Expected! Multi InMain Camera"),
                                        HasSubstr("Single VerticalFog Expected! Multi InSecond")));
}

}  // namespace
}  // namespace tavrine
