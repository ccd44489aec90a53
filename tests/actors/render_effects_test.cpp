/*
 * Runs character effects on a drawn hero and judges them by the pixel at its centre, the material
 * on its renderer and the number of Lua callbacks. Fades, the dissolve and texture swaps put a
 * clone in place of the shared material, so comparing the current material with the one saved by
 * the fixture tells whether a clone is still in use. Pixels change only when a frame is drawn,
 * whereas callbacks and materials may change inside a call, so it matters where a test runs its
 * frames. The last two tests cover ghost trails and the animator helper and read no pixels.
 */
#include "actors/animation/actor_anim_controller.h"
#include "actors/render/actor_fadeout.h"
#include "actors/render/actor_render.h"
#include "actors/render/character_ghost.h"
#include "assets/materials/material_datas.h"
#include "engine/base/text.h"
#include "engine/canvas/canvas.h"
#include "engine/gfx/components/camera.h"
#include "engine/gfx/components/mesh_renderer.h"
#include "engine/gfx/components/skinned_renderer.h"
#include "features/effects/qv_post_effect_helper.h"
#include "support/client/client_test.h"
#include "support/client/pooled_content.h"

namespace tavrine {
namespace {

using testing::IsEmpty;

const Color kRed(1, 0, 0), kBlack(0, 0, 0);

/// A metre-wide square in the plane z = 0, facing -z, around its one bone.
constexpr const char* kSquare = R"({"type": "Engine.Mesh", "bounds": [0, 0, 0, 0.5, 0.5, 0], "data": {
  "positions": [[-0.5, -0.5, 0], [-0.5, 0.5, 0], [0.5, 0.5, 0], [0.5, -0.5, 0]],
  "normals": [[0, 0, -1], [0, 0, -1], [0, 0, -1], [0, 0, -1]],
  "uv0": [[0, 0, 0, 0], [0, 1, 0, 0], [1, 1, 0, 0], [1, 0, 0, 0]], "indices": [0, 1, 2, 0, 2, 3],
  "subMeshes": [{"start": 0, "count": 6}], "bindPoses": [[1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]],
  "boneIndices": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0],
  "boneWeights": [[1, 0, 0, 0], [1, 0, 0, 0], [1, 0, 0, 0], [1, 0, 0, 0]]}})";

/// A character whose body glows red whatever the light, drawn with the character shader, and a camera that faces it.
Sources MakeSources() {
  // A black base colour with red emission on a black background ties the pixel to the effect
  // alone: a body faded to half gives half red. The wolf's controller is an override that has the
  // hero's as its base and lists no states or parameters itself. The Ride layer starts at weight 0
  // and is the only one with the state ride.
  return {{"hero/hero.template", R"({"components": [{"type": "Engine.Animator", "controller": "hero.controller"},
        {"type": "ActorAnimController"}, {"type": "ActorRender", "renderList": [{"renderer": "#Body"}]},
        {"type": "ActorFadeout", "renderList": [{"renderer": "#Body", "materal": "looks/fade.mat"}]}],
        "children": [{"name": "Bone"}, {"name": "Body", "components": [{"type": "Engine.SkinnedRenderer",
          "mesh": "meshes/square.asset", "materials": ["looks/red.mat"], "bones": ["#Bone"], "rootBone": "#Bone"}]}]})"},
          {"hero/hero.controller", R"({"parameters": [{"name": "status", "type": "Int"}, {"name": "speed"}],
        "layers": [{"states": [{"name": "idle", "clip": "idle/idle.anim"}]},
                   {"name": "Ride", "weight": 0, "states": [{"name": "Empty"}, {"name": "ride", "clip": "idle/idle.anim"}]}]})"},
          {"wolf/wolf.template", R"({"components": [{"type": "Engine.Animator", "controller": "wolf.controller"}]})"},
          {"wolf/wolf.controller", R"({"type": "Engine.OverrideController", "base": "hero/hero.controller"})"},
          {"idle/idle.anim", R"({"length": 1, "loop": true, "channels": [{"path": "Bone", "property": "Position",
        "times": [0], "values": [[0, 0, 0, 0]]}]})"},
          {"meshes/square.asset", kSquare},
          {"stage/stage.template", R"({"children": [{"name": "Eye", "tag": "MainCamera",
        "position": [0, 0, -3], "components": [{"type": "Engine.Camera", "backgroundColor": [0, 0, 0, 1]}]},
        {"name": "Ghosts"}]})"},
          {"looks/red.mat",
           R"({"shader": "packaged/render/role.shader", "keywords": ["ENABLE_OFF_INDIRECT_DIFFUSE", "LOOK_EXTRA"],
        "colors": {"_Color": [0, 0, 0, 1], "_EmissionColor": [1, 0, 0, 1]}})"},
          {"looks/fade.mat", R"({"shader": "packaged/render/role.shader",
        "colors": {"_Color": [0, 0, 0, 1], "_EmissionColor": [0, 0, 1, 1]}})"},
          {"grey/grey.png", MakePng(Color(0.5f, 0.5f, 0.5f))},
          {"misc/roleghost_template/roleghost_1.template", R"({"components": [{"type": "Engine.MeshFilter"},
        {"type": "Engine.MeshRenderer", "materials": ["looks/red.mat"]}]})"},
          {"misc/bundle/optimizeshaderkeywordasset.asset", R"({"type": "OptimizeShaderKeywordAsset",
        "keywords": [{"mask": 8, "key": "Dissolve"}, {"mask": 32, "key": "Mask_Rim"}]})"},
          {"lua/login/lib/startup.lua", R"(
        function GameUpdate() end
        calls = {}
        function Count(name) return function() calls[name] = (calls[name] or 0) + 1 end end
        function Spawn(name)
          SceneObjects.Create(name, name .. ".template", true, function(_, made) made.name = name _G[name] = made end,
                            LoadPriority.Normal)
        end)"}};
}

