/*
 * Serves small bundles of templates, meshes, materials, clips and pictures from a test server and
 * checks when their assets reach an instance, how the pools count them and when they go. Many
 * tests call Serve, stall one bundle with HoldBack, spawn instances, look at the half-loaded
 * state, then call LetThrough and run frames until the rest has arrived. The pools are singletons,
 * so the references of all instances in a test add up in one place. The first test instead boots a
 * whole client and drives it through Lua. The StreamedClips tests add a component and a build pass
 * so that an animator's clips can be requested one by one.
 */
#include "assets/attach_test.h"

#include "assets/attach/actor_anim_controller_setting.h"
#include "assets/attach/animation_attach.h"
#include "assets/attach/material_attach.h"
#include "assets/attach/mesh_attach.h"
#include "assets/attach/sprite_attach.h"
#include "assets/materials/material_datas.h"
#include "assets/materials/material_property_blocks.h"
#include "assets/pools/sprite_atlas_pools.h"
#include "content/client/passes/attach_writer.h"
#include "content/packs/string_pool.h"
#include "engine/animation/animator/animator.h"
#include "engine/animation/clips/simple_animation.h"
#include "engine/animation/timeline/timeline_director.h"
#include "engine/gfx/components/camera.h"
#include "engine/gfx/components/light.h"
#include "engine/gfx/components/sprite_renderer.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/scene/declaration.h"
#include "support/client/client_test.h"

