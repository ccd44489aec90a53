/*
 * Runs the client against a content server and follows an animated character whose parts are bound
 * to one skeleton, stay hidden until they can be shown together, stream their clips, switch
 * materials and walk. MakeSources writes the content as text, the fixture boots the client on it,
 * and Spawn and Assemble load the scene, the hero and its two parts through Lua. The tests hold
 * back bundles, run frames and judge by pixels, positions, request counts and values from Lua. The
 * last test needs only the content builder, for its error messages.
 */
#include "actors/animation/actor_anim_controller.h"
#include "actors/render/actor_render.h"
#include "actors/render/bones.h"
#include "actors/render/scene_object_attach.h"
#include "assets/materials/material_datas.h"
#include "assets/pools/typed_pools.h"
#include "core/game_layers.h"
#include "engine/base/text.h"
#include "engine/canvas/canvas.h"
#include "engine/gfx/components/skinned_renderer.h"
#include "engine/input/input.h"
#include "support/client/client_test.h"
#include "support/client/pooled_content.h"

namespace tavrine {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;

// The materials differ in plain colour, so one pixel tells which is drawn: cloth on the body, skin
// on the head, portrait as the UI material of either part.
const Color kCloth(1, 0, 0), kSkin(1, 1, 0), kPortrait(0, 0, 1);

/// An upright square, a metre across, around its one bone.
constexpr const char* kSquare = R"({"type": "Engine.Mesh", "bounds": [0, 0, 0, 0.5, 0.5, 0], "data": {
  "positions": [[-0.5, -0.5, 0], [-0.5, 0.5, 0], [0.5, 0.5, 0], [0.5, -0.5, 0]], "indices": [0, 1, 2, 0, 2, 3],
  "subMeshes": [{"start": 0, "count": 6}], "bindPoses": [[1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]],
  "boneIndices": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0],
  "boneWeights": [[1, 0, 0, 0], [1, 0, 0, 0], [1, 0, 0, 0], [1, 0, 0, 0]]}})";

// A part carries a bone of its own under the name of the hero's bone: binding swaps it for the
// hero's, and unbinding puts it back. The names go into the JSON as they are, without escaping.
std::string MakePart(std::string_view bone, std::string_view material) {
  constexpr std::string_view kSource = R"({"components": [
    {"type": "ActorRender", "renderList": [{"renderer": "#Skin", "uiMaterial": "looks/portrait.mat"}]},
    {"type": "Bones", "skeleton": "hero/hero.template", "sceneObjectAttachItems": [{"attachObject": "#Pin", "bone": "Head"}]}],
    "children": [{"name": "$B"}, {"name": "Pin"}, {"name": "Skin", "components": [{"type": "Engine.SkinnedRenderer",
      "mesh": "meshes/square.asset", "materials": ["looks/$M.mat"], "bones": ["#$B"], "rootBone": "#$B"}]}]})";
  return Replace(Replace(kSource, "$B", bone), "$M", material);
}

/// Holds the head at that height over the chest.
std::string MakeClip(std::string_view height) {
  return Replace(R"({"length": 1, "loop": true, "channels": [{"path": "Chest/Head", "property": "Position",
                     "times": [0], "values": [[0, $, 0, 0]]}]})",
                 "$", height);
}