// Gives each test a hero that is already drawn in plain red, and keeps the material it wore at
// that moment in shared.
class RenderEffects : public ClientTest {
 protected:
  RenderEffects() {
    Boot(MakeSources());
    // The loading canvas would otherwise cover the pixel that Middle reads.
    FindLoadingPart("Background")->GetComponentInParent<Canvas>(true)->GetSceneObject()->SetActive(false);
    Lua("Spawn('stage') Spawn('hero')");
    if (!RunUntilLua("stage and hero")) throw Error("the scene does not arrive");
    Lua("render = hero:GetComponent(ActorRender)");
    hero = SceneObject::Find("hero");
    body = hero->GetComponentInChildren<SkinnedRenderer>();
    camera = SceneObject::Find("stage/Eye")->GetComponent<Camera>();
    // The hero object exists before it can be seen, so the wait is for the picture itself. The
    // material is recorded only after that and before an effect starts, when it cannot yet be a
    // clone.
    if (!RunUntil([&] { return !body->forceRenderingOff && IsColor(kRed).Matches(Middle()); })) {
      throw Error("the hero is not drawn");
    }
    shared = body->GetSharedMaterial();
  }

  // Projects the world origin, the centre of the square, so the result does not depend on the size
  // of the screen. It reads what was last drawn, so an effect needs a frame before it shows here.
  Color32 Middle() const {
    const Vector3 point = camera->WorldToScreenPoint(Vector3(0));
    return Pixel(point.x, point.y);
  }
  // A name that was not counted reads as 0, so a misspelt name looks the same as a callback that
  // did not run.
  int Calls(const std::string& name) { return std::stoi(Lua(Format("return calls['{0}'] or 0", name))); }

  Ref<SceneObject> hero;
  Ref<SkinnedRenderer> body;
  Ref<Camera> camera;
  Ref<Material> shared;
};

TEST_F(RenderEffects, AFadeThatLandsOnZeroEndsAndAFadeStartedByItsCallbackRuns) {
  // The callback starts a second fade while the first is still ending. The first must not put the
  // shared material back after that, or the second would lose the clone that it fades.
  Lua("render:PlayFadeEffect(false, 0.5, function() calls.out = 1 render:PlayFadeEffect(true, 0.5, Count('in')) end)");
  // A step shows the value from before its own time is added: these three show 1, 0.75 and 0.5,
  // and the fourth ends the fade.
  RunFrames(3, 0.125);
  EXPECT_THAT(Middle(), IsColor(Color(0.5f, 0, 0), 8)) << "half way out";
  EXPECT_EQ(body->GetSharedMaterial()->GetRenderQueue(), 3000);
  RunFrames(1, 0.125);
  EXPECT_EQ(Calls("out"), 1) << "four steps of an eighth end a fade of half a second";
  EXPECT_NE(body->GetSharedMaterial(), shared) << "the fade-in that the callback started keeps the clone";
  // The fade-in takes its first step in the frame after the callback, so two frames show 0 and
  // then 0.25.
  RunFrames(2, 0.125);
  EXPECT_THAT(Middle(), IsColor(Color(0.25f, 0, 0), 8)) << "a quarter of the way in";
  RunFrames(4, 0.125);
  EXPECT_EQ(Calls("in"), 1);
  EXPECT_EQ(body->GetSharedMaterial(), shared);
  EXPECT_THAT(Middle(), IsColor(kRed));
}

