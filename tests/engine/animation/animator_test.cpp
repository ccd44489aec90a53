/*
 * Plays small clips on a hero built from JSON sources and reads the result back as the x position
 * of its bones. Clips move bones linearly over different ranges, so a single number shows which
 * clip is playing, how far it is and with what weight. Callbacks from state behaviours and clip
 * events are appended to one shared string, which makes their order testable. Frames last an
 * eighth of a second, so expected values follow from simple arithmetic. The same hero is also
 * driven by SimpleAnimation, by a timeline and from Lua.
 */
#include "engine/animation/animator/animator.h"

#include "engine/animation/clips/simple_animation.h"
#include "engine/animation/timeline/timeline_director.h"
#include "engine/gfx/components/mesh_renderer.h"
#include "engine/scene/declaration.h"
#include "engine/scene/transform.h"
#include "support/builder/sources.h"
#include "support/engine/lua_fixture.h"

namespace tavrine {
namespace {

using testing::HasSubstr;

// Entering adds "+label", leaving adds "-label" and a clip event adds "step" with its number.
// TakeTold empties the log, so each check covers only what happened since the last one.
std::string told;
std::string TakeTold() { return std::exchange(told, {}); }

/// Each animator has copies of its states' behaviours; a copy makes itself known by its animator and label.
class Teller : public StateBehaviour {
  TAVRINE_OBJECT(Teller, StateBehaviour)

 public:
  // Gives null until the state with this label has been entered on that animator.
  static Ref<Teller> Of(const Animator& animator, const std::string& label) {
    const auto found = seen.find({&animator, label});
    return found == seen.end() ? nullptr : found->second;
  }

  void OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) override {
    // The deed comes last because it may destroy the animator or replace its controller; the copy
    // is registered and the entry logged before that.
    seen[{&animator, label}] = this;
    told += "+" + label;
    if (const auto deed = deeds.find(label); deed != deeds.end()) deed->second(animator);
  }
  void OnStateUpdate(Animator&, const AnimatorStateInfo&, int) override { ++updates; }
  void OnStateExit(Animator&, const AnimatorStateInfo&, int) override { told += "-" + label; }

  std::string label;
  int updates = 0;
  /// By label: what the behaviours do to their animators on entering.
  static inline std::map<std::string, Callback<void(Animator&)>> deeds;
  static inline std::map<std::pair<const Animator*, std::string>, Ref<Teller>> seen;
};

TAVRINE_DEFINE(Teller, "Test.Teller") { type.Field("label", &Teller::label); }

// The hero has one of these before its Animator and one after, so the tests meet both orders of
// enabling and disabling.
class Sibling : public Behaviour {
  TAVRINE_OBJECT(Sibling, Behaviour)

 public:
  void OnEnable() override { enabled(); }
  void OnDisable() override { disabled(); }
  void Step(int foot) {
    // The hero has two siblings; only the one that GetComponent finds writes, so an event is
    // logged once even if both receive it.
    if (GetComponent<Sibling>() == this) told += Format("step{0}", foot);
  }

  Action enabled, disabled;
};

// The name given here is the "function" that the events of run.anim call.
TAVRINE_DEFINE(Sibling, "Test.Sibling") { type.Operation("Step", &Sibling::Step); }

/// A clip that takes a bone along x.
std::string Slide(std::string_view bone, float from, float to, float seconds,
                  std::string_view more = R"("loop": false)") {
  // Doubled braces are literal ones for Format. The length is also the time of the second key, and
  // the last argument goes in as raw JSON members, which is how a clip gets its loop flag and
  // events.
  return Format(R"({{"length": {3}, {4}, "channels": [
      {{"path": "{0}", "times": [0, {3}], "values": [[{1}, 0, 0, 0], [{2}, 0, 0, 0]]}}]}})",
                bone, from, to, seconds, more);
}

