/*
 * Tests how a scene's meshes, materials, sky and lightmaps stream in around the hero, against a
 * local server that can stall or fail chosen downloads. A typical test boots, opens a scene,
 * starts its load from Lua, runs frames until a condition holds, and then checks pixels, request
 * counts and reference counts. Loading has two stages: the low detail answers the Lua callback,
 * and the full detail follows. Many tests leave the scene in the middle of a download and then
 * require that no bundle, material or pooled asset is still held. Faults must be injected before
 * the request they are meant for.
 */
#include "world/streaming_test.h"

#include "assets/materials/material_datas.h"
#include "assets/pools/typed_pools.h"
#include "content/cache/webgl_bundle_cache.h"
#include "content/download/webgl_load_utility.h"
#include "content/packs/webgl_asset_bundle_manifest.h"
#include "core/game_layers.h"
#include "engine/app/window.h"
#include "engine/base/application.h"
#include "engine/gfx/components/camera.h"
#include "engine/gfx/components/post_volume.h"
#include "engine/gfx/drawing/settings.h"
#include "engine/net/web_request.h"
#include "engine/physics/physics.h"

namespace tavrine {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Fault = HttpServer::Fault;

// Begins with a comma because it is appended to the fields of a component that already has some.
constexpr const char* kUrgent = R"(, "renderingLayerMask": 32769)";

// Counts bundles that are in memory now, not those ever downloaded; a bundle that was fetched and
// unloaded again no longer shows up.
int CountLoadedMeshBundles() {
  return std::ranges::count_if(Bundle::GetAllLoaded(), [](const Ref<Bundle>& bundle) {
    return bundle->GetName().starts_with(SceneSources::kMeshFolder);
  });
}

/// Meshes 1 to 4: the ground in "high", a near and a far hut with a bundle each, and a stone in "base".
class MeadowTest : public StreamingTest {
 protected:
  MeadowTest() {
    // The hero's place decides what is fetched: with the centre at 0, the near hut and the stone
    // are 20 away and the far hut 1000.
    scene.AddGround(200);
    scene.models.push_back(scene.MakeModel("NearHut", scene.AddSquare("near", 4, true), {20, 1, 0}));
    scene.models.push_back(scene.MakeModel("FarHut", scene.AddSquare("far", 4, true), {1000, 1, 0}));
    scene.models.push_back(scene.MakeModel("Stone", scene.AddSquare("stone", 1), {-20, 1, 0}));
  }