namespace tavrine {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// The mesh and material paths must match the ones written in CrateTemplate, and the material in
// turn names the red picture. Tests add their own templates to these parts.
const Sources kCrateParts = {
    {"meshes/square.asset", SquareMesh()},
    {"looks/crate.mat",
     R"({"shader": "packaged/render/unlit.shader", "textures": {"_MainTex": "pictures/crate.png"}})"},
    {"pictures/crate.png", MakePng(kRed)}};

/// A clip that holds its object at `x`.
std::string StandingClip(int x, int length = 1) {
  // With a single key at time 0 the position never changes, so it tells which clip is playing but
  // not how far it has got.
  constexpr std::string_view kSource =
      R"({"length": $L, "loop": true, "channels": [{"property": "Position", "times": [0], "values": [[$X, 0, 0, 0]]}]})";
  return Replace(Replace(kSource, "$X", ToText(x)), "$L", ToText(length));
}

float GetX(const Ref<SceneObject>& object) { return object->GetTransform()->GetLocalPosition().x; }

using StreamedTemplate = ClientTest;

TEST_F(StreamedTemplate, StaysHiddenUntilItsMeshAndTexturesHaveArrivedAndIsReused) {
  Boot(kCrateParts + Sources{{"things/crate.template", CrateTemplate()}});
  // The pixels read below must show either the camera's blue or the crate, so nothing of the
  // loading view may stay on the screen.
  DestroyImmediate(SceneObject::Find("GameRoot/UILayer/LoadingView"));
  AddCamera(kBlue);
  // Only the bundle of the picture stalls. The template and the mesh can arrive, which brings
  // about the state in question: a mesh without its texture.
  content->server.Inject("/pictures_", HttpServer::Fault::Stall);
  // Ask clears `crate` first, so that a second call can be awaited in the same way as the first.
  // It keeps the id because Release takes that and not the object.
  Lua(R"(
    function Ask()
      crate = nil
      id = SceneObjects.CreateInId(StringPool.LuaStringToId("things"), StringPool.LuaStringToId("crate.template"), true,
                                   function(_, made) crate = made end, 7)
    end
    Ask())");
  // Waiting for the mesh as well as for the stalled request rules out the simple reason for an
  // empty screen. The crate could be drawn now, and only being hidden keeps the pixel blue.
  ASSERT_TRUE(RunUntilLua("crate and crate:GetComponent(Engine.MeshFilter).mesh"));
  ASSERT_TRUE(RunUntil([&] { return content->server.CountStalled() == 1; }));
  Render();
  EXPECT_THAT(Pixel(80, 45), IsColor(kBlue));

  content->server.Release();
  // Each frame on the way has to be blue or red. Checking inside the loop catches even one frame
  // in which the crate is drawn without its texture, which a check after the loop would miss.
  ASSERT_TRUE(RunUntil([&] {
    Render();
    const bool isShown = testing::Value(Pixel(80, 45), IsColor(kRed));
    EXPECT_TRUE(isShown || testing::Value(Pixel(80, 45), IsColor(kBlue))) << "it was drawn without its texture";
    return isShown;
  }));
  EXPECT_THAT(Pixel(10, 45), IsColor(kBlue));
  if (const char* folder = std::getenv("TAVRINE_SCREENSHOTS")) SaveScreenshot(Path(folder) / "streamed_template.png");

  // `first` keeps hold of the released object, so that the comparison below can prove that the
  // second request got this very object back and not a new instance.
  Lua("first = crate SceneObjects.Release(id)");
  Render();
  EXPECT_THAT(Pixel(80, 45), IsColor(kBlue));
  Lua("Ask()");
  ASSERT_TRUE(RunUntilLua("crate"));
  Render();
  EXPECT_THAT(Pixel(80, 45), IsColor(kRed));
  EXPECT_EQ(Lua("return crate == first"), "true");
  // The crate was asked for twice, yet each bundle was requested once, so the second crate cost no
  // download.
  for (const char* bundle : {"/things_", "/meshes_", "/pictures_"}) EXPECT_EQ(content->server.CountRequests(bundle), 1);

  // A script tints this one alone, and a value of its own reaches it through the pipeline.
  Lua(R"(body = crate:GetComponent(Engine.Renderer)
         MaterialMgr.Instance:GetClonedMaterials(body)[1]:SetColor("_Color", Engine.Color.New(0.5, 0, 0, 1)))");
  // The picture is pure red, so the colour on the screen equals the tint: a `_Color` of 0.5 gives
  // 0.5, and the property block's 0.25 gives 0.25 further down.
  Render();
  EXPECT_THAT(Pixel(80, 45), IsColor(Color(0.5f, 0, 0)));
  // The shared material has to be back before the property block is set. Otherwise the pixel could
  // not show whether the block works without a cloned material.
  Lua("MaterialMgr.Instance:ResumeSharedMaterials(body)");
  MaterialPropertyBlocks::SetPropertyBlockColor(SceneObject::Find("crate(Clone)")->GetComponent<Renderer>(), "_Color",
                                                Color(0.25f, 0, 0), false);
  Render();
  EXPECT_THAT(Pixel(80, 45), IsColor(Color(0.25f, 0, 0)));

  // The crate is still in use when the game restarts, so a count of 0 shows that the restart
  // itself gave its material back.
  GameRoot::Instance->Restart();
  ASSERT_EQ(AwaitBoot(), std::nullopt);
  EXPECT_EQ(MaterialDatas::GetUsingMaterialCount(), 0);
  Lua(R"(SceneObjects.Create("things", "crate.template", true, function(_, made) crate = made end, 7))");
  ASSERT_TRUE(RunUntil([] { return TexturePools::Instance().GetRefCount("pictures", "crate.png") == 1; }));
  // Other errors are tolerated after the restart; only one that contains "[Material" fails the
  // test.
  EXPECT_THAT(TakeErrors(), testing::Not(testing::Contains(HasSubstr("[Material"))));
}

// Templates a and b have the same components and therefore share one mesh, one material and one
// avatar. The plain template uses none of these but lies in the same bundle, which matters at the
// end.
TEST_F(AttachTest, TheBuilderLeavesOnlyIdsAndAnUnloadedTemplateGivesEverythingBack) {
  const std::string animated = R"(, {"type": "Engine.Animator", "avatar": "rig.asset"})";
  Serve({{"things/a.template", CrateTemplate(animated)},
         {"things/b.template", CrateTemplate(animated)},
         {"things/plain.template", "{}"},
         {"things/rig.asset", R"({"type": "Engine.Avatar"})"},
         {"meshes/square.asset", SquareMesh()},
         {"looks/crate.mat", R"({"shader": "glow.shader", "queue": 2100, "keywords": ["HOT"], "floats": {"_Power": 3},
                                 "colors": {"_Tint": "#00FF00"}, "vectors": {"_MainTex_ST": [2, 3, 4, 5]},
                                 "textures": {"_MainTex": "pictures/crate.png"}})"},
         {"looks/glow.shader", "@shader \"Srp/Glow\"\n@pass\n@vertex\nvoid main() {}\n@fragment\nvoid main() {}"},
         {"pictures/crate.png", MakePng(kRed)}});
  // The builder makes no bundle for this folder, since both of its files end up elsewhere, and
  // GetFileName throws for a bundle that does not exist.
  EXPECT_THROW(content->GetFileName("looks"), Error) << "its material is in the database and its shader in \"shaders\"";