TEST_F(RenderEffects, AFadeTheOtherWayEndsTheFirstAtOnceAndATimeOfZeroNeverCallsBack) {
  Lua("render:PlayFadeEffect(false, 1, Count('out'))");
  RunFrames(4, 0.125);
  // The running fade is not blended into its opposite. It ends inside this call, callback
  // included, and the new one starts from 0 although the body was last shown at 1 - 3 * 0.125 =
  // 0.625.
  Lua("render:PlayFadeEffect(true, 1, Count('in'))");
  EXPECT_EQ(Calls("out"), 1);
  RunFrames();
  EXPECT_THAT(Middle(), IsColor(kBlack)) << "the fade-in starts from nothing";
  RunFrames(8, 0.125);
  EXPECT_EQ(Calls("in"), 1);
  EXPECT_THAT(Middle(), IsColor(kRed));

  // With a time of zero or less neither the ten frames nor the stop brings a callback, and the
  // count of the earlier fade-in stays at 1.
  Lua("render:PlayFadeEffect(true, 0, Count('never')) render:PlayFadeEffect(true, -1, nil)");
  RunFrames(10, 0.125);
  Lua("render:StopAllRenderEffects()");
  EXPECT_EQ(Calls("never"), 0);
  EXPECT_EQ(Calls("in"), 1);
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

TEST_F(RenderEffects, ADissolveEatsTheBodyAwayFrameByFrameAndNoneStopsIt) {
  // The whole texture is the same mid grey, so the body goes all at once when the progress passes
  // about half, and one pixel is enough to tell.
  Lua(R"(AssetLoadPools.LoadAsset("grey", "grey.png", Engine.Texture, function(_, made) grey = made end,
                                   LoadPriority.Normal, true))");
  ASSERT_TRUE(RunUntilLua("grey"));
  Lua("render:PlayDissolveEffect(grey)");
  const Ref<Material> clone = body->GetSharedMaterial();
  ASSERT_NE(clone, shared);
  EXPECT_EQ(clone->GetRenderQueue(), 2400);
  RunFrames(30);
  EXPECT_THAT(Middle(), IsColor(kRed)) << "under half way";
  // The progress lives in the clone's _PostEffectParam.x, and each step goes on from the value
  // found there. The loop can therefore set it by hand and check each pace in one frame: 0.04 at
  // 0.65, 0.02 at 0.85, then a cap at 1, where it stays.
  for (const auto& [from, to] : {std::pair(0.65f, 0.69f), {0.85f, 0.87f}, {0.99f, 1.0f}, {1.0f, 1.0f}}) {
    clone->SetVector("_PostEffectParam", Vector4(from, 0, 0, 0));
    RunFrames();
    EXPECT_FLOAT_EQ(clone->GetVector("_PostEffectParam").x, to) << from;
  }
  EXPECT_THAT(Middle(), IsColor(kBlack)) << "eaten away";
  Lua("render:PlayDissolveEffect(nil)");
  RunFrames();
  EXPECT_THAT(Middle(), IsColor(kRed));
  EXPECT_EQ(body->GetSharedMaterial(), clone) << "the clone stays";
}

