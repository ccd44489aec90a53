/*
 * Drives the background downloads and the scene loads against a test server, and checks what was
 * asked for, what stays loaded and how failures are answered. The download tests mount bundles
 * with a plan in JSON, set the role level, let frames run and compare the server's request list,
 * which is emptied between steps so that earlier requests do not count again. The scene tests
 * queue loads whose completions each add a line to a shared list of answers, so order and outcome
 * are compared together. The scripted test queues scene loads from Lua, one of them inside the
 * completion of another.
 */
#include "content/content_bindings.h"
#include "content/content_test.h"
#include "content/download/sub_package_steal_download.h"
#include "content/download/webgl_steal_download.h"
#include "content/scene_loads.h"
#include "engine/scene/declaration.h"
#include "support/engine/lua_fixture.h"

namespace tavrine {

// Holds one asset reference, which lets a scene in one bundle depend on a file in another.
class Signpost : public Component {
  TAVRINE_OBJECT(Signpost, Component)
 public:
  Ref<TextAsset> sign;
};
TAVRINE_DEFINE(Signpost, "Test.Signpost") { type.Field("sign", &Signpost::sign); }

namespace {

class BackgroundDownloads : public ContentTest {
 protected:
  /// Runs until `count` requests have come and nothing more is due; gives the bundles asked for.
  std::vector<std::string> Settle(int count) {
    EXPECT_TRUE(RunUntil([&] { return server.CountRequests() >= count && WebGLLoadUtility::downloadingCount == 0; }));
    // A download beyond `count` gets five more frames to start, so that it shows in the check
    // below or among the names.
    RunFrames(5, 0.1);
    EXPECT_EQ(WebGLLoadUtility::downloadingCount, 0);
    std::vector<std::string> names;
    // The slash goes and the name ends at the first underscore, so "/b_1" gives "b". Bundle names
    // in these tests must not contain an underscore.
    for (const auto& request : server.GetRequests())
      names.push_back(request.path.substr(1, request.path.find('_') - 1));
    server.ClearRequests();
    return names;
  }
};

// The records are not in order of level, yet the tests count on their being taken by level.
// "packed" belongs to the base pack and is not fetched by itself.
constexpr char kLevelPlan[] = R"({
  "packs": {"base": ["packed"]},
  "backgroundDownloads": [
    {"level": 71, "bundles": ["e"]}, {"level": 58, "bundles": ["a"]}, {"level": 60, "bundles": ["packed", "b"]},
    {"level": 61, "bundles": ["c"], "lowMemory": false}, {"level": 70, "bundles": ["d"]}]})";

TEST_F(BackgroundDownloads, FollowAWindowOfLevelsThatIsNarrowOnLowMemory) {
  GameState::roleLevel = 60;
  WebGLMemory::memoryCapacity = MemoryCapacity::Low;
  Mount({"a", "b", "c", "d", "e", "packed"}, kLevelPlan);
  WebGLStealDownload::StartStealXinshou();
  // On low memory "c" is barred by its own flag, and level 70 lies outside the narrow window.
  EXPECT_THAT(Settle(1), ElementsAre("b"));

  WebGLMemory::memoryCapacity = MemoryCapacity::Normal;
  Restart();
  WebGLStealDownload::StartStealXinshou();
  // The window now reaches ten levels up, from 60 to 70. "b" was fetched before the restart and is
  // not asked for again.
  EXPECT_THAT(Settle(2), ElementsAre("c", "d"));
  GameState::roleLevel = 61;
  WebGLStealDownload::OnRoleLevelChange();
  // One level more moves the window's end to 61 + 10 = 71, the level of "e".
  EXPECT_THAT(Settle(1), ElementsAre("e"));
  EXPECT_EQ(WebGLStealDownload::state.steaLoadState, WebGLStealDownload::LoadState::Loaded);

  EXPECT_TRUE(IsLoaded("e"));
  RunFrames(1, 181);
  EXPECT_FALSE(IsLoaded("e"));
}

TEST_F(BackgroundDownloads, NothingIsDueWhileTheFirstRecordLiesBeyondTheWindow) {
  GameState::roleLevel = 1;
  Mount({"a", "b", "c", "d", "e", "packed"}, kLevelPlan);
  WebGLStealDownload::StartStealXinshou();
  RunFrames(5, 0.1);
  EXPECT_EQ(WebGLStealDownload::state.stealDownloadIndex, 0) << "a level-58 bundle was taken at level 1";
  GameState::roleLevel = 48;
  WebGLStealDownload::OnRoleLevelChange();
  // At level 48 the window ends at 58, which is just enough for "a".
  EXPECT_THAT(Settle(1), ElementsAre("a"));
}