  Ref<SceneObject> first;
  const auto keep = [&](int, Ref<SceneObject> made) { first = made; };
  // No frames are run between the end of the wait below and the checks that follow it, so the mesh
  // and the material must be in place as soon as the wait is over.
  SceneObjects::InternalCreate("things", "a.template", false, keep, LoadPriority::Normal, nullptr, true, nullptr);
  ASSERT_TRUE(RunUntil([&] { return bool(first); }));
  const auto renderer = first->GetComponent<Renderer>();
  EXPECT_TRUE(renderer->GetMesh() && !renderer->forceRenderingOff) << "its parts were preloaded";
  const Ref<Material> material = renderer->GetSharedMaterial();
  EXPECT_EQ(material->GetShader()->GetName(), "Srp/Glow");
  EXPECT_EQ(material->GetRenderQueue(), 2100);
  EXPECT_THAT(material->GetKeywords(), ElementsAre("HOT"));
  EXPECT_EQ(material->GetFloat("_Power"), 3);
  EXPECT_EQ(material->GetColor("_Tint"), Color(0, 1, 0));
  // The first two numbers of `_MainTex_ST` are the scale and the last two the offset, so [2, 3, 4,
  // 5] gives an offset of (4, 5).
  EXPECT_EQ(material->GetTextureOffset("_MainTex"), Vector2(4, 5));

  const Ref<SceneObject> second = Spawn("b");
  const Ref<Avatar> avatar = second->GetComponent<Animator>()->GetAvatar();
  EXPECT_EQ(second->GetComponent<Renderer>()->GetSharedMaterial(), material);
  Spawn("plain");
  megabytes = kDangerous;
  // The checks stand before the release on purpose. In the second round `first` is already gone,
  // so they prove that `second` alone keeps the avatar and the one shared material alive. Only
  // after the loop, with both released, may the avatar be gone and the counts be 0.
  for (const auto& instance : {first, second}) {
    EXPECT_TRUE(avatar);
    EXPECT_EQ(MaterialDatas::GetUsingMaterialCount(), 1);
    SceneObjects::ReleaseInObj(instance);
    for (int i = 0; i < 3; ++i) Wait(400);
  }
  EXPECT_FALSE(avatar);
  EXPECT_EQ(MaterialDatas::GetUsingMaterialCount(), 0);
  EXPECT_EQ(textures.assetCount + meshes.assetCount, 0);

  // The third template has kept the bundle, and with it the very objects of the other two.
  const Ref<SceneObject> again = Spawn("a");
  // Avatar and material were both given back above, so they have to be loaded anew here, and the
  // material must have its `_Power` of 3 again.
  EXPECT_TRUE(again->GetComponent<Animator>()->GetAvatar());
  EXPECT_EQ(again->GetComponent<Renderer>()->GetSharedMaterial()->GetFloat("_Power"), 3);
  // Complaints about memory are expected at this level. An error without that tag fails the test,
  // while an empty list passes.
  EXPECT_THAT(TakeErrors(), testing::Each(HasSubstr("[WebGLMemory]")));
}

// The inner template is an ordinary crate, but the button of the outer one points straight at it.
// For that reason it must get neither a MaterialAttach nor a MeshAttach.
TEST_F(AttachTest, WhatNoIdCouldServeStaysAReference) {
  Serve(kCrateParts + Sources{{"things/outer.template", R"({"components": [{"type": "Engine.UI.Button", "onClick": [
                                {"target": "parts/inner.template#", "operation": "SetActive"}]}]})"},
                              {"parts/inner.template", CrateTemplate()},
                              {"things/wall.template",
                               CrateTemplate(R"(, {"type": "Engine.MeshCollider", "mesh": "meshes/rough.asset"})")},
                              {"meshes/rough.asset", SquareMesh(2)}});
  Spawn("outer");
  // The template itself is loaded from the bundle, not an instance, so the check sees what the
  // builder has written.
  const auto inner = WebGLBundleCache::GetAssetBundle("parts")->LoadAsset<SceneObject>("inner.template");
  EXPECT_FALSE(inner->GetComponent<MaterialAttach>() || inner->GetComponent<MeshAttach>());

  const Ref<SceneObject> wall = Spawn("wall");
  // Filter and collider use different meshes here. The extra frames leave time for the arrival of
  // the filter's mesh to overwrite the collider's by mistake, which must not happen.
  RunFrames(3);
  EXPECT_EQ(wall->GetComponent<MeshFilter>()->GetMesh()->GetName(), "square");
  EXPECT_EQ(wall->GetComponent<MeshCollider>()->GetMesh()->GetName(), "rough");
}

