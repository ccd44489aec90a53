/*
 * Plays a small cutscene built from in-memory sources and checks that the controller, the timeline
 * director, the script callbacks and the cameras stay in step. The fixture binds the classes to
 * Lua, builds a scene with a player and a follow camera, then instantiates the cutscene and shares
 * both with the script as cut and player. Tests advance time with RunFrames(count, seconds) and
 * read back the director's time, the ends counted in ended and the values collected in told. The
 * last test needs no scene and checks the errors that faulty sources give.
 */
#include "actors/attach/actor_attachment.h"
#include "actors/attach/attach_bindings.h"
#include "engine/animation/timeline/timeline_director.h"
#include "engine/gfx/components/camera.h"
#include "engine/gfx/drawing/settings.h"
#include "support/builder/sources.h"
#include "support/engine/lua_fixture.h"
#include "ui/cutscene/cg_controller.h"
#include "ui/cutscene/cutscene_bindings.h"
#include "ui/toolkit/controls/selectable.h"
#include "world/camera/camera_fade.h"
#include "world/camera/camera_follow.h"
#include "world/world_bindings.h"

namespace tavrine {
namespace {

/// Two seconds: the cast slides its hips, a lamp shows from 0.5 to 1.5 s, at 0.5 s the scene waits for "Continue",
/// and at 1 s it tells the script 7.
const Sources kCutscene = {{"a/slide.anim", R"({"length": 2, "loop": false, "channels": [
      {"path": "Hips", "times": [0, 2], "values": [[0, 0, 0, 0], [10, 0, 0, 0]]}]})"},
                           {"a/cut.timeline", R"({"tracks": [
      {"name": "Hero", "clips": [{"start": 0, "duration": 2, "animation": "slide.anim"}]},
      {"name": "Lamp", "kind": "Activation", "clips": [{"start": 0.5, "duration": 1}]}]})"},
                           {"a/cut.template", R"({"components": [
      {"type": "Engine.TimelineDirector", "timeline": "cut.timeline", "playOnAwake": false, "bindings": [
        {"track": "cut@hero.track", "object": "#Hero"}, {"track": "cut@lamp.track", "object": "#Lamp"}]},
      {"type": "CGController", "skinBtn": "#Skip", "operaBtns": ["#Next"], "synCameraPos": true,
       "synCameraTarget": "#Marker", "frameOperaList": [
        {"frame": 0.5, "operaType": "Time", "value": 0},
        {"frame": 0.5, "operaType": "ButtonTime", "value": 1, "btnEffTime": 0.3, "obj": "#Panel/Continue"},
        {"frame": 0.5, "operaType": "ButtonTime", "value": 1, "obj": "#Panel/Continue"},
        {"frame": 1, "operaType": "CallBack", "value": 7.9}]}],
     "children": [
      {"name": "Hero", "children": [{"name": "Hips"}]},
      {"name": "Lamp", "active": false},
      {"name": "Eye", "position": [0, 5, -10], "components": [{"type": "Engine.Camera", "enabled": false}]},
      {"name": "Marker"},
      {"name": "Panel", "children": [
        {"name": "Continue", "components": [{"type": "Engine.UI.Button"}]}, {"name": "ClickEff", "active": false}]},
      {"name": "Skip", "components": [{"type": "Engine.UI.Button"}]},
      {"name": "Next", "components": [{"type": "Engine.UI.Button"}]}]})"}};

