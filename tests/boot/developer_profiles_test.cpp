// The profiler panel's developer views with the booted client and a real report server: the audio test, the power
// test's background downloads and runs, and the verification runs over templates and scenes.

#include <gmock/gmock.h>

#include <map>
#include <set>

#include "boot/profile_panel.h"
#include "content/packs/webgl_asset_bundle_manifest.h"
#include "core/game_layers.h"
#include "diagnostics/kinds/profile_parts.h"
#include "diagnostics/kinds/webgl_audio_profile.h"
#include "diagnostics/kinds/webgl_power_profile.h"
#include "diagnostics/kinds/webgl_verify_profiles.h"
#include "diagnostics/tools/particle_test.h"
#include "engine/gfx/components/camera.h"
#include "engine/physics/physics.h"
#include "engine/scene/declaration.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/scenes.h"
#include "engine/scene/transform.h"
#include "support/client/sample.h"
#include "support/client/scene_sources.h"
#include "support/engine/sounds.h"

namespace tavrine {
namespace {

using testing::ContainsRegex;
using testing::ElementsAre;
using testing::HasSubstr;
using Type = WebGLProfileType;

class DeveloperProfiles : public ProfilePanel {
 protected:
  /// Boots with profiling and opens the kind's view from its button.
  void Open(std::string_view name, Sources sources, std::string reportUrl = "") {
    BootWithProfiling(true, std::move(reportUrl), std::move(sources));
    Click(Panel("/Toggle"));
    Click(ItemButton(Format("打开{0}", name)));
  }
  /// Waits for the report service to answer an upload.
  void Upload(const std::string& name, const std::string& text) {
    bool answered = false;
    WebGLProfiles::UploadFile(name, text, "application/json", [&](bool, const std::string&) { answered = true; });
    ASSERT_TRUE(RunUntil([&] { return answered; }));
  }
};

/// Plays at once and remembers the log that the report server held when each clip began.
struct RecordingPlayer : BaseAudioProfile {
  void PlayAudio(const std::string& path, Action playEndCallback, Action playStartCallback) override {
    played.push_back(path);
    logs.push_back(readLog());
    playStartCallback();
    playEndCallback();
  }