// In both cases a.mat and its shader are valid and b.mat is at fault. First it brings in a second
// shader file that is also called "Same". Then it shares a.shader, which is no clash, so that the
// queue of 40000 is the only thing left to refuse.
TEST_F(AttachTest, AMaterialThatTheDatabaseCannotHoldIsNamedByTheBuilder) {
  const std::string shader = "@shader \"Same\"\n@pass\n@vertex\nvoid main() {}\n@fragment\nvoid main() {}";
  const Sources sources = {
      {"things/a.template", R"({"components": [{"type": "Engine.MeshRenderer", "materials": ["a.mat", "b.mat"]}]})"},
      {"things/a.mat", R"({"shader": "a.shader"})"},
      {"things/a.shader", shader},
      {"things/b.shader", shader}};
  for (const auto& [material, message] : std::map<std::string, std::string>{
           {R"({"shader": "b.shader"})", "things/b.mat: shader: another one is also named \"Same\""},
           {R"({"shader": "a.shader", "queue": 40000})", "things/b.mat: the queue is too large"}}) {
    EXPECT_THAT(
        [&] {
          // Constructing the content runs the builder, so the error comes out of this line. It has
          // to begin with the path of the faulty material, as each expected message does.
          ServedContent(sources + Sources{{"things/b.mat", material}});
        },
        testing::ThrowsMessage<Error>(HasSubstr(message)));
  }
}

TEST_F(AttachTest, MeshesFollowTheirLevelOfDetailAndAreHeldOnlyWhileEnabled) {
  // The collider names the same mesh as the filter and so has to follow it through every level.
  // The `$` stands for the way in which MeshAttach chooses its level.
  const auto withMethod = [](std::string_view method) {
    return CrateTemplate(Replace(R"(, {"type": "Engine.MeshCollider", "mesh": "meshes/square.asset"},
                                     {"type": "SrpEngine.WebGL.MeshAttach", "lodEnableMethod": "$"})",
                                 "$", method));
  };
  // The levels are told apart by bundle and not by asset name: square.asset lies in meshes for
  // level 0, in meshes_lod1 for level 1 and in meshes_lod2 for level 2.
  Serve(kCrateParts + Sources{{"things/far.template", withMethod("AutoEnableLevel1")},
                              {"things/actor.template", withMethod("DynamicEnable")},
                              {"meshes_lod1/square.asset", SquareMesh(2)},
                              {"meshes_lod2/square.asset", SquareMesh(3)}});
  const auto awaitMesh = [&](const Ref<SceneObject>& object) {
    // IsCanRendering has to become true for level 3 too, although that level has no mesh. Filter
    // and collider are then both empty, so the comparison below still holds.
    EXPECT_TRUE(RunUntil([&] { return object->GetComponent<MeshAttach>()->IsCanRendering(); }));
    EXPECT_EQ(object->GetComponent<MeshCollider>()->GetMesh(), object->GetComponent<MeshFilter>()->GetMesh());
    return object->GetComponent<MeshFilter>()->GetMesh();
  };

  const Ref<SceneObject> actor = Spawn("actor");
  const auto attach = actor->GetComponent<MeshAttach>();
  const Ref<SceneObject> far = Spawn("far");
  const Ref<Mesh> farMesh = awaitMesh(far);
  EXPECT_EQ(farMesh, meshes.DetectionAsset("meshes_lod1", "square.asset"));
  // The actor was spawned before the other object, whose mesh is already there. It still waits,
  // because DynamicEnable does nothing until TryDynamicEnable names a level.
  EXPECT_FALSE(attach->IsCanRendering());
  // While active, this object holds the mesh of level 1, which would make the count below 2
  // instead of 1.
  far->SetActive(false);

  const std::string bundles[] = {"meshes", "meshes_lod1", "meshes_lod2"};
  // The order goes up, down and finally past the last level. After each change only the current
  // level may be held: level 2 gives the counts 0, 0, 1 and level 3 gives 0, 0, 0.
  for (const int level : {0, 2, 1, 3}) {
    attach->TryDynamicEnable(level);
    const Ref<Mesh> mesh = awaitMesh(actor);
    EXPECT_EQ(mesh, level < 3 ? meshes.DetectionAsset(bundles[level], "square.asset") : nullptr) << level;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(meshes.GetRefCount(bundles[i], "square.asset"), i == level) << level;
  }
}

