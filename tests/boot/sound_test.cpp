/*
 * Plays generated sounds from Lua and measures what reaches the mixer. Each sound goes from the
 * content server through the downloaded file to the recorder, whose Take returns what was mixed
 * since the call before it. A second process then runs on the same data folder to show that the
 * files on disk are enough. The last test restarts the game while music plays and listens for
 * leftovers.
 */
#include "support/client/client_test.h"
#include "support/engine/process.h"
#include "support/engine/sounds.h"

namespace tavrine {
namespace {

using testing::HasSubstr;

/// In a process of its own, it quits with 7 once both sounds have started.
constexpr const char* kScript = R"(
  started, ended = 0, 0
  function Play(path)
    WebGLWebAudio.PlayAudioClipInId(StringPool.LuaStringToId(path), false,
                                    function() ended = ended + 1 end, function() started = started + 1 end)
  end
  function GameUpdate()
    if not Engine.Application.persistentDataPath:find("second$") then return end
    if not asked then asked = true Play("audio/click") Play("audio/tune") end
    if started == 2 then Engine.Application.Quit(7) end
  end)";

using SoundTest = ClientTest;

TEST_F(SoundTest, AScriptPlaysDownloadedSoundsAndTheNextProcessFindsThemCached) {
  const std::string broken = MakeWav({.seconds = 0.1f});
  Boot({{kStartup, kScript},
        {"audio/click.wav", MakeWav({440, 0.5f, 0.5f})},
        {"audio/tune.mp3", MakeMp3({1200, 0.5f, 0.8f})},
        {"audio/broken.wav", broken}});
  MixRecorder recorder;
  const auto hear = [&](const std::string& script) {
    // The count starts again for each script, so the wait below ends with this sound and not with
    // an earlier one.
    Lua("ended = 0 " + script);
    EXPECT_TRUE(RunUntilLua("ended == 1"));
    return recorder.Take();
  };

  const auto click = hear("Play('audio/click')");
  EXPECT_NEAR(click.hertz, 440, 4);
  EXPECT_NEAR(click.amplitude.x, 0.5, 0.01);
  const auto tune = hear("WebGLWebAudio.SetVolume(0.25, false) Play('audio/tune')");
  EXPECT_NEAR(tune.hertz, 1200, 12);
  // The tune has amplitude 0.8 and the volume is 0.25, so 0.8 * 0.25 = 0.2 is expected.
  EXPECT_NEAR(tune.amplitude.x, 0.2, 0.01);
  EXPECT_THAT(TakeErrors(), testing::IsEmpty());

  // The replacement is as long as the real file, so its size gives nothing away and the bytes
  // themselves have to be rejected.
  WriteFile(content->GetFolder() / content->GetFileName("Assets/audio/broken"), std::string(broken.size(), 'x'));
  EXPECT_EQ(hear("Play('audio/broken')").seconds, 0);
  EXPECT_THAT(TakeErrors(), testing::Contains(HasSubstr("下载音频失败")));

  const TempFolder folder;
  // The link leads to this test's data folder under a name that ends in "second", which is what
  // kScript looks for before it plays anything.
  std::filesystem::create_directory_symlink(dataFolder.GetPath(), folder / "second");
  WriteFile(folder / "settings.json", Format(R"({{"queryUrl": "{0}"}})", content->GetQueryUrl()));
  content->server.ClearRequests();
  Process second(
      Format("cd {0} && exec '{1}' --headless --size 64x64 --data-dir second --settings settings.json --frames 3000",
             folder.GetPath().native(), GetProgram("tavrine")));
  EXPECT_THAT(second.Finish(), HasSubstr("exit 7"));
  EXPECT_EQ(content->server.CountRequests("/Assets/"), 0);
}

TEST_F(SoundTest, ARestartSilencesTheMusicAndItCanPlayAgain) {
  Boot({{kStartup, "function GameUpdate() end"}, {"audio/tune.mp3", MakeMp3({600})}});
  MixRecorder recorder;
  for (int run = 0; run < 2; ++run) {
    Lua("WebGLWebAudio.PlayBgm('audio/tune')");
    ASSERT_TRUE(RunUntil([&] { return recorder.Take().seconds > 0; }));
    Lua("GameRoot.Instance:Restart()");
    RunFrames(2);
    // Discards what was mixed up to the restart, so that the check below hears the time after it
    // alone.
    recorder.Take();
    ASSERT_EQ(AwaitBoot(), std::nullopt);
    EXPECT_EQ(recorder.Take().seconds, 0);
  }
}

}  // namespace
}  // namespace tavrine