  std::function<std::string()> readLog;
  std::vector<std::string> played, logs;
};

TEST_F(DeveloperProfiles, TheAudioTestPlaysEveryClipShortestFirstAndLogsAResultForEach) {
  Open("Audio", {{"audio/long.wav", MakeWav({440, 0.6f})},
                 {"audio/short.wav", MakeWav({440, 0.2f})},
                 {"audio/mid.wav", MakeWav({440, 0.4f})}});
  Click(ItemButton("开启新的测试"));
  ASSERT_TRUE(RunUntil([&] { return Console() == "Test Finish"; })) << Console();
  const std::vector<std::string> lines = Lines(Report("audio_tm47.txt"));
  ASSERT_EQ(lines.size(), 4u) << Report("audio_tm47.txt");
  EXPECT_THAT(lines[0], ContainsRegex("^audio/short#[0-9a-f]+#PlaySucc$"));
  EXPECT_THAT(lines[1], ContainsRegex("^audio/mid#[0-9a-f]+#PlaySucc$"));
  EXPECT_THAT(lines[2], ContainsRegex("^audio/long#[0-9a-f]+#PlaySucc$"));
}

TEST_F(DeveloperProfiles, ContinuingTheAudioTestSkipsWhatTheLogSaysIsDoneAndMarksEachClipBeforeItPlays) {
  Open("Audio", {{"audio/a.wav", MakeWav({440, 0.1f})},
                 {"audio/b.wav", MakeWav({440, 0.2f})},
                 {"audio/c.wav", MakeWav({440, 0.3f})}});
  auto& test = *ProfileOf<WebGLAudioProfile>(Type::WebGLAudioProfiles);
  const auto player = std::make_shared<RecordingPlayer>();
  player->readLog = [this] { return Report("audio_tm47.txt"); };
  test.SetAudioProfile(player);
  ASSERT_EQ(test.audioItems.size(), 3u);
  const auto& items = test.audioItems;
  // Done, failed, and done with another version of the clip.
  Upload("audio_tm47.txt", Format("{0}#{1}#PlaySucc\n{2}#{3}#PlayError\n{4}#old#PlaySucc\nbroken line\n", items[0].path,
                                  items[0].md5, items[1].path, items[1].md5, items[2].path));

  Click(ItemButton("继续上一次的测试"));
  ASSERT_TRUE(RunUntil([&] { return Console() == "Test Finish"; })) << Console();
  EXPECT_THAT(player->played, ElementsAre("audio/b", "audio/c"));
  ASSERT_EQ(player->logs.size(), 2u);
  EXPECT_THAT(player->logs[0], HasSubstr("audio/b#" + items[1].md5 + "#PlayCrash"));
  EXPECT_THAT(player->logs[1], HasSubstr("audio/c#" + items[2].md5 + "#PlayCrash"));
  EXPECT_THAT(Report("audio_tm47.txt"), HasSubstr("audio/c#" + items[2].md5 + "#PlaySucc"));

  // Without a player the test does nothing but say so.
  test.SetAudioProfile(nullptr);
  test.Start();
  EXPECT_EQ(Console(), "No Profile");
}

TEST_F(DeveloperProfiles, ContinuingTheAudioTestReadsItsLogBackFromTheReportAddressItself) {
  // A report service that keeps each file below its own address, and has no other route.
  HttpServer service;
  service.Serve("/profile/report", "ok");
  Open("Audio", {{"audio/a.wav", MakeWav({440, 0.1f})}, {"audio/b.wav", MakeWav({440, 0.2f})}},
       service.GetUrl("/profile/report"));
  auto& test = *ProfileOf<WebGLAudioProfile>(Type::WebGLAudioProfiles);
  const auto player = std::make_shared<RecordingPlayer>();
  player->readLog = [] { return std::string(); };
  test.SetAudioProfile(player);
  ASSERT_EQ(test.audioItems.size(), 2u);
  service.Serve("/profile/report/audio_tm47.txt",
                Format("{0}#{1}#PlaySucc\n", test.audioItems[0].path, test.audioItems[0].md5));

  Click(ItemButton("继续上一次的测试"));
  ASSERT_TRUE(RunUntil([&] { return Console() == "Test Finish"; })) << Console();
  EXPECT_THAT(player->played, ElementsAre("audio/b"));
  EXPECT_EQ(service.CountRequests("/profile/report/audio_tm47.txt"), 1);
  test.SetAudioProfile(nullptr);
}

Sources ManyBundles(int count) {
  Sources sources;
  for (int i = 0; i < count; ++i) sources[Format("bulk/b{0}/note.txt", i)] = std::string(100, 'x');
  return sources;
}

TEST_F(DeveloperProfiles, ThePowerTestStartsAtMostOnePassOverItsListInAFrameAndTotalsIn64Bits) {
  Open("Power", ManyBundles(10));
  auto& power = *ProfileOf<WebGLPowerProfile>(Type::WebGLPowerProfile);
  // Its eleven buttons follow its own, in order.
  const Ref<Transform> own = ItemButton("关闭Power")->GetTransform();
  const Ref<Transform> list = own->GetParent();
  EXPECT_EQ(Label(list->GetChild(own->GetSiblingIndex() + 1)->GetSceneObject()), "隐藏场景");
  EXPECT_EQ(Label(list->GetChild(own->GetSiblingIndex() + 11)->GetSceneObject()), "开始Testing");

  Click(ItemButton("开始下载"));
  const int listed = static_cast<int>(power.downloadABNameList.size());
  ASSERT_GT(listed, 10);
  // Past 2 GiB the total goes on counting.
  power.totalDownloadSize = int64_t{1} << 31;
  // Bundles that are at hand answer inside the call, so a frame may make a whole pass, but no more.
  int before = power.totalDownloadCount + power.downloadingCount;
  ASSERT_TRUE(RunUntil([&] {
    const int started = power.totalDownloadCount + power.downloadingCount;
    EXPECT_LE(started - before, listed);
    EXPECT_LE(power.downloadingCount, WebGLPowerProfile::kMaxDownloading);
    before = started;
    return power.totalDownloadCount >= listed;
  }));
  EXPECT_GT(power.totalDownloadSize, int64_t{1} << 31);
  EXPECT_THAT(Console(), HasSubstr("大小：2048M"));
}

TEST_F(DeveloperProfiles, ThePixelRatioStepsDownByTenthsAndTurnsAtTheNinthStepIn32Bits) {
  BootWithProfiling(true);
  Click(Panel("/Toggle"));
  std::vector<float> ratios;
  WebGLProfiles::SetPixelRatioAction([] { return 2.f; }, [&](float ratio) { ratios.push_back(ratio); });
  Click(ItemButton("打开Power"));
  const Ref<SceneObject> button = ItemButton("PixelRatio(2.0)");
  ASSERT_TRUE(button);
  for (int click = 0; click < 10; ++click) Click(button);
  ASSERT_EQ(ratios.size(), 10u);
  EXPECT_NEAR(ratios[0], 1.8, 1e-5);
  EXPECT_NEAR(ratios[8], 0.2, 1e-5);
  EXPECT_NEAR(ratios[9], 0.4, 1e-5);
  EXPECT_EQ(Label(button), "PixelRatio 0.4");
}

TEST_F(DeveloperProfiles, APowerRunReportsItsStartEndAndDrainAsCsv) {
  Open("Power", {});
  Click(ItemButton("开始Testing"));
  RunFrames(2, 30);
  Click(ItemButton("停止并上报"));
  ASSERT_TRUE(RunUntil([&] { return Console() == "上传成功"; })) << Console();
  const std::vector<std::string> lines = Lines(Report("_power.csv"));
  ASSERT_EQ(lines.size(), 3u) << Report("_power.csv");
  EXPECT_EQ(lines[0], "开始时间, 结束时间, 开始电量, 结束电量, 耗时(min), 耗电, 平均值, 描述,");
  EXPECT_THAT(lines[1], ContainsRegex(", 0, 0, 1, 0, 0, PixelRatio:[0-9.]+; $"));
  EXPECT_EQ(Label(ItemButton("开始Testing")), "开始Testing");
}

/// Notes the run's instances in its late step, before the end of the frame in which one may be destroyed.
class InstanceWatcher final : public Behaviour {
  TAVRINE_OBJECT(InstanceWatcher, Behaviour)