// Holds one cutscene instance and the player it may take in. told collects callback values on the
// C++ side, while ended is a Lua global read through Ended.
class CutsceneTest : public LuaTest {
 protected:
  CutsceneTest() {
    BindWorld(*lua);
    BindAttachments(*lua);
    BindCutscene(*lua);
    // The player has a Hips child like the placeholder, so a clip that moves the path Hips can
    // drive either. The camera sits 3 behind its CameraFollow object.
    InstantiateSource(R"json({"children": [
      {"name": "Player", "position": [4, 0, 4], "children": [{"name": "Hips"}]},
      {"name": "CameraFollow(Clone)", "components": [{"type": "CameraFollow", "target": "#Player", "TargetOffset": [0, 2, 0]}],
       "children": [{"name": "Camera", "position": [0, 0, -3], "components": [{"type": "Engine.Camera", "enabled": false}]}]}]})json");
    cut = Instantiate(LoadSource<SceneObject>("a/cut.template", kCutscene));
    cut->SetName("Cut");
    controller = cut->GetComponent<CGController>();
    player = SceneObject::Find("Player");
    lua->SetGlobal("cut", controller);
    lua->SetGlobal("player", player);
    RunLua("ended, told = 0, {} cut:SetPlayEndCallback(function() ended = ended + 1 end)");
    // The callback takes an int, so the 7.9 in the sources arrives as 7.
    controller->AddFrameOperaCallBack([this](double, int value) { told.push_back(value); });
  }

  Ref<SceneObject> Part(std::string_view path) const { return cut->GetTransform()->Find(path)->GetSceneObject(); }
  // Invokes the listeners directly without pointer input, so whether the button is shown or
  // covered plays no part.
  void Press(std::string_view path) const { Part(path)->GetComponent<Button>()->onClick.Invoke(); }
  double Time() const { return controller->GetPlayableDirector()->GetTime(); }
  int Ended() { return RunLua<int>("return ended"); }

  /// That the follow camera has taken the cutscene camera's last direction and distance.
  void ExpectTheViewHandedBack() {
    const auto follow = SceneObject::Find("CameraFollow(Clone)")->GetComponent<CameraFollow>();
    // focus is the player's (4, 0, 4) plus the TargetOffset of (0, 2, 0).
    const Vector3 eye = Part("Eye")->GetTransform()->GetPosition(), focus(4, 2, 4);
    EXPECT_EQ(Part("Marker")->GetTransform()->GetPosition(), focus);
    // The camera already hangs 3 behind the follow object, so that part is taken off. With the eye
    // at (0, 5, -10) the distance is the root of 221, about 14.87, leaving 11.87.
    EXPECT_NEAR(follow->GetDistance(), glm::distance(eye, focus) - 3, 1e-4f);
    const Vector3 wanted = ToEuler(LookRotation(focus - eye));
    EXPECT_NEAR(follow->OriginAngle.x, wanted.x, 1e-3f);
    EXPECT_NEAR(follow->OriginAngle.y, wanted.y, 1e-3f);
  }

  Ref<SceneObject> cut, player;
  Ref<CGController> controller;
  std::vector<int> told;
};

TEST_F(CutsceneTest, PlaysThePlayersCharacterToTheEndAndHandsTheViewBack) {
  // A missing track, a nil actor and an activation track are refused; the placeholder Hero is
  // hidden once the player has taken over.
  RunLua(R"(
    assert(not cut:AddActor(player, "Nobody") and not cut:AddActor(nil, "Hero"))
    assert(not cut:AddActor(player, "Lamp"), "no animation track")
    assert(cut:AddActor(player, "Hero"))
    cut:Play())");
  EXPECT_FALSE(Part("Hero")->IsActiveSelf());
  // Twelve frames make 0.6 s, yet time must stop at 0.5. The hips move 10 in 2 s, so by then they
  // are at about 2.5.
  RunFrames(12, 0.05);
  EXPECT_NEAR(Time(), 0.5, 0.05) << "it waits for the button";
  EXPECT_GT(player->GetTransform()->Find("Hips")->GetLocalPosition().x, 2);
  EXPECT_TRUE(Part("Lamp")->IsActiveSelf());

  // Two entries wait for this button at the same time, and one press releases both.
  Press("Panel/Continue");
  EXPECT_FALSE(Part("Panel/Continue")->IsActiveSelf());
  EXPECT_TRUE(Part("Panel/ClickEff")->IsActiveSelf());
  // Eight frames are 0.4 s: enough to end the 0.3 s effect, but at about 0.9 s still short of the
  // callback at 1 s.
  RunFrames(8, 0.05);
  EXPECT_FALSE(Part("Panel/ClickEff")->IsActiveSelf()) << "after its 0.3 s";
  EXPECT_THAT(told, testing::ElementsAre());
  RunFrames(4, 0.05);
  EXPECT_THAT(told, testing::ElementsAre(7));

  RunFrames(30, 0.05);
  EXPECT_EQ(Ended(), 1);
  EXPECT_TRUE(player->IsActiveSelf());
  ExpectTheViewHandedBack();
  RunFrames(5, 0.05);
  EXPECT_EQ(Ended(), 1);
}

