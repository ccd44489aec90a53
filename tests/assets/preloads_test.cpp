/*
 * Checks what is loaded before it is needed: timed preloads, attachments, the scene of a new role,
 * background loads by role, and shader warm-up. The tests on Preloads serve a bundle from memory,
 * set the role where it matters, start a loader and run frames, then read the pools to see which
 * templates are in. The warm-up test reads the start-up timeline instead, by catching the report
 * that the login log uploads. Role and loader state is static, so each test sets the fields it
 * relies on before it starts the load.
 */
#include "assets/attach_test.h"
#include "assets/loading/warmups.h"
#include "assets/loading/webgl_pre_load.h"
#include "assets/loading/webgl_steal_load.h"
#include "assets/pools_test.h"
#include "assets/webgl_base_res.h"
#include "content/packs/string_pool.h"
#include "core/game_state.h"
#include "core/report_service.h"
#include "core/webgl_login_log.h"
#include "engine/assets/resources.h"
#include "engine/base/clock.h"
#include "support/engine/allocations.h"
#include "support/engine/gpu_test.h"

namespace tavrine {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Turns the state of the template pool into a list of numbers, so that a test can name the
// expected loads as, say, 1, 3, 5.
class Preloads : public PoolsTest {
 protected:
  /// The numbers of the templates "<n>.template" of bundle "a" that are loaded.
  std::vector<int> ListLoaded() {
    std::vector<int> loaded;
    for (int i = 0; i < 10; ++i) {
      if (templates.IsExistsAsset("a", Format("{0}.template", i))) loaded.push_back(i);
    }
    return loaded;
  }
  // Brings in a bundle without loading an asset from it, and runs frames until the completion has
  // been called.
  void Download(const std::string& bundle) {
    bool isDone = false;
    WebGLLoadUtility::DownloadAssetBundle(
        bundle, [&](auto, auto) { isDone = true; }, LoadPriority::High);
    ASSERT_TRUE(RunUntil([&] { return isDone; }));
  }

  const Sources ten = Numbered("a/{0}.template", 10, "{}");
};

TEST_F(Preloads, AnAssetIsHeldFromItsArrivalForItsTime) {
  Serve(ten);
  int completions = 0;
  // Nothing is served under "nowhere", yet its completion must be called as well.
  for (const char* bundle : {"a", "nowhere"}) {
    WebGLPreLoad::LoadAsset(
        bundle, "0.template", SceneObject::StaticType(), [&] { ++completions; }, LoadPriority::Low, 10, true);
  }
  // One completion came from within the calls themselves, before a frame was run; the other needs
  // frames.
  EXPECT_EQ(completions, 1);
  // A frame of 100 seconds before the arrival is ten times the holding time, and must not use any
  // of it up.
  RunFrames(1, 100);
  ASSERT_TRUE(RunUntil([&] { return completions == 2; }));
  // 9.9 seconds are short of the 10 asked for; with 0.2 more it is 10.1, and the reference is
  // gone.
  Wait(9.9);
  EXPECT_EQ(templates.GetRefCount("a", "0.template"), 1);
  Wait(0.2);
  EXPECT_EQ(templates.GetRefCount("a", "0.template"), 0);
}

TEST_F(Preloads, AttachmentsLoadedDuringPlayTakeNothingFromTheHeapOnceWarm) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitiser gives every object a block of its own";
#endif
  // Names too long to be kept inside a string, as content names usually are.
  Serve({{"things_of_the_meadow/crate_with_a_picture.template", CrateTemplate()},
         {"meshes/square.asset", SquareMesh()},
         {"looks/crate.mat",
          R"({"shader": "packaged/render/unlit.shader", "textures": {"_MainTex": "pictures/crate.png"}})"},
         {"pictures/crate.png", MakePng(kRed)}});
  // The ids are looked up out here so that the measured run does not include turning names into
  // ids.
  const int bundle = StringPool::LuaStringToId("things_of_the_meadow"),
            asset = StringPool::LuaStringToId("crate_with_a_picture.template");
  // A request that is answered once its template's texture and mesh are in, and let go of at once; the attachments
  // are held a second longer.
  int pictureReferences = -1;
  // The value -1 stands for "not answered yet", which is why the wait is for 0 or more. The
  // closing 1.1 seconds outlast the second for which attachments are held, so the next run has to
  // load them afresh.
  const auto playOnce = [&] {
    const int id = AssetLoadPools::LoadAssetAttachInId(
        bundle, asset, SceneObject::StaticType(),
        [&](int, auto) { pictureReferences = textures.GetRefCount("pictures", "crate.png"); }, LoadPriority::Normal,
        false);
    ASSERT_TRUE(RunUntil([&] { return pictureReferences >= 0; }));
    AssetLoadPools::Release(id);
    Wait(1.1);
  };
  // The reset in the loop header also follows the last warm-up; without it the measured run would
  // take the old answer for its own.
  for (int warmUp = 0; warmUp < 2; ++warmUp, pictureReferences = -1) playOnce();