 public:
  /// By name, the name of the parent.
  std::map<std::string, std::string> made;
  /// By the name of the template, every instance of it seen.
  std::map<std::string, std::set<Ref<SceneObject>>> seen;

 private:
  void OnLateFrame() override {
    for (const Ref<SceneObject>& root : Scenes::GetAllRoots()) {
      for (const Ref<Transform>& part : root->GetComponentsInChildren<Transform>(true)) {
        const std::string& name = part->GetSceneObject()->GetName();
        if (!name.ends_with("(ProfileVerify)")) continue;
        made[name] = part->GetParent() ? part->GetParent()->GetSceneObject()->GetName() : "";
        seen[name.substr(0, name.find('('))].insert(part->GetSceneObject());
      }
    }
  }
};
TAVRINE_DEFINE(InstanceWatcher, "Test.InstanceWatcher") {}

TEST_F(DeveloperProfiles, TheTemplateRunMakesEveryTemplateOnceAndFinishesThoughTheLastBundleFails) {
  Open("Verify",
       {{"actors/hero_template/hero.template", R"({"components": [{"type": "ActorRender"}]})"},
        {"effects2/sparks_template/flat.template", R"({"components": [{"type": "SRPEffect", "assetMask": 3}]})"},
        {"effects2/sparks_template/deep.template", R"({"components": [{"type": "SRPEffect"}]})"},
        {"effects2/notes_template/readme.txt", "no templates here"},
        {"effects2/zz_lost_template/lost.template", "{}"},
        {"props/crate_template/crate.template", "{}"}});
  content->server.Inject(content->GetFileName("effects2/zz_lost_template"), HttpServer::Fault::NotFound);
  for (const char* layer : {"SceneObjLayer", "EffectLayer"}) {
    SceneObject::Create(layer)->GetTransform()->SetParent(GameRoot::Instance->GetTransform());
  }
  const Ref<SceneObject> focus = SceneObject::Create("focus");
  focus->GetTransform()->SetPosition({3, 0, 4});
  WebGLProfiles::OnSceneFocusTransformChange(focus->GetTransform().Get());

  Click(ItemButton("开始Template检测"));
  EXPECT_EQ(Label(ItemButton("结束Template")), "结束Template");
  const Ref<InstanceWatcher> watcher = SceneObject::Create("watcher")->AddComponent<InstanceWatcher>();
  ASSERT_TRUE(RunUntil([&] { return Console().starts_with("检验完成"); })) << Console();
  const std::map<std::string, std::string> made = watcher->made;
  EXPECT_EQ(Console(), "检验完成! 数量 4");
  std::vector<std::pair<std::string, std::string>> places;
  for (const auto& [name, parent] : made) places.emplace_back(name.substr(0, name.find('(')), parent);
  EXPECT_THAT(places,
              testing::UnorderedElementsAre(testing::Pair("hero", "SceneObjLayer"), testing::Pair("flat", "UILayer"),
                                            testing::Pair("deep", "EffectLayer")));
  EXPECT_TRUE(ItemButton("开始Template"));
  // The error log that the run's end uploads names the bundle that failed.
  ASSERT_TRUE(RunUntil([&] { return Report("_errorlog.txt").find("zz_lost_template") != std::string::npos; }))
      << Report("_errorlog.txt");
}

/// A streamed map scene in a bundle of the name that the scene run looks for.
Sources MapScene(std::string_view name) {
  SceneSources scene;
  scene.AddGround(20);
  Sources sources;
  for (auto& [path, text] : scene.Finish()) {
    std::string renamed = Replace(path, "scenes/meadow_main/meadow.scene", Format("scenes/{0}/{0}.scene", name));
    sources[Replace(renamed, "scenes/meadow_main/", Format("scenes/{0}/", name))] = text;
  }
  return sources;
}

TEST_F(DeveloperProfiles, TheSceneRunLoadsEveryMapSceneAndFinishesThoughTheLastFails) {
  Sources sources = MapScene("map_a_main");
  sources.merge(MapScene("map_zz_main"));
  Open("Verify", sources);
  content->server.Inject(content->GetFileName("scenes/map_zz_main"), HttpServer::Fault::NotFound);
  std::vector<std::string> loaded;
  const auto noteScene = [&](Scene scene, LoadSceneMode) { loaded.push_back(scene.name); };
  Scenes::sceneLoaded += Callback<void(Scene, LoadSceneMode)>(noteScene);

  Click(ItemButton("开始Scene检测"));
  // The other run's button only shows its label again.
  Click(ItemButton("开始Template检测"));
  EXPECT_TRUE(ItemButton("结束Scene"));
  ASSERT_TRUE(RunUntil([&] { return Console().starts_with("检验完成"); })) << Console();
  EXPECT_EQ(Console(), "检验完成! 数量 2");
  EXPECT_THAT(loaded, testing::Contains("map_a_main"));
  EXPECT_THAT(loaded, testing::Not(testing::Contains("map_zz_main")));
  Scenes::sceneLoaded = {};
}

/// The sample's meadow in the scene test driver, with its content generated and built as a release builds it.
class SampleVerify : public DeveloperProfiles {
 protected:
  SampleVerify() { GameRoot::sceneTest = "meadow"; }
  ~SampleVerify() override {
    GameRoot::sceneTest.clear();
    Scenes::sceneLoaded = {};
  }