TEST_F(BackgroundDownloads, TheSubPackageKeepsToItsRateAndResumesAfterAStop) {
  using SubPackage = SubPackageStealDownload;
  Mount({"s1", "s2", "s3"}, R"({"subPackage": {"level": 5, "kilobytesPerSecond": 10, "bundles": ["s*"]}})",
        {{"s1/large.bytes", std::string(30 << 10, 'x')}});
  // Having "s2" beforehand is why it is missing from the requests at the end.
  Download("s2");
  server.ClearRequests();
  GameState::roleLevel = 5;
  SubPackage::Start();
  RunFrames();
  // The download under way is not called off: it is counted and reaches the file cache, but is not
  // loaded as a bundle.
  SubPackage::Stop();
  ASSERT_TRUE(RunUntil([] { return SubPackage::state.stealDownloadSize > 0; }, 0));
  EXPECT_EQ(SubPackage::state.steaLoadState, SubPackage::LoadState::None);
  EXPECT_TRUE(WebGLLoadUtility::IsInCache("s1"));
  EXPECT_FALSE(IsLoaded("s1"));

  SubPackage::Start();
  // At 10 KB a second the 30 KB of "s1" cost a pause of about 3 seconds, so "s3" has to wait at
  // 2.9 and has its turn by 3.2.
  RunFrames(1, 2.9);
  EXPECT_EQ(SubPackage::state.stealDownloadIndex, 1);
  RunFrames(1, 0.3);
  EXPECT_THAT(Settle(2), ElementsAre("s1", "s3"));
  EXPECT_EQ(SubPackage::state.steaLoadState, SubPackage::LoadState::Loaded);
}

TEST_F(BackgroundDownloads, TheSubPackageWaitsTheLongestPauseWhenItHasNoRate) {
  using SubPackage = SubPackageStealDownload;
  GameState::roleLevel = 5;
  // Other names each time, since the file cache outlives the stop.
  for (const auto& [rate, first, second] : {std::tuple("0", "z1", "z2"), {"-10", "n1", "n2"}}) {
    SCOPED_TRACE(rate);
    // Takes the first letter alone, so that "z*" matches both names of its round.
    const std::string prefix(first, 1);
    Mount({first, second}, std::string(R"({"subPackage": {"level": 5, "kilobytesPerSecond": )") + rate +
                               R"(, "bundles": [")" + prefix + R"(*"]}})");
    server.ClearRequests();
    SubPackage::Start();
    ASSERT_TRUE(RunUntil([] { return SubPackage::state.stealDownloadSize > 0; }, 0));
    // A rate of 0 or below gives no pause to work out, so the longest one applies: still waiting
    // at 4.9 seconds, over by 5.1.
    RunFrames(1, 4.9);
    EXPECT_EQ(SubPackage::state.stealDownloadIndex, 1);
    RunFrames(1, 0.2);
    EXPECT_THAT(Settle(2), ElementsAre(first, second));
    content.Stop();
  }
}

class SceneLoading : public ContentTest {
 protected:
  /// Each is in a bundle of its own name and has one root, named alike. "town" depends on "props".
  SceneLoading() {
    // The path in the component's "sign" field is what ties the town bundle to props.
    Sources sources = {{"props/sign.txt", ""}, {"town/town.scene", R"({"children": [
            {"name": "town", "components": [{"type": "Test.Signpost", "sign": "props/sign.txt"}]}]})"}};
    for (const char* name : {"a", "b", "c", "d", "e", "empytscene"}) {
      sources[Format("{0}/{0}.scene", name)] = Format(R"({{"children": [{{"name": "{0}"}}]}})", name);
    }
    Mount({}, "{}", sources);
  }

  // The completion copies the names, since it can run after the caller's strings are gone.
  // "missing" stands for a load that was reported as good but left no root of that name.
  void Load(const std::string& bundle, const std::string& scene, LoadSceneMode mode = LoadSceneMode::Single) {
    SceneLoads::LoadScene(bundle, scene, mode, [=, this](bool ok) {
      answers.push_back(scene + (!ok ? " failed" : SceneObject::Find(scene) ? " open" : " missing"));
    });
  }
  void Visit(std::initializer_list<const char*> scenes) {
    for (const char* scene : scenes) Load(scene, scene);
    EXPECT_THAT(AwaitAnswers(scenes.size()), testing::Each(testing::EndsWith("open")));
  }
  // The result follows the order of this list, not the order of loading.
  static std::string ListLoaded() {
    std::string loaded;
    for (const char* name : {"a", "b", "c", "d", "e", "empytscene"}) loaded += IsLoaded(name) ? name : "";
    return loaded;
  }
};

