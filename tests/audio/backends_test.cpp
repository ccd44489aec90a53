/*
 * Drives the audio back ends through the life of a clip, from the request over download, cache
 * file and playback to unloading, and checks what is heard, fetched, logged and left over. The
 * fixture serves GetSources() as built content, loads the audio setting from its bundle and hands
 * it to the back ends. Sounds end and clips are unloaded as frames run, on a clock that the tests
 * advance themselves. The emulated host is static state, so a test sets it before the calls it
 * should affect.
 */
#include "audio/backends/webgl_wx_audio_source.h"
#include "content/cache/webgl_bundle_cache.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/declaration.h"
#include "engine/scene/scenes.h"
#include "host/webgl_channel_agent.h"
#include "host/webgl_device.h"
#include "support/client/served_content.h"
#include "support/engine/sounds.h"

namespace tavrine {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Web = WebGLWebAudio;

// Pitch tells which file is heard: click has 800 Hz, town 300 Hz and rich 100 Hz. The -0.3 of the
// mixer "quiet" is added to the volume that click plays at, and rich names the other two as its
// variants.
const Sources& GetSources() {
  static const Sources sources = {
      {"audio/click.wav", MakeWav({800, 0.2f})},
      {"audio/click.wav.json", R"({"isUnloadNow": true, "mixerGroup": "quiet"})"},
      {"audio/bgm/town.mp3", MakeMp3({300, 8})},
      {"audio/rich.wav", MakeWav({100, 0.1f})},
      {"audio/rich.wav.json", R"({"lowQualityPath": "audio/click", "minQualityPath": "audio/bgm/town"})"},
      {"misc/bundle/wxaudiosetting.asset", R"({"type": "SrpEngine.WebGL.WebGLWXAudioSetting",
                                               "mixerList": [{"name": "quiet", "volume": -0.3}]})"}};
  return sources;
}

class Cutscene : public Behaviour, public ICutsceneClock {
  TAVRINE_OBJECT(Cutscene, Behaviour)

 public:
  double CurDirectorTime() const override { return 3.5; }
};

TAVRINE_DEFINE(Cutscene, "Test.Cutscene") {}

class BackendsTest : public EngineTest {
 protected:
  BackendsTest() {
    WebGLChannelAgent::GetSetting().platType = WebGLPlatType::Android;
    content.Mount();
    content.onFrame = [] {
      WebGLWXAudio::Update();
      Web::Update();
    };
    setting = WebGLBundleCache::GetAssetBundle("misc/bundle")->LoadAsset<WebGLWXAudioSetting>("wxaudiosetting.asset");
    Web::Initialize();
    HostAudio::SetAudioSetting(*setting);
    RunFrames(1, 2);
    // Emptied last, so that what a test takes from the log is the test's own doing.
    TakeLog();
  }
  ~BackendsTest() override {
    WebGLWXAudio::OnGameStop();
    WebGLDevice::platform.reset();
    content.Stop();
  }

  // Gives the setting's own entry, so that tests can change it. The path must be in the list, as
  // the search result is dereferenced either way.
  WebGLWXAudioSetting::AudioCliptem& GetRecord(std::string_view path) {
    return *std::ranges::find(setting->audioList, path, &WebGLWXAudioSetting::AudioCliptem::path);
  }
  static std::vector<Ref<AudioSource>> GetSounding() {
    auto sources = Scenes::FindComponents<AudioSource>();
    std::erase_if(sources, [](const auto& source) { return !source->IsPlaying(); });
    return sources;
  }
  /// The clock stands still meanwhile.
  void WaitForSound() {
    // Frames of zero seconds let a download go on while no sound grows older. A failed ASSERT
    // leaves only this helper, and the test runs on.
    ASSERT_TRUE(RunUntil([] { return !GetSounding().empty(); }, 0));
  }
  // Leaves the clip loaded but idle: the play brings it in and the stop gives its reference back.
  void Load(const std::string& path) {
    const auto item = Web::PlayAudioClip(path, false);
    WaitForSound();
    Web::StopAudioClip(item);
  }
  MixRecorder::Heard Listen(double seconds) {
    RunFrames(1, 0);
    RunFrames(RoundToInt(seconds / 0.05), 0.05);
    return recorder.Take();
  }
  int CountDownloads() const { return content.server.CountRequests("/Assets/"); }