  // Rows count from the bottom of the picture, so row 5 shows ground and row 80 sky.
  Color32 GetGroundPixel() { return Pixel(80, 5); }
  Color32 GetSkyPixel() { return Pixel(80, 80); }
  static Ref<Texture2D> GetLightmap() { return RenderSettings::Current().lightmaps.at(0).color; }
  // Tells the stages apart by width: the full lightmap is 16 wide and the low one 4. The sky is
  // judged by the reference count of its full bundle. A scene without a sky therefore never meets
  // this condition.
  static bool IsInFullDetail() {
    const Ref<Texture> paint = Model("Ground")->GetSharedMaterial()->GetMainTexture();
    return HasMesh("NearHut") && HasMesh("Stone") && paint && paint->GetWidth() == 16 &&
           GetLightmap()->GetWidth() == 16 && TexturePools::Instance().GetRefCount("sky", "day.png") > 0;
  }
  // Checks both detail levels, as a scene left halfway may have taken either. It also takes the
  // logged errors and expects none, so a test that provokes errors has to take them before calling
  // this.
  void ExpectNothingHeld() {
    EXPECT_EQ(CountLoadedMeshBundles(), 0);
    EXPECT_EQ(MaterialDatas::GetUsingMaterialCount(), 0);
    for (const auto& [bundle, name] : {std::pair{"sky", "day.png"},
                                       {"sky_lod1", "day.png"},
                                       {"light", "map.png"},
                                       {"light_lod1", "map.png"},
                                       {"art/env_textures", "paint.png"},
                                       {"art/env_textures_lod1", "paint.png"}}) {
      EXPECT_EQ(TexturePools::Instance().GetRefCount(bundle, name), 0) << bundle;
    }
    EXPECT_EQ(MeshPools::Instance().GetRefCount("dome", "roof.asset"), 0);
    EXPECT_THAT(TakeErrors(), IsEmpty());
  }
};

TEST_F(MeadowTest, LoadsInLowAndThenInFullDetail) {
  // The wall belongs to the scene itself and not to its streamed models, so its collider has a
  // mesh as soon as the scene is open, before any load starts.
  scene.parts = {R"({"name": "Wall", "components": [{"type": "Engine.MeshCollider", "mesh": "models/stone.asset"}]})"};
  BootScene();
  HttpServer& server = content->server;
  EXPECT_THAT(WebGLAssetBundleManifest::GetABDepList(SceneSources::kBundle), IsEmpty());
  Open();
  EXPECT_TRUE(SceneObject::Find("Wall")->GetComponent<MeshCollider>()->GetMesh() && Root().volumeProfile);

  // Holding back one low texture shows what the callback waits for: the meshes and the lightmap
  // are in, yet there is no answer and the ground stays hidden.
  server.Inject("env_textures_lod1", Fault::Stall, 1);
  StartLoad();
  ASSERT_TRUE(RunUntil([&] { return server.CountStalled() == 1 && HasMesh("NearHut") && GetLightmap(); }));
  RunFrames(5);
  EXPECT_EQ(Lua("return loaded"), "nil");
  EXPECT_FALSE(IsShown("Ground"));

  const auto fullDetail = {"art/env_textures", "sky", "light"};
  // No full file may have been asked for yet. Each is now set to stall, so that the low stage can
  // be looked at without a race.
  for (const char* bundle : fullDetail) {
    EXPECT_EQ(server.CountRequests(content->GetFileName(bundle)), 0);
    // The resolved file name keeps art/env_textures apart from art/env_textures_lod1, which starts
    // with the same text.
    server.Inject(content->GetFileName(bundle), Fault::Stall, 1);
  }
  server.Release();
  EXPECT_EQ(AwaitLoad(), "true");
  // With all three full files held, the checks below see low detail alone: red ground, yellow sky
  // and a lightmap 4 wide. Full detail turns the ground green and the sky blue.
  ASSERT_TRUE(RunUntil([&] { return server.CountStalled() == std::ssize(fullDetail); }));
  EXPECT_THAT(GetGroundPixel(), IsColor(Color(1, 0, 0)));
  EXPECT_THAT(GetSkyPixel(), IsColor(Color(1, 1, 0)));
  EXPECT_EQ(GetLightmap()->GetWidth(), 4);
  EXPECT_THAT(Color32(GetLightmap()->GetPixel(3, 3)), IsColor(Color(0.5f, 0.25f, 1)));
  EXPECT_TRUE(Physics::Raycast({{5, 9, 7}, -kUp}, kInfinity, Layers::Bit(GameLayers::Walkable())));
  EXPECT_EQ(Camera::GetMain()->GetComponent<PostVolume>()->profile, Root().volumeProfile);

  server.Release();
  ASSERT_TRUE(RunUntil(&IsInFullDetail));
  RunFrames();
  EXPECT_THAT(GetGroundPixel(), IsColor(Color(0, 1, 0)));
  EXPECT_THAT(GetSkyPixel(), IsColor(Color(0, 0, 1)));
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

TEST_F(MeadowTest, FetchesOnlyWhatIsNearAndFollowsTheCentre) {
  scene.files["cave/moss.png"] = scene.files["art/paint.png"];
  scene.files["cave/moss.mat"] = R"({"shader": "packaged/render/lit.shader", "textures": {"_MainTex": "moss.png"}})";
  // The cave shares the stone's mesh but has a material of its own. It can thus show its mesh the
  // moment it comes near, while its full texture still has to be fetched.
  scene.models.push_back(scene.MakeModel("Cave", "models/stone.asset", {1010, 0, 0}, "", "", "cave/moss.mat"));
  BootScene();
  Enter();
  ASSERT_TRUE(RunUntil(&IsInFullDetail));
  RunFrames(20);
  const std::string fullMoss = content->GetFileName("cave/env_textures");
  // The ground's, the stone's and the near hut's bundles. The cave adds none, since its mesh comes
  // with the stone's.
  EXPECT_EQ(CountMeshRequests(), 3);
  EXPECT_EQ(content->server.CountRequests(fullMoss), 0);
  EXPECT_EQ(content->server.CountRequests("/models_"), 0);
  EXPECT_EQ(CountLoadedMeshBundles(), 0) << "a file goes once its meshes are loaded";
  EXPECT_FALSE(IsShown("FarHut") || HasMesh("FarHut") || HasMesh("Cave"));
  EXPECT_EQ(Model("FarHut")->GetSceneObject()->GetLayer(), GameLayers::Invisible());

  MoveHero(1000);
  EXPECT_TRUE(IsShown("FarHut") && IsShown("Cave") && HasMesh("Cave"));
  EXPECT_FALSE(IsShown("NearHut") || IsShown("Ground"));
  EXPECT_EQ(Model("FarHut")->GetSceneObject()->GetLayer(), GameLayers::Default());
  // Hiding by distance switches the ground off but leaves its layer alone.
  EXPECT_EQ(Model("Ground")->GetSceneObject()->GetLayer(), GameLayers::Walkable());
  ASSERT_TRUE(RunUntil([&] { return HasMesh("FarHut") && content->server.CountRequests(fullMoss) == 1; }));

  MoveHero(0);
  EXPECT_TRUE(IsShown("NearHut") && HasMesh("NearHut"));
  // Only the far hut's bundle has been added to the first three; going back to the near hut costs
  // no request.
  EXPECT_EQ(CountMeshRequests(), 4);
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

TEST_F(MeadowTest, AStreamedMeshLeavesItsColliderSwitchedAsItWas) {
  scene.AddSquare("gate", 2);
  for (const char* name : {"OpenGate", "ShutGate"}) {
    scene.models.push_back(Format(R"({{"name": "{0}", "position": [10, 1, 0], "components": [
        {{"type": "Engine.MeshFilter", "mesh": "models/gate.asset"}},
        {{"type": "Engine.MeshRenderer", "materials": ["art/paint.mat"]}},
        {{"type": "Engine.MeshCollider", "enabled": {1}}}]}})",
                                  name, name == std::string_view("ShutGate") ? "false" : "true"));
  }
  BootScene();
  Enter();
  ASSERT_TRUE(RunUntil([] { return HasMesh("OpenGate") && HasMesh("ShutGate"); }));
  const auto collider = [](const char* name) { return SceneObject::Find(name)->GetComponent<MeshCollider>(); };
  EXPECT_TRUE(collider("OpenGate")->GetMesh() && collider("ShutGate")->GetMesh());
  EXPECT_TRUE(collider("OpenGate")->IsEnabled());
  EXPECT_FALSE(collider("ShutGate")->IsEnabled());
  // The shut gate stands in the same place, so the hit at height 1 comes from the open one; the
  // ground lies at 0.
  const auto hit = Physics::Raycast({{10, 9, 0}, -kUp}, 20);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.y, 1, 1e-3) << "the open gate, above the ground, has its shape";
}