  EXPECT_EQ(AllocationsOf(playOnce), 0);
  // Left by the measured run: one reference to the picture at the moment of the answer, and none
  // once the holding time is over.
  EXPECT_EQ(pictureReferences, 1);
  EXPECT_EQ(textures.GetRefCount("pictures", "crate.png"), 0);
  EXPECT_EQ(AssetLoadPools::GetAssetCount(), 0);
}

TEST_F(Preloads, ANewRoleGetsItsOwnBirthSceneTemplatesOneAfterTheOther) {
  Serve(ten + Sources{{"misc/bundle/baseressetting.asset", R"({"type": "SrpEngine.WebGL.WebGLBaseResSetting",
    "enterBornScenePreloadAsset": ["a,3.template", "2_1,a,1.template", "2_0,a,2.template", "2_1_0,a,4.template",
                                   "5.template", "nowhere,x", "a,0.template"]})"}});
  // The first pair given is the one that counts: the entry marked 2_1 is loaded, and the one
  // marked 2_0 is not, in spite of the second call.
  WebGLBaseRes::TryAddBornScenePreloadAsset(2, 1);
  WebGLBaseRes::TryAddBornScenePreloadAsset(2, 0);
  // The bundle is at hand from here on, so the empty list below shows that the loads wait for
  // their start, not for a download.
  content->Fetch("a");
  RunFrames(5);
  EXPECT_THAT(ListLoaded(), IsEmpty());
  WebGLBaseRes::StartLoadEnterGameSceneRes();
  ASSERT_TRUE(RunUntil([&] { return templates.assetCount > 0; }));
  // At the first sight of a loaded template it is the first entry alone, so the list is not loaded
  // in one go.
  EXPECT_THAT(ListLoaded(), ElementsAre(3));
  RunFrames(30);
  // Entry 0 stands after "5.template", which names no bundle, and after "nowhere,x", which is not
  // served; neither may stop the list.
  EXPECT_THAT(ListLoaded(), ElementsAre(0, 1, 3));
}

TEST_F(Preloads, BackgroundLoadsFollowTheRoleAndWaitForLocalFiles) {
  std::string loads;
  int number = 0;
  for (const char* fields : {R"("level": 4)", R"("level": 5)", R"("level": 6, "prof": 1)", R"("level": 6, "sex": 1)",
                             R"("level": 7, "lowMemory": false)", R"("level": 9)", R"("level": 10)"}) {
    // Doubled braces come out of Format as single ones, so the first entry reads {"asset":
    // "a/0.template", "type": "SceneObject", "level": 4}.
    loads +=
        Format(R"({0}{{"asset": "a/{1}.template", "type": "SceneObject", {2}}})", number ? "," : "", number, fields);
    ++number;
  }
  Serve(ten + Sources{{"content.json", Format(R"({{"backgroundLoads": [{0}]}})", loads)}});
  GameState::roleLevel = 5;
  WebGLStealLoad::StartSteal();
  RunFrames(5);
  EXPECT_EQ(WebGLStealLoad::steaLoadState, WebGLStealLoad::LoadState::None) << "the profession is not known";
  GameState::roleProf = 2;
  GameState::roleSex = 1;
  RunFrames(5);
  // The loader must not start downloads itself; it takes its assets once Download has brought the
  // bundle.
  EXPECT_EQ(WebGLLoadUtility::totaDownloadCount, 0);

  Download("a");
  RunFrames(60);
  // At level 5 the levels 5 to 9 are in reach, which leaves out 0 (level 4) and 6 (level 10). Of
  // the rest, 2 is for another profession and 4 is not for devices with little memory.
  EXPECT_THAT(ListLoaded(), ElementsAre(1, 3, 5));
  GameState::roleLevel = 6;
  // At level 6 the reach extends to level 10, which adds 6. Template 1, of level 5, was loaded
  // before and stays.
  WebGLStealLoad::OnRoleLevelChange();
  RunFrames(20);
  EXPECT_THAT(ListLoaded(), ElementsAre(1, 3, 5, 6));
  EXPECT_EQ(WebGLStealLoad::steaLoadState, WebGLStealLoad::LoadState::Loaded);
}

TEST_F(Preloads, AHandWrittenListGivesANewRoleItsOwnAssetsAtOnce) {
  Serve(ten);
  // The lengths are spelt out because the data contains zero bytes, at which a view made from a
  // plain literal would end.
  StringPool::ReadDataInBuffer(
      AsBytes(std::string_view("\3\0\0\0\14\0\0\0\15\0\0\0\27\0\0\0a0.template1.template", 37)));
  // No usual records; for little memory, two at level 1, of sexes 1 and 0; no low-detail packs.
  const std::string_view section(
      "\0\0\0\0\2\0\0\0\0\0\0\0\1\0\0\0\1\0\3\0\2\0\1\0\0\0\0\0\2\0\0\0\1\0\3\0\2\0\0\0\0\0\0\0", 44);
  // Each of these cuts the 44 bytes short at a different place, and each must end in a DataError.
  for (const size_t size : {3, 20, 39, 42}) {
    EXPECT_THROW(WebGLStealLoad::ReadDataInBuffer(AsBytes(section.substr(0, size))), DataError);
  }
  WebGLStealLoad::ReadDataInBuffer(AsBytes(section));
  content->Fetch("a");
  // The role is already above the level of both records and still gets one: the record for its own
  // sex, template 1.
  GameState::roleLevel = GameState::roleProf = 2;
  GameState::roleSex = 0;
  WebGLStealLoad::SetIsUseProfSexXinshou0Load(true);
  WebGLStealLoad::StartSteal();
  RunFrames(3);
  EXPECT_THAT(ListLoaded(), ElementsAre(1));
}

using Warmups = GpuTest;

/// What the start-up timeline has of one kind of step, by the text between `before` and the next comma.
std::vector<std::string> ListSteps(std::string_view before) {
  // Keeps the uploaded text and never calls the completion. The text is read straight after
  // Report, so the upload has to happen within that call.
  struct Server final : IReportService {
    void UploadFile(const std::string&, const std::string& content, const std::string&, Completion) override {
      uploaded = content;
    }
    void DownLoadFile(const std::string&, Completion) override {}
    std::string GetReportTitle() override { return {}; }
    std::string uploaded;
  } server;
  IReportService::instance = &server;
  WebGLLoginLog::Report({});
  // The server lives on this function's stack, so the global pointer must be cleared before
  // returning.
  IReportService::instance = nullptr;
  const std::string& report = server.uploaded;
  std::vector<std::string> steps;
  for (size_t at = 0; (at = report.find(before, at)) != report.npos;) {
    at += before.size();
    // Without a further comma `find` gives npos, and the step then runs to the end of the report.
    steps.push_back(report.substr(at, report.find(',', at) - at));
  }
  return steps;
}

TEST_F(Warmups, ShadersAreWarmedByGroupInTimedBatches) {
  WebGLLoginLog::Open();
  // The hero shader is listed twice but must be warmed once, and the rest shader belongs to no
  // group.
  Sources sources = {{"shaders/allvariants.shadervariants", R"({"variants": [{"shader": "spark.shader"},
                       {"shader": "hero.shader"}, {"shader": "rest.shader"}, {"shader": "hero.shader"}]})"},
                     {"shaders/shaderwarmup.asset", R"({"type": "SrpEngine.WebGL.ShaderWarmupSetting", "materialGroups":
                       [{"group": "Effect", "name": "w_game_spark"}, {"group": "RolePbr", "name": "w_game_hero"}]})"}};
  for (const char* name : {"spark", "hero", "rest"}) {
    sources[Format("shaders/{0}.shader", name)] = Format("@shader \"Game/{0}\"\n", name) +
                                                  "@pass \"Main\"\n@vertex\nvoid main() { gl_Position = vec4(0); }\n"
                                                  "@fragment\nvoid main() { fragColor = vec4(1); }\n";
  }
  const PooledContent content(sources);
  const auto warmed = [] { return ListSteps("InternalWarmup Succ "); };
  ShaderWarmup::StartWarmup(1, 10);
  // 0.9 seconds stay below the delay of 1 given to StartWarmup.
  RunFrames(1, 0.9);
  EXPECT_THAT(warmed(), IsEmpty());

  // From here on every look at the clock costs more than a batch may.
  double now = 2;
  Clock::Replace([&] { return now += 0.31; });
  RunFrames(2);
  // The slow clock leaves room for one shader in a batch. The one without a group comes first.
  EXPECT_THAT(warmed(), ElementsAre("w_game_rest"));
  int completions = 0;
  ShaderWarmup::WamrupAll([&] { ++completions; });
  RunFrames(4);
  // The hero comes before the spark although the setting lists their groups the other way round.
  EXPECT_THAT(warmed(), ElementsAre("w_game_rest", "w_game_hero", "w_game_spark"));
  // With nothing left to warm, the completion is called before WamrupAll returns.
  ShaderWarmup::WamrupAll([&] { ++completions; });
  EXPECT_EQ(completions, 2);
  // The replacement refers to the local `now`, so it has to go before the test ends.
  Clock::Replace({});
}

}  // namespace
}  // namespace tavrine