  ServedContent content{GetSources()};
  Ref<WebGLWXAudioSetting> setting;
  MixRecorder recorder;
};

// Two plays made before the clip has arrived wait for one download and start together. The clip
// lasts 0.2 s, yet its end is reported only after about a second: not within Listen(0.9), but
// within the 0.2 s after it.
TEST_F(BackendsTest, PlaysOfOneClipShareADownloadAndEndAfterASecond) {
  std::string calls;
  Web::PlayAudioClip(
      "audio/click", false, [&] { calls += "end "; }, [&] { calls += "start "; });
  Web::PlayAudioClip("audio/click", false);
  EXPECT_EQ(calls, "");
  WaitForSound();
  EXPECT_EQ(GetSounding().size(), 2u);
  EXPECT_NEAR(Listen(0.9).hertz, 800, 8);
  EXPECT_EQ(calls, "start ");
  Listen(0.2);
  EXPECT_EQ(calls, "start end ");

  Web::PlayAudioClip("audio/click", false, {}, [&] { calls = "at once"; });
  EXPECT_EQ(calls, "at once");
  EXPECT_EQ(CountDownloads(), 1);
  // The third play reused one of the two sources whose sounds had ended; `true` counts idle
  // sources too.
  EXPECT_EQ(Scenes::FindComponents<AudioSource>(true).size(), 2u);
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

// At volume 0 the music is only remembered; the first volume above 0 starts its download. The 8 s
// clip is heard for 10 s, so it loops, and at volume 0.5 its amplitude of 0.5 becomes 0.25.
TEST_F(BackendsTest, MusicWaitsForAVolumeLoopsAndReplacesItself) {
  Web::SetVolume(0, true);
  Web::PlayBgm("audio/bgm/town");
  RunFrames(3);
  EXPECT_EQ(CountDownloads(), 0);
  Web::SetVolume(0.5f, true);
  WaitForSound();
  const auto town = Listen(10);
  EXPECT_NEAR(town.hertz, 300, 3);
  EXPECT_NEAR(town.amplitude.x, 0.25, 0.01);
  EXPECT_NEAR(town.seconds, 10, 0.1);

  Web::PlayBgm("audio/rich");
  WaitForSound();
  Web::SetVolume(0.7f, true);
  Web::SetVolume(0.1f, false);
  const auto variant = Listen(2);
  // Android takes the lowQualityPath of rich, so the pitch and the mixer are those of click. Only
  // the music volume counts: 0.5 * (0.7 - 0.3) = 0.2, where the effects' 0.1 would give silence.
  EXPECT_NEAR(variant.hertz, 800, 8);
  EXPECT_NEAR(variant.amplitude.x, 0.5 * (0.7 - 0.3), 0.01);
  Web::StopBgm();
  EXPECT_THAT(GetSounding(), IsEmpty());
}

TEST_F(BackendsTest, VolumesAndVariantsFollowTheDevice) {
  Web::SetVolume(0.2f, false);
  Web::SetVolume(1.8f, true);
  EXPECT_EQ(Web::GetMixVolume("audio/click", false), 0);
  EXPECT_FLOAT_EQ(Web::GetMixVolume("audio/click", true), 1.5f);
  WebGLChannelAgent::GetSetting().platType = WebGLPlatType::Web;
  WebGLDevice::platform = "iosWeb";
  EXPECT_EQ(Web::GetAudioQualityPath("audio/rich"), "audio/bgm/town");
  WebGLChannelAgent::GetSetting().platType = WebGLPlatType::Weixin;
  WebGLDevice::platform = "windows";
  EXPECT_EQ(Web::GetMixVolume("audio/click", true), 1);

  // At volume 0 an effect is refused, unlike music, which waits.
  Web::SetVolume(0, false);
  EXPECT_FALSE(Web::PlayAudioClip("audio/click", false));
}

// Stopping `first` runs its end callback, which stops `other`, making ends 1, and starts `next`.
// The later stops find stale items and do nothing. Stopping `next` adds 10, so 11 shows that each
// end was reported exactly once.
TEST_F(BackendsTest, EndCallbacksMayPlayAndStopAndStaleHandlesDoNothing) {
  Load("audio/bgm/town");
  int ends = 0;
  Web::Item next;
  const auto other = Web::PlayAudioClip("audio/bgm/town", true, [&] { ++ends; });
  const auto first = Web::PlayAudioClip("audio/bgm/town", true, [&] {
    Web::StopAudioClip(other);
    next = Web::PlayAudioClip("audio/bgm/town", true, [&] { ends += 10; });
  });
  Web::StopAudioClip(first);
  Web::StopAudioClip(first);
  Web::StopAudioClip(other);
  // `next` may now own the source that `other` used, so a seek through the stale item must leave
  // its time at 0.
  other->Seek(4);
  EXPECT_EQ(ends, 1);
  EXPECT_THAT(GetSounding(), ElementsAre(next->GetAudioSource()));
  EXPECT_EQ(next->GetAudioSource()->GetTime(), 0);
  Web::StopAudioClip(next);
  EXPECT_EQ(ends, 11);

  // Two more than the 50 idle sources that are kept, so the surplus must go, and each stop must
  // give back its reference.
  std::vector<Web::Item> items(52);
  for (auto& item : items) item = Web::PlayAudioClip("audio/bgm/town", false);
  for (auto& item : items) Web::StopAudioClip(item);
  RunFrames();
  EXPECT_EQ(Scenes::FindComponents<AudioSource>(true).size(), 50u);
  EXPECT_EQ(Web::GetClipStore().Find("audio/bgm/town")->refCount, 0);
}

// A download gets nine tries. Four 404s and four bodies cut to half make 8 errors before the ninth
// try succeeds; the last error says 7 because tries are counted from 0.
TEST_F(BackendsTest, BadDownloadsAreTriedNineTimes) {
  content.server.Inject("click", HttpServer::Fault::NotFound, 4);
  content.server.Inject("click", HttpServer::Fault::Shortened, 4);
  Load("audio/click");
  const auto errors = TakeErrors();
  ASSERT_EQ(errors.size(), 8u);
  EXPECT_THAT(errors[7], testing::EndsWith(".wav，下载大小12822/25644, 尝试次数: 7"));

  const auto& town = GetRecord("audio/bgm/town");
  // The length is right and the content wrong, so the size alone cannot reveal the fault; the file
  // must still be kept out of the cache.
  content.server.Serve("/Assets/" + town.GetFileName(), std::string(town.size, 'x'));
  bool hasEnded = false;
  Web::PlayAudioClip(town.path, true, [&] { hasEnded = true; });
  const WebClipStore& store = Web::GetClipStore();
  ASSERT_TRUE(RunUntil([&] { return hasEnded || !store.Find(town.path); }, 0));
  EXPECT_EQ(content.server.CountRequests("town"), 9);
  // A new play of the path tries afresh, and the failed one does not give back its reference.
  Web::PlayAudioClip(town.path, true);
  RunFrames(2, 0);
  EXPECT_TRUE(hasEnded);
  ASSERT_TRUE(store.Find(town.path));
  EXPECT_EQ(store.Find(town.path)->refCount, 1);
  EXPECT_THAT(TakeErrors(), testing::Each(HasSubstr("下载音频失败")));
  EXPECT_FALSE(exists(dataFolder / "Assets" / town.GetFileName()));

  EXPECT_FALSE(Web::PlayAudioClip("audio/none", false));
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("找不到音频配置 audio/none")));
}