// On the hips, idle loops from 0 to 10 in 1 second, run loops from 100 to 120 in 2, and hit goes
// once from 50 to 60 in 1. The hit state plays its clip at double speed, while die plays the same
// clip at normal speed. The Arms layer has weight 0.5, and wave holds the arm at 8 where the
// template puts it at 2.
Sources GetSources() {
  return {{"a/idle.anim", Slide("Hips", 0, 10, 1, R"("loop": true)")},
          {"a/run.anim", Slide("Hips", 100, 120, 2, R"("loop": true, "events": [
          {"time": 0, "function": "Step", "number": 1}, {"time": 1, "function": "Step", "number": 2}])")},
          {"a/hit.anim", Slide("Hips", 50, 60, 1)},
          {"a/wave.anim", Slide("Hips/Arm", 8, 8, 1)},
          {"a/hero.controller", R"({
        "parameters": [{"name": "speed"}, {"name": "hit", "type": "Trigger"}, {"name": "status", "type": "Int", "value": 3}],
        "layers": [
          {"states": [
            {"name": "idle", "clip": "idle.anim", "behaviours": [{"type": "Test.Teller", "label": "idle"}],
             "transitions": [{"to": "run", "when": ["speed > 0.1", "status == 3"], "duration": 1}]},
            {"name": "run", "clip": "run.anim", "behaviours": [{"type": "Test.Teller", "label": "run"}]},
            {"name": "hit", "clip": "hit.anim", "speed": 2, "transitions": [{"to": "idle", "duration": 0}]},
            {"name": "die", "clip": "hit.anim"}],
           "fromAnyState": [{"to": "hit", "when": ["hit"], "duration": 0}]},
          {"name": "Arms", "weight": 0.5, "states": [{"name": "Empty"}, {"name": "wave", "clip": "wave.anim"}]}]})"},
          {"a/hero.template", R"({"components": [{"type": "Test.Sibling"},
                                             {"type": "Engine.Animator", "controller": "hero.controller"},
                                             {"type": "Test.Sibling"}],
        "children": [{"name": "Hips", "children": [{"name": "Arm", "position": [2, 0, 0]}]}]})"},
          {"a/intro.timeline", R"({"tracks": [
        {"name": "Cast", "kind": "Group", "children": [{"name": "Hero",
          "clips": [{"start": 0, "duration": 2, "animation": "run.anim"}, {"start": 1, "duration": 3, "animation": "hit.anim"}],
          "children": [{"name": "Arms", "clips": [{"start": 0, "duration": 4, "animation": "wave.anim"}]}]}]},
        {"name": "Lamp", "kind": "Activation", "clips": [{"start": 1, "duration": 1}]}]})"},
          {"a/intro.template",
           R"({"components": [{"type": "Engine.TimelineDirector", "timeline": "intro.timeline", "bindings": [
          {"track": "intro@hero.track", "object": "#Hero"}, {"track": "intro@lamp.track", "object": "#Lamp"}]}],
        "children": [{"name": "Hero", "base": "hero.template"}, {"name": "Lamp"}]})"}};
}

class AnimatorTest : public EngineTest {
 protected:
  AnimatorTest() {
    // The log, the deeds and the register are static and carry over between tests. The register is
    // keyed by animator address, which a later animator could have again.
    TakeTold();
    Teller::deeds.clear();
    Teller::seen.clear();
    Use(Instantiate(Load<SceneObject>("hero.template")));
  }

  template <class T>
  Ref<T> Load(std::string_view name) {
    return bundle->LoadAsset<T>(name);
  }
  void Use(const Ref<SceneObject>& object) {
    hero = object;
    animator = hero->GetComponent<Animator>();
  }
  Ref<TimelineDirector> StartIntro() {
    // The intro brings its own hero built from the same template, so the fixture's hero goes first
    // and the helpers are pointed at the new one.
    DestroyImmediate(hero);
    const auto intro = Instantiate(Load<SceneObject>("intro.template"));
    Use(intro->GetTransform()->Find("Hero")->GetSceneObject());
    return intro->GetComponent<TimelineDirector>();
  }
  // An eighth of a second is exact in binary, so times add up without rounding and can be compared
  // with EXPECT_EQ.
  void Wait(double seconds) { RunFrames(RoundToInt(seconds * 8), 0.125); }
  float GetX(std::string_view bone = "Hips") const { return hero->GetTransform()->Find(bone)->GetLocalPosition().x; }
  bool IsIn(std::string_view state) const { return animator->GetCurrentState(0).shortNameHash == NameHash(state); }

