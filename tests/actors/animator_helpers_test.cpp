/*
 * Runs an animator whose swing state sends "note" events on entry, on exit and halfway through its
 * looping clip. The tests check what listeners hear, how a routine waits for an event, and what a
 * deactivation keeps. The fixture builds clip, controller and template from text and runs two
 * frames, so each test begins with the parameter group's values set and swing not yet entered.
 */
#include "actors/animation/animator_events.h"
#include "engine/scene/transform.h"
#include "support/builder/sources.h"
#include "support/engine/engine_test.h"

namespace tavrine {
namespace {

class AnimatorHelpers : public EngineTest {
 protected:
  AnimatorHelpers() {
    const Sources sources = {
        {"a/swing.anim", R"({"length": 1, "loop": true})"},
        {"a/hero.controller",
         R"({"parameters": [{"name": "speed"}, {"name": "combo", "type": "Trigger"}], "layers": [{"states": [
          {"name": "idle"},
          {"name": "swing", "clip": "swing.anim", "behaviours": [
            {"type": "Tavrine.AnimatorResetBehaviour", "enterResets": ["combo"]},
            {"type": "Tavrine.AnimatorStateBehaviour", "enterActions": [{"eventName": "note", "eventParam": "in"}],
             "exitActions": [{"eventName": "note", "eventParam": "out"}]},
            {"type": "Tavrine.AnimatorTimelineBehaviour", "timelineEvents": [
              {"normalizedTime": 0.5, "action": {"eventName": "note", "eventParam": "hit"}},
              {"normalizedTime": 1.5, "action": {"eventName": "note", "eventParam": "never"}}]}]}]}]})"},
        {"a/hero.template", R"({"components": [{"type": "Engine.Animator", "controller": "hero.controller"},
          {"type": "Tavrine.PreserveAnimatorOnDisable"},
          {"type": "Tavrine.AnimatorParameterGroup", "animator": "#", "parameters": [{"Name": "speed", "FloatValue": 3},
            {"Name": "combo", "ParameterType": "Trigger", "BooleanValue": true}]}]})"}};
    animator = Instantiate(LoadSource<SceneObject>("a/hero.template", sources))->GetComponent<Animator>();
    RunFrames(2);
  }

  Ref<Animator> animator;
};

TEST_F(AnimatorHelpers, EventsFireOnceAPassAndSkippedOnesAreMadeUp) {
  std::string heard;
  const auto note = [&](const std::string& param, const AnimatorStateInfo&) { heard += param + " "; };
  const auto advance = [&](float seconds) { return animator->Advance(seconds), std::exchange(heard, {}); };
  // WaitEvent hears one event, while ListenEvent goes on until its handle is disposed, so the
  // first event is noted twice and later ones once.
  AnimatorExtensions::WaitEvent(*animator, "note", note);
  const auto handle = AnimatorExtensions::ListenEvent(*animator, "note", note);
  animator->Play("swing");
  EXPECT_EQ(advance(0), "in in ");
  // The parameter group set combo at the start, and the reset behaviour clears it on entry to
  // swing.
  EXPECT_FALSE(animator->GetBool("combo"));
  // The clip's time runs 0.4, 1.2, 1.6, 1.8, 2.4, 3.7, and a hit is due at each half: the last
  // step passes 2.5 and 3.5, hence two. The event at 1.5 stays silent, as one pass ends at 1.
  const std::pair<float, const char*> steps[] = {{0.4, ""}, {0.8, "hit "}, {0.4, "hit "},
                                                 {0.2, ""}, {0.6, ""},     {1.3, "hit hit "}};
  for (const auto& [seconds, expected] : steps) EXPECT_EQ(advance(seconds), expected) << seconds;
  animator->Play("idle");
  EXPECT_EQ(advance(0), "out ");
  handle->Dispose();
  // The entry and the half at 0.5 are both passed here, so a live listener would have noted "in
  // hit ".
  animator->Play("swing");
  EXPECT_EQ(advance(0.6), "");
}

TEST_F(AnimatorHelpers, ARoutineWaitsForAnEvent) {
  bool isOver = false;
  // The lambda object is gone once this statement ends, so the routine takes what it needs as
  // parameters, which are kept in its own frame, and not as captures.
  animator->StartRoutine([](Ref<Animator> animator, bool* isOver) -> Routine {
    co_await AnimatorExtensions::WaitEvent(*animator, "note");
    *isOver = true;
  }(animator, &isOver));
  RunFrames(3);
  EXPECT_FALSE(isOver);
  animator->Play("swing");
  RunFrames(2);
  EXPECT_TRUE(isOver);
}

TEST_F(AnimatorHelpers, ParametersAreSetAtTheStartAndOutlastADeactivationButTriggersDoNot) {
  EXPECT_EQ(animator->GetFloat("speed"), 3);
  EXPECT_TRUE(animator->GetBool("combo"));
  animator->SetFloat("speed", 7);
  animator->Play("swing");
  RunFrames();
  // Set after swing was entered, because the entry itself resets combo.
  animator->SetTrigger("combo");
  animator->GetSceneObject()->SetActive(false);
  animator->GetSceneObject()->SetActive(true);
  // It is 7 and not 3, so the group does not write its starting values again on activation.
  EXPECT_EQ(animator->GetFloat("speed"), 7);
  EXPECT_FALSE(animator->GetBool("combo"));
  EXPECT_EQ(animator->GetCurrentState(0).shortNameHash, NameHash("swing"));
}

}  // namespace
}  // namespace tavrine