// Seven plays meet a server that holds back its answers: five requests go out and two wait. The
// stop must drop all of them without an end callback, as each callback would report a failure.
TEST_F(BackendsTest, AtMostFiveDownloadsRunAndARestartDropsThem) {
  // A copy, because push_back may move the list and click's own record must keep its path.
  auto record = GetRecord("audio/click");
  for (char name = 'a'; name < 'h'; ++name) record.path = name, setting->audioList.push_back(record);
  Web::SetAudioSetting(*setting);
  content.server.Inject("/Assets/", HttpServer::Fault::Stall);
  for (char name = 'a'; name < 'h'; ++name) Web::PlayAudioClip({name}, false, [] { ADD_FAILURE(); });
  ASSERT_TRUE(RunUntil([&] { return content.server.CountStalled() >= 5; }, 0));
  RunFrames(5, 0);
  EXPECT_EQ(CountDownloads(), 5);

  Web::OnGameStop();
  EXPECT_FALSE(Web::PlayAudioClip("audio/click", false));
  EXPECT_THAT(Scenes::FindComponents<AudioSource>(true), IsEmpty());
  Web::Initialize();
  content.server.ClearFaults();
  // The held answers arrive only in the new run. The total of 1 below shows that none of them
  // entered its store.
  content.server.Release();
  Load("audio/click");
  EXPECT_EQ(Web::GetClipStore().totalAudioClipCount, 1);
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

// After 4 s both clips are still loaded; after 2000 s more click is gone and town stays. Click
// then comes back from its file, so the downloads remain at 2.
TEST_F(BackendsTest, IdleClipsAreUnloadedAndComeBackFromTheCache) {
  const WebClipStore& store = Web::GetClipStore();
  Load("audio/click");
  Load("audio/bgm/town");
  RunFrames(1, 4);
  EXPECT_EQ(store.totalAudioClipCount, 2);
  RunFrames(2, 1000);
  EXPECT_FALSE(store.Find("audio/click"));
  EXPECT_EQ(store.totalAudioClipSize, GetRecord("audio/bgm/town").size);
  Load("audio/click");
  EXPECT_EQ(CountDownloads(), 2);

  // A copy cut short, or a folder where the copy belongs, is fetched again and replaced.
  const Path cached = dataFolder / "Assets" / GetRecord("audio/click").GetFileName();
  for (const bool isFolder : {false, true}) {
    // Five idle seconds unload click, so the load below has to read the spoilt copy instead of
    // using the clip in memory.
    RunFrames(1, 5);
    std::filesystem::remove_all(cached);
    if (isFolder) std::filesystem::create_directories(cached / "in it");
    if (!isFolder) WriteFile(cached, "cut short");
    Load("audio/click");
    EXPECT_EQ(ReadTextFile(cached), GetSources().at("audio/click.wav")) << isFolder;
  }
  EXPECT_EQ(CountDownloads(), 4);
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

// Padding to 32 MiB makes the total large. Such a clip outlasts 899 idle seconds and goes at 900,
// while town stayed beyond 2000 in the smaller total above.
TEST_F(BackendsTest, ALargeTotalUnloadsOrdinaryClipsAfterAQuarterOfAnHour) {
  std::string large = MakeWav();
  large.resize(32 << 20);
  setting->audioList.push_back({"large", "0", ".wav", static_cast<int>(large.size())});
  Web::SetAudioSetting(*setting);
  content.server.Serve("/Assets/large_0.wav", large);
  Load("large");
  RunFrames(1, 899);
  EXPECT_TRUE(Web::GetClipStore().Find("large"));
  RunFrames(1, 1);
  EXPECT_FALSE(Web::GetClipStore().Find("large"));
}

TEST_F(BackendsTest, APathThatLeavesTheCacheIsPlayedButNotWritten) {
  auto& record = GetRecord("audio/click");
  record.path = "../escape";
  Web::SetAudioSetting(*setting);
  for (const char* folder : {"/", "/Assets/../"}) {
    content.server.Serve(Format("{0}escape_{1}.wav", folder, record.md5), GetSources().at("audio/click.wav"));
  }
  Load("../escape");
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("outside the cache")));
  EXPECT_FALSE(exists(dataFolder / ("escape_" + record.md5 + ".wav")));
}