TEST_F(RenderEffects, ABlinkFlashesOnceForAnyNumberOfCallsWithinItsTime) {
  // The body has no green of its own, so green in the pixel comes from the flash.
  const auto isFlashing = [&] { return Middle().g > 100; };
  Lua("render:PlayBlinkEffect()");
  RunFrames(1, 0.06);
  EXPECT_TRUE(isFlashing());
  Lua("render:PlayBlinkEffect()");
  // After these two frames 0.18 s have passed since the first call but only 0.12 s since the
  // second, so a flash that has ended shows that the second call did not start the time anew.
  RunFrames(2, 0.06);
  EXPECT_FALSE(isFlashing()) << "0.15 s after the first call";
  Lua("render:PlayBlinkEffect()");
  RunFrames(1, 0.06);
  EXPECT_TRUE(isFlashing());
}

TEST_F(RenderEffects, ClearingMidEffectLeavesNoLookOrCallbackForTheNextUser) {
  // The effects overlap on purpose: Clear has to drop the fade's waiting callback as well as the
  // clone and the looks set on it.
  Lua(R"(
    render:PlayFadeEffect(false, 1, Count('out'))
    render:SetIsGray(true)
    render:SetIsMultiColor(true, Engine.Color.New(0, 1, 1, 1))
    render:SetIsCircleMask(true, Engine.Vector4.New(-0.1, -0.1, 0.1, 0.1))
    render:SetMainTexture(nil))");
  RunFrames(2, 0.125);
  EXPECT_NE(body->GetSharedMaterial(), shared);
  Lua("render:Clear()");
  // Ten frames make 1.25 s, longer than the fade's whole second, so a callback left behind by
  // Clear would have run by now.
  RunFrames(10, 0.125);
  EXPECT_EQ(Calls("out"), 0);
  EXPECT_EQ(body->GetSharedMaterial(), shared);
  EXPECT_THAT(Middle(), IsColor(kRed));

  // Two steps of 0.125 s just fill this fade. A fade-out that has ended gives the shared material
  // back, so the body is seen in full red again and does not stay hidden.
  Lua("render:PlayFadeEffect(false, 0.25, Count('again'))");
  RunFrames(2, 0.125);
  EXPECT_EQ(Calls("again"), 1) << "the character is fit for another fade";
  EXPECT_THAT(Middle(), IsColor(kRed));
}

TEST_F(RenderEffects, ACharacterReleasedToThePoolMidEffectComesBackPlain) {
  // As a game lets a character go: cleared, then released while its effects run.
  Lua(R"(
    render:PlayFadeEffect(false, 1, Count('out'))
    render:PlayBlinkEffect()
    render:SetIsMultiColor(true, Engine.Color.New(0, 1, 1, 1))
    render:SetIsGray(true)
    first = hero
    render:Clear()
    SceneObjects.ReleaseInObj(hero)
    hero = nil)");
  RunFrames(2, 0.125);
  // The global hero was set to nil above because the wait below would otherwise end at once on the
  // old value. The global first keeps the old object for the comparison.
  Lua("Spawn('hero')");
  ASSERT_TRUE(RunUntilLua("hero"));
  ASSERT_EQ(Lua("return hero == first"), "true") << "taken from the pool";
  // An effect that had merely paused in the pool would go on here, and ten frames are enough for
  // the fade of one second to end.
  RunFrames(10, 0.125);
  EXPECT_EQ(Calls("out"), 0);
  // The handle body dates from before the release and still serves, because the pool gave the same
  // object back.
  EXPECT_EQ(body->GetSharedMaterial(), shared);
  EXPECT_THAT(Middle(), IsColor(kRed));
  Lua("hero:GetComponent(ActorRender):PlayFadeEffect(false, 0.25, Count('again'))");
  RunFrames(3, 0.125);
  EXPECT_EQ(Calls("again"), 1);
}

