/*
 * Drives a pooled effect through its whole life and checks its state, its particle system and the
 * callbacks it fires. The fixture boots a client with one effect template and a Lua startup
 * script, then takes the effect from the pool. Tests give commands mostly through Lua, step frames
 * of a fixed length, and read results through the C++ reference to the same component. Finish
 * callbacks append words to the Lua string `heard`, so the order and number of calls show up as
 * text.
 */
#include "actors/effects/effect_control.h"
#include "engine/particles/particle_system.h"
#include "support/client/client_test.h"

namespace tavrine {
namespace {

using testing::IsEmpty;

class EffectLives : public ClientTest {
 protected:
  EffectLives() {
    // The particle system does not play by itself, so when a test sees it playing, the control has
    // started it.
    Boot({{"spark/spark.template", R"({"components": [{"type": "Tavrine.EffectControl", "delay": 0.5},
             {"type": "Engine.ParticleSystem", "playOnEnable": false, "rate": 10}]})"},
          {"lua/login/lib/startup.lua", R"(
            function GameUpdate() end
            heard = ""
            function Hear(what) return function() heard = heard .. what .. " " end end
            function Take()
              spark = nil
              id = SceneObjects.Create("spark", "spark.template", true, function(_, made) made.name = "spark" spark = made end,
                                       LoadPriority.Normal)
            end)"}});
    Take();
  }

  void Take() {
    Lua("Take()");
    // The Lua `Take` sets `spark` to nil before it asks for the object, so this waits for the new
    // arrival and cannot be satisfied by one taken earlier. The callback also names the object
    // "spark", which the `Find` below relies on.
    if (!RunUntilLua("spark")) throw Error("the effect does not arrive");
    Lua("control = spark:GetComponent(EffectControl)");
    control = SceneObject::Find("spark")->GetComponent<EffectControl>();
  }
  // Reading also clears the string, so each check sees just the words added since the last one.
  std::string Heard() { return Lua("local was = heard heard = '' return was"); }

  Ref<EffectControl> control;
};

TEST_F(EffectLives, StartsAfterItsDelayStopsAtItsDurationAndFinishesAfterItsFadeout) {
  Lua("control:Reset() control:WaitFinsh(Hear('finish')) control:Play()");
  control->FadeoutEvent += [] {};
  Lua("control:Pause()");
  RunFrames(1, 0.25);
  EXPECT_EQ(control->state, EffectControl::PlayState::Pending) << "a pending effect does not pause";
  // Two frames of 0.25 s make up the delay of 0.5 s, so the pause asked for while pending has not
  // held the delay up either.
  RunFrames(1, 0.25);
  EXPECT_TRUE(control->GetParticleSystems().at(0)->IsPlaying());
  Lua("control:Pause()");
  RunFrames(10, 0.25);
  EXPECT_FLOAT_EQ(control->timer, 0.5f);
  Lua("control:Resume()");
  // The timer counts the delay too: it stood at 0.5 through the pause, and 18 * 0.25 = 4.5 s more
  // bring it to 5, where the fadeout begins. Four further frames bring it to 6, the finish.
  RunFrames(18, 0.25);
  EXPECT_EQ(control->state, EffectControl::PlayState::Fadeouting) << "at 5 s of effect time";
  EXPECT_FALSE(control->GetParticleSystems().at(0)->IsEmitting());
  EXPECT_EQ(Heard(), "");
  RunFrames(4, 0.25);
  EXPECT_EQ(Heard(), "finish ");
  EXPECT_TRUE(control->IsStopped());

  Lua("control:Reset() control.PlaybackSpeed = 2 control:WaitFinsh(Hear('fast')) control:Play()");
  // Each frame now counts 0.5 s of effect time: 11 frames reach 5.5, short of the end at 6, and
  // the twelfth reaches it.
  RunFrames(11, 0.25);
  EXPECT_EQ(Heard(), "");
  RunFrames(1, 0.25);
  EXPECT_EQ(Heard(), "fast ") << "after 3 s at twice the speed";
  EXPECT_FLOAT_EQ(control->GetParticleSystems().at(0)->simulationSpeed, 2);
}

TEST_F(EffectLives, AListenerThatReplaysTheEffectKeepsItsOwnAndAReplayWithoutResetEndsAtOnce) {
  // The first callback resets the effect and registers another from inside the finish call. The
  // control must not drop that new listener when it clears up after the call. At speed 10, seven
  // frames of 0.1 s are 7 s of effect time, past the end at 6.
  Lua(R"(
    control.PlaybackSpeed = 10
    control:Reset()
    control:WaitFinsh(function()
      Hear("first")()
      control:Reset() control:WaitFinsh(Hear("second")) control:Play()
    end)
    control:Play())");
  RunFrames(7, 0.1);
  EXPECT_EQ(Heard(), "first ");
  RunFrames(7, 0.1);
  EXPECT_EQ(Heard(), "second ");

  // The second registration takes the place of the first, so "third" is not heard.
  Lua("control:WaitFinsh(Hear('third')) control:WaitFinsh(Hear('late')) control:Play()");
  RunFrames();
  EXPECT_EQ(Heard(), "late ") << "its timer was past the end already";
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

TEST_F(EffectLives, AnEffectReleasedMidPlayAndTakenAgainHearsNoneOfItsOldListeners) {
  int oldFades = 0;
  Lua("control:Reset() control:WaitFinsh(Hear('old')) control:Play()");
  control->WaitFadout([&] { ++oldFades; });
  // One second in, the effect is past its delay but far from fading, so both old listeners are
  // still waiting when it is released.
  RunFrames(4, 0.25);
  Lua("SceneObjects.Release(id)");
  RunFrames();
  Take();
  Lua("control:Reset() control.PlaybackSpeed = 10 control:WaitFinsh(Hear('new')) control:Play()");
  RunFrames(10, 0.1);
  EXPECT_EQ(Heard(), "new ");
  EXPECT_EQ(oldFades, 0);

  Lua("control:Reset()");
  control->looping = true;
  Lua("control:WaitFinsh(Hear('never')) control:Play()");
  // Ten seconds pass, well beyond the 6 s at which a plain run ends, and the loop still plays.
  RunFrames(20, 0.5);
  EXPECT_EQ(control->state, EffectControl::PlayState::Playing);
  Lua("control:Stop()");
  RunFrames();
  EXPECT_EQ(Heard(), "never ") << "a stopped loop finishes at once";
  EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("该特效已设置循环")));
}

}  // namespace
}  // namespace tavrine