TEST_F(BackendsTest, CutsceneSoundsKeepTheirWindowAndCatchUp) {
  const auto object = SceneObject::Create("Cutscene");
  // Inactive while its fields are set, since the component starts its sound on becoming active.
  object->SetActive(false);
  object->AddComponent<Cutscene>();
  const auto sound = object->AddComponent<WebGLWXAudioSource>();
  sound->path = "audio/bgm/town";
  sound->autoSeek = true;
  for (const char* state : {"downloading", "loaded"}) {
    object->SetActive(true);
    WaitForSound();
    EXPECT_NEAR(GetSounding().at(0)->GetTime(), 3.5, 0.01) << state;
    object->SetActive(false);
    EXPECT_THAT(GetSounding(), IsEmpty());
  }

  // The window opens 2 s after enabling and closes at 5 s, so 3 s are heard, with room for two
  // frames of 0.05 s. Enabling again starts the window anew.
  sound->startTime = 2;
  sound->endTime = 5;
  for (int enabling = 0; enabling < 2; ++enabling) {
    object->SetActive(true);
    EXPECT_EQ(Listen(1.9).seconds, 0);
    EXPECT_NEAR(Listen(6).seconds, 3, 0.11);
    object->SetActive(false);
  }
}

TEST_F(BackendsTest, OtherHostsKeepBooksButMakeNoSound) {
  using Wx = WebGLWXAudio;
  auto& host = WebGLChannelAgent::GetSetting().platType;
  host = WebGLPlatType::HwQuick;
  EXPECT_TRUE(HostAudio::PlayAudioClip("audio/click", false));
  host = WebGLPlatType::ByteGame;
  EXPECT_FALSE(HostAudio::PlayAudioClip("audio/click", false));

  host = WebGLPlatType::Weixin;
  Wx::Initialize();
  EXPECT_FALSE(HostAudio::PlayAudioClip("audio/click", false));
  EXPECT_THAT(TakeErrors(), ElementsAre("[TryCreateClipItem] Error! 找不到音频配置 audio/click"));
  HostAudio::SetAudioSetting(*setting);
  const auto queued = HostAudio::PlayAudioClip("audio/rich", false);
  Wx::PlayAudioClip("audio/click", false)->Play();
  Wx::PlayAudioClip("audio/bgm/town", false)->Play();
  // The clock reaches 2.9, 3.1, 15.1 and 16.6 s. The click that was played leaves at the second
  // step and town at the last. `queued` never got a Play(), so it stays until it is stopped,
  // listed as click, its variant.
  for (const auto& [seconds, left] : {std::pair(2.9, 3u), {0.2, 2u}, {12.0, 2u}, {1.5, 1u}}) {
    RunFrames(1, seconds);
    EXPECT_EQ(Wx::state.playingList.size(), left) << seconds;
  }
  EXPECT_EQ(Wx::state.playingList.at(0)->path, "audio/click");
  HostAudio::StopAudioClip(queued);
  EXPECT_THAT(Wx::state.playingList, IsEmpty());
  Wx::state.badErrorAudioClipSet = {"audio/click"};
  EXPECT_FALSE(Wx::PlayAudioClip("audio/click", false));
  EXPECT_EQ(CountDownloads(), 0);
}