TEST_F(AttachTest, OneInstancesCancelDoesNotStrandAnotherThatWaitsForTheSameMesh) {
  Serve(
      {{"things/smoke.template",
        R"({"components": [{"type": "Engine.ParticleSystem", "shape": {"kind": "Mesh", "mesh": "meshes/square.asset"}}]})"},
       {"meshes/square.asset", SquareMesh()}});
  HoldBack("meshes");
  const Ref<SceneObject> gone = Spawn("smoke");
  const auto staying = Spawn("smoke")->GetComponent<ParticleSystem>();
  ASSERT_TRUE(AwaitHeldBack());
  // An emitter without its mesh stays switched off, and both instances now wait for the same load.
  EXPECT_FALSE(staying->shape.enabled);
  // Going inactive ends this instance's wait, but the load must go on for the other. The final
  // count of 1 shows that only the remaining instance took a reference.
  gone->SetActive(false);
  LetThrough();
  ASSERT_TRUE(RunUntil([&] { return staying->shape.enabled; }));
  EXPECT_TRUE(staying->shape.mesh);
  EXPECT_EQ(meshes.GetRefCount("meshes", "square.asset"), 1);
}

TEST_F(AttachTest, SpritesComeLooseOrFromTheirAtlasAndCanBeChanged) {
  // The icons folder has an atlas beside its pictures and the loose folder has none. This decides
  // whether a sprite is counted in SpriteAtlasPools or in SpritePools.
  Serve({{"things/sign.template", R"({"components": [
            {"type": "Engine.SpriteRenderer", "sprite": "loose/sign.png", "materials": ["plain.mat"]},
            {"type": "SrpEngine.WebGL.SpriteAttach", "billBoard": true}]})"},
         {"things/plain.mat", R"({"shader": "Engine/Sprite"})"},
         {"loose/sign.png", MakePng(kRed)},
         {"icons/coin.png", MakePng(kBlue)},
         {"icons/gem.png", MakePng(kBlue)},
         {"icons/images_atlas.spriteatlas", "{}"}});
  const auto camera = SceneObject::Create("Camera")->AddComponent<Camera>();
  camera->GetSceneObject()->SetTag("MainCamera");
  // The camera looks along +x, so a billboard that faces it must look along -x. That is the -1
  // expected below.
  camera->GetTransform()->SetForward({1, 0, 0});

  const Ref<SceneObject> sign = Spawn("sign");
  const auto renderer = sign->GetComponent<SpriteRenderer>();
  ASSERT_TRUE(RunUntil([&] { return bool(renderer->sprite); }));
  EXPECT_EQ(renderer->GetSharedMaterial()->GetShader()->GetName(), "Engine/Sprite");
  EXPECT_NEAR(sign->GetTransform()->GetForward().x, -1, 1e-4);
  EXPECT_EQ(SpritePools::Instance().GetRefCount("loose", "sign.png"), 1);

  // Names given to an inactive object wait for it.
  sign->SetActive(false);
  sign->GetComponent<SpriteAttach>()->LoadSprite(StringPool::LuaStringToId("icons"),
                                                 StringPool::LuaStringToId("gem.png"), true);
  // The old sprite is given back as soon as it has new names, even though the new one is not
  // loaded before the object is active again.
  EXPECT_EQ(SpritePools::Instance().GetRefCount("loose", "sign.png"), 0);
  sign->SetActive(true);
  ASSERT_TRUE(RunUntil([&] { return renderer->sprite && renderer->sprite->GetName() == "gem"; }));
  // The reference is counted for the atlas and not for gem.png, so destroying the sign must bring
  // the atlas back to 0.
  EXPECT_EQ(SpriteAtlasPools::Instance().pools.GetRefCount("icons", SpriteAtlasPools::imageAtlasName), 1);

  DestroyImmediate(sign);
  EXPECT_EQ(SpriteAtlasPools::Instance().pools.GetRefCount("icons", SpriteAtlasPools::imageAtlasName), 0);
  EXPECT_EQ(MaterialDatas::GetUsingMaterialCount(), 0);
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

