/*
 * Launches the client against a local HTTP server and checks how the boot deals with what it gets:
 * the query's answer, sometimes the version file, then the packs. A test shapes an answer or
 * injects a fault, boots, and compares the result of AwaitBoot, which is empty after a start and
 * otherwise holds the message box's text. The requests that the server recorded show what was
 * fetched, tried again or reported. Packs are cached below lzmas in the data folder, while
 * preferences lie outside it and outlive BootAfresh. Statics such as the time-out scale and the
 * packaged path must be put back for the next test.
 */
#include <gmock/gmock.h>

#include "boot/loader/decode_utility.h"
#include "content/download/webgl_load_utility.h"
#include "engine/base/application.h"
#include "engine/base/encoding.h"
#include "engine/base/text.h"
#include "engine/math/random.h"
#include "engine/net/web_request.h"
#include "engine/scene/frame_loop.h"
#include "host/webgl_plat_setting.h"
#include "support/client/client_test.h"
#include "support/engine/small_disk.h"
#include "ui/toolkit/controls/slider.h"
#include "ui/toolkit/drawables/text.h"

namespace tavrine {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;
using testing::UnorderedElementsAre;
using Fault = HttpServer::Fault;

constexpr std::optional<std::string> kStarted;
/// Seconds, of the query and of a small pack.
constexpr double kLoadTimeout = 15;
// Compared as a whole, so the leading space counts.
constexpr const char* kContentFailure = " Lua加载不成功";
// In the order in which the boot asks for them. The names lack the version, so they also serve as
// patterns for counting requests and injecting faults, while GetPackPath gives the full path.
constexpr const char* kBootPacks[] = {"initcfg_brotli", "initres_brotli", "lua_login_brotli"};

class BootLoad : public ClientTest {
 protected:
  // The startup script's GameUpdate sets a global, by which a test can tell that the game's own
  // loop was reached and not just that the boot ended.
  BootLoad() { Serve({{"misc/bundle/note.txt", "hello"}, {kStartup, "function GameUpdate() updated = true end"}}); }
  // The scale is static and a failed ASSERT leaves a test midway, so it is reset here and not only
  // at the end of the test that changes it.
  ~BootLoad() override { WebRequest::timeoutScale = 1; }

  HttpServer& Server() { return content->server; }
  std::string GetVersionText() { return ReadTextFile(content->GetFolder() / "version.txt").value(); }
  std::string GetPackPath(std::string_view pack) {
    // The version is the part of version.txt before the underscore: with "101_a", initcfg_brotli
    // becomes "/lzmas/initcfg_brotli_101".
    return Format("/lzmas/{0}_{1}", pack, SplitOnce(GetVersionText(), '_').first);
  }

  /// "$BASE" and "$VERSION" stand for the served content's.
  std::string MakeAnswer(std::string_view text) {
    return Replace(Replace(text, "$BASE", Server().GetUrl()), "$VERSION", GetVersionText());
  }
  void Answer(std::string_view text) { Server().Serve("/query", MakeAnswer(text)); }

  /// A launch with an empty cache.
  std::optional<std::string> BootAfresh() {
    // Only the packs go. Preferences saved by an earlier boot stay, which the test of the fallback
    // addresses relies on. The requests are cleared before the launch, so later counts cover this
    // boot alone.
    std::filesystem::remove_all(dataFolder / "lzmas");
    Server().ClearRequests();
    Launch();
    return AwaitBoot();
  }