TEST_F(CutsceneTest, HandsTheViewBackAtAFewFramesASecond) {
  RunLua("cut:Play()");
  RunFrames(3, 0.3);
  Press("Panel/Continue");
  // From 0.6 s on: the last frame begins 0.2 s before the end, and the next ends it.
  RunFrames(6, 0.3);
  EXPECT_EQ(Ended(), 1);
  ExpectTheViewHandedBack();
}

TEST_F(CutsceneTest, SkipsOnceStopsSilentlyAndLeavesMutedTracksAlone) {
  RunLua("cut:SetTrackMute('Lamp', true) cut:Play()");
  RunFrames(12, 0.05);
  EXPECT_FALSE(Part("Lamp")->IsActiveSelf());
  // A callback that plays the cutscene again keeps the callback it gives.
  RunLua(
      "cut:SetPlayEndCallback(function() ended = ended + 1 cut:SetPlayEndCallback(function() again = true end) end)");
  Press("Skip");
  Press("Skip");
  EXPECT_EQ(Ended(), 1);
  // The callback set from inside the first end must still be there; this run calls it and sets
  // again.
  RunLua("cut:Play()");
  RunFrames(3, 0.05);
  Press("Skip");
  EXPECT_TRUE(RunLua<bool>("return again"));

  RunLua("cut:SetPlayEndCallback(function() ended = ended + 10 end) cut:Play()");
  RunFrames(3, 0.05);
  RunLua("cut:Stop()");
  // 60 frames are 3 s, longer than the whole cutscene, so an end still to come would have added
  // 10.
  RunFrames(60, 0.05);
  EXPECT_EQ(Ended(), 1);

  // There is one opera button, so 1 and -1 are out of range and must be ignored without an error;
  // the callback is given its own index 0.
  RunLua(R"(
    pressed = {}
    for _, index in ipairs({0, 1, -1}) do cut:SetOperaBtnCallback(index, function(i) pressed[#pressed + 1] = i end) end)");
  Press("Next");
  EXPECT_EQ(RunLua<std::string>("return table.concat(pressed, ' ')"), "0");
}

TEST_F(CutsceneTest, ScalesFadesOutBeforeTheEndAndAppliesAgainAfterARewind) {
  const Ref<CameraFadeInAndOut> fade =
      InstantiateSource(R"({"components": [{"type": "Engine.Camera"}, {"type": "CameraFadeInAndOut", "time": 0.4}]})")
          ->GetComponent<CameraFadeInAndOut>();
  controller->needFadeOut = true;
  // Both scaling entries start at 0.2 s. param1 is the duration, param3 the lowest scale and
  // param2 a point as text; the second entry holds an x where a number belongs.
  controller->frameOperaList = {{.frame = 0.2,
                                 .operaType = CGController::FrameOperaType::ControlSize,
                                 .value = 2,
                                 .param1 = 0.4f,
                                 .param2 = "1, 2,3",
                                 .param3 = 0.5f,
                                 .obj = Part("Marker")},
                                {.frame = 0.2,
                                 .operaType = CGController::FrameOperaType::ControlSize,
                                 .param1 = 1,
                                 .param2 = "1,x,3",
                                 .obj = Part("Lamp")},
                                {.frame = 0.3, .operaType = CGController::FrameOperaType::CallBack, .value = 1}};
  Part("Panel/Continue")->SetActive(false);
  controller->AddFrameOperaCallBack([this](double, int value) { told.push_back(value); });
  // The flags are made when it wakes.
  cut->SetActive(false);
  // Copied while inactive, so the copy wakes with the new list. obj refers to parts of cut, and
  // the copy must act on its own parts instead.
  const Ref<SceneObject> copy = Instantiate(cut);
  copy->SetActive(true);
  const Ref<CGController> player = copy->GetComponent<CGController>();
  player->AddFrameOperaCallBack([this](double, int value) { told.push_back(value); });
  const Ref<Transform> marker = copy->GetTransform()->Find("Marker");
  player->Play();
  RunFrames(6, 0.05);
  // The steps see the time of the frame before. At 0.05 s of 0.4 the scale is at its floor of 0.5, at 0.25 s on its
  // way to 2, and at the end it is 1.
  EXPECT_NEAR(marker->GetLocalScale().x, 0.5f, 1e-4f);
  RunFrames(4, 0.05);
  // Scale is value * elapsed / param1: 2 * 0.25 / 0.4 = 1.25. The earlier check would give 2 *
  // 0.05 / 0.4 = 0.25, which the floor lifts to 0.5.
  EXPECT_NEAR(marker->GetLocalScale().x, 1.25f, 1e-4f);
  // Scaling about a point shifts the position by that point times (1 - scale): 2 * (1 - 1.25) =
  // -0.5, so y comes to 0.75.
  EXPECT_NEAR(marker->GetLocalPosition().y, 1.25f + 2 * -0.25f, 1e-4f);
  RunFrames(4, 0.05);
  EXPECT_EQ(marker->GetLocalScale(), Vector3(1));
  EXPECT_EQ(copy->GetTransform()->Find("Lamp")->GetLocalScale(), Vector3(1)) << "not a number: not applied";
  EXPECT_THAT(TakeErrors(), testing::Contains(testing::HasSubstr("\"x\" is no number")));
  EXPECT_FALSE(fade->IsEnabled());
  // 34 frames in all reach about 1.7 s; the fade of 0.4 s begins at 1.6 of the 2 s.
  RunFrames(20, 0.05);
  EXPECT_TRUE(fade->IsFading()) << "within its fade time of the end";

  // Back before 0.3 s, the callback entry must become due again, which gives the second 1. The
  // original was never played, so both come from the copy.
  player->GetPlayableDirector()->SetTime(0.1);
  RunFrames(6, 0.05);
  EXPECT_THAT(told, testing::ElementsAre(1, 1));
}

TEST_F(CutsceneTest, ChainsTimelinesAndKeepsItsOwnFogWhileEnabled) {
  const Ref<SceneObject> second = Instantiate(LoadSource<SceneObject>("a/cut.template", kCutscene));
  const Ref<TimelineDirector> first = controller->GetPlayableDirector(),
                              next = second->GetComponent<TimelineDirector>();
  first->endMode = TimelineDirector::EndMode::Hold;
  controller->frameOperaList.clear();  // So that nothing stops it half way.
  const Ref<CGNext> chain = cut->AddComponent<CGNext>();
  chain->current = first;
  chain->next = next;
  first->Play();
  // 39 frames are 1.95 s, just under the 2 s length; two more pass it and start the next timeline.
  RunFrames(39, 0.05);
  EXPECT_FALSE(next->IsPlaying());
  RunFrames(2, 0.05);
  EXPECT_FALSE(first->IsPlaying());
  EXPECT_TRUE(next->IsPlaying());

  RenderSettings& settings = RenderSettings::Current();
  settings.fogStart = 20;
  const Ref<CGCameraFog> fog = cut->AddComponent<CGCameraFog>();
  // Adding the component puts its own fog in force; disabling it gives back the 20 that was set
  // before.
  EXPECT_EQ(settings.fogStart, 0);
  fog->SetEnabled(false);
  EXPECT_EQ(settings.fogStart, 20);
}

TEST_F(CutsceneTest, PutsTheCharacterWhereThePlaceholderStoodAndTurnsTheEffectsToItsBones) {
  Sources sources = kCutscene;
  // The placeholder stands on a mark; a glow follows its hips.
  sources["a/cast.template"] = R"({"components": [
      {"type": "Engine.TimelineDirector", "timeline": "cut.timeline", "playOnAwake": false,
       "bindings": [{"track": "cut@hero.track", "object": "#Hero"}]},
      {"type": "CGController", "roleEffcts": ["#Glow", "#Loose"]}],
     "children": [
      {"name": "Mark", "position": [2, 0, 0]},
      {"name": "Hero", "components": [{"type": "AttachTransform", "target": "#Mark", "offset": [0, 1, 0],
                                        "rotation": [0, 90, 0]}], "children": [{"name": "Hips"}]},
      {"name": "Glow", "components": [{"type": "AttachTransform", "target": "#Hero/Hips", "offset": [0, 0.5, 0]}]},
      {"name": "Loose", "components": [{"type": "AttachTransform"}]}]})";
  const Ref<SceneObject> cast = Instantiate(LoadSource<SceneObject>("a/cast.template", sources));
  lua->SetGlobal("cast", cast);
  // The player gets the placeholder's attachment, target, offset and rotation included. Glow moves
  // from the placeholder's Hips to the player's, and Loose, which has no target, is left without
  // one.
  RunLua(R"(
    local controller = cast:GetComponent(CGController)
    assert(player:GetComponent(AttachTransform) == nil)
    assert(controller:AddActor(player, "Hero"))
    local stands = player:GetComponent(AttachTransform)
    assert(stands.target == cast.transform:Find("Mark"), "the placeholder's target")
    assert(stands.offset.y == 1 and stands.rotation.y == 90)
    local glow = cast.transform:Find("Glow"):GetComponent(AttachTransform)
    assert(glow.target == player.transform:Find("Hips"), "the bone of the same name")
    assert(cast.transform:Find("Loose"):GetComponent(AttachTransform).target == nil)
    controller:Play())");
  RunFrames(3, 0.05);
  const Ref<Transform> hips = player->GetTransform()->Find("Hips");
  EXPECT_NEAR(glm::distance(player->GetTransform()->GetPosition(), Vector3(2, 1, 0)), 0, 1e-4f);
  EXPECT_NEAR(
      glm::distance(cast->GetTransform()->Find("Glow")->GetPosition(), hips->GetPosition() + Vector3(0, 0.5f, 0)), 0,
      1e-4f);
  // Stopping takes away the attachment that AddActor brought; the player had none before.
  RunLua("cast:GetComponent(CGController):Stop()");
  EXPECT_FALSE(player->GetComponent<AttachTransform>()) << "the character is free again";
  EXPECT_TRUE(player->IsActiveSelf());
}