TEST_F(AttachTest, ProbesGetTheirTexturesTogetherAndKeepThemUntilDestroyed) {
  Serve({{"things/hall.template",
          R"({"components": [{"type": "Engine.ReflectionProbe", "customBakedTexture": "near/a.png"},
                                       {"type": "Engine.ReflectionProbe", "customBakedTexture": "far/b.png"}]})"},
         {"near/a.png", MakePng(kRed)},
         {"far/b.png", MakePng(kBlue)}});
  HoldBack("far");
  const Ref<SceneObject> hall = Spawn("hall");
  const auto probes = hall->GetComponents<ReflectionProbe>();
  ASSERT_TRUE(RunUntil([&] { return textures.GetRefCount("near", "a.png") == 1; }));
  // The first picture has arrived and is counted, yet its probe stays empty until the second
  // picture is there too.
  EXPECT_FALSE(probes[0]->customBakedTexture);
  // One of the two receivers disappears in the middle of the wait. The other must still get its
  // texture, and the picture of the destroyed probe stays counted, as the check of "far" below
  // shows.
  DestroyImmediate(probes[1]);
  LetThrough();
  ASSERT_TRUE(RunUntil([&] { return bool(probes[0]->customBakedTexture); }));

  hall->SetActive(false);
  // Going inactive gives nothing back here, unlike with the meshes above; only destroying the
  // object does.
  EXPECT_EQ(textures.GetRefCount("far", "b.png"), 1);
  DestroyImmediate(hall);
  EXPECT_EQ(textures.GetRefCount("near", "a.png") + textures.GetRefCount("far", "b.png"), 0);
}

TEST_F(AttachTest, AnAnimatedObjectIsHiddenUntilAllItsClipsAreThere) {
  Serve({{"things/door.template", R"({"components": [{"type": "Engine.MeshRenderer"}, {"type": "Engine.SimpleAnimation",
            "defaultClip": "anims/ui_anim/shut.anim", "clips": [{"name": "ajar", "clip": "far/open.anim", "speed": 2}]}]})"},
         {"anims/ui_anim/shut.anim", StandingClip(1)},
         {"far/open.anim", StandingClip(2)}});
  HoldBack("far");
  const Ref<SceneObject> shut = Spawn("door"), ajar = Spawn("door");
  const auto animation = ajar->GetComponent<SimpleAnimation>();
  // This instance is told to play the clip that is held back, while the other one keeps to its
  // default clip.
  ajar->GetComponent<AnimationAttach>()->PlayClip(animation, "ajar");
  ASSERT_TRUE(RunUntil([&] { return clips.GetRefCount("anims/ui_anim", "shut.anim") == 2; }));
  // The default clip has arrived for both instances, hence the count of 2. Even the one that needs
  // nothing else stays hidden, because the other clip in its list is still missing.
  EXPECT_TRUE(shut->GetComponent<Renderer>()->forceRenderingOff);

  LetThrough();
  ASSERT_TRUE(RunUntil([&] { return !shut->GetComponent<Renderer>()->forceRenderingOff; }));
  RunFrames();
  EXPECT_EQ(GetX(shut), 1);
  EXPECT_EQ(GetX(ajar), 2);
  EXPECT_EQ(animation->FindState("ajar")->speed, 2);
  DestroyImmediate(ajar);
  // Each instance holds every clip in its list, whether it plays it or not. One reference is
  // therefore left, that of the instance which never played open.anim.
  EXPECT_EQ(clips.GetRefCount("far", "open.anim"), 1);
}