  /// The fields of each step report, once that many have come.
  std::vector<std::vector<std::string>> AwaitReports(int count) {
    // The count is a minimum, and a time-out is noted without ending the function, so the list can
    // be longer or shorter than asked for.
    EXPECT_TRUE(RunUntil([&] { return Server().CountRequests("/report") >= count; }));
    std::vector<std::vector<std::string>> reports;
    for (const auto& request : Server().GetRequests("/report")) {
      // The body is decoded before it is split, since the tabs between the fields may themselves
      // be escaped.
      const std::string line = DecodeUtility::UrlDecode(request.body);
      const auto fields = Split(line, '\t');
      reports.emplace_back(fields.begin(), fields.end());
    }
    return reports;
  }
  std::vector<std::string> AwaitStepIds(int count) {
    std::vector<std::string> ids;
    // Field 10, counted from zero, holds the step's id. at() throws on a report with too few
    // fields instead of reading past its end.
    for (const auto& fields : AwaitReports(count)) ids.push_back(fields.at(10));
    return ids;
  }
};

TEST_F(BootLoad, RunsTheStepsInOrderAndASecondStartFetchesNoPack) {
  Launch();
  RunFrames();
  EXPECT_EQ(FindLoadingPart("ProgressTxt")->GetComponent<Text>()->GetText(), "正在请求网络");
  ASSERT_EQ(AwaitBoot(), kStarted);
  EXPECT_EQ(Lua("return updated, GameRoot.GetUpdateUrl()"), "true " + Server().GetUrl());
  EXPECT_EQ(FindLoadingPart("ProgressTxt")->GetComponent<Text>()->GetText(), "正在加载资源，请稍等【70.0%】");
  EXPECT_FLOAT_EQ(FindLoadingPart("Slider")->GetComponent<Slider>()->GetValue(), 0.7f);
  // Reports are requests of their own and may arrive in another order than the steps ran, hence
  // the unordered match.
  EXPECT_THAT(AwaitStepIds(5), UnorderedElementsAre("9000", "9005", "9007", "9008", "9010"));
  const auto packs = Server().GetRequests("/lzmas/");
  // More packs may have been asked for by now, so just the first three are compared, in order.
  ASSERT_GE(packs.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(packs[i].path, GetPackPath(kBootPacks[i]));

  // The game's Lua bundles are fetched in both starts, so the zero at the end covers them as well
  // as the boot's three packs. The second start uses Launch, because BootAfresh would empty the
  // cache.
  Lua("GameRoot.Instance:DownloadGameLuaBundles(nil, function(ok) done = ok end)");
  ASSERT_TRUE(RunUntilLua("done"));
  Server().ClearRequests();
  Launch();
  ASSERT_EQ(AwaitBoot(), kStarted);
  Lua("GameRoot.Instance:DownloadGameLuaBundles(nil, function(ok) done = ok end)");
  ASSERT_TRUE(RunUntilLua("done"));
  EXPECT_EQ(Server().CountRequests("/lzmas/"), 0);
}

TEST_F(BootLoad, TheLoadingViewIsDrawnOverAChannelsOwnPicture) {
  const TempFolder packaged;
  // The picture goes into a copy, which leaves the real packaged folder as it was for other tests.
  std::filesystem::copy(Application::GetPackagedPath(), packaged.GetPath(), std::filesystem::copy_options::recursive);
  const Ref<Texture2D> blue = Texture2D::Create(1, 1);
  blue->SetPixel(0, 0, Color(0, 0, 1));
  WriteFile(packaged / "AgentAssets/loading_bg.png", blue->ToBitmap().EncodePng());
  WriteFile(packaged / "file_list.txt", "AgentAssets/loading_bg.png\n");
  Application::packagedPathReplacement = packaged.GetPath();
  adjustSetting = [](WebGLPlatSetting& setting) { setting.needSDK = true; };
  SetScreenSize(667, 375);
  Launch();
  RunFrames(2);
  // The replacement is static, so it is cleared as soon as the frames that need it have run, ahead
  // of the checks that might fail.
  Application::packagedPathReplacement.clear();

  EXPECT_THAT(Pixel(5, 5), IsColor(Color(0, 0, 1)));
  int textPixels = 0;
  // The picture has no red at all, so a pixel with red above 60 belongs to something drawn over
  // it. The hundred columns from 283 to 382 lie around the middle of the 667 wide screen.
  for (int x = 283; x < 383; ++x) textPixels += Pixel(x, 75).r > 60;
  EXPECT_GT(textPixels, 10);
}

TEST_F(BootLoad, AStepReportHasSeventeenFieldsWhateverTheyHold) {
  // Two report addresses are given to show that report_url2 wins over report_url. Its slash is
  // escaped as JSON allows, and the agent's id holds a raw tab, which would split the field in two
  // if it were sent as it is; the report shows a space there.
  Answer(R"({"param_list": {"update_url": "$BASE", "report_url": "$BASE/old", "report_url2": "$BASE\/report",
                            "channel_id": "1001", "agent_id": "a)"
         "\t"
         R"(b"},
             "version_info": {"assets_info": {"version": "$VERSION"}, "package_info": {"version": "2.0"}}})");
  ASSERT_EQ(BootAfresh(), kStarted);
  using testing::_;
  EXPECT_THAT(AwaitReports(5), Contains(testing::ElementsAreArray<testing::Matcher<std::string>>(
                                   {"12", "tm58", "cn", "a b", "-", "825241649", "-", "-", "-", "-", "9000", _, _, _,
                                    "2.0", GetVersionText(), "android_app"})));
  EXPECT_EQ(Server().CountRequests("/old"), 0);
}