  // Initialized before the constructor body runs, which already loads the hero from it.
  Ref<Bundle> bundle = LoadBundles(GetSources()).at("a");
  Ref<SceneObject> hero;
  Ref<Animator> animator;
};

TEST_F(AnimatorTest, AParameterFadesIntoTheNextState) {
  // The condition is a strict "greater than 0.1", so this value keeps the hero in idle. After 1.25
  // seconds the looping clip is a quarter through its second round, at 2.5.
  animator->SetFloat("speed", 0.1f);
  Wait(1.25);
  EXPECT_FLOAT_EQ(GetX(), 2.5f);
  EXPECT_EQ(TakeTold(), "+idle");

  animator->SetFloat("speed", 1);
  Wait(0.25);
  // A quarter of the one-second fade has passed: idle stands at 5 after 1.5 seconds, and run at
  // 102.5 after 0.25.
  EXPECT_FLOAT_EQ(GetX(), 0.75f * 5 + 0.25f * 102.5f);
  EXPECT_EQ(animator->GetCurrentClip(0)->GetName(), "idle");
  EXPECT_EQ(animator->GetNextClip(0)->GetName(), "run");
  EXPECT_EQ(TakeTold(), "+runstep1");
  Wait(0.75);
  EXPECT_FLOAT_EQ(GetX(), 110);
  // The fade ends in the frame where run reaches its event at 1 second; the event is told before
  // idle is left.
  EXPECT_EQ(TakeTold(), "step2-idle");
  EXPECT_EQ(animator->GetCurrentState(0).fullPathHash, NameHash("Base.run"));
  Wait(2);
  // Run goes from 1 second to 3, so it wraps at 2 and fires the event at time 0 again, then the
  // one at 1.
  EXPECT_EQ(TakeTold(), "step1step2");
}

TEST_F(AnimatorTest, AFadeThatIsInterruptedDoesNotJump) {
  animator->CrossFade("run", 1);
  Wait(0.5);
  const float before = GetX();
  animator->CrossFade("die", 1);
  // Advancing by zero applies the new fade with no time passed, so the pose must be the
  // interrupted mix: half of idle at 5 and half of run at 105.
  animator->Advance(0);
  EXPECT_FLOAT_EQ(GetX(), before);
  Wait(1);
  EXPECT_FLOAT_EQ(GetX(), 60);
}

TEST_F(AnimatorTest, ATriggerIsUsedUpAndTimeGrowsPastTheEnd) {
  animator->SetTrigger("hit");
  Wait(0.25);
  EXPECT_FLOAT_EQ(GetX(), 55);
  // The length counts the state's speed: a clip of 1 second at speed 2 lasts 0.5.
  EXPECT_FLOAT_EQ(animator->GetCurrentState(0).length, 0.5f);
  Wait(0.5);
  // The transition out of hit has no condition and is taken once the clip has ended. Were the
  // trigger still set, the transition from any state would lead back to hit.
  EXPECT_TRUE(IsIn("idle"));

  animator->Play("die", Animator::kAnyLayer, 0.5f);
  animator->speed = 2;
  Wait(1);
  // Starting at 0.5, one second at speed 2 adds 2 rounds of the one-second clip. The time keeps
  // growing, while the pose stays at the last key because the clip does not loop.
  EXPECT_FLOAT_EQ(animator->GetCurrentState(0).normalizedTime, 2.5f);
  EXPECT_FLOAT_EQ(GetX(), 60);

  // Unknown states, parameters and layers are ignored and leave the playing state alone.
  animator->Play("nothing");
  animator->SetBool("unknown", true);
  animator->SetLayerWeight(9, 1);
  EXPECT_TRUE(IsIn("die"));
  EXPECT_FALSE(animator->HasState(0, "wave"));
}

