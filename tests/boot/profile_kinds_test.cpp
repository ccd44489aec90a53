// Each profile kind, started with the game by the profiler panel and stopped from its button, uploading its report to
// a real report server.

#include "assets/loading/scene_objects.h"
#include "boot/profile_panel.h"
#include "content/cache/webgl_shared_buffers.h"
#include "content/download/webgl_update_url.h"
#include "core/profiling/webgl_profiles.h"
#include "core/srp_time.h"
#include "diagnostics/kinds/webgl_frame_debug_profile.h"
#include "diagnostics/kinds/webgl_frame_profiles.h"
#include "diagnostics/kinds/webgl_health_profiles.h"
#include "diagnostics/kinds/webgl_place_profiles.h"
#include "diagnostics/kinds/webgl_shader_profile.h"
#include "diagnostics/kinds/webgl_traffic_profiles.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/gfx/components/skinned_renderer.h"
#include "features/effects/srp_effect.h"
#include "host/webgl_channel_agent.h"
#include "support/engine/http_server.h"

namespace tavrine {
namespace {

using testing::ContainsRegex;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

class ProfileKinds : public ProfilePanel {
 protected:
  void SetUp() override {
    BootWithProfiling(true);
    Click(Panel("/Toggle"));
  }
  /// Runs frames until the whole second of the frame clock changes, so that rows start at a second's beginning.
  void RunToNextSecond() {
    const int second = static_cast<int>(SRPTime::GetFrameTime());
    while (static_cast<int>(SRPTime::GetFrameTime()) == second) RunFrames();
  }
};

TEST_F(ProfileKinds, FrameRateWritesARowEachSecondWithItsRateAndLongestFrame) {
  RunToNextSecond();
  RunToNextSecond();
  // A second of 30 frames of 1/30 s, then one with a frame of 0.25 s among frames of 0.05 s.
  RunFrames(30, 1.0 / 30);
  RunFrames(1, 0.25);
  RunFrames(15, 0.05);
  WebGLProfiles::OnOtherEvent("OpenView Bag, with items");
  RunToNextSecond();
  StopAndUpload("FpsProfile");

  const std::string csv = Report("_fps_graph.csv");
  const std::vector<std::string> lines = Lines(csv);
  ASSERT_GE(lines.size(), 4u) << csv;
  EXPECT_EQ(lines[0], "AvgFPS, FrameTime(ms), LuaTime(ms), Event");
  EXPECT_THAT(lines[1], ContainsRegex(R"(Show\{AvgFps:[0-9.]+ 1%Low:[0-9.]+\}$)"));
  EXPECT_THAT(csv, HasSubstr("\n30.0,33.3333"));
  // The slow second's rate counts every frame of it, and its event's commas are spaces.
  EXPECT_THAT(csv, HasSubstr("\n16.0,250,0,OpenView Bag  with items;\n"));
  EXPECT_EQ(csv.back(), '\n');
}

TEST_F(ProfileKinds, FrameTimeRingsKeepTheirSizesOverTenThousandFrames) {
  const auto& fps = *ProfileOf<WebGLFpsProfile>(WebGLProfileType::WebGLFpsProfile);
  const auto& scene = *ProfileOf<WebGLSceneProfile>(WebGLProfileType::WebGLSceneProfile);
  WebGLProfiles::OnLoadSceneBegin("town");
  WebGLProfiles::OnLoadSceneEnd("town");
  RunFrames();
  const size_t capacity = fps.frameList.GetCapacity(), before = fps.frameList.GetCount();
  EXPECT_EQ(capacity, FrameTimeRing::kMaxFrameSaveCount + 1u);
  EXPECT_EQ(scene.frameList.GetCapacity(), capacity);
  RunFrames(10'000);
  EXPECT_EQ(fps.frameList.GetCount(), before + 10'000);
  EXPECT_EQ(scene.frameList.GetCount(), 10'001u);
  EXPECT_EQ(fps.frameList.GetCapacity(), capacity);
  EXPECT_EQ(scene.frameList.GetCapacity(), capacity);
}

TEST_F(ProfileKinds, CpuTraceListsTheSamplesLongerThanAMillisecondAndEmptiesThemAfterAnUpload) {
  Click(ItemButton("开始CpuProfile"));
  auto& cpu = *ProfileOf<WebGLCpuProfile>(WebGLProfileType::WebGLCpuProfile);
  cpu.Begin("LuaLooper_Update");
  AdvanceClock(0.004);
  cpu.Begin("Short");
  cpu.End();
  cpu.End();
  // Past 2^31 nanoseconds, where 32-bit ticks would have wrapped.
  AdvanceClock(3);
  cpu.Begin("KelRenderPipeline_Render");
  AdvanceClock(0.002);
  cpu.End();
  StopAndUpload("CpuProfile");

  const std::string trace = Report("_cpuprofile.json");
  EXPECT_THAT(trace,
              StartsWith("{\n\"traceEvents\": [\n{\"name\": \"LuaLooper_Update\", \"ph\": \"X\", \"dur\": 4000, "));
  EXPECT_THAT(trace,
              EndsWith("},\n{\"name\": \"KelRenderPipeline_Render\", \"ph\": \"X\", \"dur\": 2000, \"ts\": 3004000, "
                       "\"pid\": 1}]}"));
  EXPECT_THAT(trace, Not(HasSubstr("Short")));
  EXPECT_TRUE(cpu.samples.recordCostTimeList.empty());
}

TEST_F(ProfileKinds, MemoryTakesOneSampleASecondFromTheMonitor) {
  const auto& memory = *ProfileOf<WebGLMemoryProfile>(WebGLProfileType::WebGLMemoryProfile);
  const size_t before = memory.memList.size();
  RunToNextSecond();
  RunFrames(180);
  // Three seconds, and the one just begun.
  EXPECT_EQ(memory.memList.size(), before + 4);
  WebGLSharedBuffers::TryCompleteLoginLog();
  StopAndUpload("MemProfile");
  // The shared buffers' notes, with the list of what they hold.
  EXPECT_THAT(Report("_memlog.txt"), HasSubstr("\nStringPoolBuffer, "));
  EXPECT_FALSE(WebGLSharedBuffers::addMemoryLog);

  const std::vector<std::string> lines = Lines(Report("_mem_graph.csv"));
  ASSERT_EQ(lines.size(), memory.memList.size() + 2);
  EXPECT_EQ(lines[0], "Managed,Reserve,Graphic,Lua,Event");
  const std::vector<std::string_view> fields = Split(lines.back() == "" ? lines[lines.size() - 2] : lines.back(), ',');
  ASSERT_EQ(fields.size(), 5u);
  // Reserved memory is the allocator's, so it is never nothing.
  EXPECT_GT(ParseNumber<float>(fields[1]).value_or(0), 0);
  EXPECT_GT(memory.generateData.reserve, 0);
}

TEST_F(ProfileKinds, ErrorLogRecordsErrorsAndWarningsAndMergesEachDistinctOneOnce) {
  Log::Error("[Lua报错] bag, slot 3 is empty");
  Log::Warning("the bag is nearly full");
  Log::Info("a plain line");
  Log::Error("[Lua报错] bag, slot 3 is empty");
  StopAndUpload("ErrorLog");

  const std::string text = Report("_errorlog.txt");
  EXPECT_THAT(text, HasSubstr(" [Lua报错] bag， slot 3 is empty\n"));
  EXPECT_THAT(text, HasSubstr(" the bag is nearly full\n"));
  EXPECT_THAT(text, Not(HasSubstr("a plain line")));
  const auto& errors = *ProfileOf<WebGLErrorLogProfile>(WebGLProfileType::WebGLErrorLogProfile);
  EXPECT_EQ(errors.generateData.summaryCount, 2);
  // The service had no shared file, so this device started it; the repeated error is one line.
  std::string summary = Report("alldevice_errorlog_summary.csv");
  EXPECT_THAT(summary, StartsWith("time,message,stacktrace\n"));
  EXPECT_EQ(StringUtiltiy::GetMatchStrCount(summary, "slot 3 is empty"), 1);
  EXPECT_TRUE(errors.reportList.empty());

  // A later report adds only what the shared file lacks.
  Click(ItemButton("开始ErrorLog"));
  Log::Error("[Lua报错] bag, slot 3 is empty");
  Log::Error("the shop is closed");
  StopAndUpload("ErrorLog");
  summary = Report("alldevice_errorlog_summary.csv");
  EXPECT_EQ(StringUtiltiy::GetMatchStrCount(summary, "slot 3 is empty"), 1);
  EXPECT_EQ(StringUtiltiy::GetMatchStrCount(summary, "the shop is closed"), 1);
  EXPECT_EQ(StringUtiltiy::GetMatchStrCount(summary, "time,message,stacktrace"), 1);
}

TEST_F(ProfileKinds, LoginUploadsTheStartUpTimeline) {
  // The boot ends with the first Lua pack still on its way; the log is stopped once that has come.
  Lua("GameRoot.Instance:DownloadLuaBundles(function() end, function() packed = true end)");
  ASSERT_TRUE(RunUntilLua("packed"));
  StopAndUpload("Login");
  // Opened again when the game started, so it holds the steps and downloads since.
  const std::string log = Report("_login_alllog.txt");
  EXPECT_THAT(log, StartsWith("下载总数:"));
  EXPECT_THAT(log, HasSubstr("【DownloadEnd "));
}

TEST_F(ProfileKinds, DownloadsAndLoadsAreLoggedOnceEachWithTheEventsBetweenThem) {
  Lua(R"(
    first = AssetLoadPools.LoadAsset("b", "other.txt", Engine.TextAsset,
      System.Action_int_Engine_Object(function() loaded = true end), LoadPriority.Sync, false)
  )");
  // The download is real: on a busy machine it may take more than a few frames.
  ASSERT_TRUE(RunUntilLua("loaded"));
  WebGLProfiles::OnOtherEvent("OpenView Bag");
  WebGLProfiles::OnOtherEvent("OpenView Bag");
  Lua(R"(second = AssetLoadPools.LoadAsset("b", "other.txt", Engine.TextAsset,
        System.Action_int_Engine_Object(function() end), LoadPriority.Sync, false))");
  StopAndUpload("Download");
  StopAndUpload("Load");

  // The scripts' pack, fetched after the game started, is logged by its path on the content base.
  const std::vector<std::string> downloads = Lines(Report("_download.csv"));
  ASSERT_EQ(downloads.size(), 5u) << Report("_download.csv");
  EXPECT_EQ(downloads[0], "Index, Name, Time(s), CostTime(s), WaitFrameInQueue, Size(kb), Priority, RoleLevel, Count");
  EXPECT_THAT(downloads[1], StartsWith("0, lzmas/"));
  EXPECT_THAT(downloads[2], ContainsRegex("^1, b, [0-9]+\\.[0-9]{3}, [0-9]+\\.[0-9]{3}, [0-9]+, [0-9]+\\.[0-9], Sync, "
                                          "Lv.-1, 1$"));
  EXPECT_THAT(downloads[3], ContainsRegex("^2, 【Event】OpenView Bag, [0-9.]+, -, -, -, -, Lv.0, -$"));

  const std::vector<std::string> loads = Lines(Report("_load.csv"));
  ASSERT_EQ(loads.size(), 4u) << Report("_load.csv");
  EXPECT_THAT(loads[1], ContainsRegex("^0, other.txt, b, [0-9.]+, [0-9]+, [0-9]+, False, Sync, Lv.-1, 1$"));
  EXPECT_THAT(loads[2], ContainsRegex("^1, 【Event】OpenView Bag, -, [0-9.]+, -, -, -, -, Lv.0, -$"));
}

TEST_F(ProfileKinds, DownloadNamesOnAContentBaseAreLoggedByTheirPath) {
  const std::string base = WebGLUpdateUrl::UpdateUrl1();
  ASSERT_THAT(base, StartsWith("http"));
  EXPECT_EQ(WebGLDownloadProfile::GetShortName(base + "/lzmas/lua_5f"), "lzmas/lua_5f");
  // Nothing after the base: the name stays whole.
  EXPECT_EQ(WebGLDownloadProfile::GetShortName(base), base);
  EXPECT_EQ(WebGLDownloadProfile::GetShortName("http://elsewhere.test/x"), "http://elsewhere.test/x");
  EXPECT_EQ(WebGLDownloadProfile::GetShortName("music/town.ogg"), "music/town.ogg");
}

/// What the page sends: `frames` frames' worth of statistics whose per-frame draw calls are `dc`, with `sceneDc` of
/// them in scene shaders and `uiDc` in UI shaders.
std::string RenderInfo(int frames, int dc, int sceneDc, int uiDc, int triangles = 0) {
  return Format("{0}|{1}|{2}|{3}|{4}|{5}|{6}|0|0|0|0|0|0|0|{7}|0|0", 3 * 1048576, 1048576, dc * frames,
                triangles * frames, 2 * dc * frames, sceneDc * frames, triangles * frames, uiDc * frames);
}

TEST_F(ProfileKinds, ScenesKeepTheirBestVisitAndViewsTheDrawCallsWhileTopmost) {
  WebGLProfiles::OnLoadSceneBegin("town");
  RunFrames(5);
  WebGLProfiles::OnLoadSceneEnd("town");
  // A visit of 100 frames: 99 of 1/60 s, among them samples of 100, 200 and 0 scene draw calls and of 123,456
  // triangles, and one of 0.1 s. The first message only sets the frame that the next one counts from.
  WebGLProfiles::SetWebGLRenderInfo(RenderInfo(1, 0, 0, 0));
  for (const int dc : {100, 200, 0}) {
    RunFrames(4, 1.0 / 60);
    WebGLProfiles::SetWebGLRenderInfo(RenderInfo(4, dc + 10, dc, 10, 123'456));
  }
  RunFrames(87, 1.0 / 60);
  RunFrames(1, 0.1);
  // Opening the next visit closes this one.
  WebGLProfiles::OnLoadSceneBegin("field");

  WebGLProfiles::OnOtherEvent("OpenView Bag");
  WebGLProfiles::OnOtherEvent("OpenView Shop");
  RunFrames(4);
  // 92 frames since the last message.
  WebGLProfiles::SetWebGLRenderInfo(RenderInfo(92, 90, 0, 80));
  WebGLProfiles::OnOtherEvent("CloseView Shop");
  RunFrames(4);
  WebGLProfiles::SetWebGLRenderInfo(RenderInfo(4, 60, 0, 50));
  WebGLProfiles::OnOtherEvent("CloseView Bag");
  StopAndUpload("Scene");
  StopAndUpload("UI");
  StopAndUpload("GLRenderInfo");

  EXPECT_THAT(Report("_scene.csv"), EndsWith("\ntown,1,1,57.1,10.0,150,200,123,123\n"));
  EXPECT_THAT(Report("_ui.csv"), EndsWith("\nShop,1,0,80\nBag,1,0,50\n"));
  const std::vector<std::string> dcGraph = Lines(Report("_dc_graph.csv"));
  ASSERT_EQ(dcGraph.size(), 7u) << Report("_dc_graph.csv");
  EXPECT_EQ(dcGraph[0], "all,scene,role,effect,ui,Event");
  // Each row ends with the events of its second.
  EXPECT_THAT(dcGraph[1], StartsWith("110,100,0,0,10,"));
  EXPECT_THAT(dcGraph[1], EndsWith("Show{avgDC all:96 scene:60 role:0 effect:0 ui:32}"));
  EXPECT_THAT(dcGraph[3], StartsWith("10,0,0,0,10,"));
  EXPECT_THAT(Report("_glrenderinfo_graph.csv"), HasSubstr("\n3,1,110,123,"));
  EXPECT_THAT(Report("_glrenderinfo_graph.csv"), HasSubstr("Show{avgBD:3m avgSBD:1m avgDC:96 avgTri:74k glCmd:192}"));
}

TEST_F(ProfileKinds, FrameDebugTagsTheFramesAndListsACapturedStreamByShaderGroup) {
  auto& debug = *ProfileOf<WebGLFrameDebugProfile>(WebGLProfileType::WebGLFrameDebugProfile);
  std::vector<int> tags;
  debug.SetFrameDebugAction({}, {}, [&](int tag) { tags.push_back(tag); });
  debug.Start();
  RunFrames();
  EXPECT_THAT(tags, testing::IsSupersetOf({10000, 1000, 1002, 1005}));
  // No page captures on this host, so the stop answers at once.
  std::optional<bool> answer;
  debug.Stop([&](bool success, const std::string&) { answer = success; });
  EXPECT_EQ(answer, false);

  debug.SetFrameDebugGLCmdNames("a b c d e f g _glUseProgram h _glDrawElements");
  debug.OnCaptureFrameDebugCmdData("1000;5;7,2;9;1005;1000;7,x;9;42;1005");
  ASSERT_TRUE(RunUntil([&] { return !Report("_framedebug.txt").empty(); }));
  const std::string text = Report("_framedebug.txt");
  EXPECT_THAT(text, StartsWith("【FrameDebug汇总分析】\n第1帧, 指令总数:3\nShader/Unknown:0     Shader/Scene:0     "
                               "Shader/Role:3     "));
  EXPECT_THAT(text, HasSubstr("\n\n########第1帧开始######## \nf\n_glUseProgram Shader/Role\n"
                              "_glDrawElements Shader/Role\n########第1帧结束########  \n\n\n"));
  // A parameter that is no number keeps the group; an id past the names is unknown.
  EXPECT_THAT(text, HasSubstr("_glUseProgram Shader/Role\n_glDrawElements Shader/Role\nUnknowCmdName\n"));
}

TEST_F(ProfileKinds, SkinsCountTheTrianglesOfEachLevelUnderTheMeshsBaseName) {
  MeshData data;
  data.positions.resize(4);
  for (int i = 0; i < 500; ++i) data.AddQuad(0);
  const Ref<Mesh> mesh = Mesh::Create(std::move(data));
  mesh->SetName("cape_lod1");
  // An effect that the scene-object pool did not make, so it goes by its own name.
  const Ref<SceneObject> wolf = SceneObject::Create("Wolf(Clone)");
  wolf->SetActive(false);
  const Ref<SceneObject> cape = SceneObject::Create("Cape");
  cape->GetTransform()->SetParent(wolf->GetTransform());
  const Ref<SkinnedRenderer> skinned = cape->AddComponent<SkinnedRenderer>();
  skinned->mesh = mesh;
  wolf->AddComponent<SRPEffect>()->cullingRendererList = {{.renderer = skinned, .size = 1}};
  wolf->SetActive(true);
  RunFrames(1, 4.0);
  wolf->SetActive(false);
  DestroyImmediate(wolf);
  StopAndUpload("Skin");

  EXPECT_THAT(Report("_skin.csv"), EndsWith("\n0.3, -, Wolf, Cape, cape, 4, -, 1000, -\n"));
}

/// Templates for the scene-object pool: an effect of two particle systems and a plain prop.
class SceneObjectKinds : public ProfilePanel {
 protected:
  void SetUp() override {
    BootWithProfiling(true, "",
                      {{"effects/glow.template", R"({"components": [{"type": "SRPEffect"}], "children": [
                          {"name": "Core", "components": [{"type": "Engine.ParticleSystem"},
                            {"type": "Engine.ParticleRenderer"}]},
                          {"name": "Sparks", "components": [{"type": "Engine.ParticleSystem"},
                            {"type": "Engine.ParticleRenderer"}]}]})"},
                       {"props/crate.template", "{}"}});
    Click(Panel("/Toggle"));
  }
  /// Waits for the instance.
  Ref<SceneObject> Create(const std::string& bundle, const std::string& name, int* id = nullptr) {
    Ref<SceneObject> made;
    const int request = SceneObjects::Create(
        bundle, name, true, [&](int, Ref<SceneObject> go) { made = go; }, LoadPriority::High);
    if (id) *id = request;
    EXPECT_TRUE(RunUntil([&] { return static_cast<bool>(made); })) << name;
    return made;
  }
};

TEST_F(SceneObjectKinds, CountFreshInstancesAndTheMostEffectsActiveAtOnce) {
  int crateId = 0;
  Create("props", "crate.template", &crateId);
  // Taken back from the pool's reuse list: not a fresh instance.
  SceneObjects::Release(crateId);
  RunFrames();
  Create("props", "crate.template");
  const Ref<SceneObject> first = Create("effects", "glow.template");
  const Ref<SceneObject> second = Create("effects", "glow.template");
  RunFrames(2);
  second->SetActive(false);
  RunFrames();
  StopAndUpload("SceneObject");
  StopAndUpload("Effect");

  const std::string go = Report("_go.csv");
  EXPECT_THAT(go, StartsWith("Name, AssetBundle, InstantCount, Priority, ParticleCount, frame\n"));
  EXPECT_THAT(go, ContainsRegex("\ncrate.template, props, 1, High, 0, [0-9]+\n"));
  EXPECT_THAT(go, ContainsRegex("\nglow.template, effects, 2, High, 2, [0-9]+\n"));
  EXPECT_EQ(Report("_effect.csv"),
            "abName, assetName, rendererCount, particleSystemCount, maxActiveCount, orderError\n"
            "effects, glow.template, 2, 2, 2, False\n");

  // An effect destroyed while the kind is stopped leaves nothing behind that the kind would read.
  DestroyImmediate(first);
  Click(ItemButton("开始Effect"));
  second->SetActive(true);
  RunFrames(2);
  second->SetActive(false);
  StopAndUpload("Effect");
  EXPECT_THAT(Report("_effect.csv"), HasSubstr("effects, glow.template, 2, 2, 2, False\n"));
}

constexpr const char* kSummaryHeaderForTest =
    "tag, name, costTime(ms), totalCostTime(ms), costMem, totalCostMem(ms), totalCount\n";

/// Scripts with the four profiling functions, which keep what the client asks of them.
constexpr const char* kProfilingScript = R"(
  started, result, needComplete = {}, "", false
  function StartLuaProfile(type) started[#started + 1] = type end
  function StopLuaProfile() return result end
  function GetLuaProfileInfo() return result end
  function CheckProfileIsNeedComplete() return needComplete end
)";
constexpr const char* kSummary = "ui,Bag.Open,3,9,100,200,2\nui,Bag.Close,1,1,5,5,1\nshort,line";

class LuaKind : public ProfilePanel {
 protected:
  void Boot(std::string reportUrl = "") {
    BootWithProfiling(true, std::move(reportUrl), {{kStartup, kProfilingScript}});
    Click(Panel("/Toggle"));
    Lua(Format("result = [[{0}]]", kSummary));
  }
  std::string Started() { return Lua("return table.concat(started, ' ')"); }
  /// Clicks a mode button and waits for its upload's answer.
  void ClickAndAwaitUpload(std::string_view label) {
    Click(ItemButton(label));
    ASSERT_TRUE(RunUntil([&] { return Console() != "正在上传，请稍候..."; })) << Console();
  }
};

TEST_F(LuaKind, SummaryStartsByItselfAndIsMergedOverRunsByTagAndName) {
  Boot();
  // Lua comes from content bundles, so the summary began with the game, its buttons folded away.
  EXPECT_EQ(Started(), "1");
  ASSERT_FALSE(ItemButton("结束监测"));
  Click(ItemButton("打开LuaProfile"));
  ASSERT_TRUE(ItemButton("结束监测"));
  EXPECT_TRUE(ItemButton("开始Cpu"));
  ClickAndAwaitUpload("结束监测");
  EXPECT_EQ(Console(), "上传成功");
  EXPECT_EQ(Report("_luasummary.csv"), Format("{0}{1}\n", kSummaryHeaderForTest, kSummary));

  Click(ItemButton("开始监测"));
  EXPECT_EQ(Started(), "1 1");
  ClickAndAwaitUpload("结束监测");
  EXPECT_EQ(Report("alldevice_lua_summary.csv"),
            Format("{0}ui,Bag.Open,3,18,100,400,4\nui,Bag.Close,1,2,5,10,2\n", kSummaryHeaderForTest));
}

TEST_F(LuaKind, AnotherModeWritesOutTheRunningOneAndTheCompletionCheckRestartsTheSameMode) {
  Boot();
  Click(ItemButton("打开LuaProfile"));
  ClickAndAwaitUpload("开始Mem");
  EXPECT_EQ(Started(), "1 2");
  EXPECT_TRUE(ItemButton("结束Mem"));
  EXPECT_THAT(Report("_luasummary.csv"), HasSubstr("Bag.Open"));

  Lua("needComplete = true");
  RunFrames(90);
  EXPECT_THAT(Report("_luamem.csv"), StartsWith("tag, name, costMem(kb), totalCostmem(kb), selfCostMem(kb), "));
  EXPECT_THAT(Started(), StartsWith("1 2 2"));
  EXPECT_THAT(Started(), Not(HasSubstr(" 0")));
}

TEST_F(LuaKind, AFailedDownloadOfTheSharedSummaryUploadsNothingMore) {
  HttpServer service;
  service.Serve("/profile/report", "ok");
  service.Inject("/json/alldevice_lua_summary.csv", HttpServer::Fault::ServerError);
  Boot(service.GetUrl("/profile/report"));
  Click(ItemButton("打开LuaProfile"));
  ClickAndAwaitUpload("结束监测");
  EXPECT_THAT(Console(), StartsWith("上传失败，原因：合并汇总记录失败，"));
  ASSERT_EQ(service.CountRequests("/profile/report"), 1);
  EXPECT_THAT(service.GetRequests("/profile/report")[0].body, HasSubstr("_luasummary.csv"));
}

TEST_F(LuaKind, EmbeddedTracesGoToTheLogCollectionServiceOnlyWhenOneIsSet) {
  HttpServer collector;
  collector.Serve("/profile/report", "ok");
  Boot();
  Lua(R"(
    WebGLEmbedLuaProfile.Profile('{"name": "a"},', true)
    WebGLEmbedLuaProfile.Profile('{"name": "é"},', true)
    size = WebGLEmbedLuaProfile.GetCacheSize()
    WebGLEmbedLuaProfile.Report("trace.json", true)
  )");
  // Two bytes for each character, "é" being one.
  EXPECT_EQ(Lua("return size"), "56");
  EXPECT_EQ(Lua("return WebGLEmbedLuaProfile.GetCacheSize()"), "0");
  RunFrames(5);
  EXPECT_EQ(collector.CountRequests(), 0);

  WebGLChannelAgent::GetSetting().logCollectUrl = collector.GetUrl();
  const auto report = [&](const std::string& fileName) {
    TakeErrors();
    Lua(Format(R"(WebGLEmbedLuaProfile.Profile('{{"name": "b"}},', false) WebGLEmbedLuaProfile.Report("{0}", false))",
               fileName));
    // The upload is told of as it is handed over, and the post's outcome when it has been answered.
    std::vector<std::string> said = TakeErrors();
    EXPECT_THAT(said, ElementsAre(Format("[WebGLChannelAgent] UploadFile Succ {0}", fileName)));
    EXPECT_TRUE(RunUntil([&] {
      std::ranges::move(TakeErrors(), std::back_inserter(said));
      return said.size() > 1;
    }));
    return said;
  };
  collector.Inject("/profile/report", HttpServer::Fault::ServerError, 1);
  EXPECT_THAT(report("lost.json"), ElementsAre(HasSubstr("UploadFile Succ"), HasSubstr("RequestPost失败!")));
  EXPECT_THAT(report("mem.json"), ElementsAre(HasSubstr("UploadFile Succ"), HasSubstr("RequestPost成功")));
  const HttpServer::Request request = collector.GetRequests("/profile/report").back();
  EXPECT_EQ(request.target, "/profile/report?game_id=M9_vl_qot");
  EXPECT_THAT(request.body, HasSubstr("{\n\"traceEvents\": [\n{\"name\": \"b\"}]}"));
}

TEST_F(SceneObjectKinds, ParticleSystemsAddTheLastActivationOfEachDestroyedEffect) {
  const Ref<SceneObject> brief = Create("effects", "glow.template");
  RunFrames(1, 5.0);
  brief->SetActive(false);
  RunFrames(1, 5.0);
  brief->SetActive(true);
  RunFrames(1, 2.0);
  brief->SetActive(false);
  DestroyImmediate(brief);
  // One still active at the report counts up to it: 2 s and 150 s, so 152 s a system.
  const Ref<SceneObject> lasting = Create("effects", "glow.template");
  const float since = SRPTime::GetFrameTime();
  while (SRPTime::GetFrameTime() - since < 150) RunFrames(1, 1.0);
  StopAndUpload("ParticleSystem");

  const std::string csv = Report("_particlesystem.csv");
  const std::vector<std::string> lines = Lines(csv);
  ASSERT_EQ(lines.size(), 4u) << csv;
  EXPECT_EQ(lines[0], "power, goName, particleName, totalActiveTime(s), maxParticleCount, triangleCount");
  EXPECT_THAT(lines[1], ContainsRegex("^1\\.5, glow, Core, 152, 1000, 0$"));
  EXPECT_THAT(lines[2], ContainsRegex(", glow, Sparks, 152, 1000, 0$"));
}

TEST_F(ProfilePanel, ShaderReadsTheContentsProgramMapAndWritesItsTwoFiles) {
  BootWithProfiling(
      true, "",
      {{"shaders/shaderprogrammap.txt",
        "7,Scene/Lit,Forward,Scene,FOG\n7,Other,Pass,UI,\n9,UI/Default,Pass,UI,ENABLE_VERSION_TEST\nshort,line"}});
  Lua(R"(AssetLoadPools.LoadAsset("shaders", "shaderprogrammap.txt", Engine.TextAsset,
        System.Action_int_Engine_Object(function() end), LoadPriority.Sync, false))");
  RunFrames(2);
  Click(Panel("/Toggle"));
  Click(ItemButton("开始Shader"));
  const auto& map = WebGLShaderProfile::programMap;
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map.at("7").shaderName, "Scene/Lit");
  EXPECT_EQ(map.at("9").keywords, "ENABLE_VERSION_TEST");
  StopAndUpload("Shader");
  EXPECT_EQ(Report("_shaderprofile.json"), "{\n\"traceEvents\": [\n]}");
  EXPECT_TRUE(
      std::filesystem::exists(folder / "reports" / Format("{0}_0_shaderresource.txt", WebGLProfiles::GetTitle())));
}

/// The error log against a report service that fails on demand.
class ErrorLogMerge : public ProfilePanel {
 protected:
  void SetUp() override {
    service.Serve("/profile/report", "ok");
    BootWithProfiling(true, service.GetUrl("/profile/report"));
    Click(Panel("/Toggle"));
  }
  HttpServer service;
};

TEST_F(ErrorLogMerge, AFailedDownloadOfTheSharedFileUploadsNothingAndKeepsTheEntries) {
  service.Inject("/json/alldevice_errorlog_summary.csv", HttpServer::Fault::ServerError, 1);
  Log::Error("the shop is closed");
  Click(ItemButton("结束ErrorLog"));
  ASSERT_TRUE(RunUntil([&] { return Console().starts_with("ErrorLog上传失败，原因：合并汇总记录失败，"); }))
      << Console();
  for (const HttpServer::Request& request : service.GetRequests("/profile/report"))
    EXPECT_THAT(request.body, Not(HasSubstr("alldevice_errorlog_summary.csv")));
  const auto& errors = *ProfileOf<WebGLErrorLogProfile>(WebGLProfileType::WebGLErrorLogProfile);
  ASSERT_FALSE(errors.reportList.empty());
  EXPECT_EQ(errors.reportList.back().logMsg, "the shop is closed");
}

TEST_F(ErrorLogMerge, AnErrorLoggedWhileTheMergeRunsStaysForTheNextReport) {
  service.Serve("/json/alldevice_errorlog_summary.csv", "time,message,stacktrace\n", 200);
  service.Inject("/json/alldevice_errorlog_summary.csv", HttpServer::Fault::Stall, 1);
  Log::Error("the shop is closed");
  Click(ItemButton("结束ErrorLog"));
  ASSERT_TRUE(RunUntil([&] { return service.CountStalled() == 1; }));
  auto& errors = *ProfileOf<WebGLErrorLogProfile>(WebGLProfileType::WebGLErrorLogProfile);
  // The kind no longer listens, but the page's console still reaches it.
  errors.ConsoleErrorLog("page: texture lost");
  service.Release();
  ASSERT_TRUE(RunUntil([&] { return Console() == "ErrorLog上传成功"; })) << Console();
  ASSERT_EQ(errors.reportList.size(), 1u);
  EXPECT_EQ(errors.reportList[0].logMsg, "page: texture lost");
  EXPECT_EQ(errors.reportList[0].stackTrace, "[Console.JS]");
}

}  // namespace
}  // namespace tavrine