TEST_F(BootLoad, AnUnusableAnswerIsExplainedInTheMessageBox) {
  // Offers a complete newer package. The last cases alter one part of it at a time: the version,
  // then the name of a required key.
  const std::string update = R"({"param_list": {"update_url": "$BASE", "switch_list": {"update_package": true}},
      "version_info": {"package_info": {"version": "1.0.10", "url": "u", "md5": "m", "size": 1}}})";
  // A blocked login is explained by the most specific thing known: the address if there is one,
  // else the device, else a bare sentence, which also serves when msg is not an object. The
  // version "_ab" is refused because nothing stands before its underscore.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"<html>", "Query解析失败"},
      {"[1]", "Query解析失败"},
      {R"({"ret": "login block", "msg": {"ip": "10.0.0.1", "device": "d"}})", "IP已被封禁：10.0.0.1"},
      {R"({"ret": "login block", "msg": {"device": "d"}})", "您的设备已被封禁,设备为:d"},
      {R"({"ret": "login block", "msg": 5})", "您的设备已被封禁"},
      {R"({"param_list": []})", R"(更新url获取失败：{"param_list": []})"},
      {R"({"param_list": {"update_url": "$BASE"}, "version_info": {"assets_info": {"version": "_ab"}}})",
       "version is Invalid: _ab"},
      {R"({"param_list": {"update_url": "file://)" + content->GetFolder().native() + "\"}}", kContentFailure},
      // The desktop has no updater to hand a newer package to. One that is not newer, or lacks a key, is passed over.
      {update, "执行换包失败"},
      {Replace(update, "1.0.10", "1.0.0"), kStarted},
      {Replace(update, "md5", "sum"), kStarted},
  };
  for (const auto& [answer, outcome] : cases) {
    Answer(answer);
    EXPECT_EQ(BootAfresh(), outcome) << answer;
  }
}

// The query's answer is bounded at 1 MiB, and a reason or a line quotes at most 160 bytes of the answer's text.
TEST_F(BootLoad, AnAnswerPastItsBoundFailsEachTryAndALongTextIsQuotedByItsHead) {
  // 2 << 20 is 2,097,152 characters, twice the bound, so each of the eight tries fails although
  // the server answers properly.
  Answer(R"({"param_list": [], "pad": ")" + std::string(2 << 20, 'x') + "\"}");
  EXPECT_EQ(BootAfresh(), "连接服务器失败");
  EXPECT_EQ(Server().CountRequests("/query"), 8);

  // Makes a text of exactly `size` bytes: the front, the filler, and two bytes that close the
  // string and the object. The size must be at least the front's plus two, or the unsigned
  // subtraction wraps around.
  const auto padded = [](std::string_view front, size_t size) {
    return std::string(front) + std::string(size - front.size() - 2, 'x') + "\"}";
  };
  // A million bytes is just below the bound of 1,048,576, so this answer is accepted and parsed,
  // and the failure comes from its empty param_list.
  const std::string near = padded(R"({"param_list": [], "pad": ")", 1'000'000);
  const std::string blocked = R"({"ret": "login block", "msg": {"ip": ")" + std::string(600, '1') + "\"}}";
  // The size in brackets is that of the quoted text, not of the answer: the first case quotes the
  // whole answer, the second only the 600 digits of the address.
  const std::pair<std::string, std::string> cases[] = {
      {near, "更新url获取失败：" + near.substr(0, 160) + "… (1000000 bytes)"},
      {blocked, "IP已被封禁：" + std::string(160, '1') + "… (600 bytes)"},
  };
  for (const auto& [answer, reason] : cases) {
    Answer(answer);
    // A head of it is enough to tell, where the whole could run to megabytes.
    EXPECT_EQ(BootAfresh().value_or("").substr(0, 2000), reason);
    // The limit is 65,536 bytes a line, which a log of the whole million-byte answer would exceed.
    for (const std::string& line : TakeLog()) EXPECT_LE(line.size(), 64u << 10) << line.substr(0, 100);
  }
}