// A stop empties the list and forgets the setting, but the volumes live on through the next
// Initialize.
TEST_F(BackendsTest, TheWeChatBooksEndWithTheRunAndTheVolumesStay) {
  using Wx = WebGLWXAudio;
  WebGLChannelAgent::GetSetting().platType = WebGLPlatType::Weixin;
  Wx::Initialize();
  HostAudio::SetAudioSetting(*setting);
  Wx::PlayBgm("audio/bgm/town");
  Wx::SetVolume(0, false);
  ASSERT_EQ(Wx::state.playingList.size(), 1u);

  Wx::OnGameStop();
  EXPECT_THAT(Wx::state.playingList, IsEmpty());
  Wx::Initialize();
  Wx::PlayBgm("audio/bgm/town");
  EXPECT_THAT(TakeErrors(), ElementsAre("[TryCreateClipItem] Error! 找不到音频配置 audio/bgm/town"));
  HostAudio::SetAudioSetting(*setting);
  EXPECT_FALSE(Wx::PlayAudioClip("audio/click", false)) << "the effects are still muted";
  Wx::SetVolume(1, false);
  EXPECT_TRUE(Wx::PlayAudioClip("audio/click", false));
}

using SoundImportTest = EngineTest;

TEST_F(SoundImportTest, NamesTheFileOfAMistake) {
  const std::pair<Sources, std::string> cases[] = {
      {{{"audio/b.wav", "noise"}}, "audio/b.wav: not a WAV file"},
      {{{"audio/a.mp3", MakeMp3()}}, "the same name"},
      {{{"audio/a.wav.json", R"({"lowQualityPath": "audio/b"})"}}, "audio/a.wav: there is no sound \"audio/b\""},
      {{{"audio/a.wav.json", R"({"mixerGroup": "loud"})"}}, "no mixer \"loud\""},
      {{{"audio/a.wav.json", R"({"size": 3})"}}, "size: it follows from the file"},
  };
  // Copied from the const table, as each case gets a valid a.wav to sit beside its mistake.
  for (auto [sources, message] : cases) {
    sources["audio/a.wav"] = MakeWav({.seconds = 0.01f});
    EXPECT_THAT([&] { BuildBundles(sources); }, testing::ThrowsMessage<Error>(HasSubstr(message)));
  }
}

}  // namespace
}  // namespace tavrine