  void LaunchOnTheSample(bool profiling) {
    GenerateSample(sources);
    Serve();
    content->BuildFolder(sources);
    LaunchWithProfiling(profiling);
    // The driver's last step.
    ASSERT_TRUE(RunUntil([] { return static_cast<bool>(SceneObject::Find("Statistics")); }));
  }
  void OpenOnTheSample() {
    LaunchOnTheSample(true);
    Click(Panel("/Toggle"));
    Click(ItemButton("打开Verify"));
  }
  /// The sources' files of that extension by bundle, for the bundles whose names pass.
  std::map<std::string, std::vector<std::string>> SourcesOf(std::string_view extension,
                                                            bool (*passes)(std::string_view bundle)) const {
    std::map<std::string, std::vector<std::string>> found;
    for (const Path& file : ListFiles(sources)) {
      const std::string bundle = ToLower(file.parent_path().generic_string());
      if (file.extension() == extension && passes(bundle)) found[bundle].push_back(ToLower(file.stem().native()));
    }
    return found;
  }
  /// The names of the manifest that are keys of `found`, in its order.
  static std::vector<std::string> InManifest(const std::map<std::string, std::vector<std::string>>& found) {
    std::vector<std::string> names;
    std::ranges::copy_if(WebGLAssetBundleManifest::abNameList, std::back_inserter(names),
                         [&](const std::string& name) { return found.contains(name); });
    return names;
  }
  void AwaitEnd() {
    ASSERT_TRUE(RunUntil([&] { return Console().starts_with("检验完成"); }, 0.05)) << Console();
  }