// The numbers depend on each other. The ground's top is at y = 0, and the mound's is at -1 + 2 =
// 1, in the one gap of the wall, z = 3. The brook's top is at 0.6, just over the waterHeight of
// 0.5, and it is 40 long, so the path has to cross it. The chest is at 0.5 and the idle head 1
// above it, so the two squares fill the heights 0 to 1 and 1 to 2.
Sources MakeSources() {
  Sources sources = {
      {"hero/hero.template", R"({"components": [{"type": "Engine.Animator", "controller": "hero.controller"},
        {"type": "ActorAnimController"}, {"type": "ActorRender"}, {"type": "BindBones"},
        {"type": "MoveableObject", "checkWater": true, "waterHeight": 0.5}],
        "children": [{"name": "Chest", "position": [0, 0.5, 0], "children": [{"name": "Head"}]}]})"},
      {"hero/hero.controller", R"({"parameters": [{"name": "status", "type": "Int"}], "layers": [{"states": [
        {"name": "idle", "clip": "idle/idle.anim", "transitions": [{"to": "run", "when": ["status == 1"]}]},
        {"name": "run", "clip": "run/run.anim", "transitions": [{"to": "idle", "when": ["status == 0"]}]}]}]})"},
      {"idle/idle.anim", MakeClip("1")},
      {"run/run.anim", MakeClip("1.25")},
      {"body/body.template", MakePart("Chest", "cloth")},
      {"head/head.template", MakePart("Head", "skin")},
      {"meshes/square.asset", kSquare},
      {"glow/glow.template", R"({"components": [{"type": "Engine.MeshFilter", "mesh": "meshes/square.asset"},
        {"type": "Engine.MeshRenderer", "materials": ["looks/skin.mat"]}]})"},
      {"spark/spark.template", "{}"},
      {"lamp/lamp.template", R"({"components": [
        {"type": "Game.SceneObjectAttach", "bundleName": "Glow", "assetName": "GLOW", "delayTime": 5}]})"},
      // A wall at x = 2, which the path rounds over a mound, and a brook at x = 4.
      {"land/land.walkgrid", "..#....\n..#....\n..#....\n......."},
      {"land/land.template", R"({"children": [
        {"name": "Ground", "layer": "Walkable", "position": [0, -1, 0], "components": [{"type": "Engine.BoxCollider", "size": [40, 2, 40]}]},
        {"name": "Mound", "layer": "Walkable", "position": [2, -1, 3], "components": [{"type": "Engine.SphereCollider", "radius": 2}]},
        {"name": "Brook", "layer": "Water", "position": [4, 0, 0], "components": [{"type": "Engine.BoxCollider", "size": [1, 1.2, 40]}]},
        {"name": "Rig", "components": [{"type": "CameraFollow", "OriginAngle": [30, 0], "distance": 10}],
         "children": [{"name": "Camera", "tag": "MainCamera", "components": [{"type": "Engine.Camera"}, {"type": "ClickManager"}]}]}]})"}};
  for (const auto& [name, color] : {std::pair("cloth", kCloth), {"skin", kSkin}, {"portrait", kPortrait}}) {
    sources[Format("{0}/{0}.png", name)] = MakePng(color);
    sources[Format("looks/{0}.mat", name)] = Replace(
        R"({"shader": "Engine/Unlit", "floats": {"_CullMode": 0}, "textures": {"_MainTex": "$/$.png"}})", "$", name);
  }
  return sources;
}

/// The whole client, with a hero of two parts whose clips, meshes and textures all lie in bundles of their own.
class Character : public ClientTest {
 protected:
  Character() {
    Sources sources = MakeSources();
    // Spawn clears the global before it starts the load and the callback fills it, so a test can
    // wait for the name to hold a value, even if an earlier object had that name.
    sources[kStartup] = R"(
      function GameUpdate() end
      ids = {}
      function Spawn(name, parent)
        _G[name] = nil
        ids[name] = SceneObjects.Create(name, name .. ".template", true, function(_, made) _G[name] = made end,
                                        LoadPriority.Normal, parent)
      end)";
    Boot(sources);
    // Hides the loading screen's canvas, so that the pixels the tests read come from the scene.
    FindLoadingPart("Background")->GetComponentInParent<Canvas>(true)->GetSceneObject()->SetActive(false);
  }

  // The parent is a Lua expression and goes in without quotes, such as hero.transform. The object
  // is renamed on arrival, because SceneObject::Find and paths like body/Pin look for the plain
  // name.
  Ref<SceneObject> Spawn(const std::string& name, const std::string& parent = "nil") {
    Lua(Format("Spawn('{0}', {1}) ", name, parent));
    if (!RunUntilLua(name)) throw Error("{0} does not arrive", name);
    Lua(Format("{0}.name = '{0}'", name));
    return SceneObject::Find(name);
  }
  // The land comes first for its camera, and the hero before the parts that hang from it; binding
  // needs both parts. The parts may still be hidden on return, so a test that reads their pixels
  // waits with AwaitShown.
  void Assemble() {
    camera = Spawn("land")->GetComponentInChildren<Camera>();
    hero = Spawn("hero");
    body = Spawn("body", "hero.transform")->GetComponentInChildren<SkinnedRenderer>();
    head = Spawn("head", "hero.transform")->GetComponentInChildren<SkinnedRenderer>();
    Lua(R"(
      rig = Engine.SceneObject.Find("Rig"):GetComponent(CameraFollow)
      rig.Target = hero.transform
      for _, part in ipairs({body, head}) do part:GetComponent(Bones):BindBones(hero:GetComponent(BindBones)) end)");
  }

  // Stalls one request for the bundle, so it has to be called before anything asks for that
  // bundle. The request stays open until server.Release.
  void HoldBack(const std::string& bundle) {
    content->server.Inject(content->GetFileName(bundle), HttpServer::Fault::Stall, 1);
  }
  // Stops as soon as either part shows and then demands both, so a part that appears alone makes
  // it false.
  bool AwaitShown() {
    const bool isShown = RunUntil([&] { return !body->forceRenderingOff || !head->forceRenderingOff; });
    return isShown && !body->forceRenderingOff && !head->forceRenderingOff;
  }
  // Heights count from the hero's position, wherever it has walked: 0.5 is the middle of the body,
  // 1.5 that of the idle head.
  Color32 ColorAt(float height) const {
    const Vector3 point = camera->WorldToScreenPoint(hero->GetTransform()->GetPosition() + kUp * height);
    return Pixel(point.x, point.y);
  }
  // Tells which clip drives the skeleton: 1 is idle, 1.25 is run.
  float GetNeck() const { return hero->GetTransform()->Find("Chest/Head")->GetLocalPosition().y; }
  static int CountClips() { return AnimationClipPools::Instance().assetCount; }

  Ref<Camera> camera;
  Ref<SceneObject> hero;
  Ref<SkinnedRenderer> body, head;
};

