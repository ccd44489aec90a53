/*
 * Checks how an AudioItem chooses, starts, limits, fades and ends its sounds, first through
 * AudioManager and last from Lua. MakeItem gives silent clips one-letter names, so that a run of
 * plays can be compared as a string such as "abcab". Sources are reused and time passes only in
 * the frames that a test runs, so a test reads the source in use between waits.
 */
#include "audio/audio_bindings.h"
#include "audio/items/audio_manager.h"
#include "engine/scene/transform.h"
#include "support/builder/sources.h"
#include "support/engine/lua_fixture.h"
#include "support/engine/sounds.h"

namespace tavrine {
namespace {

using testing::IsEmpty;
using Mode = AudioItem::AudioPlayMode;

class ItemsTest : public EngineTest {
 protected:
  ItemsTest() { RunFrames(1, 10); }

  /// Its variants' clips are named by the letters.
  static Ref<AudioItem> MakeItem(std::string_view names, Mode mode = Mode::SequencePick, float seconds = 1) {
    const auto item = New<AudioItem>();
    item->playMode = mode;
    for (const char& name : names) {
      const auto clip = AudioClip::Create({std::vector<int16_t>(RoundToInt(8000 * seconds)), 1, 8000});
      clip->SetName({&name, 1});
      item->subItems.push_back({clip});
    }
    return item;
  }
  static std::vector<Ref<AudioSource>> GetInUse() { return Scenes::FindComponents<AudioSource>(); }
  /// The variants that so many plays choose.
  std::string Pick(const Ref<AudioItem>& item, int count) {
    std::string picked;
    for (; count > 0; --count) {
      AudioManager::Play(item);
      picked += GetInUse().at(0)->GetClip()->GetName();
      AudioManager::StopAll();
      RunFrames(1, 0);
    }
    return picked;
  }
  void Wait(double seconds) { RunFrames(RoundToInt(seconds / 0.05), 0.05); }
};

TEST_F(ItemsTest, ModesChooseTheVariant) {
  const auto inOrder = MakeItem("abc");
  EXPECT_EQ(Pick(inOrder, 5), "abcab");
  inOrder->Reset();
  EXPECT_EQ(Pick(inOrder, 1), "a");

  const auto shuffled = MakeItem("abcdef", Mode::ShufflePick);
  const std::string first = Pick(shuffled, 6), second = Pick(shuffled, 6);
  EXPECT_THAT(first, testing::UnorderedElementsAreArray(std::string("abcdef")));
  EXPECT_THAT(second, testing::UnorderedElementsAreArray(first));
  EXPECT_NE(first, second);

  // The other weight is 1, so b should take 3 of 4 plays, 300 of 400, and the margin of 30 is
  // about three standard deviations. With both weights 0 the variants are equally likely.
  const auto weighted = MakeItem("ab", Mode::RandomPick);
  weighted->subItems[1].weight = 3;
  EXPECT_NEAR(std::ranges::count(Pick(weighted, 400), 'b'), 300, 30);
  weighted->subItems[0].weight = weighted->subItems[1].weight = 0;
  EXPECT_NEAR(std::ranges::count(Pick(weighted, 400), 'b'), 200, 30);

  // A play that cannot start still gives a player that can be asked. None of these takes a source
  // of its own: one has served the whole test.
  EXPECT_FALSE(AudioManager::Play(MakeItem("ab", Mode::ShuffleLoop))->IsPlaying());
  EXPECT_FALSE(AudioManager::Play(MakeItem(""))->IsPlaying());
  EXPECT_FALSE(AudioManager::Play(nullptr)->IsPlaying());
  EXPECT_EQ(Scenes::FindComponents<AudioSource>(true).size(), 1u);
}

// The plays come at 0, 0.2, 0.6, 1.2 and 2.2 s. The second is too soon after the first; the third
// is accepted because the refused one did not restart the interval. At 1.2 s two sounds still run,
// and at 2.2 s the first has ended.
TEST_F(ItemsTest, IntervalAndCountRefusePlays) {
  const auto item = MakeItem("a", Mode::SequencePick, 2);
  item->interval = 0.5f;
  item->maxCount = 2;
  std::string accepted;
  for (const double wait : {0.0, 0.2, 0.4, 0.6, 1.0}) {
    Wait(wait);
    accepted += AudioManager::Play(item)->IsPlaying() ? 'y' : 'n';
  }
  EXPECT_EQ(accepted, "ynyny");
}

// The sounds last 2, 1 and 3 s and the group holds two. By default the third is refused; with
// StopByLeftTime it takes the place of the second, which has the least time left.
TEST_F(ItemsTest, AFullGroupRefusesOrStopsTheSoundNearestItsEnd) {
  for (const bool makesRoom : {false, true}) {
    const auto group = New<AudioGroup>();
    group->maxCount = 2;
    if (makesRoom) group->eliminationMode = AudioGroup::EliminationMode::StopByLeftTime;
    std::vector<std::shared_ptr<IAudioPlayer>> players;
    for (const float seconds : {2, 1, 3}) {
      const auto item = MakeItem("a", Mode::SequencePick, seconds);
      item->audioGroup = group;
      players.push_back(AudioManager::Play(item));
    }
    RunFrames();
    EXPECT_TRUE(players[0]->IsPlaying());
    EXPECT_EQ(players[1]->IsPlaying(), !makesRoom);
    EXPECT_EQ(players[2]->IsPlaying(), makesRoom);
    EXPECT_EQ(group->playingCount, 2);
  }
}

// The volume is 0.8 * 0.25 = 0.2 after a quarter of the fade-in, and 0.2 again when half a second
// of the two-second fade-out is left. Full volume in between shows that the sound outlives its
// walker and that the loop does not fade in anew each second.
TEST_F(ItemsTest, FadesInAndOutWhileItFollowsATransform) {
  const auto item = MakeItem("a", Mode::SequenceLoop);
  item->volume = 0.8f;
  item->subItems[0].fadeInTime = 1;
  item->subItems[0].fadeOutTime = 2;
  const auto walker = SceneObject::Create("Walker")->GetTransform();
  const auto player = AudioManager::Play(item, walker);
  const auto source = GetInUse().at(0);
  walker->SetPosition({1, 2, 3});
  Wait(0.25);
  EXPECT_NEAR(source->volume, 0.2, 0.001);
  EXPECT_EQ(source->GetTransform()->GetPosition(), Vector3(1, 2, 3));
  DestroyImmediate(walker->GetSceneObject());
  Wait(3);
  EXPECT_FLOAT_EQ(source->volume, 0.8f);
  player->Stop();
  Wait(1.5);
  EXPECT_NEAR(source->volume, 0.2, 0.001);
  Wait(0.6);
  EXPECT_THAT(GetInUse(), IsEmpty());
  EXPECT_EQ(item->playingCount, 0);
}

// Samples fall at 0.5 s, 1.5 s and so on, in the middle of each one-second clip. The loop waits
// once more after the fifth, so c is playing at the stop; having no fade-out, it ends within a
// frame, whereas b would fade for 0.3 s.
TEST_F(ItemsTest, ASequenceGoesRoundInOnePlaceUntilItIsStopped) {
  const auto item = MakeItem("abc", Mode::SequenceLoop);
  item->subItems[1].fadeOutTime = 0.3f;
  const auto player = AudioManager::Play(item, Vector3(4, 0, 0));
  const auto source = GetInUse().at(0);
  std::string heard;
  for (Wait(0.5); heard.size() < 5; Wait(1)) heard += source->GetClip()->GetName();
  EXPECT_EQ(heard, "abcab");
  EXPECT_EQ(source->GetTransform()->GetPosition().x, 4);
  player->Stop();
  RunFrames();
  EXPECT_THAT(GetInUse(), IsEmpty());
}

// The delays add up to 0.2 + 0.3 = 0.5 s, so the first 0.45 s are silent. Pitch 2 turns 500 Hz
// into 1000 Hz and plays the half second after startAt in 0.25 s. The old player must not stop a
// later play.
TEST_F(ItemsTest, AnItemFromContentSoundsAfterItsDelayAndItsPlayerGoesStale) {
  const auto item = LoadSource<AudioItem>("sfx/hit.asset", {{"sfx/hit.wav", MakeWav({500})}, {"sfx/hit.asset", R"({
      "type": "Tavrine.AudioItem", "volume": 0.5, "delay": 0.2,
      "subItems": [{"audioClip": "hit.wav", "delay": 0.3, "pitch": 2, "startAt": 0.5}]})"}});
  MixRecorder recorder;
  const auto player = AudioManager::Play(item);
  Wait(0.45);
  EXPECT_EQ(recorder.Take().seconds, 0);
  Wait(1);
  const auto heard = recorder.Take();
  EXPECT_NEAR(heard.hertz, 1000, 10);
  EXPECT_NEAR(heard.amplitude.x, 0.25, 0.01);
  EXPECT_NEAR(heard.seconds, 0.25, 0.01);

  const auto next = AudioManager::Play(item);
  player->Stop();
  EXPECT_TRUE(next->IsPlaying());
}

using AudioScriptTest = WithLua<ItemsTest>;

// A finished controller may be finished again, and Play() does not revive it. The set given as b,
// a, b comes back sorted and without the duplicate.
TEST_F(AudioScriptTest, ScriptsDriveAnItemAndReachEveryBackEnd) {
  BindAudio(*lua);
  lua->SetGlobal("item", MakeItem("a"));
  RunLua(R"(
    local root = Engine.SceneObject.New().transform
    local controller = item:Play(AudioSourcePool.New(root, root))
    controller:Play()
    assert(controller.IsPlaying and controller.LeftTime == 1)
    controller:FinshAudio()
    controller:FinshAudio()
    controller:Play()
    assert(not controller.IsPlaying and not pcall(item.Play, item, nil))

    WebGLOPPOAudio.StopAudioClip(assert(WebGLOPPOAudio.PlayAudioClipInId(1, false, nil)))
    assert(WebGLByteGameAudio.PlayAudioClipInId(1, false, nil) == nil)
    WebGLWebAudio.StopAudioClip(nil)
    WebGLWXAudio.StopAudioClip(nil)
    WebGLWXAudio.badErrorAudioClipSet = {"b", "a", "b"}
    assert(table.concat(WebGLWXAudio.badErrorAudioClipSet) == "ab")
    WebGLWXAudio.OnGameStop())");
}

}  // namespace
}  // namespace tavrine
