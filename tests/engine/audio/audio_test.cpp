/*
 * Plays generated sounds through the mixer and measures what comes out, so no ears or speakers are
 * needed. AddSource puts a clip on a new object, Listen steps the engine by a stretch of time, and
 * the recorder reports the pitch, loudness and length of the mix in that stretch. The tests change
 * sources, listeners or timelines between such stretches and compare the figures.
 */
#include <thread>

#include "engine/animation/timeline/timeline_director.h"
#include "engine/audio/audio_output.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/timeline_sound.h"
#include "engine/scene/transform.h"
#include "support/builder/sources.h"
#include "support/engine/engine_test.h"
#include "support/engine/sounds.h"

namespace tavrine {
namespace {

class AudioTest : public EngineTest {
 protected:
  // The link between timelines and sound is made for the life of the fixture and has to be undone
  // after it.
  AudioTest() { ConnectTimelineSound(); }
  ~AudioTest() override { DisconnectTimelineSound(); }

  static Ref<AudioSource> AddSource(const std::string& file) {
    const auto source = SceneObject::Create("Source")->AddComponent<AudioSource>();
    source->SetClip(AudioClip::FromFile(ToBytes(file)));
    return source;
  }
  MixRecorder::Heard Listen(double seconds) {
    // Steps of 20 ms: 1.2 seconds are 60 frames. Rounding keeps a quotient just below a whole
    // number from losing a frame. The result covers this stretch alone, so a second call can show
    // silence after sound.
    RunFrames(RoundToInt(seconds / 0.02), 0.02);
    return recorder.Take();
  }