TEST_F(BootLoad, TheVersionFileIsReadWhenTheAnswerHasNoVersionOrTheBaseIsForced) {
  Answer(R"({"param_list": {"update_url": "$BASE/"}})");
  ASSERT_EQ(BootAfresh(), kStarted);
  EXPECT_EQ(Server().CountRequests("/version.txt?version="), 1);

  // Both the address and the version 9_9 would lead elsewhere. With the base forced, neither is
  // used, and the version comes from the file at the forced address.
  Answer(R"({"param_list": {"update_url": "http://unused"}, "version_info": {"assets_info": {"version": "9_9"}}})");
  adjustSetting = [&](WebGLPlatSetting& setting) { setting.overrideUpdateUrl = Server().GetUrl(); };
  ASSERT_EQ(BootAfresh(), kStarted);
  EXPECT_EQ(Lua("return GameRoot.GetAssetVersion()"), SplitOnce(GetVersionText(), '_').first);

  // The forced base is still set, so this boot reads the file again and finds no underscore to end
  // the version at.
  Server().Serve("/version.txt", "no underscore");
  EXPECT_EQ(BootAfresh(), kContentFailure);
}

TEST_F(BootLoad, AMobileWebHostTakesItsOwnFolderAndTheSecondVersion) {
  // The two versions are parted by a bar. The Android host takes 101 and the PC folder, OPPO takes
  // 102 and the Mobile folder.
  Answer(
      R"({"param_list": {"update_url": "$BASE/Web/"}, "version_info": {"assets_info": {"version": "101_a|102_b"}}})");
  for (const auto& [host, path] : {std::pair{WebGLPlatType::Android, "/Web/PC/lzmas/initcfg_brotli_101"},
                                   {WebGLPlatType::OPPO, "/Web/Mobile/lzmas/initcfg_brotli_102"}}) {
    adjustSetting = [host = host](WebGLPlatSetting& setting) { setting.platType = host; };
    // The outcome is not looked at, since the path of the first pack request is all that matters
    // here.
    BootAfresh();
    EXPECT_EQ(Server().GetRequests("/lzmas/").at(0).path, path);
  }
}

TEST_F(BootLoad, SavedFallbackAddressesComeFirstAndTheNextIsTriedWhenOneFails) {
  // The first boot saves the spare address and the second starts with it. Nothing is served there,
  // so it uses up its eight tries before the query's own address is asked once. Both counts are of
  // the second boot, as BootAfresh clears the earlier requests.
  Answer(R"({"param_list": {"update_url": "$BASE", "fallback_url": ["$BASE/spare"]}})");
  ASSERT_EQ(BootAfresh(), kStarted);
  ASSERT_EQ(BootAfresh(), kStarted);
  EXPECT_EQ(Server().CountRequests("/spare"), 8);
  EXPECT_EQ(Server().CountRequests("/query"), 1);
}

TEST_F(BootLoad, TheQueryLeavesFromTheFirstPoll) {
  // Holding back the first answer keeps the request open while the test looks at the log. The
  // single request counted at the end shows that the boot went on with the released answer and did
  // not ask again.
  Server().Inject("/query", Fault::Stall, 1);
  Launch();
  // Short frames hold the first poll back for a hundred of them, long enough for a request sent sooner to arrive.
  ASSERT_TRUE(RunUntil([&] { return Server().CountStalled() == 1; }, 0.001));
  EXPECT_THAT(TakeLog(), Contains(HasSubstr("[WebGLLoader] RequestQueryUrl, Start")));
  Server().Release();
  ASSERT_EQ(AwaitBoot(), kStarted);
  EXPECT_EQ(Server().CountRequests("/query"), 1);
}

TEST_F(BootLoad, AnAuditAnswerIsUnscrambledAndMayHideTheProgress) {
  const std::string plain =
      MakeAnswer(R"({"param_list": {"update_url": "$BASE", "switch_list": {"newui_audit_version": true}}})");
  // Builds the layers in the reverse of the order in which they are undone: braces are escaped,
  // the bytes are XORed with the repeated key, a prefix is put in front, and the whole becomes
  // Base64. The first byte, for instance, is '%' (0x25), which with 'k' (0x6b) gives 0x4e. The
  // key's index starts after the prefix.
  std::string scrambled = Replace(plain, "{", "%7b");
  for (size_t i = 0; i < scrambled.size(); ++i) scrambled[i] ^= "key"[i % 3];
  Server().Serve("/audit", ToBase64(AsBytes("2xx" + scrambled)));
  adjustSetting = [&](WebGLPlatSetting& setting) {
    setting.queryUrl = Server().GetUrl("/audit?a=1");
    setting.auditKey = "key";
  };
  ASSERT_EQ(BootAfresh(), kStarted);
  // The first call returns the unscrambled answer and the second nothing, so reading the content
  // also takes it away. Lua joins the two results with a space, hence the one at the end.
  EXPECT_EQ(Lua("return GameRoot.GetQueryContent(), GameRoot.GetQueryContent()"), plain + " ");
  EXPECT_FALSE(FindLoadingPart("Slider")->IsActiveSelf());
}

TEST_F(BootLoad, DecodingKeepsItsOrderDependenceAndGivesNothingForBadInput) {
  // The '%' that comes out of "%25" can complete a new escape, which a later "%41" in the text
  // then resolves as well. With the two swapped, "%41" is already dealt with when the new one
  // appears, and it stays.
  EXPECT_EQ(DecodeUtility::UrlDecode("%2541%41"), "AA");
  EXPECT_EQ(DecodeUtility::UrlDecode("%41%2541"), "A%41");
  // An escape may give a character beyond ASCII. A plus is not turned into a space, and an
  // incomplete escape stays as written.
  EXPECT_EQ(DecodeUtility::UrlDecode("%e9+%4%"), "é+%4%");
  // The text has to begin with a digit that tells how many characters follow before the content.
  // "x12" has no digit there, and "5ab" promises more characters than it has.
  for (const char* text : {"", "x12", "5ab"}) EXPECT_EQ(DecodeUtility::DecodeBase64(ToBase64(AsBytes(text)), "k"), "");
  EXPECT_EQ(DecodeUtility::DecodeBase64("!", "k"), "");
  EXPECT_EQ(DecodeUtility::DecodeBase64(ToBase64(AsBytes("0ab")), ""), "");
}

// Runs the boot's failure test once for each kind of fault.
class BootFault : public BootLoad, public testing::WithParamInterface<Fault> {};

TEST_P(BootFault, IsRetriedAtEveryStepAndEndsInTheMessageBoxWhoseButtonBootsAgain) {
  const bool isStall = GetParam() == Fault::Stall || GetParam() == Fault::StallMidway;
  // The two texts carry no length or digest, so a well-formed damaged one is not asked for again.
  const bool isWellFormed = GetParam() == Fault::Shortened || GetParam() == Fault::Corrupt;
  // A stall is found by the time-out, which must be well above what an answer takes on this network and machine, and
  // is short since every attempt of the failing boot waits for it.
  const double timeout = 0.1 + 2 * std::chrono::duration<double>(Server().GetLatency()).count();
  // The answer names no version, which makes the version file a step that can fail too.
  Answer(R"({"param_list": {"update_url": "$BASE"}})");
  for (const std::string step : {"/query", "/version.txt", kBootPacks[0], kBootPacks[1], kBootPacks[2]}) {
    SCOPED_TRACE(step);
    // The two texts are listed with a leading slash and the packs without, which tells them apart
    // here.
    if (isWellFormed && step.starts_with('/')) continue;
    // The scale turns the 15 seconds into the short time-out, doubled for the query: 0.2 seconds
    // needs a scale of about 0.013. Other faults show at once and keep the normal time.
    WebRequest::timeoutScale = !isStall ? 1 : (step == "/query" ? 2 : 1) * timeout / kLoadTimeout;
    // With a count of one, only the first request fails and the retry gets through. The later call
    // without a count keeps the fault up until ClearFaults.
    Server().Inject(step, GetParam(), 1);
    EXPECT_EQ(BootAfresh(), kStarted);
    EXPECT_GE(Server().CountRequests(step), 2);

    Server().Inject(step, GetParam());
    ASSERT_EQ(BootAfresh(), step == "/query" ? "连接服务器失败" : kContentFailure);
    Server().ClearFaults();
    // The scale is reset before the click, because the new boot starts from it and should have its
    // normal time.
    WebRequest::timeoutScale = 1;
    Click(FindLoadingPart("box_btn"));
    EXPECT_EQ(AwaitBoot(), kStarted);
  }
}

// The names come from the fault's text, which must consist of letters, digits and underscores for
// GoogleTest to accept it.
INSTANTIATE_TEST_SUITE_P(Each, BootFault,
                         testing::Values(Fault::NotFound, Fault::ServerError, Fault::Stall, Fault::Reset, Fault::Cut,
                                         Fault::Shortened, Fault::Corrupt),
                         [](const auto& info) { return ToText(info.param); });

TEST_F(BootLoad, ADeadPrimaryBaseIsLeftForTheBackupUnlessThatIsTheSame) {
  const std::string answer = Replace(R"({"param_list": {"update_url": "DEAD", "update_url2": "$BASE",
      "report_url": "$BASE/report"}, "version_info": {"assets_info": {"version": "$VERSION"}}})",
                                     "DEAD", HttpServer::GetDeadUrl());
  Answer(answer);
  ASSERT_EQ(BootAfresh(), kStarted);
  EXPECT_EQ(Lua("return GameRoot.GetUpdateUrl()"), Server().GetUrl());
  EXPECT_THAT(AwaitStepIds(5), UnorderedElementsAre("9000", "9005", "9007", "9008", "9010"));

  // The pattern includes the closing quote and comma, so it changes update_url2 alone. The report
  // address goes on working, and the reports can still tell how far the boot got.
  Answer(Replace(answer, R"("$BASE",)", "\"" + HttpServer::GetDeadUrl() + "\","));
  EXPECT_EQ(BootAfresh(), kContentFailure);
  EXPECT_THAT(AwaitStepIds(3), UnorderedElementsAre("9000", "9005", "9006"));
}