// The parameter names the bundle whose download is caught halfway.
class LeavingTest : public MeadowTest, public testing::WithParamInterface<const char*> {};

TEST_P(LeavingTest, HoldsNothingAfterADownloadThatOutlivesTheScene) {
  BootScene();
  Open();
  HttpServer& server = content->server;
  server.Inject(content->GetFileName(GetParam()), Fault::StallMidway, 1);
  StartLoad();
  ASSERT_TRUE(RunUntil([&] { return server.CountStalled() == 1; }));
  // Depending on which bundle stalls, the callback may or may not have run by now. Whatever it has
  // left must stay the same, because a late download may not call back into a scene that is gone.
  const std::string answer = Lua("return loaded");
  Leave();
  server.Release();
  // Leaving does not end the download under way. Only when the count reaches 0 has its completion
  // met the missing scene; the frames after that give late work time to show.
  ASSERT_TRUE(RunUntil([] { return WebGLLoadUtility::downloadingCount == 0; }));
  RunFrames(5);
  EXPECT_EQ(Lua("return loaded"), answer);
  ExpectNothingHeld();

  // A new visit has to reach full detail, so the abandoned download must not block a later one of
  // the same bundle.
  Enter();
  EXPECT_TRUE(RunUntil(&IsInFullDetail));
}

INSTANTIATE_TEST_SUITE_P(EachKindOfBundle, LeavingTest,
                         testing::Values("scenes/meadow/scenemeshs/high", "scenes/meadow/scenemeshs/1_2",
                                         "art/env_textures_lod1", "art/env_textures", "dome", "light_lod1", "sky"));