  MixRecorder recorder;
};

TEST_F(AudioTest, MixHasTheClipsPitchVolumeAndLength) {
  // The volumes of a group and its parent multiply: the last case expects 0.5 * 0.8 * 0.5 = 0.2.
  const auto group = New<AudioMixerGroup>();
  group->volume = 0.8f;
  (group->parent = New<AudioMixerGroup>())->volume = 0.5f;
  // The third case shows that pitch also changes the length: at 2, 440 Hz become 880 and one
  // second becomes half, while volume 2 lifts 0.25 to 0.5.
  const struct {
    std::string file;
    float volume, pitch;
    Ref<AudioMixerGroup> group;
    float hertz, amplitude, seconds;
  } cases[] = {
      {MakeWav({440, 1, 0.5f}), 1, 1, {}, 440, 0.5f, 1},
      {MakeMp3({1000, 1, 0.5f}), 0.5f, 1, {}, 1000, 0.25f, 1},
      {MakeWav({440, 1, 0.25f}), 2, 2, {}, 880, 0.5f, 0.5f},
      {MakeWav({440, 1, 0.5f}), 1, 1, group, 440, 0.2f, 1},
  };
  for (const auto& test : cases) {
    const auto source = AddSource(test.file);
    source->volume = test.volume;
    source->pitch = test.pitch;
    source->outputGroup = test.group;
    source->Play();
    // Longer than any of the clips, so each one ends within it and is silent before the next case
    // starts.
    const auto heard = Listen(1.2);
    EXPECT_NEAR(heard.hertz, test.hertz, test.hertz / 100);
    EXPECT_NEAR(heard.amplitude.x, test.amplitude, 0.01);
    EXPECT_NEAR(heard.amplitude.y, test.amplitude, 0.01);
    EXPECT_NEAR(heard.seconds, test.seconds, 0.02);
    EXPECT_FALSE(source->IsPlaying());
  }
}

TEST_F(AudioTest, PlaysThroughADelayFromTheTimeThatWasSet) {
  const auto source = AddSource(MakeWav());
  source->SetTime(0.6f);
  source->PlayDelayed(0.5f);
  // Still within the delay of 0.5 seconds. The source counts as playing, but its time stands
  // still.
  EXPECT_EQ(Listen(0.48).seconds, 0);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_FLOAT_EQ(source->GetTime(), 0.6f);
  // The clip lasts one second and starts at 0.6, which leaves 0.4 to be heard.
  EXPECT_NEAR(Listen(1).seconds, 0.4, 0.01);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(source->GetTime(), 0);

  source->loop = true;
  source->Play();
  // A looping source wraps the time: 2.25 becomes 0.25, and 1.5 seconds later 1.75 wraps to 0.75.
  source->SetTime(2.25f);
  Listen(1.5);
  EXPECT_NEAR(source->GetTime(), 0.75, 0.01);
  source->loop = false;
  // Without the loop, a time past the end stops the source.
  source->SetTime(2.25f);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioTest, FallsSilentWithItsObjectOrItsClip) {
  const Callback<void(AudioSource&)> ends[] = {
      [](AudioSource& source) { source.GetSceneObject()->SetActive(false); },
      [](AudioSource& source) { DestroyImmediate(source.GetSceneObject()); },
      [](AudioSource& source) { source.GetClip()->UnloadData(); },
      [](AudioSource& source) { DestroyImmediate(source.GetClip()); },
  };
  for (const auto& end : ends) {
    const auto source = AddSource(MakeWav());
    source->Play();
    EXPECT_GT(Listen(0.1).seconds, 0);
    end(*source);
    EXPECT_EQ(Listen(0.1).seconds, 0);
    // One of the cases destroys the source with its object, so the reference has to be tested
    // first.
    EXPECT_FALSE(source && source->IsPlaying());
  }
}

TEST_F(AudioTest, SpatialSoundsComeFromTheirSideAndFallOff) {
  const auto ears = SceneObject::Create("Ears")->AddComponent<AudioListener>()->GetTransform();
  // Turned half round, the listener has its right side towards -x. A source at x = 9 is thus one
  // unit to its right, and one at x = 6 four units.
  ears->SetPositionAndRotation({10, 0, 0}, FromEuler({0, 180, 0}));
  const auto source = AddSource(MakeWav({.channels = 1}));
  const auto hear = [&](const Vector3& position, float blend) {
    source->GetTransform()->SetPosition(position);
    source->spatialBlend = blend;
    source->Play();
    return Listen(0.2).amplitude;
  };

  // A blend of 0 ignores the position, so even 500 units away both sides are equally loud. With a
  // blend of 1 the loudness falls with the distance: four times as far gives a quarter.
  const Vector2 flat = hear({500, 0, 0}, 0), right = hear({9, 0, 0}, 1), far = hear({6, 0, 0}, 1);
  EXPECT_GT(flat.x, 0.25f);
  EXPECT_NEAR(flat.x, flat.y, 0.001);
  EXPECT_GT(right.y, 4 * right.x);
  EXPECT_NEAR(far.y, right.y / 4, 0.005);
}

TEST_F(AudioTest, TimePassesWhereThereIsNoDevice) {
  // No driver has this name, so no device opens even on a machine that has one.
  setenv("ALSOFT_DRIVERS", "none", 1);
  AudioOutput::useDevice = true;
  const auto source = AddSource(MakeWav());
  source->Play();
  // The switch is static, so it is turned back before the test can be skipped or fail.
  AudioOutput::useDevice = false;
  if (TakeLog(LogLevel::Warning).empty()) GTEST_SKIP() << "an earlier test has chosen the drivers";
  RunFrames(1, 0.5);
  // The source moves on by the frame's half second although nothing plays the mix.
  EXPECT_NEAR(source->GetTime(), 0.5, 0.01);
}

TEST_F(AudioTest, RefusesWhatIsNoSound) {
  const std::string wav = MakeWav();
  // In turn: nothing, noise, a header cut short, the first 44 bytes alone, and three channels.
  for (const std::string& file :
       {std::string(), std::string(5000, 'x'), wav.substr(0, 30), wav.substr(0, 44), MakeWav({.channels = 3})}) {
    EXPECT_THROW(SoundSamples::Decode(AsBytes(file)), DataError) << file.size();
  }
  // The same bytes would decode as MP3; naming the format rules out trying another one.
  EXPECT_THROW(SoundSamples::Decode(AsBytes(MakeMp3()), SoundFormat::Wav), DataError);
}

// Clips are decoded on workers while the main thread decodes others. A lock left out shows under the race detector.
TEST_F(AudioTest, DecodesOnSeveralThreadsAtOnce) {
  const std::string files[] = {MakeMp3({700, 1, 0.5f}), MakeWav({.channels = 2}), MakeMp3({300, 2, 0.25f}),
                               std::string(5000, 'x')};
  // The results of one thread, against which those of the others are compared. A refusal is kept
  // as an empty value, so that it can be compared too.
  std::vector<std::optional<SoundSamples>> alone;
  const auto decode = [&](const std::string& file) -> std::optional<SoundSamples> {
    try {
      return SoundSamples::Decode(AsBytes(file));
    } catch (const DataError&) {
      return std::nullopt;
    }
  };
  for (const std::string& file : files) alone.push_back(decode(file));
  ASSERT_TRUE(alone[0] && alone[1] && alone[2] && !alone[3]);
  std::atomic<int> differing = 0;
  {
    std::vector<std::jthread> threads;
    for (int thread = 0; thread < 8; ++thread) {
      // The number is captured by value, because the loop goes on changing it while the thread
      // runs.
      threads.emplace_back([&, thread] {
        for (int round = 0; round < 40; ++round) {
          // Each thread starts at another file and moves through all four, so different formats
          // and the broken file are decoded side by side.
          const size_t at = (thread + round) % std::size(files);
          const auto samples = decode(files[at]);
          const bool same =
              samples.has_value() == alone[at].has_value() &&
              (!samples || (samples->values == alone[at]->values && samples->channels == alone[at]->channels));
          if (!same) ++differing;
        }
      });
    }
  }
  // The threads have joined at the end of the block above, so the count is final.
  EXPECT_EQ(differing, 0);
}

TEST_F(AudioTest, ATemplatePlaysItsBundlesClipAlsoAfterAnUnload) {
  const auto object = Instantiate(LoadSource<SceneObject>(
      "fx/bell.template",
      {{"fx/bell.mp3", MakeMp3({600, 0.5f})},
       {"fx/bell.template", R"({"components": [{"type": "Engine.AudioSource", "clip": "bell.mp3"}]})"}}));
  // Nothing calls Play here: the source starts by itself when the template is instantiated.
  EXPECT_NEAR(Listen(0.6).hertz, 600, 10);
  const auto source = object->GetComponent<AudioSource>();
  EXPECT_NEAR(source->GetClip()->GetLength(), 0.5, 0.01);
  source->GetClip()->UnloadData();
  // The samples were dropped, so playing has to load them again from the clip.
  source->Play();
  EXPECT_NEAR(Listen(0.6).hertz, 600, 10);
}

TEST_F(AudioTest, ATimelinesAudioTrackSoundsItsClipsInStepAndFallsSilentWhenMutedOrStopped) {
  const Sources sources = {
      {"cut/bell.wav", MakeWav({600, 3})},
      {"cut/cut.timeline", R"({"tracks": [{"name": "Bell", "kind": "Audio", "clips": [
        {"start": 0.5, "duration": 2, "audio": "bell.wav"}]}]})"},
      {"cut/cut.template", R"({"components": [{"type": "Engine.TimelineDirector", "timeline": "cut.timeline",
        "playOnAwake": false, "bindings": [{"track": "cut@bell.track", "object": "#Bell"}]}],
        "children": [{"name": "Bell"}]})"}};
  const auto cut = Instantiate(LoadSource<SceneObject>("cut/cut.template", sources));
  const auto director = cut->GetComponent<TimelineDirector>();
  const auto bell = cut->GetTransform()->Find("Bell")->GetSceneObject();
  director->Play();
  EXPECT_EQ(Listen(0.4).seconds, 0) << "before its clip";
  EXPECT_NEAR(Listen(0.6).hertz, 600, 10);
  // The template gives Bell no source; one is there once the track has begun to sound.
  const auto source = bell->GetComponent<AudioSource>();
  ASSERT_TRUE(source);
  EXPECT_NEAR(source->GetTime(), director->GetTime() - 0.5, 0.05);
  director->SetTime(2);
  Listen(0.1);
  // The timeline goes from 2 to 2.1, and the clip started at 0.5, so the sound is at 1.6.
  EXPECT_NEAR(source->GetTime(), 1.6, 0.05) << "moved with the timeline";

  for (const auto& track : director->timeline->tracks) track->muted = true;
  // The mute flags are followed by a rebuild each time, so that the playing timeline takes them
  // up.
  director->Rebuild();
  EXPECT_EQ(Listen(0.2).seconds, 0) << "muted";
  for (const auto& track : director->timeline->tracks) track->muted = false;
  director->Rebuild();
  EXPECT_GT(Listen(0.2).seconds, 0.1);
  director->Stop();
  EXPECT_EQ(Listen(0.2).seconds, 0) << "stopped";
}

}  // namespace
}  // namespace tavrine