TEST_F(SceneLoading, SingleLoadsRunInOrderAndGoOnAfterAFailure) {
  server.Inject("/b_", Fault::NotFound);
  Load("a", "a");
  Load("b", "b");
  // The bundle exists but has no such scene. "c" is absent from the loaded bundles below, so a
  // failed load gives its bundle back.
  Load("c", "wrong");
  Load("d", "d");
  EXPECT_THAT(AwaitAnswers(4), ElementsAre("a open", "b failed", "wrong failed", "d open"));
  EXPECT_FALSE(SceneObject::Find("a"));
  EXPECT_EQ(ListLoaded(), "ad");

  Load("e", "e", LoadSceneMode::Additive);
  Load("e", "e", LoadSceneMode::Additive);
  // The second request comes while the first is still loading "e"; it fails, and its answer
  // arrives ahead of the first one's.
  EXPECT_THAT(AwaitAnswers(2), ElementsAre("e failed", "e open"));
  EXPECT_TRUE(SceneObject::Find("d"));
}

TEST_F(SceneLoading, TheMemoryClassDecidesHowManyScenesKeepTheirBundles) {
  Visit({"a", "b", "empytscene", "c", "d", "e"});
  // The open scene and the three before it keep their bundles. "empytscene" takes no place among
  // them, or "b" would be gone.
  EXPECT_EQ(ListLoaded(), "bcde");

  WebGLMemory::memoryCapacity = MemoryCapacity::Low;
  Visit({"a"});
  // On low memory even the open scene's bundle goes, while its objects stay.
  EXPECT_EQ(ListLoaded(), "");
  EXPECT_TRUE(SceneObject::Find("a"));
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

TEST_F(SceneLoading, DependenciesComeAlongAndAreGivenBackWhenOneFails) {
  server.Inject("/props_", Fault::ServerError, 16);
  Load("town", "town");
  EXPECT_THAT(AwaitAnswers(1), ElementsAre("town failed"));
  EXPECT_FALSE(IsLoaded("town"));

  Load("town", "town");
  EXPECT_THAT(AwaitAnswers(1), ElementsAre("town open"));
  // The reference points into props, so it is set only if that bundle came along.
  EXPECT_TRUE(SceneObject::Find("town")->GetComponent<Signpost>()->sign);
}

using ScriptedSceneLoading = WithLua<SceneLoading>;

TEST_F(ScriptedSceneLoading, ScriptsChainLoadsAndCannotBreakTheQueue) {
  BindContent(*lua);
  // Extreme values such as NaN and 1e30 go in first, and the loads after them must still run. The
  // completion of "b" queues "c" and then raises an error: "c" has to open all the same, with that
  // single error logged.
  RunLua(R"(
    local single = Engine.Scenes.LoadSceneMode.Single
    assert(LoadPriority.WxSync:ToInt() == 17 and StringPool.LuaStringToId(nil) == -1)
    assert(not pcall(SceneLoads.LoadScene, "a", "a", 2, nil))
    WebGLLoadUtility.SetDoloadSpeedRatio(0 / 0)
    WebGLLoadUtility.SetMaxSynLoadCountOnce(1e30)
    WebGLLoadUtility.downloadingCount = -1e30
    SceneLoads.LoadScene("a", "a", single, nil)
    SceneLoads.LoadScene("b", "b", single, function()
      SceneLoads.LoadScene("c", "c", single, function(ok) arrived = ok and Engine.SceneObject.Find("c") ~= nil end)
      error("in the completion")
    end))");
  EXPECT_TRUE(RunUntil([&] { return RunLua<bool>("return arrived"); }));
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("in the completion")));
}

}  // namespace
}  // namespace tavrine