TEST_F(AnimatorTest, ALayerBlendsOverTheRestPoseAndLetsGo) {
  EXPECT_EQ(animator->GetCurrentState(1).fullPathHash, -277353433);
  animator->Play("wave");
  Wait(0.5);
  // Weight 0.5 puts the arm halfway between its rest at 2 and the clip's 8. The hips are not in
  // wave, so they follow idle.
  EXPECT_FLOAT_EQ(GetX("Hips/Arm"), 5);
  EXPECT_FLOAT_EQ(GetX(), 5);
  animator->Play("Empty", 1);
  Wait(0.125);
  EXPECT_FLOAT_EQ(GetX("Hips/Arm"), 2);

  const auto avatar = New<Avatar>();
  avatar->bones = {{"Hips/Arm", {4, 0, 0}}};
  animator->SetAvatar(avatar);
  animator->Play("wave");
  Wait(0.125);
  // The avatar's rest pose replaces the template's: halfway between 4 and 8.
  EXPECT_FLOAT_EQ(GetX("Hips/Arm"), 6);
}

TEST_F(AnimatorTest, AnOverrideReachesEveryUserInMidPlay) {
  const auto second = Instantiate(hero)->GetComponent<Animator>();
  const auto overrides = New<OverrideController>();
  overrides->base = animator->GetController()->GetStateMachine();
  Wait(0.25);
  animator->SetController(overrides);
  second->SetController(overrides);
  // The clip is replaced after both animators have taken the controller, so the change has to
  // reach them while they play. Time is kept across both changes: 0.5 seconds into hit gives 55.
  overrides->SetClip("idle", Load<AnimationClip>("hit.anim"));
  Wait(0.25);
  EXPECT_FLOAT_EQ(GetX(), 55);
  EXPECT_EQ(second->GetCurrentClip(0)->GetName(), "hit");
  EXPECT_NE(Teller::Of(*second, "idle"), Teller::Of(*animator, "idle"));

  overrides->SetClip("idle", nullptr);
  Wait(0.125);
  // A state without a clip lets the hips return to their rest at 0.
  EXPECT_EQ(GetX(), 0);
  overrides->RemoveOverride(overrides->FindOriginal("idle"));
  Wait(0.125);
  // Time went on without a clip too: 0.25 + 0.25 + 0.125 + 0.125 seconds is three quarters of
  // idle.
  EXPECT_FLOAT_EQ(GetX(), 7.5f);
}

TEST_F(AnimatorTest, SiblingsReadItWhileDisablingAndWriteItWhileEnabling) {
  for (const auto& sibling : hero->GetComponents<Sibling>()) {
    animator->Play("die");
    animator->SetInteger("status", 7);
    Wait(0.5);
    float savedTime = 0;
    sibling->disabled = [&] { savedTime = animator->GetCurrentState(0).normalizedTime; };
    // The saved time is 0.5, halfway through run at 110; another half second brings it to 115.
    sibling->enabled = [&] { animator->Play("run", 0, savedTime); };
    hero->SetActive(false);
    EXPECT_EQ(animator->GetParameters().size(), 3u);
    EXPECT_FALSE(animator->IsInitialized());
    hero->SetActive(true);
    Wait(0.5);
    EXPECT_FLOAT_EQ(GetX(), 115);
    // Disabling drops the 7 set above, and the parameter starts again from the controller's 3.
    EXPECT_EQ(animator->GetInteger("status"), 3);
    // Both closures refer to savedTime, which ends with this round of the loop.
    sibling->disabled = sibling->enabled = {};
  }
}