TEST_F(AttachTest, ATimelineStartsOverWithItsClipsUnlessItWasToWait) {
  // The binding writes the track's name in lower case. The "#" without a path stands for the
  // template's own root, which is why the instance itself moves to 3.
  const std::string cutscene = R"({"components": [{"type": "Engine.TimelineDirector", "timeline": "intro.timeline",
    "playOnAwake": $, "bindings": [{"track": "intro@hero.track", "object": "#"}]}]})";
  Serve({{"things/intro.template", Replace(cutscene, "$", "true")},
         {"things/later.template", Replace(cutscene, "$", "false")},
         {"things/intro.timeline", R"({"tracks": [{"name": "Hero", "clips": [
            {"duration": 100, "animation": "far/walk.anim"}, {"start": 100, "animation": "far/walk.anim"}]}]})"},
         {"far/walk.anim", StandingClip(3)}});
  HoldBack("far");
  const Ref<SceneObject> intro = Spawn("intro"), later = Spawn("later");
  // Time passes while the clip is missing. The timeline's time of less than 0.1 further down shows
  // that it started over when the clip arrived and did not just run on.
  RunFrames(30);
  LetThrough();
  ASSERT_TRUE(RunUntil([&] { return GetX(intro) == 3; }));
  EXPECT_LT(intro->GetComponent<TimelineDirector>()->GetTime(), 0.1);
  RunFrames();
  EXPECT_FALSE(later->GetComponent<TimelineDirector>()->IsPlaying());
  // The timeline uses the clip twice, but each instance counts it once, which makes 2 and not 4.
  EXPECT_EQ(clips.GetRefCount("far", "walk.anim"), 2);
  DestroyImmediate(intro);
  EXPECT_EQ(clips.GetRefCount("far", "walk.anim"), 1);
}

/// Has the builder stream the clips of the animator beside it, as an actor does.
class ClipStreamer : public Component {
  TAVRINE_OBJECT(ClipStreamer, Component)

 public:
  // Filled in by the build pass below. Actors with the same controller share one setting, and with
  // it one count of users.
  Ref<ActorAnimControllerSetting> setting;
};
TAVRINE_DEFINE(ClipStreamer, "Test.ClipStreamer") { type.Field("setting", &Self::setting); }

// The pass also sees the templates of the other tests, so it leaves those without a ClipStreamer
// alone. A template that has one needs an Animator with a controller beside it.
const BuildPass clipStreamers(kAttachOwnerOrder, [](ContentProject& project) {
  ForEachPooledTemplate(project, [&](SceneObject& root) {
    const auto streamer = root.GetComponent<ClipStreamer>();
    if (!streamer) return;
    const auto animator = root.GetComponent<Animator>();
    // The setting must be made before the controller is replaced, since it is derived from the
    // animator's original one. The animator then plays `sourceController`, in which clips can be
    // overridden.
    streamer->setting = GetClipStreamingSetting(project, animator->GetController());
    animator->SetController(streamer->setting->sourceController);
  });
});

// Three actors share two controllers: hero and twin use the same one, while the wolf's overrides
// it so that its idle state plays far/run.anim. The far bundle is held back from the start, so
// run.anim cannot arrive before a test calls LetThrough, while idle.anim can.
class StreamedClips : public AttachTest {
 protected:
  StreamedClips() {
    const std::string actor =
        R"({"components": [{"type": "Engine.Animator", "controller": "$.controller"}, {"type": "Test.ClipStreamer"}]})";
    Serve({{"things/hero.template", Replace(actor, "$", "hero")},
           {"things/twin.template", Replace(actor, "$", "hero")},
           {"things/wolf.template", Replace(actor, "$", "wolf")},
           {"things/hero.controller", R"({"layers": [{"states": [{"name": "idle", "clip": "near/idle.anim"},
                                                                 {"name": "run", "clip": "far/run.anim"}]}]})"},
           {"things/wolf.controller", R"({"type": "Engine.OverrideController", "base": "hero.controller",
                                          "overrides": [{"original": "near/idle.anim", "clip": "far/run.anim"}]})"},
           {"near/idle.anim", StandingClip(1)},
           {"far/run.anim", StandingClip(2, 5)}});
    HoldBack("far");
  }

  static Ref<ActorAnimControllerSetting> Use(const Ref<SceneObject>& actor) {
    const auto setting = actor->GetComponent<ClipStreamer>()->setting;
    // Counts one more user of the shared setting. The clips are given back only when DecRef has
    // been called once for each Use.
    setting->IncRef();
    return setting;
  }
  bool AwaitClips(const Ref<ActorAnimControllerSetting>& setting) {
    const bool isLoaded =
        RunUntil([&] { return setting->TryUpdateCheckClipLoad(), setting->IsActiveClipsAllLoaded(); });
    // The animator needs further frames to move its object, and callers read the position right
    // after this returns.
    RunFrames();
    return isLoaded;
  }
};