TEST_F(Character, ShowsWholeThenStreamsItsClipsAndWalksAFoundPathToATap) {
  HoldBack("skin");
  Assemble();
  // By now the idle clip and the body's own mesh and material are there and the head's texture is
  // stalled, so the 40 frames that follow show the body waiting for the other part and not for
  // itself.
  ASSERT_TRUE(RunUntil([&] {
    return CountClips() == 1 && body->GetComponentInParent<ActorRender>()->IsMatAndMeshReady() &&
           content->server.CountStalled() == 1;
  }));
  RunFrames(40);
  EXPECT_THAT(ColorAt(0.5f), testing::Not(IsColor(kCloth))) << "the body waits for the head's texture";
  content->server.Release();
  ASSERT_TRUE(AwaitShown());
  RunFrames();
  EXPECT_THAT(ColorAt(0.5f), IsColor(kCloth));
  EXPECT_THAT(ColorAt(1.5f), IsColor(kSkin));
  // The run clip is not fetched ahead of its state, although the controller names it.
  EXPECT_EQ(content->server.CountRequests("/run_"), 0);

  // The grid drawn as text arrives as JSON with its size and mask.
  Lua(R"(AssetLoadPools.LoadAsset("land", "land.walkgrid", Engine.TextAsset, function(_, asset)
           map = require("cjson").decode(asset.text) end, LoadPriority.Normal, true))");
  ASSERT_TRUE(RunUntilLua("map"));
  // The tap calls WalkOn once, and then each finished move does. With 4 points on the path, calls
  // 1 to 3 walk to points 1 to 3, and the fourth finds reached equal to the length and stops;
  // point 0, where the hero stands, is skipped. The test reads arrived and swam, so they are
  // globals, and swam stays true after the hero leaves the water. The hit is rounded to the
  // nearest cell, so 4.98 becomes 5.
  Lua(R"(
    local grid, mover, animator = GridFindWay.New(7, 4, 28), hero:GetComponent(MoveableObject), hero:GetComponent(Engine.Animator)
    grid:LoadData(map.width, map.height, map.mask, map.valuedCount)
    local reached = 0
    local function WalkOn()
      reached = reached + 1
      arrived = reached == grid:GetPathLenth()
      animator:SetInteger("status", arrived and 0 or 1)
      if arrived then return end
      local x, z = grid:GetPathPoint(reached)
      mover:MoveTo(x, 0, z, 4)
    end
    mover:SetMoveCallback(WalkOn)
    mover:SetEnterWaterCallBack(function(isWet) swam = swam or isWet end)
    ClickManager.Instance:ListenClickGround(function(hit)
      assert(grid:FindWay(0, 0, math.floor(hit.point.x + 0.5), math.floor(hit.point.z + 0.5), false, false))
      grid:GenerateInflexPoints(0)
      WalkOn()
    end))");
  // The eye is noted while the hero is at the origin, so after the walk the camera should be at
  // eye + goal.
  const Vector3 goal(5, 0, 0), eye = camera->GetTransform()->GetPosition();
  Input::PushMouseMove(camera->WorldToScreenPoint(goal));
  // Press and release go into separate frames, so that both changes of the button can be seen.
  for (const bool isDown : {true, false}) {
    Input::PushMouseButton(MouseButton::Left, isDown);
    RunFrames();
  }
  RunFrames(20);
  // The clip has a single key and 1.25 has an exact binary form, so the floats can be compared
  // with ==.
  EXPECT_TRUE(RunUntil([&] { return GetNeck() == 1.25f; }, 0)) << "the clip of the new state comes";

  float highest = 0;
  // The limit of 300 frames ends the loop if the hero gets stuck, and the distance check below
  // then fails.
  for (int frame = 0; frame < 300 && Lua("return arrived") != "true"; ++frame) {
    RunFrames();
    highest = std::max(highest, hero->GetTransform()->GetPosition().y);
  }
  // Gives the camera time to catch up and the animator time to return to idle.
  RunFrames(30);
  EXPECT_LT(glm::distance(hero->GetTransform()->GetPosition(), goal), 0.01f);
  EXPECT_NEAR(highest, 1, 0.05) << "it went round the wall and over the mound";
  EXPECT_EQ(Lua("return swam"), "true");
  EXPECT_LT(glm::distance(camera->GetTransform()->GetPosition(), eye + goal), 0.1f);
  EXPECT_THAT(ColorAt(1.5f), IsColor(kSkin));
  // The chest at 0.5 and a neck of 1 make 1.5, so the pin also shows that idle is back: run would
  // put it at 1.75.
  EXPECT_LT(glm::distance(SceneObject::Find("body/Pin")->GetTransform()->GetPosition(), goal + kUp * 1.5f), 0.01f);

  Lua("rig:Swipe(60, 0) rig:Pinch(100)");
  RunFrames(20, 0.1);
  const Vector3 toEye = camera->GetTransform()->GetPosition() - goal;
  // The swipe accounts for the move to the side, and the pinch for a length below 9, as the rig
  // began at a distance of 10.
  EXPECT_LT(toEye.x, -1);
  EXPECT_LT(glm::length(toEye), 9);
  EXPECT_THAT(ColorAt(0.5f), IsColor(kCloth));
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

