/*
 * Runs camera effects and cutscenes in a booted client, driven from Lua and from C++. The first
 * test starts a shake, a fade and a cutscene, restarts the game while they run, and starts them
 * again to show that nothing is left over from the first run. The second turns on a cutscene's
 * sound late and compares its position with that of the timeline.
 */
#include "audio/backends/webgl_wx_audio_source.h"
#include "engine/animation/timeline/timeline_director.h"
#include "engine/audio/audio_source.h"
#include "engine/gfx/shading/shader.h"
#include "engine/scene/scenes.h"
#include "support/builder/sources.h"
#include "support/client/client_test.h"
#include "support/engine/sounds.h"
#include "ui/cutscene/cg_controller.h"
#include "world/camera/camera_fade.h"
#include "world/camera/camera_shake.h"

namespace tavrine {
namespace {

using CameraEffects = ClientTest;

/// A second of a lamp that the cutscene shows, and a skip button.
const Sources kCutscene = {
    {"a/cut.timeline",
     R"({"tracks": [{"name": "Lamp", "kind": "Activation", "clips": [{"start": 0.2, "duration": 0.8}]}]})"},
    {"a/cut.template", R"({"components": [
      {"type": "Engine.TimelineDirector", "timeline": "cut.timeline", "playOnAwake": false,
       "bindings": [{"track": "cut@lamp.track", "object": "#Lamp"}]},
      {"type": "CGController", "needFadeOut": true}],
     "children": [{"name": "Lamp", "active": false}]})"}};

// A shake, a fade and a cutscene.
TEST_F(CameraEffects, EndWithTheirRunAndPlayAgainInTheNext) {
  Boot();
  // The first pass is cut short by a restart. The second leaves the loop with its effects still
  // running, and the checks below follow them to their end.
  for (const bool restarts : {true, false}) {
    const Ref<Camera> eye = SceneObject::Create("Eye")->AddComponent<Camera>();
    eye->GetSceneObject()->AddComponent<CameraShake>();
    const Ref<SceneObject> veil = SceneObject::Create("Veil");
    veil->AddComponent<Camera>();
    veil->AddComponent<CameraFadeInAndOut>()->shader = Shader::Find("Engine/Copy");
    Instantiate(LoadSource<SceneObject>("a/cut.template", kCutscene))->SetName("Cut");
    // The counter starts at zero in each pass, and the cutscene and the shake add one each when
    // they end.
    Lua(R"(
      ended = 0
      local cut = Engine.SceneObject.Find("Cut"):GetComponent(CGController)
      cut:SetPlayEndCallback(function() ended = ended + 1 end)
      cut:Play()
      CameraShake.Shake(5, Engine.Vector3.one, Engine.Vector3.one, 0.1, 10, 0, 1, true, function() ended = ended + 1 end)
      CameraFadeInAndOut.Instance.time = 0.2
      CameraFadeInAndOut.Instance:TriggerFade())");
    RunFrames(3);
    if (!restarts) break;
    const Ref<GameRoot> old = GameRoot::Instance;
    old->Restart();
    // A reference to a destroyed object tests as false, so this waits until the old root is gone
    // and a new one has taken its place.
    ASSERT_TRUE(RunUntil([&] { return !old && GameRoot::Instance; }));
    ASSERT_EQ(AwaitBoot(), std::nullopt);
    EXPECT_FALSE(eye || veil);
    // The static instances have to be cleared with their objects, or scripts of the next run would
    // reach destroyed components.
    EXPECT_EQ(Lua("return CameraShake.instance, CameraFadeInAndOut.Instance"), "nil nil");
  }
  // Exactly two means that each callback came once. The fade has none and shows its end by
  // disabling itself.
  ASSERT_TRUE(RunUntilLua("ended == 2 and not CameraFadeInAndOut.Instance.enabled"));
  // The camera is looked up again by name, as the loop's own references are out of scope. A
  // leftover override would keep the view shaken.
  EXPECT_FALSE(SceneObject::Find("Eye")->GetComponent<Camera>()->viewOverride);
}

TEST_F(CameraEffects, ACutscenesSoundThatStartsLateCatchesUpWithItsTimeline) {
  Boot({{"audio/score.wav", MakeWav({440, 6})}});
  const Sources cutscene = {
      {"a/score.timeline", R"({"tracks": [{"name": "Lamp", "kind": "Activation", "clips": [{"duration": 5}]}]})"},
      {"a/score.template", R"({"components": [
        {"type": "Engine.TimelineDirector", "timeline": "score.timeline", "playOnAwake": false,
         "bindings": [{"track": "score@lamp.track", "object": "#Lamp"}]},
        {"type": "CGController"},
        {"type": "SrpEngine.WebGL.WebGLWXAudioSource", "path": "audio/score", "autoSeek": true, "enabled": false}],
       "children": [{"name": "Lamp"}]})"}};
  const Ref<SceneObject> cut = Instantiate(LoadSource<SceneObject>("a/score.template", cutscene));
  const Ref<TimelineDirector> director = cut->GetComponent<TimelineDirector>();
  cut->GetComponent<CGController>()->Play();
  // Thirty frames of 0.05 seconds take the timeline to about 1.5 seconds before the sound is
  // enabled.
  RunFrames(30, 0.05);
  cut->GetComponent<WebGLWXAudioSource>()->SetEnabled(true);
  Ref<AudioSource> sounding;
  ASSERT_TRUE(RunUntil([&] {
    // The playing source is searched for in all scenes, because the component under test is not
    // itself an AudioSource.
    for (const Ref<AudioSource>& source : Scenes::FindComponents<AudioSource>()) {
      if (source->IsPlaying()) sounding = source;
    }
    return static_cast<bool>(sounding);
  }));
  EXPECT_GT(director->GetTime(), 1.4);
  // The tolerance is a little over one 0.05 second frame. A sound begun from its start would be
  // well over a second behind.
  EXPECT_NEAR(sounding->GetTime(), director->GetTime(), 0.06) << "from the cutscene's time, not from its start";
}

}  // namespace
}  // namespace tavrine