TEST_F(StreamedClips, AStatePlaysASubstituteUntilItsClipArrivesAndTheLastUserReleasesAll) {
  const Ref<SceneObject> hero = Spawn("hero");
  const auto setting = Use(hero);
  ASSERT_EQ(Use(Spawn("twin")), setting);
  const auto idle = setting->GetActiveClipInName("idle"), run = setting->GetActiveClipInName("run");
  // The length is known although neither bundle has been requested, as the next check shows, so it
  // has to come with the setting and not from the clip.
  EXPECT_EQ(setting->GetAnimationClipLength(run), 5);
  EXPECT_EQ(content->server.CountRequests("/near") + content->server.CountRequests("/far"), 0);

  setting->TryActiveClip(idle);
  ASSERT_TRUE(AwaitClips(setting));
  hero->GetComponent<Animator>()->Play("run");
  setting->TryActiveClip(run);
  // Activating a clip a second time must not take a second reference, or the count could not fall
  // to 0 at the end.
  setting->TryActiveClip(run);
  RunFrames();
  // The hero is in its run state but still stands at 1, where idle.anim puts it. It moves to 2
  // once run.anim has arrived.
  EXPECT_EQ(GetX(hero), 1);
  EXPECT_FALSE(setting->IsActiveClip(run) || setting->IsAllOVerrided());
  LetThrough();
  ASSERT_TRUE(AwaitClips(setting));
  EXPECT_EQ(GetX(hero), 2);
  EXPECT_TRUE(setting->IsActiveClip(run) && setting->IsAllOVerrided());

  // Hero and twin are two users, but the setting holds the clip only once. The count therefore
  // stays 1 after the first DecRef and drops to 0 with the second.
  for (const int references : {1, 0}) {
    setting->DecRef();
    EXPECT_EQ(clips.GetRefCount("far", "run.anim"), references);
  }
  // A clip that resolves to itself is no longer overridden, so the release has also taken the
  // loaded clips out of the controller.
  EXPECT_EQ(setting->sourceController->Resolve(run), run);
  EXPECT_FALSE(setting->IsHaveDefaultClip());
  EXPECT_THROW(setting->SetLoadPriority(static_cast<LoadPriority>(18)), Error);
}

TEST_F(StreamedClips, AReleaseTooManyIsLoggedAndCostsLaterUsersNothing) {
  const auto setting = Use(Spawn("hero"));
  setting->DecRef();
  // The count has to stay at 0 here. If it fell to -1, the two users below would bring it to 1,
  // and the first DecRef after them would release the clips while one user is left.
  setting->DecRef();
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("引用小于0")));

  Use(Spawn("hero"));
  Use(Spawn("twin"));
  const auto idle = setting->GetActiveClipInName("idle");
  setting->TryActiveClip(idle);
  ASSERT_TRUE(AwaitClips(setting));
  setting->DecRef();
  EXPECT_TRUE(setting->IsActiveClip(idle)) << "one user is left";
}

TEST_F(StreamedClips, ALoadSurvivesAnotherSettingsCancel) {
  const Ref<SceneObject> wolf = Spawn("wolf");
  const auto leaving = Use(Spawn("hero")), staying = Use(wolf);
  // Both settings ask for far/run.anim: the hero's for its run state, the wolf's for its idle
  // state by way of the override.
  leaving->TryActiveClip(leaving->GetActiveClipInName("run"));
  staying->TryActiveClip(staying->GetActiveClipInName("idle"));
  ASSERT_TRUE(AwaitHeldBack());
  // This was the only user of the hero's setting, so its request is given up while the wolf's
  // setting still waits for the same clip.
  leaving->DecRef();
  LetThrough();
  ASSERT_TRUE(AwaitClips(staying));
  EXPECT_EQ(GetX(wolf), 2);
}

}  // namespace
}  // namespace tavrine