  Path sources = folder / "sample";
};

/// The convention of a content team's names for the bundles of actor and effect templates, and of map scenes.
bool IsTemplateBundle(std::string_view name) {
  return (name.starts_with("actors") || name.starts_with("effects2")) && name.ends_with("_template");
}
bool IsMapScene(std::string_view name) { return name.starts_with("scenes/map") && name.ends_with("_main"); }

TEST_F(SampleVerify, TheFlyCameraKeepsAboveTheHillsAtTheMeadowsRim) {
  LaunchOnTheSample(false);
  const Ref<FlyCamera> fly = Camera::GetMain()->GetComponent<FlyCamera>();
  ASSERT_TRUE(fly);
  const Vector3 min = fly->area.GetMin(), max = fly->area.GetMax();
  // The ground's highest point under the area, a metre apart, and how much of it was found.
  float highest = -kInfinity;
  int found = 0, all = 0;
  for (float x = min.x; x <= max.x; x += 1) {
    for (float z = min.z; z <= max.z; z += 1, ++all) {
      const auto hit = Physics::Raycast({{x, max.y + 10, z}, {0, -1, 0}}, kInfinity, 1 << GameLayers::Walkable());
      if (!hit) continue;
      ++found;
      highest = std::max(highest, hit->point.y);
    }
  }
  ASSERT_EQ(found, all);
  // The rim's hills are under it, and its floor keeps the near plane a good way above them.
  EXPECT_GT(highest, 5);
  EXPECT_GT(min.y, highest + 1);
}

TEST_F(SampleVerify, TheTemplateRunMakesEachOfTheSamplesTemplatesOnceAndGoesOnPastARefusedBundle) {
  OpenOnTheSample();
  const auto templates = SourcesOf(".template", IsTemplateBundle);
  const std::vector<std::string> bundles = InManifest(templates);
  ASSERT_EQ(bundles.size(), templates.size());
  ASSERT_GE(bundles.size(), 2u);
  const auto tally = [&](const auto& isCounted) {
    std::map<std::string, size_t> counts;
    for (const auto& [bundle, names] : templates) {
      for (const std::string& name : names) counts[name] += isCounted(bundle);
    }
    std::erase_if(counts, [](const auto& entry) { return entry.second == 0; });
    return counts;
  };
  const Ref<InstanceWatcher> watcher = SceneObject::Create("watcher")->AddComponent<InstanceWatcher>();
  const auto madeCounts = [&] {
    std::map<std::string, size_t> counts;
    for (const auto& [name, instances] : watcher->seen) counts[name] = instances.size();
    return counts;
  };

  // The last bundle is refused: the run ends past it, its count includes it, and its error log names it.
  content->server.Inject(content->GetFileName(bundles.back()), HttpServer::Fault::NotFound);
  Click(ItemButton("开始Template检测"));
  AwaitEnd();
  EXPECT_EQ(Console(), Format("检验完成! 数量 {0}", bundles.size()));
  EXPECT_EQ(madeCounts(), tally([&](const std::string& bundle) { return bundle != bundles.back(); }));
  ASSERT_TRUE(RunUntil([&] { return Report("_errorlog.txt").find(bundles.back()) != std::string::npos; }))
      << Report("_errorlog.txt");

  content->server.ClearFaults();
  watcher->seen.clear();
  Click(ItemButton("开始Template"));
  AwaitEnd();
  EXPECT_EQ(Console(), Format("检验完成! 数量 {0}", bundles.size()));
  EXPECT_EQ(madeCounts(), tally([](const std::string&) { return true; }));
  for (const auto& [name, instances] : watcher->seen) {
    for (const Ref<SceneObject>& instance : instances) EXPECT_FALSE(instance) << name << " is still there";
  }
}

TEST_F(SampleVerify, TheSceneRunLoadsEachOfTheSamplesMapsAndReturnsToTheSceneItStartedIn) {
  OpenOnTheSample();
  const auto maps = SourcesOf(".scene", IsMapScene);
  std::vector<std::string> expected;
  for (const std::string& bundle : InManifest(maps)) expected.push_back(maps.at(bundle).at(0));
  ASSERT_EQ(expected.size(), maps.size());
  ASSERT_FALSE(expected.empty());
  const std::string start = Scenes::GetActive().name;
  expected.push_back(start);
  std::vector<std::string> loaded;
  Scenes::sceneLoaded +=
      Callback<void(Scene, LoadSceneMode)>([&](Scene scene, LoadSceneMode) { loaded.push_back(scene.name); });

  Click(ItemButton("开始Scene检测"));
  AwaitEnd();
  EXPECT_EQ(Console(), Format("检验完成! 数量 {0}", maps.size()));
  ASSERT_TRUE(RunUntil([&] { return loaded.size() >= expected.size(); })) << testing::PrintToString(loaded);
  EXPECT_EQ(loaded, expected);
  EXPECT_EQ(Scenes::GetActive().name, start);
  EXPECT_TRUE(ItemButton("开始Scene"));
}

}  // namespace
}  // namespace tavrine