TEST_F(Character, WaitsForAClipThatWasAskedForAndKeepsACallbackSetByACallback) {
  HoldBack("run");
  Assemble();
  // The empty name and the unknown fly do not hold up the first callback. That callback asks for
  // another clip, and the end of the first call must not drop the callback set by the second.
  Lua(R"(
    calls, render = "", hero:GetComponent(ActorRender)
    render:PreActiveAnimationClip("idle,,fly", false, function()
      calls = calls .. "idle "
      render:PreActiveAnimationClip("run", true, function() calls = calls .. "run" end)
    end))");
  ASSERT_TRUE(RunUntil([&] { return content->server.CountStalled() == 1; }));
  EXPECT_EQ(Lua("return calls"), "idle ");
  // The character may not be rendered until the clip asked for by the callback is there.
  EXPECT_FALSE(hero->GetComponent<ActorAnimController>()->IsCanRendering());
  content->server.Release();
  ASSERT_TRUE(RunUntilLua("calls == 'idle run'"));
  EXPECT_TRUE(AwaitShown());
}

TEST_F(Character, OnlyTheMainRoleKeepsItsClipsWhileDisabledAndCullingFollowsTheCamera) {
  WebGLMemory::memoryCapacity = WebGLMemory::MemoryCapacity::Normal;
  Assemble();
  ASSERT_TRUE(AwaitShown());
  const auto controller = hero->GetComponent<ActorAnimController>();
  // Clear also takes the main role away, so it is set again here; the second half of the test
  // clears it and leaves it so.
  Lua("render = hero:GetComponent(ActorRender) render:SetIsMainRole(true) render:Clear() render:SetIsMainRole(true)");
  hero->SetActive(false);
  EXPECT_TRUE(controller->IsCanRendering());

  hero->SetActive(true);
  camera->SetEnabled(false);
  RunFrames(2);
  EXPECT_EQ(controller->animator->cullingMode, Animator::CullingMode::CullCompletely);
  // No longer the main role, the hero gives up its clips when disabled, and the wait further down
  // is for them to load again.
  Lua("render:Clear()");
  hero->SetActive(false);
  EXPECT_FALSE(controller->IsCanRendering());

  hero->SetActive(true);
  camera->SetEnabled(true);
  EXPECT_TRUE(RunUntil([&] { return controller->IsCanRendering(); }));
  RunFrames(2);
  EXPECT_EQ(controller->animator->cullingMode, Animator::CullingMode::AlwaysAnimate);
}