TEST(CutsceneSources, NameTheFileAndFieldOfAMistake) {
  // Jump and Sound are unknown values for their fields, and bell.wav is not among the sources.
  const struct {
    std::string file, source, field;
  } mistakes[] = {
      {"a/cut.template", R"({"components": [{"type": "CGController", "frameOperaList": [{"operaType": "Jump"}]}]})",
       "operaType"},
      {"a/cut.timeline", R"({"tracks": [{"name": "Bell", "kind": "Sound"}]})", "kind"},
      {"a/cut.timeline", R"({"tracks": [{"name": "Bell", "kind": "Audio", "clips": [{"audio": "bell.wav"}]}]})",
       "audio"},
  };
  // Replaces one file at a time, so the rest of the sources stay valid and the error can come from
  // the mistake alone. The message is to hold the file name, without its folder, and the field.
  for (const auto& [file, source, field] : mistakes) {
    Sources sources = kCutscene;
    sources[file] = source;
    try {
      LoadSource<SceneObject>("a/cut.template", sources);
      ADD_FAILURE() << "built " << source;
    } catch (const std::exception& error) {
      EXPECT_THAT(error.what(),
                  testing::AllOf(testing::HasSubstr(Path(file).filename().string()), testing::HasSubstr(field)));
    }
  }
}

}  // namespace
}  // namespace tavrine