TEST_F(RenderEffects, SwitchesOffCreateNothingAndAMainTextureSwapIsUndoneByItsReset) {
  // These calls switch off or reset what was not on, and they must not add a helper component just
  // to do so.
  Lua("render:SetIsGray(false) render:SetIsMultiColor(false, Engine.Color.New(1, 1, 1, 1)) "
      "render:SetIsCircleMask(false, Engine.Vector4.New(0, 0, 0, 0)) render:ResetMainTexture()");
  EXPECT_FALSE(hero->GetComponent<QVPostEffectHelper>());

  const Ref<Texture> before = shared->GetMainTexture();
  // The second call meets a clone whose texture is already swapped. The reset must still lead back
  // to the texture from before the first call.
  Lua("render:SetMainTexture(nil) render:SetMainTexture(nil)");
  const Ref<Material> clone = body->GetSharedMaterial();
  EXPECT_EQ(clone->GetKeywords(), (std::vector<std::string>{"ENABLE_LIGHT_REMAP", "ENABLE_OFF_INDIRECT_DIFFUSE"}));
  EXPECT_FALSE(clone->GetMainTexture());
  Lua("render:ResetMainTexture()");
  // The clone had dropped LOOK_EXTRA and gained ENABLE_LIGHT_REMAP. After the reset the renderer
  // has the keywords of its own material again.
  const Ref<Material> own = body->GetSharedMaterial();
  EXPECT_EQ(own->GetMainTexture(), before);
  EXPECT_EQ(own->GetKeywords(), (std::vector<std::string>{"ENABLE_OFF_INDIRECT_DIFFUSE", "LOOK_EXTRA"}));
}

TEST_F(RenderEffects, ActorFadeoutHandsOverToAFadeInAndRestoresItsMaterials) {
  const auto fadeout = hero->GetComponent<ActorFadeout>();
  EXPECT_EQ(Lua("return hero:GetComponent(ActorFadeout):GetListSize()"), "1");
  // ActorFadeout puts its alpha in the renderer's property block, so it is read there and not from
  // the material.
  const auto alpha = [&] { return body->GetPropertyBlock().GetVector("_MainColor").w; };
  int outs = 0, ins = 0;
  fadeout->Fadeout(1, [&] { ++outs; });
  EXPECT_NE(body->GetSharedMaterial(), shared);
  // As with the other fade, a step shows the time before it: four steps of 0.125 s give 1 - 3 *
  // 0.125 = 0.625, and the fade-in below gives 3 * 0.125 = 0.375.
  RunFrames(4, 0.125);
  EXPECT_FLOAT_EQ(alpha(), 0.625f);
  // Fadein closes the running fade-out inside the call: the callback, the shared material and an
  // alpha of 0 are all in place before a frame runs. The count in outs must then stay at 1 to the
  // end.
  fadeout->Fadein(1, [&] { ++ins; });
  EXPECT_EQ(outs, 1);
  EXPECT_EQ(body->GetSharedMaterial(), shared);
  EXPECT_FLOAT_EQ(alpha(), 0);
  RunFrames(4, 0.125);
  EXPECT_FLOAT_EQ(alpha(), 0.375f);
  RunFrames(4, 0.125);
  EXPECT_EQ(ins, 1) << "eight steps of an eighth end it";
  EXPECT_FLOAT_EQ(alpha(), 1);
  EXPECT_EQ(outs, 1);
}

TEST_F(RenderEffects, AGhostTrailLeavesFourFadingAfterimagesAndEndsOnTime) {
  const Ref<Transform> ghosts = SceneObject::Find("stage/Ghosts")->GetTransform();
  // Afterimages that have faded stay under Root as inactive children, so the child count tells how
  // many were made, and this tells how many are visible.
  const auto countShown = [&] {
    int shown = 0;
    for (int i = 0; i < ghosts->GetChildCount(); ++i) shown += ghosts->GetChild(i)->GetSceneObject()->IsActiveSelf();
    return shown;
  };
  // With the template's bundle at hand, each afterimage arrives in the step that places it.
  Lua(R"(SceneObjects.Create("misc/roleghost_template", "roleghost_1.template", true,
           function(id) SceneObjects.Release(id) warm = true end, LoadPriority.Normal))");
  ASSERT_TRUE(RunUntilLua("warm"));
  Lua("ghost = CharacterGhost.Bind(hero) ghost.Root = stage.transform:Find('Ghosts')");
  RunFrames();
  // A count of 5 gives four afterimages, one for each gap of 0.2 s, which makes a trail of 0.8 s.
  Lua("ghost:ShowGhost(1, 5, 0, 0.2)");
  int most = 0, made = 0;
  // The loop runs 39 frames, up to 0.78 s. The limit of 0.79 keeps rounding from adding or
  // dropping one, and the two frames after the loop pass the end at 0.8 s.
  for (double time = 0.02; time < 0.79; time += 0.02) {
    RunFrames(1, 0.02);
    most = std::max(most, countShown());
    made = ghosts->GetChildCount();
  }
  EXPECT_EQ(made, 4);
  EXPECT_EQ(most, 2) << "each fades out within 0.4 s";
  RunFrames(2, 0.02);
  EXPECT_EQ(countShown(), 0);
  EXPECT_EQ(ghosts->GetChildCount(), 4);

  Lua("ghost:ShowGhost(1, 1, 0, 0.5)");
  RunFrames();
  EXPECT_EQ(countShown(), 0) << "a trail of one ends at once";
  // The counts are Lua expressions pasted into the call. The value -2^31 is the least 32-bit
  // integer, so taking one from it would overflow, and -2^40 does not fit in 32 bits at all. A
  // ghostType of -1 shows that no trail is running.
  for (const char* count : {"0", "-2^31", "-2^40"}) {
    Lua(Format("ghost:ShowGhost(1, {0}, 0, 0.2)", count));
    RunFrames();
    EXPECT_EQ(hero->GetComponent<CharacterGhost>()->ghostType, -1) << "so does one of " << count;
  }
  Lua("ghost:ShowGhost(1, 5, 0, 0.2)");
  RunFrames();
  EXPECT_EQ(countShown(), 1) << "the first afterimage is used again";
  // Switching the hero off must end the trail and also take the hidden afterimages away from Root,
  // not just the visible one.
  hero->SetActive(false);
  RunFrames();
  EXPECT_EQ(ghosts->GetChildCount(), 0) << "the instances went back to the pool";
  EXPECT_THROW(Lua("CharacterGhost.Bind(nil)"), Error);
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