TEST_F(Character, SwitchesMaterialsAndShadowsUnbindsAndRefusesBadCalls) {
  Assemble();
  ASSERT_TRUE(AwaitShown());
  // Quality 4 draws the part with its uiMaterial, as the portrait colour below shows.
  Lua("render = body:GetComponent(ActorRender) render:SetMaterialQuality(1) render:SetMaterialQuality(4) "
      "render:SetIsCastShadow(true)");
  EXPECT_EQ(body->GetSceneObject()->GetLayer(), GameLayers::CastShadow());
  RunFrames();
  EXPECT_TRUE(body->forceRenderingOff) << "the other material's texture is not there yet";
  // The texture arrives in its own time, so the pixel is polled and not read once.
  EXPECT_TRUE(RunUntil([&] { return IsColor(kPortrait).Matches(ColorAt(0.5f)); }));
  Lua("render:Clear()");
  EXPECT_TRUE(RunUntil([&] { return IsColor(kCloth).Matches(ColorAt(0.5f)); }));
  EXPECT_EQ(body->shadowMode, Renderer::ShadowMode::Off);

  Lua("part = body:GetComponent(Bones)");
  // The refused calls must leave the binding made by Assemble as it was, which the check of bone 0
  // confirms. The bones index is taken out for one call and put back, since the later bind needs
  // it.
  EXPECT_THROW(Lua("part:BindBones(nil)"), Error);
  EXPECT_THROW(Lua("part.isGPUSkin = true part:BindBones(hero:GetComponent(BindBones))"), Error);
  const Ref<BonesIndex> indexes = std::exchange(body->GetComponentInParent<Bones>()->bonesIndex, nullptr);
  EXPECT_THROW(Lua("part.isGPUSkin = false part:BindBones(hero:GetComponent(BindBones))"), Error);
  body->GetComponentInParent<Bones>()->bonesIndex = indexes;
  EXPECT_THROW(Lua("render.renderList = nil"), Error);
  EXPECT_EQ(body->bones.at(0), hero->GetTransform()->Find("Chest"));
  ASSERT_EQ(body->bones.size(), 20u) << "the part's one bone, in an array of the pool";
  EXPECT_EQ(std::ranges::count(body->bones, nullptr), 19);
  // The address identifies the array: the bind after the unbind must get this same one from the
  // pool, and a copy would have another address.
  const Ref<Transform>* pooled = body->bones.data();
  Lua("part:UnBindBones()");
  EXPECT_FALSE(body->IsEnabled());
  EXPECT_EQ(body->bones, std::vector{SceneObject::Find("body/Chest")->GetTransform()});
  Lua("part:BindBones(hero:GetComponent(BindBones))");
  EXPECT_EQ(body->bones.data(), pooled);
  EXPECT_EQ(body->bones.at(0), hero->GetTransform()->Find("Chest"));
  Lua("part:UnBindBones()");
  // A request is rounded up to 20 or 70 slots, and one beyond 70 gets an array of just its length:
  // 21 gives 70, 71 gives 71.
  for (const auto& [slots, size] : {std::pair(12, 20), {21, 70}, {70, 70}, {71, 71}}) {
    EXPECT_EQ(Bones::GetUseBonesArray(slots).size(), size) << slots;
  }

  EXPECT_EQ(Lua("return #render:GetSkinnedMeshRenderers(), render:GetRenderList()[0].renderer.name"), "1 Skin");
  // The list can be emptied but not set to nil, and the renderers are taken from it, so both
  // counts drop to 0.
  EXPECT_EQ(Lua("render.renderList:Clear() return render.renderList.Count, #render:GetSkinnedMeshRenderers()"), "0 1");
  Destroy(hero);
  RunFrames(3);
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

TEST_F(Character, AnAttachedTemplateComesLateFollowsItsSwitchesAndSurvivesAFallback) {
  const auto attach = Spawn("lamp")->GetComponent<SceneObjectAttach>();
  const auto awaitLoaded = [&] { return RunUntil([&] { return attach->HasLoaded(); }, 0); };
  const auto countChildren = [&] { return attach->GetTransform()->GetChildCount(); };
  // Four seconds fall short of the delay of 5, and two more exceed it. The lamp writes Glow and
  // GLOW, which still lead to glow/glow.template.
  RunFrames(4, 1);
  EXPECT_EQ(content->server.CountRequests("/glow_"), 0);
  RunFrames(2, 1);
  ASSERT_TRUE(awaitLoaded());
  const auto glow = attach->GetInstance()->GetComponent<Renderer>();
  const auto isGrey = [&] { return MaterialDatas::IsCloneMaterial(glow->GetSharedMaterial()); };
  Lua("lamp:GetComponent(Game.SceneObjectAttach):SetIsGrey(true)");
  EXPECT_TRUE(isGrey());
  // Turning the rendering off gives the instance back to the pool, so a grey set meanwhile is only
  // remembered and is applied when an instance returns. The same object comes back, which is why
  // glow can be asked throughout.
  attach->SetIsForceRenderingOff(true);
  EXPECT_EQ(countChildren(), 0);
  attach->SetIsGrey(true);
  EXPECT_FALSE(isGrey()) << "it rests in the pool with its own material";
  attach->SetIsForceRenderingOff(false);
  ASSERT_TRUE(awaitLoaded());
  EXPECT_TRUE(isGrey());

  // Loading "nothing" fails, so its callback gets no object and starts another change from inside.
  // The end of the failed load must not undo that change. The value of during shows that the
  // attach does not yet hold the object while the callback runs.
  Lua(R"(
    attach = lamp:GetComponent(Game.SceneObjectAttach)
    function Change(name, done) attach:ChangeAsset(StringPool.LuaStringToId(name), StringPool.LuaStringToId(name), done) end
    Change("nothing", function(_, made)
      if not made then Change("spark", function(_, made) fallback, during = made, attach:GetSceneObject() end) end
    end))");
  ASSERT_TRUE(awaitLoaded());
  EXPECT_EQ(Lua("return attach:GetSceneObject() == fallback, during == nil, attach.AssetName"), "true true spark");
  // One child, so the glow has left and only the spark hangs there.
  EXPECT_EQ(countChildren(), 1);

  attach->SetEnabled(false);
  RunFrames(2);
  EXPECT_EQ(countChildren(), 0);
  attach->SetEnabled(true);
  // Destroyed while its asset is due again. The frames cover 15 seconds, well past the delay, and
  // then only the lamp may be out of the pool: a late instance would make it 2.
  Destroy(attach);
  RunFrames(3, 5);
  EXPECT_EQ(SceneObjects::GetCounts().goCount - SceneObjects::GetCounts().goCountInPool, 1);
}

TEST_F(Character, SkeletonsOutOfViewRestWithinARoundOfTests) {
  AddCamera();
  std::vector<Ref<Animator>> animators;
  for (int i = 0; i < 3; ++i) {
    const auto skeleton = SceneObject::Create("Skeleton");
    animators.push_back(skeleton->AddComponent<Animator>());
    skeleton->AddComponent<BindBones>()->SetOpenCullingTest(true);
  }
  using enum Animator::CullingMode;
  // Three frames suffice for the three skeletons to have their tests. Only the middle one moves,
  // so the third shows that a result reaches its own animator alone.
  for (const auto& [x, mode] : {std::pair(50, CullCompletely), {3, AlwaysAnimate}}) {
    animators[1]->GetTransform()->SetPosition({x, 0, 0});
    RunFrames(3);
    EXPECT_EQ(animators[1]->cullingMode, mode);
    EXPECT_EQ(animators[2]->cullingMode, AlwaysAnimate);
  }
}

using CharacterSources = EngineTest;

TEST_F(CharacterSources, MistakesAreNamedByTheBuilder) {
  // The second case closes the quote inside the material's name, so the renderer gets two
  // materials, looks/skin.mat and looks/cloth.mat.
  const std::pair<std::string, const char*> cases[] = {
      {MakePart("Tail", "skin"), "0 bones named \"Tail\""},
      {MakePart("Head", R"(skin.mat", "looks/cloth)"), "several materials"},
      {R"({"components": [{"type": "Bones"}]})", "needs a \"skeleton\""},
      {R"({"components": [{"type": "ActorAnimController"}]})", "needs an animator"},
      {R"({"components": [{"type": "Game.SceneObjectAttach", "bundleName": "glow", "assetName": "x"}]})",
       "no glow/x.template"}};
  for (const auto& [source, message] : cases) {
    // Made anew for each case, and only the head's template is replaced, so the error has to name
    // that file.
    Sources sources = MakeSources();
    sources["head/head.template"] = source;
    EXPECT_THAT([&] { ServedContent{sources}; },
                testing::ThrowsMessage<Error>(testing::AllOf(HasSubstr("head.template"), HasSubstr(message))));
  }
}

}  // namespace
}  // namespace tavrine