TEST_F(BootLoad, DamagedCachedPacksAreFetchedAgain) {
  ASSERT_EQ(BootAfresh(), kStarted);
  // An empty file, one cut in half, and one of the right length whose content after the first 12
  // bytes is overwritten. The last can't be told by its size.
  const Callback<void(std::string&)> damages[] = {
      [](std::string& file) { file.clear(); },
      [](std::string& file) { file.resize(file.size() / 2); },
      [](std::string& file) { std::fill(file.begin() + 12, file.end(), '\xff'); },
  };
  for (const auto& damage : damages) {
    for (const char* pack : kBootPacks) {
      // The leading slash is cut off, because joining a folder with an absolute path would drop
      // the folder.
      const Path cached = dataFolder / GetPackPath(pack).substr(1);
      std::string file = ReadTextFile(cached).value();
      damage(file);
      WriteFile(cached, file);
    }
    // A plain Launch keeps the damaged files in place, where BootAfresh would delete them.
    Launch();
    ASSERT_EQ(AwaitBoot(), kStarted);
  }
  // One request from the first boot and one after each of the three damages.
  for (const char* pack : kBootPacks) EXPECT_EQ(Server().CountRequests(pack), 4) << pack;
}

TEST_F(BootLoad, ADataFolderThatCannotBeWrittenIsLoggedAndSurvived) {
  // A regular file stands where a folder is needed, so nothing can be created below it, whatever
  // rights the test runs with.
  WriteFile(dataFolder / "file", "");
  Application::persistentDataPath = dataFolder / "file/below";
  Launch();
  ASSERT_EQ(AwaitBoot(), kStarted);
  // The preferences' error is expected from the shutdown, so the errors are taken only after it.
  FrameLoop::Shutdown();
  EXPECT_THAT(TakeErrors(), testing::IsSupersetOf({HasSubstr("below/lzmas/"), HasSubstr("below/preferences")}));
}

