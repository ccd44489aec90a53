/*
 * Drives the profiling hooks and the report flow with one recording kind and plain base profiles
 * for the rest. The fixture is itself the report service, so uploads land in a vector and are
 * answered as refused. A report stays open until a test runs the closure left in Recorder::finish,
 * which lets tests press, update or stop the game while one is under way. Registrations and hooks
 * outlive a single test, so the fixture sets them when built and clears them when destroyed.
 */
#include <gmock/gmock.h>

#include "core/game_state.h"
#include "core/profiling/webgl_base_profile.h"
#include "core/report_service.h"
#include "core/srp_engine.h"
#include "core/system_infos.h"
#include "diagnostics/webgl_generate_reports.h"
#include "support/engine/engine_test.h"
#include "support/engine/http_server.h"

namespace tavrine {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using Type = WebGLProfileType;

/// Every kind but the recorder's.
std::vector<Type> QuietKinds() {
  std::vector<Type> kinds;
  for (int i = 0; i < static_cast<int>(Type::MaxCount); ++i) {
    if (static_cast<Type>(i) != Type::WebGLCpuProfile) kinds.push_back(static_cast<Type>(i));
  }
  return kinds;
}

/// Notes its sections, and answers for its share of a report only when the test says so.
struct Recorder : WebGLBaseProfile {
  void Begin(std::string_view section) override { sections += Format("{0}(", section); }
  void End() override { sections += ")"; }
  // The closure refers to the caller's string and does not copy it, so that string must still
  // exist when a test runs finish, even after OnGameStop.
  void GenerateReport(std::string& report, Completion callback) override {
    finish = [&report, callback] {
      report += "section\n";
      callback(true, "");
    };
  }

  // Static because the registry makes the recorder through a factory, and the tests hold no
  // pointer to it.
  static inline std::string sections;
  static inline Action finish;
};

class Profiles : public EngineTest, public IReportService {
 protected:
  Profiles() {
    instance = this;
    SRPEngine::OnFirstSceneLoaded();
    WebGLProfiles::RegisterKind(Type::WebGLCpuProfile, [] { return std::make_shared<Recorder>(); });
    // The registry's own behaviour, without the files of the client's kinds.
    for (Type type : QuietKinds()) {
      WebGLProfiles::RegisterKind(type, [] { return std::make_shared<WebGLBaseProfile>(); });
    }
    // The battery is read when the question comes, so a test can lower it between the start and
    // the report.
    WebGLProfiles::SetSystemBatteryAsyncAction([this](WebGLProfiles::BatteryAnswer answer) { answer(battery); });
    WebGLProfiles::SetReportHooks(WebGLGenerateReports::Hooks());
  }
  ~Profiles() override {
    instance = nullptr;
    WebGLProfiles::OnGameStop();
    WebGLProfiles::RegisterKind(Type::WebGLCpuProfile, {});
    for (Type type : QuietKinds()) WebGLProfiles::RegisterKind(type, {});
    // The battery action captures this fixture, so it must not stay registered once the fixture is
    // gone.
    WebGLProfiles::SetSystemBatteryAsyncAction({});
    WebGLProfiles::SetReportHooks({});
    SystemInfos::SetIsInsideNetWork(false);
  }

  void UploadFile(const std::string& name, const std::string& content, const std::string&, Completion done) override {
    uploads.push_back(name + "\n" + content);
    done(false, "refused");
  }
  void DownLoadFile(const std::string&, Completion) override {}
  std::string GetReportTitle() override { return ""; }

  int battery = 90;
  std::vector<std::string> uploads;
};

TEST_F(Profiles, HooksReachTheirKindOnlyWhileProfilingIsOpen) {
  const auto frame = [] {
    // Clearing first means each call returns the sections of its own frame alone.
    Recorder::sections.clear();
    WebGLProfiles::OnGameUpdateBegin();
    WebGLProfiles::OnLuaUpdateBegin();
    WebGLProfiles::OnLuaUpdateEnd();
    WebGLProfiles::OnGameUpdateEnd();
    return Recorder::sections;
  };
  EXPECT_EQ(frame(), "");
  WebGLProfiles::OpenProfile();
  EXPECT_EQ(frame(), "GameRoot_Update(LuaLooper_Update())");
  WebGLProfiles::OnGameStop();
  EXPECT_EQ(frame(), "");
}

TEST_F(Profiles, InsideTheNetworkThreeCombinedReportsComeByThemselves) {
  SystemInfos::SetIsInsideNetWork(true);
  SystemInfos::SetIsAssetBundle(true);
  WebGLProfiles::OpenProfile();
  // The level at entry is the lower end of the range in the report and the level at the report is
  // the upper end, hence Lv.1 - Lv.4.
  GameState::roleLevel = 1;
  WebGLProfiles::OnEnterGameScene();
  GameState::roleLevel = 4;
  // The battery falls from 90 to 85 over one frame of 600 seconds: 5 used in 10 minutes, or 0.5 a
  // minute.
  battery = 85;
  for (int turn = 0; turn < 4; ++turn) {
    RunFrames(1, 600);
    WebGLProfiles::Update();
    WebGLGenerateReports::OnClickGenerateReporstBtn();
    // Taking the closure out before running it leaves finish empty, so the check at the end can
    // tell that no further report began.
    std::exchange(Recorder::finish, {})();
  }
  // The fourth is the press; the first three presses came during a report.
  ASSERT_EQ(uploads.size(), 4u);
  EXPECT_THAT(uploads[0], testing::MatchesRegex("_reports.txt\n游戏在线时长:10min, .*等级:Lv.1 - Lv.4\n"
                                                "功耗:5格电，0.5格电/分钟\nsection\n"));
  EXPECT_THAT(TakeErrors(), testing::Contains(HasSubstr("refused")));
  RunFrames(1, 600);
  WebGLProfiles::Update();
  EXPECT_FALSE(Recorder::finish);
}

TEST_F(Profiles, AKindThatAnswersAfterTheRestartEndsNoReport) {
  WebGLProfiles::OpenProfile();
  WebGLGenerateReports::OnClickGenerateReporstBtn();
  WebGLProfiles::OnGameStop();
  // The kind still calls its completion here, but the stop has already dropped the report it
  // belonged to, so nothing is uploaded.
  std::exchange(Recorder::finish, {})();
  EXPECT_THAT(uploads, IsEmpty());
}

TEST_F(Profiles, StoredFilesComeFromTheServicesOtherRoute) {
  HttpServer server;
  server.Serve("/json/all.csv", "rows");
  WebGLProfiles::SetReportUrl(server.GetUrl("/profile/report"), "id");
  server.Inject("/json/broken.csv", HttpServer::Fault::ServerError);
  std::map<std::string, std::pair<bool, bool>> answers;
  std::string text;
  for (const char* name : {"all.csv", "absent.csv", "broken.csv"}) {
    // The name is copied because the loop moves on before the answer comes; the rest is captured
    // by reference, so the test waits for all three answers before it ends.
    WebGLProfiles::DownloadFile(name, [&, name](bool ok, bool isMissing, const std::string& body) {
      answers[name] = {ok, isMissing};
      if (ok) text = body;
    });
  }
  ASSERT_TRUE(RunUntil([&] { return answers.size() == 3; }));
  EXPECT_EQ(text, "rows");
  // Only a service that says it has no such file is taken at its word; a failing one is not.
  EXPECT_EQ(answers["absent.csv"], std::pair(false, true));
  EXPECT_EQ(answers["broken.csv"], std::pair(false, false));
}

}  // namespace
}  // namespace tavrine