TEST_F(MeadowTest, ADownloadThatFailsAfterTheSceneHasGoneReleasesNothing) {
  BootScene();
  Open();
  content->server.Inject(content->GetFileName("scenes/meadow/scenemeshs/1_2"), Fault::Stall);
  // The client soon gives up, and the failure comes to a loader that is gone and was given no bundle.
  struct ShortTimeouts {
    ShortTimeouts() { WebRequest::timeoutScale = 0.02; }
    ~ShortTimeouts() { WebRequest::timeoutScale = 1; }
  } shortTimeouts;
  StartLoad();
  ASSERT_TRUE(RunUntil([&] { return content->server.CountStalled() == 1; }));
  Leave();
  ASSERT_TRUE(RunUntil([] { return WebGLLoadUtility::downloadingCount == 0; }));
  RunFrames(5);
  // Taken here, because ExpectNothingHeld would otherwise fail on this expected error.
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("下载失败")));
  ExpectNothingHeld();
}

TEST_F(MeadowTest, ANewVisitTakesOverADownloadOfTheLastOne) {
  BootScene();
  content->server.Inject("scenemeshs/high", Fault::Stall, 1);
  Open();
  StartLoad();
  ASSERT_TRUE(RunUntil([&] { return content->server.CountStalled() == 1; }));
  // Opens again without leaving first, while the ground's bundle is still stalled. The second load
  // must wait for that same download, which is why just one request is counted below.
  Open();
  StartLoad();
  content->server.Release();
  EXPECT_EQ(AwaitLoad(), "true");
  EXPECT_TRUE(HasMesh("Ground"));
  EXPECT_EQ(CountMeshRequests("high"), 1);
  Leave();
  ASSERT_TRUE(RunUntil([] { return WebGLLoadUtility::downloadingCount == 0; }));
  ExpectNothingHeld();
}

// Derives from LeavingTest for its fixture and parameter only; the tests defined on that suite are
// not run again here.
class LastAnswerTest : public LeavingTest {};

TEST_P(LastAnswerTest, TheCallbackMayTearTheSceneDown) {
  BootScene();
  Open();
  content->server.Inject(content->GetFileName(GetParam()), Fault::Stall, 1);
  // The Lua text runs inside the load's callback, so the scene's data goes away while the loader
  // is still delivering its last part.
  StartLoad("SceneOptimizeMgr.DestorySceneData()");
  // A count of 1 means that the stalled part is the only download left. Its arrival is then what
  // triggers the callback, once for each kind of part listed below.
  ASSERT_TRUE(RunUntil([&] { return content->server.CountStalled() == 1 && WebGLLoadUtility::downloadingCount == 1; }));
  RunFrames(5);
  content->server.Release();
  EXPECT_EQ(AwaitLoad(), "true");
  EXPECT_EQ(SceneObject::Find("Main/Models")->GetTransform()->GetChildCount(), 0);
  ASSERT_TRUE(RunUntil([] { return WebGLLoadUtility::downloadingCount == 0; }));
  Leave();
  ExpectNothingHeld();
}

INSTANTIATE_TEST_SUITE_P(EachPart, LastAnswerTest,
                         testing::Values("scenes/meadow/scenemeshs/high", "art/env_textures_lod1", "sky_lod1",
                                         "light_lod1"));