TEST_F(BootLoad, AFullDataFolderIsToldOfOnceAndAReadOnlyOneKeepsNoPreference) {
  SmallDisk disk;
  if (!disk.IsMounted()) GTEST_SKIP() << disk.GetWhyNot();
  Application::persistentDataPath = disk.GetPath();
  Serve({{"misc/bundle/note.txt", "hello"}, {"extra/note.txt", "hi"}, {kStartup, "function GameUpdate() end"}});
  // Boots, then loads one more bundle, and tells whether that bundle was delivered, be it from the
  // server or the cache.
  const auto bootAndDownload = [&] {
    Launch();
    EXPECT_EQ(AwaitBoot(), kStarted);
    std::optional<WebGLLoadUtility::LoadResult> result;
    WebGLLoadUtility::DownloadAssetBundle(
        "extra", [&](Ref<Bundle>, auto outcome) { result = outcome; }, WebGLLoadUtility::LoadPriority::Normal);
    EXPECT_TRUE(RunUntil([&] { return result.has_value(); }));
    return result == WebGLLoadUtility::LoadResult::Succ;
  };
  disk.Fill();
  EXPECT_TRUE(bootAndDownload());
  const auto errors = TakeErrors();
  // Several files fail to be stored, yet there is one message for the folder and none for each
  // file.
  EXPECT_THAT(errors, Contains(HasSubstr("the data folder takes no more files")).Times(1));
  EXPECT_THAT(errors, testing::Not(Contains(HasSubstr("数据写入本地失败"))));

  // With room again, this run fills the cache. The disk turns read-only only afterwards, so the
  // next run can find the bundle there.
  disk.Empty();
  EXPECT_TRUE(bootAndDownload());
  disk.SetReadOnly(true);
  Server().ClearRequests();
  EXPECT_TRUE(bootAndDownload());
  EXPECT_EQ(Server().CountRequests("/extra_"), 0) << "from the cache";
  Lua("WebGLLocalPrefs.SetInt('k', 1) WebGLLocalPrefs.Save()");
  EXPECT_THAT(TakeErrors(), Contains(AllOf(HasSubstr("[Preferences]"), HasSubstr("Read-only file system"))));
}