TEST_F(RenderEffects, TheAnimatorUtilityDropsCallsForStatesAndParametersThatTheAnimatorLacks) {
  Lua("Spawn('wolf')");
  ASSERT_TRUE(RunUntilLua("wolf"));
  Lua(R"(
    U, ride = SrpEngine.AnimatorUtility, Engine.Animator.NameHash("ride")
    plain, override = hero:GetComponent(Engine.Animator), wolf:GetComponent(Engine.Animator))");
  // Neither controller has the parameters statsu and sped, so writes to them are dropped and reads
  // give 0. Each animator therefore yields 2, 0 and 0, joined as 200. For the override, status has
  // to be found through its base controller.
  EXPECT_EQ(Lua(R"(
    local results = {}
    for _, animator in ipairs({plain, override}) do
      U.SetInteger(animator, "status", 2) U.SetInteger(animator, "statsu", 5) U.SetFloat(animator, "sped", 1)
      table.insert(results, U.GetInteger(animator, "status") .. U.GetInteger(animator, "statsu") .. U.GetFloat(animator, "sped"))
    end
    return unpack(results))"),
            "200 200");
  // Layer -1 searches all layers. Layer 1 has ride and layer 0 lacks it, -2 and 2 name no layer,
  // and a nil animator gives false without an error.
  EXPECT_EQ(Lua("return U.HasState(override, -1, ride), U.HasState(override, 1, ride), U.HasState(override, 0, ride), "
                "U.HasState(override, -2, ride), U.HasState(override, 2, ride), U.HasState(nil, 1, ride)"),
            "true true false false false false");

  // Layer 0 lacks ride and no layer has gallop, so the first three calls change nothing.
  // SetLayerWeight takes the name of a state and sets the weight of the layer that holds it, so
  // ride leads to layer 1.
  Lua(R"(
    U.Play(override, "ride", 0, 0) U.CrossFadeInFixedTime(override, "gallop", 0.1) U.SetLayerWeight(override, "gallop", 1)
    U.SetLayerWeight(override, "ride", 0.25))");
  RunFrames();
  EXPECT_EQ(Lua("return override:GetLayerWeight(0), override:GetLayerWeight(1), "
                "override:GetCurrentState(1).shortNameHash == ride"),
            "1 0.25 false");
  // The hash of a state's name works in place of the name. Play takes effect this time because
  // layer 1 holds ride, and SetFloat on a nil animator must pass without an error.
  Lua("U.SetLayerWeight(override, ride, 0.75) U.Play(override, 'ride', 1, 0) U.SetFloat(nil, 'speed', 1)");
  RunFrames();
  EXPECT_EQ(Lua("return override:GetLayerWeight(1), override:GetCurrentState(1).shortNameHash == ride"), "0.75 true");
}

}  // namespace
}  // namespace tavrine