TEST_F(MeadowTest, ARestartInMidDownloadLeavesTheSceneLoadable) {
  BootScene();
  // Just one request stalls, so the fetch after the restart gets through although the first is
  // never released.
  content->server.Inject("scenemeshs/1_2", Fault::Stall, 1);
  Enter();
  ASSERT_TRUE(RunUntil([&] { return content->server.CountStalled() == 1; }));
  GameRoot::Instance->Restart();
  ASSERT_EQ(AwaitBoot(), std::nullopt);
  // Drops what the restart itself has logged, so that the final check covers the new visit alone.
  TakeLog();
  Enter();
  EXPECT_TRUE(RunUntil(&IsInFullDetail));
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

using MemoryCapacity = WebGLMemory::MemoryCapacity;
class VisitsTest : public MeadowTest, public testing::WithParamInterface<MemoryCapacity> {};

TEST_P(VisitsTest, TwentyLeaveMemoryFlat) {
  // The pebbles share one mesh and cost no extra download, but they multiply whatever a visit
  // might leave behind for each model.
  for (int i = 0; i < 200; ++i) {
    scene.models.push_back(scene.MakeModel("Pebble", "models/stone.asset", {i, 0, 9}));
  }
  BootScene();
  WebGLMemory::memoryCapacity = GetParam();
  const auto visit = [&](int times) {
    for (; times > 0; --times) {
      Enter();
      EXPECT_TRUE(RunUntil(&IsInFullDetail));
      Leave();
      RunFrames(5);
      // Lets go of engine objects that only unreachable Lua values still refer to; otherwise they
      // would be counted as left over.
      Lua("collectgarbage()");
      // The driver keeps the frames that have not been presented.
      Window::Present();
      ExpectNothingHeld();
    }
    return std::pair(GetAllObjects().size(), Memory::GetReserved());
  };
  // The first three visits fill caches and pools that are meant to stay, so growth is measured
  // from there.
  const auto [objects, bytes] = visit(3);
  const int requests = content->server.CountRequests("scenemeshs");
  const auto [laterObjects, laterBytes] = visit(20);
  EXPECT_EQ(laterObjects, objects);
  RecordProperty("grownBytes", std::to_string(laterBytes - bytes));
  // Twenty visits with 200 pebbles make 4000 models, so the bound allows under 38 bytes for each.
  EXPECT_LT(laterBytes - bytes, 150'000) << "less than half of what the culling records alone would leave";
  EXPECT_EQ(content->server.CountRequests("scenemeshs"), requests);
}

INSTANTIATE_TEST_SUITE_P(EachDevice, VisitsTest, testing::Values(MemoryCapacity::Big, MemoryCapacity::Low));

TEST_F(StreamingTest, HoldsDownloadsToFiveAndWithdrawsThoseLeftBehind) {
  for (int i = 1; i <= 8; ++i) {
    const std::string name = Format("hut{0}", i);
    scene.models.push_back(scene.MakeModel(name, scene.AddSquare(name, 4, true), {i, 0, 0}));
  }
  BootScene();
  // Five stalls fill the slots. The three other huts can only wait in the queue, and moving away
  // must take them out of it before a slot becomes free.
  content->server.Inject("scenemeshs", Fault::Stall, 5);
  Enter();
  ASSERT_TRUE(RunUntil([&] { return content->server.CountStalled() == 5; }));
  MoveHero(1000);
  content->server.Release();
  ASSERT_TRUE(RunUntil([] { return WebGLLoadUtility::downloadingCount == 0; }));
  RunFrames(10);
  // Still five after the release, so none of the waiting huts was requested.
  EXPECT_EQ(CountMeshRequests(), 5);

  MoveHero(0);
  // Every hut, since the downloads may end in any order.
  const auto isAllIn = [] {
    for (int i = 1; i <= 8; ++i) {
      if (!HasMesh(Format("hut{0}", i))) return false;
    }
    return CountLoadedMeshBundles() == 0 && WebGLLoadUtility::downloadingCount == 0;
  };
  EXPECT_TRUE(RunUntil(isAllIn));
  // The five files that arrived while the hero was away are not fetched again; 5 + 3 = 8.
  EXPECT_EQ(CountMeshRequests(), 8);
}

TEST_F(StreamingTest, ABundleThatBecomesUrgentOnTheWayIsUnloadedLikeAnyOther) {
  const std::string mesh = scene.AddSquare("bridge", 4, true);
  // Both models use one bundle. From 0, Plain is 30 away and Urgent 90; at 30 both are 60 away, so
  // Urgent comes closer while the download begun before is still stalled.
  scene.models = {scene.MakeModel("Plain", mesh, {-30, 0, 0}),
                  scene.MakeModel("Urgent", mesh, {90, 0, 0}, "", kUrgent)};
  BootScene();
  content->server.Inject("scenemeshs", Fault::Stall, 1);
  Enter();
  ASSERT_TRUE(RunUntil([&] { return content->server.CountStalled() == 1; }));
  MoveHero(30);
  content->server.Release();
  ASSERT_TRUE(RunUntil([] { return HasMesh("Plain") && HasMesh("Urgent"); }));
  EXPECT_EQ(CountLoadedMeshBundles(), 0);
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

TEST_F(MeadowTest, AFailedMeshDoesNotFailTheLoadAndIsRetriedForAWhile) {
  BootScene();
  content->server.Inject("scenemeshs/high", Fault::NotFound);
  content->server.Inject("scenemeshs/1_3", Fault::NotFound);
  Enter();
  EXPECT_FALSE(HasMesh("Ground"));
  content->server.ClearFaults();
  // ClearFaults has lifted both faults, so the far hut's is set again. The ground must now recover
  // by itself through a retry.
  content->server.Inject("scenemeshs/1_3", Fault::NotFound);
  ASSERT_TRUE(RunUntil([] { return HasMesh("Ground"); }));

  MoveHero(1000);
  // TakeErrors empties the log at each poll, so the message is seen exactly once, and Value turns
  // the match into a plain bool instead of a test failure.
  const auto hasGivenUp = [&] { return testing::Value(TakeErrors(), Contains(HasSubstr("下载mesh失败"))); };
  ASSERT_TRUE(RunUntil(hasGivenUp, 0.5));
  const int requests = CountMeshRequests("1_3");
  EXPECT_EQ(requests % 9, 0) << "nine tries, each of several attempts";
  RunFrames(10, 1);
  EXPECT_EQ(WebGLLoadUtility::downloadingCount, 0);
  // The count stands still after giving up, even with the hero next to the hut.
  EXPECT_EQ(CountMeshRequests("1_3"), requests);
}

TEST_F(MeadowTest, ASceneThatDoesNotFitItsTablesAnswersFalse) {
  // Each case breaks one agreement between the scene's tables and its models, and names part of
  // the error expected for it. The first number in "4 0" is the count of the meadow's four models,
  // the second that of the emptied table.
  const std::pair<Action, const char*> cases[] = {
      {[] { Root().meshIds.clear(); }, "请开启meshLoad功能, scenes/meadow/scenemeshs"},
      {[] { Root().meshSizeTypes.clear(); }, "长度不一致 scenes/meadow/scenemeshs 4 0"},
      {[] { Root().materialIds.clear(); }, "请开启materialLod功能"},
      {[] { Root().materialIds.pop_back(); }, "[SceneMaterialLoader] InitializeMeshLoad Error!数量不一致"},
      {[] { DestroyImmediate(SceneObject::Find("Stone")); }, "[SceneMeshLoader] InitializeMeshLoad Error!数量不一致"},
      {[] { DestroyImmediate(Model("Stone")); }, "Stone has no MeshRenderer"},
      {[] { DestroyImmediate(SceneObject::Find("Main/Models")); }, "Main/Models is missing"},
      {[] { Root().DestroySceneData(); }, "has no data"}};
  BootScene();
  for (const auto& [damage, line] : cases) {
    SCOPED_TRACE(line);
    // Opens the scene afresh, so that damage from one case does not reach the next.
    Open();
    damage();
    StartLoad();
    EXPECT_EQ(AwaitLoad(), "false");
    // Moving away and back shows that a refused scene does not start streaming after all.
    MoveHero(500);
    MoveHero(0);
    EXPECT_THAT(TakeErrors(), Contains(HasSubstr(line)));
    Leave();
    ASSERT_TRUE(RunUntil([] { return WebGLLoadUtility::downloadingCount == 0; }));
    ExpectNothingHeld();
  }
}

TEST_F(MeadowTest, AnswersWithoutASceneWithoutASkyAndToASecondStart) {
  scene.hasSky = false;
  BootScene();
  Lua("SceneOptimizeMgr.SetCenterPoint(nil) SceneOptimizeMgr.DestorySceneData()");
  StartLoad();
  // Read without waiting: with no scene open, the callback has already run when StartLoad returns.
  // It answers true although an error is logged.
  EXPECT_EQ(Lua("return loaded"), "true");
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("未找到SceneOptimize  scenes/meadow_main")));

  Open();
  StartLoad();
  // A second start while the first is under way is answered false at once. The first load's
  // callback gets false as well, yet the scene itself goes on to full detail.
  Lua("SceneOptimizeMgr.StartLoadEngineMeshs('scenes/meadow_main', function(ok) second = ok end)");
  EXPECT_EQ(Lua("return second"), "false");
  EXPECT_EQ(AwaitLoad(), "false");
  // Spelled out because IsInFullDetail also asks for the sky, which this scene does not have.
  EXPECT_TRUE(RunUntil([] { return IsShown("Ground") && HasMesh("Stone") && GetLightmap()->GetWidth() == 16; }));
}

}  // namespace
}  // namespace tavrine