TEST_F(BootLoad, AVersionThatClimbsOutOfTheCacheWritesNothingThere) {
  // The data folder is put one level down, so that a file that climbs out of it still lands inside
  // the temporary folder, where the listing finds it.
  Application::persistentDataPath = dataFolder / "data";
  const std::string pack = ReadTextFile(content->GetFolder() / GetPackPath(kBootPacks[0]).substr(1)).value();
  // The pack is served under the path as written and as resolved, whichever the client sends. In
  // the cache, "data/lzmas/initcfg_brotli_a/../../../x" would come out as "x", beside "data".
  for (const char* path : {"/x", "/lzmas/initcfg_brotli_a/../../../x"}) Server().Serve(path, pack);
  Answer(R"({"param_list": {"update_url": "$BASE"}, "version_info": {"assets_info": {"version": "a/../../../x_1"}}})");
  Launch();
  AwaitBoot();
  for (const Path& file : ListFiles(dataFolder.GetPath())) EXPECT_THAT(file.native(), StartsWith("data/"));
}

TEST_F(BootLoad, MutatedAnswersEndInTheMessageBox) {
  const std::string answer = R"({"ret": "ok", "param_list": {"client_ip": "1", "agent_id": 7, "channel_id": [],
      "switch_list": {"update_package": true, "newui_audit_version": false}, "update_url": "$"},
      "version_info": {"package_info": {"version": "0.9", "size": 1}, "assets_info": {"version": "1_a|2_b"}}})";
  constexpr std::string_view kMeaningful = "{}[]\",:.-_|\\0123456789tn\xff";
  // Without packs no boot can start, so even a mutation that does no harm has to end in a message.
  Server().Inject("/lzmas/", Fault::NotFound);
  for (int round = 0; round < 40; ++round) {
    std::string mutated = answer;
    mutated[Random::Range(0, static_cast<int>(answer.size()))] = kMeaningful[Random::Range(0, int{kMeaningful.size()})];
    // The address is put in afterwards, so that no request leaves this machine.
    Server().Serve("/query", Replace(mutated, "\"$\"", "\"" + Server().GetUrl() + "\""));
    // The result must hold a text, so a start fails the check, and so does the text that stands
    // for a boot that didn't end in time.
    EXPECT_THAT(BootAfresh(), testing::Optional(testing::Ne("it never ended"))) << mutated;
  }
}

TEST_F(BootLoad, InitResourcesWithoutTheSettingsBundleFailTheBoot) {
  // A stored pack whose directory is empty.
  Server().Serve(GetPackPath(kBootPacks[1]), std::string("\x10\0\0\0\0\0\0\0\4\0\0\0\0\0\0\0", 16));
  EXPECT_EQ(BootAfresh(), kContentFailure);
  EXPECT_THAT(TakeErrors(), Contains(HasSubstr("lack misc/bundle")));
}

}  // namespace
}  // namespace tavrine