TEST_F(AnimatorTest, ABehaviourMayDoAnythingToItsAnimator) {
  const Callback<void(Animator&)> deeds[] = {
      [](Animator& own) { own.Play("die"); },
      [](Animator& own) { own.SetController(nullptr); },
      [](Animator& own) { DestroyImmediate(own.GetSceneObject()); },
      [](Animator& own) { own.SetEnabled(false), own.SetEnabled(true); },
  };
  DestroyImmediate(hero);
  for (const auto& deed : deeds) {
    Use(Instantiate(Load<SceneObject>("hero.template")));
    Teller::deeds["run"] = deed;
    animator->CrossFade("run", 1);
    Wait(0.5);
    EXPECT_THAT(TakeTold(), HasSubstr("+run"));
    // One deed destroys the animator, so the reference is tested before it is used. After the
    // others, neither run nor the fade that entered it may remain.
    EXPECT_FALSE(animator && (IsIn("run") || animator->IsInTransition(0)));
    DestroyImmediate(hero);
  }
}

TEST_F(AnimatorTest, UnseenItStopsPosingOrEverything) {
  // No camera looks at the hero here, so its renderer is unseen and the culling modes take effect.
  hero->AddComponent<MeshRenderer>();
  animator->cullingMode = Animator::CullingMode::CullUpdateTransforms;
  Wait(0.5);
  animator->cullingMode = Animator::CullingMode::CullCompletely;
  Wait(0.25);
  EXPECT_EQ(GetX(), 0);
  EXPECT_FLOAT_EQ(animator->GetCurrentState(0).normalizedTime, 0.5f);
  // Four frames ran in the first mode, which updates states without moving bones; the second mode
  // adds none.
  EXPECT_EQ(Teller::Of(*animator, "idle")->updates, 4);
}

TEST_F(AnimatorTest, SimpleAnimationFadesByNameAndStopsAtTheEnd) {
  DestroyImmediate(animator);
  const auto simple = hero->AddComponent<SimpleAnimation>();
  simple->defaultClip = Load<AnimationClip>("idle.anim");
  simple->AddClip(Load<AnimationClip>("hit.anim"), "ouch");
  simple->GetDefaultState()->speed = 2;
  // The default clip was set only after the component was added; switching the object off and on
  // starts it with that clip and speed. One frame at speed 2 then gives 2.5.
  hero->SetActive(false);
  hero->SetActive(true);
  Wait(0.125);
  EXPECT_FLOAT_EQ(GetX(), 2.5f);

  // The clip goes by the name it was added under, not by its own.
  EXPECT_FALSE(simple->Play("hit"));
  EXPECT_TRUE(simple->CrossFade("ouch", 0.5f));
  Wait(0.25);
  // Halfway through the fade, the default clip is at 7.5 after 0.375 seconds at double speed, and
  // ouch at 52.5.
  EXPECT_FLOAT_EQ(GetX(), (7.5f + 52.5f) / 2);
  Wait(1);
  EXPECT_FLOAT_EQ(GetX(), 60);
  EXPECT_FALSE(simple->IsPlaying());
}

TEST_F(AnimatorTest, ATimelineOverrulesTheAnimatorUntilItEnds) {
  const auto director = StartIntro();
  const auto outputs = director->timeline->GetOutputs();
  // The group and the nested Arms track are not outputs of their own; only Hero and Lamp are.
  ASSERT_EQ(outputs.size(), 2u);
  EXPECT_EQ(outputs[1]->GetName(), "Lamp");
  const auto lamp = director->GetBinding(outputs[1]);

  Wait(0.5);
  EXPECT_FLOAT_EQ(GetX(), 105);
  EXPECT_FLOAT_EQ(GetX("Hips/Arm"), 8);
  EXPECT_FALSE(lamp->IsActiveSelf());
  Wait(0.75);
  // The two clips overlap from 1 to 2 seconds and fade across that span. At 1.25 run has weight
  // 0.75 and stands at 112.5, and hit stands at 52.5.
  EXPECT_FLOAT_EQ(GetX(), 0.75f * 112.5f + 0.25f * 52.5f);
  EXPECT_TRUE(lamp->IsActiveSelf());
  // The animator enters idle underneath the timeline, while the events come from the timeline's
  // run clip.
  EXPECT_EQ(TakeTold(), "+idlestep1step2");

  director->speed = 0;
  Wait(5);
  EXPECT_TRUE(director->IsPlaying());
  EXPECT_EQ(director->GetTime(), 1.25);
  director->speed = 1;
  Wait(3);
  EXPECT_FALSE(director->IsPlaying());
  // Time passed the end at 4 seconds, so the hips are back with idle, which stays below 10.
  EXPECT_LT(GetX(), 10);
}

