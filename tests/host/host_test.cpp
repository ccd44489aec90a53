/*
 * Sets up and tears down the static state that the host tests share, and tests the facades that
 * depend on the host: settings, query URLs, pixel ratio, device class, saved files and
 * preferences. The constructor mounts an empty data folder, picks Android, starts the scheduler
 * and drops the log so far. A test then changes the setting or calls UseHost and reads the
 * facades. The destructor resets the static events and the Java backend, which the next test in
 * the process would otherwise inherit.
 */
#include "host/host_test.h"

#include "core/query_answer.h"
#include "core/srp_local_prefs.h"
#include "core/system_infos.h"
#include "core/webgl_memory.h"
#include "engine/assets/bundle_format.h"
#include "engine/assets/resources.h"
#include "engine/base/application.h"
#include "engine/base/preferences.h"
#include "host/bridge/channel_agent.h"
#include "host/bridge/sdk_scheduler.h"
#include "host/webgl_device.h"
#include "host/webgl_local_prefs.h"
#include "host/webgl_touch.h"

namespace tavrine {

HostTest::HostTest() {
  // An empty folder, so that the program's own packaged settings stay out.
  Resources::Mount(dataFolder.GetPath());
  UseHost(WebGLPlatType::Android);
  SdkScheduler::Initialize();
  TakeLog();
}

// Handlers made with Note capture the fixture, so one left in a static event would call into a
// destroyed object. The null backend undoes the one that JavaBridgeTest installs.
HostTest::~HostTest() {
  Java::SetBackend(nullptr);
  WebGLChannelAgent::adjustSetting = {};
  WebGLChannelAgent::LoginEvent = WebGLChannelAgent::LoginEvent2 = WebGLChannelAgent::LogoutEvent = {};
  WebGLChannelAgent::FromJSCallbackEvent = {};
  ChannelAgentEvent::InitializedEvent = {};
  ChannelAgentEvent::LoginEvent = ChannelAgentEvent::ReserveEvent = {};
  ChannelAgentEvent::LogoutEvent = ChannelAgentEvent::ExitEvent = {};
  ChannelAgentEvent::PayEvent = {};
  WebGLTouch::On_TouchStart = WebGLTouch::On_TouchDown = WebGLTouch::On_TouchUp = WebGLTouch::On_TouchCancel = {};
}

void HostTest::UseHost(WebGLPlatType host, const char* platform) {
  Setting().platType = host;
  // Cleared first so that a true left by an earlier host can't pass for this one's answer.
  SystemInfos::SetIsMobileDevice(false);
  WebGLDevice::platform = platform ? std::optional<std::string>(platform) : std::nullopt;
  WebGLDevice::Initialize();
  // Initialize can write the platform itself: on Android, with none given, it ends up as
  // "Android". A given platform is therefore put back.
  if (platform) WebGLDevice::platform = platform;
}

std::vector<std::string> HostTest::AwaitNotes(size_t count) {
  EXPECT_TRUE(RunUntil([&] { return notes_.size() >= count; }));
  return TakeNotes();
}

namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;
using Agent = WebGLChannelAgent;
using Prefs = WebGLLocalPrefs;

TEST_F(HostTest, StartsWithDefaultsWhenNoSettingsArePackaged) {
  Agent::Initialize();
  EXPECT_THAT(TakeErrors(), ElementsAre("[WebGLChannelAgent] Error! 没有找到WebGLPlatSetting"));
  EXPECT_EQ(Agent::GetPlatType(), WebGLPlatType::Editor);
  EXPECT_EQ(Agent::GetChannelID(), "dev");
}

TEST_F(HostTest, LoadsThePackagedSettingsAndLetsTheCommandLineOverrideThem) {
  Setting().queryUrl = "http://192.168.1.5/q";
  FieldWriter writer;
  // The asset is built from the live setting, so it carries the Android host and the URL above,
  // while the channel is changed only by adjustSetting during Initialize.
  const Bytes body = WriteAssetBody(&Setting(), writer);
  const BundleFile bundle{"settings", {{"webglplatsetting.asset", "SrpEngine.WebGL.WebGLPlatSetting", body}}};
  WriteFile(dataFolder / "packaged/settings.bundle", bundle.Serialize());
  Resources::Mount(dataFolder / "packaged");
  Agent::adjustSetting = [](WebGLPlatSetting& setting) { setting.channelId = "1001"; };

  Agent::Initialize();

  EXPECT_THAT(TakeErrors(), ElementsAre("[WebGLChannelAgent] Initialize Scucess! querUrl=http://192.168.1.5/q, "
                                        "channelId=1001, platType=Android, needSdk = False, isWebGL2 = False",
                                        "[WebGLChannelAgent] 注意：当前处于内网"));
  EXPECT_TRUE(SystemInfos::GetIsInsideNetWork());
  EXPECT_TRUE(SceneObject::Find("QVSDKManagerHandler"));
}

TEST_F(HostTest, TriesSavedFallbacksFirstAndKeepsThemByChannel) {
  Setting().queryUrl = "http://a/q";
  const std::string query = "?os=android&plat=dev&pkg=&data=&device=" + *DeviceTool::GetDeviceID();
  EXPECT_THAT(Agent::GetQueryUrls(), ElementsAre("http://a/q" + query));
  EXPECT_EQ(Agent::GetAuditQueryUrl(), "");

  const auto saved =
      JsonConvert::AnalysisJson(R"(["http:\/\/b\/q", "http://x/?p={{plat}}&o={{os}}{{speed}}", "http://c/q"])");
  Agent::SaveFallbackUrl(saved->As<JsonArray>());
  Agent::SaveFallbackUrl(nullptr);
  // The saved list comes before the setting's own URL, and the null saved last hasn't wiped it.
  // The entry with placeholders is left out here and becomes the audit URL, where {{speed}} turns
  // into nothing.
  EXPECT_THAT(Agent::GetQueryUrls(), ElementsAre("http://b/q" + query, "http://c/q" + query, "http://a/q" + query));
  EXPECT_EQ(Agent::GetAuditQueryUrl(), "http://x/?p=dev&o=android");

  QueryAnswer::current = QueryAnswer::Parse(R"({"param_list": {"channel_id": ""}})");
  EXPECT_EQ(Agent::GetChannelID(), "dev");
  QueryAnswer::current = QueryAnswer::Parse(R"({"param_list": {"channel_id": 77}})");
  // The number 77 is taken as the text of a channel. The fallbacks were saved while the channel
  // was dev, so under 77 only the setting's URL is left.
  EXPECT_THAT(Agent::GetQueryUrls(), ElementsAre(StartsWith("http://a/q?os=android&plat=77&")));
}

TEST_F(HostTest, ScalesByTheStoredPixelRatioOnceThereIsOne) {
  Agent::SetDevicePixelRatio(2);
  EXPECT_EQ(Agent::PixelRatioScale, 0);
  EXPECT_EQ(SystemInfos::GetDevicePixelRatio(), 2);
  Prefs::SetFloat("QualityData.default_pixel_ratio", 3);
  Agent::SetDevicePixelRatio(2);
  // The scale is the stored default over the given ratio: 0 / 2 = 0 before, 3 / 2 = 1.5 now.
  EXPECT_EQ(Agent::PixelRatioScale, 1.5f);
}

TEST_F(HostTest, ARatioOfNoneLeavesTheScaleAsItWas) {
  // 0/0 while no default is stored, then 3/0 once one is.
  const float before = Agent::PixelRatioScale;
  Agent::SetDevicePixelRatio(0);
  EXPECT_EQ(Agent::PixelRatioScale, before);
  Prefs::SetFloat("QualityData.default_pixel_ratio", 3);
  Agent::SetDevicePixelRatio(2);
  Agent::SetDevicePixelRatio(0);
  EXPECT_EQ(Agent::PixelRatioScale, 1.5f);
  // The ratio is stored even when its scale is refused.
  EXPECT_EQ(SystemInfos::GetDevicePixelRatio(), 0);
  EXPECT_THAT(TakeLog(LogLevel::Warning), ElementsAre(HasSubstr("SetDevicePixelRatio 0: the scale would be NaN"),
                                                      HasSubstr("SetDevicePixelRatio 0: the scale would be Infinity")));
}

TEST_F(HostTest, ClassesTheDeviceByHostAndPlatform) {
  using enum WebGLPlatType;
  using enum WebGLMemory::MemoryCapacity;
  const std::tuple<WebGLPlatType, const char*, WebGLMemory::MemoryCapacity, bool> cases[] = {
      {Android, nullptr, Big, true},
      {Windows, nullptr, Big, false},
      {Web, nullptr, Normal, false},
      {Weixin, "ios", Low, true},
      {Weixin, "android", Big, true},
      {Weixin, "windows", Normal, true},
      {MGC, "ios", Low, false},
      {ByteGame, nullptr, Normal, false},
      {ByteGame, "android", Normal, true},
      {ByteGame, "WxDevTools", Low, false}};
  for (const auto& [host, platform, capacity, isMobile] : cases) {
    SCOPED_TRACE(Format("{0} {1}", host, platform ? platform : ""));
    UseHost(host, platform);
    EXPECT_EQ(WebGLMemory::memoryCapacity, capacity);
    EXPECT_EQ(SystemInfos::GetIsMobileDevice(), isMobile);
  }

  UseHost(Android);
  EXPECT_EQ(WebGLDevice::platform, "Android");
  UseHost(Web, "iosWeb");
  EXPECT_EQ(WebGLDevice::GetScreenSafeArea().area, Rect(80, 0, Screen::width - 160, Screen::height));
}

TEST_F(HostTest, SavesFilesOnlyInsideTheDataFolderAndSaysSoOnlyAfterAWrite) {
  WebGLDevice::SaveFile("logs/a.txt", "text");
  EXPECT_EQ(ReadTextFile(dataFolder / "logs/a.txt"), "text");
  // Success is logged at error level, so the empty TakeErrors at the end means that no save was
  // reported.
  EXPECT_THAT(TakeErrors(), ElementsAre(EndsWith("保存文件成功 " + (dataFolder / "logs/a.txt").string())));

  EXPECT_THROW(WebGLDevice::SaveFile("../a.txt", "text"), Error);
  Setting().platType = WebGLPlatType::Weixin;
  WebGLDevice::SaveFile("b.txt", "text");
  EXPECT_FALSE(ReadFile(dataFolder / "b.txt"));
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

TEST_F(HostTest, PreferencesAreCountedAndSwitchedByHost) {
  Prefs::Initialize();
  Prefs::totalTimes = 0;
  Prefs::totalSize = INT32_MAX;
  Prefs::SetInt("n", 5);
  Prefs::SetString("s", "名😀");
  EXPECT_EQ(SRPLocalPrefs::GetString("s", ""), "名😀");
  EXPECT_EQ(Prefs::FindString("missing", std::nullopt), std::nullopt);
  EXPECT_EQ(Prefs::totalTimes, 4);
  // SetInt adds 4, and the string adds 3 each time it is written or read, as its first character
  // is one UTF-16 unit and the emoji two. The missing key adds 0 but still counts as a call.
  // Starting from INT32_MAX shows that the sum doesn't wrap at 32 bits.
  EXPECT_EQ(Prefs::totalSize, int64_t{INT32_MAX} + 4 + 3 + 3);

  const auto read = [] {
    return Format("{0} {1} {2}", Prefs::GetInt("n", 9), Prefs::GetString("s", "d"), Prefs::HasKey("n"));
  };
  // Neither host touches the stored values: Web answers with the defaults, Weixin with 0, an empty
  // text and True. The 5 and the name are therefore still there once Android is back.
  for (const auto& [host, expected] :
       {std::pair(WebGLPlatType::Web, "9 d False"), {WebGLPlatType::Weixin, "0  True"}}) {
    UseHost(host);
    Prefs::SetInt("n", 6);
    Prefs::DeleteKey("s");
    EXPECT_EQ(read(), expected);
  }
  UseHost(WebGLPlatType::Android);
  Preferences::Close();
  EXPECT_EQ(read(), "5 名😀 True");
}

}  // namespace
}  // namespace tavrine