TEST_F(AnimatorTest, ATimelineTakesChangesAtARestartAndCanHoldItsEnd) {
  const auto director = StartIntro();
  const auto track = director->timeline->GetOutputs().at(0);
  // The director is already playing, so this run still ends on hit at 60. After the restart the
  // second clip shows run 3 seconds in, which wraps to 1 second and 110.
  track->clips[1].animation = Load<AnimationClip>("run.anim");
  director->endMode = TimelineDirector::EndMode::Hold;
  Wait(5);
  EXPECT_FLOAT_EQ(GetX(), 60);
  director->Stop();
  director->Play();
  Wait(5);
  EXPECT_FLOAT_EQ(GetX(), 110);
  EXPECT_TRUE(director->IsPlaying());
  EXPECT_EQ(director->GetTime(), director->GetDuration());

  track->muted = true;
  director->Rebuild();
  Wait(0.5);
  // With the track muted the animator shows through; it kept its own time, and 10.5 seconds put
  // idle at its middle.
  EXPECT_FLOAT_EQ(GetX(), 5);
}

using AnimatorScriptTest = WithLua<AnimatorTest>;

TEST_F(AnimatorScriptTest, StatesGoByNameOrHashAndHeldStatesOutliveChanges) {
  lua->SetGlobal("hero", hero);
  // Playing the current state again by name does not restart it, and an absent layer gives an
  // empty state. The 20 further clips check that a held state survives additions. Both simple and
  // state are globals so that the later chunk can reach them.
  RunLua(R"(
    local animator = hero:GetComponent(Engine.Animator)
    animator:Play(Engine.Animator.NameHash("run"), 0, 0.5)
    animator:Play("run")
    assert(animator:GetCurrentState(0).normalizedTime == 0.5 and animator:GetCurrentState(99).length == 0)
    local clip = animator:GetCurrentClip(0)
    assert(clip.length == 2)
    animator.enabled = false

    simple = hero:AddComponent(require("Engine.SimpleAnimation"))
    simple:AddClip(clip, "go")
    state = simple:GetState("go")
    for i = 1, 20 do simple:AddClip(clip, i) end
    state.speed = 2
    assert(simple:Play("go") and not simple:GetState("none")))");
  Wait(0.25);
  // At speed 2, a quarter of a second is 0.5 seconds into run.
  EXPECT_FLOAT_EQ(GetX(), 105);
  EXPECT_THAT(GetLuaError("Engine.Object.DestroyImmediate(simple) return state.speed"), HasSubstr("destroyed"));
}

TEST_F(AnimatorTest, TheBuilderSaysWhereAMistakeIs) {
  // Each row holds a path, its source and a part of the message that must name the place of the
  // mistake. A layer without a name counts as Base.
  const std::string cases[][3] = {
      {"a/x.controller", R"({"layers": [{"states": [{"name": "a", "transitions": [{"to": "b"}]}]}]})",
       "from Base.a to \"b\": the layer has no such state"},
      {"a/x.controller", R"({"layers": [{"states": [{"name": "a"}], "fromAnyState": [{"to": "a", "when": ["go"]}]}]})",
       "no parameter \"go\""},
      {"a/x.anim", R"({"channels": [{"path": "Hips", "times": [0, 1], "values": [[0, 0, 0, 0]]}]})", "\"Hips\""},
      {"a/x.timeline", R"({"tracks": [{"name": "T", "clips": [{"start": 2}, {"start": 1}]}]})", "T: clips"},
  };
  for (const auto& [path, source, message] : cases) {
    const Sources sources = {{path, source}};
    EXPECT_THAT([&] { BuildBundles(sources); }, testing::ThrowsMessage<Error>(HasSubstr(message)));
  }
}

}  // namespace
}  // namespace tavrine
