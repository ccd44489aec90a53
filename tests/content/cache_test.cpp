/*
 * Checks the layers between a download and its use: loaded bundles with their holders, shared
 * buffers, queued writes to disk, and files shipped with the program. Much of their state is
 * static, so the tests prepare it with Mount or content.Start and let time pass with RunFrames.
 * Expected errors are collected by TakeErrors, which lets a test tell a tolerated call from a
 * reported one.
 */
#include "content/cache/encrypt_mgr.h"
#include "content/cache/streaming_assets.h"
#include "content/cache/webgl_disk_cache.h"
#include "content/cache/webgl_load_cache.h"
#include "content/content_test.h"

namespace tavrine {
namespace {

using Buffers = WebGLSharedBuffers;
using Cache = WebGLBundleCache;
using Caches = ContentTest;

TEST_F(Caches, TheLastHolderDecidesHowABundleGoesUnlessItIsResident) {
  Mount({"early", "late", "ui"});
  // One bundle is loaded before the residents are named and one after, because both orders must
  // make a bundle resident.
  Download("early");
  Cache::OnBaseResInitialize({"early", "late"});
  Download("late");
  for (const char* resident : {"early", "late"}) {
    EXPECT_FALSE(Cache::TryAssetBundleUnloadFalse(resident));
    Cache::ReleaseAssetBundle(resident);
    EXPECT_TRUE(IsLoaded(resident));
  }

  Download("ui");
  const auto text = Cache::GetAssetBundle("ui")->LoadAsset<TextAsset>("a.txt");
  // The download still holds the bundle, so it may not be unloaded yet.
  EXPECT_FALSE(Cache::TryAssetBundleUnloadFalse("ui"));
  Cache::DelayReleaseAssetBundle("ui", 5, false);
  // 4 is short of the delay of 5, while the 2 added further down make 6 and let the release
  // happen.
  RunFrames(1, 4);
  EXPECT_FALSE(Cache::TryAssetBundleUnloadFalse("ui"));
  RunFrames(1, 2);
  EXPECT_TRUE(Cache::TryAssetBundleUnloadFalse("ui"));
  // The text was loaded from the bundle and stays usable after this kind of unloading, unlike
  // after a full release.
  EXPECT_EQ(text->GetText(), "ui");
  EXPECT_THAT(TakeErrors(), IsEmpty());

  // The bundle is gone by now, so both releases find nothing, yet just one error is expected from
  // the two.
  Cache::DelayReleaseAssetBundle("ui", 0, true);
  Cache::DelayReleaseAssetBundle("ui", 0, false);
  RunFrames();
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("释放一个不存在的AB, ui")));

  const auto resident = Cache::PeekAssetBundle("late");
  content.Stop();
  // Stopping the content takes even a resident bundle away, and the reference held here turns
  // null.
  EXPECT_FALSE(resident);
}

TEST_F(Caches, SharedBuffersAreReusedByExactSizeAndDroppedWhenIdle) {
  content.Start();
  const auto first = Buffers::Allocate(5000, "first"), kept = Buffers::Allocate(70, "kept");
  Buffers::Release(kept, Buffers::DestroyType::DonotDestory);
  Buffers::Release(first, Buffers::DestroyType::Delay);
  // Releasing twice is reported and changes nothing: the buffer is still handed out again further
  // down.
  Buffers::Release(first, Buffers::DestroyType::Delay);
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("重复释放: first, Free")));

  // An idle buffer of 5000 bytes would be large enough, but 4999 gets one of its own because sizes
  // must match exactly.
  Buffers::Release(Buffers::Allocate(4999, "smaller"), Buffers::DestroyType::Immediate);
  EXPECT_EQ(Buffers::Allocate(5000, "again"), first);
  Buffers::Release(first, Buffers::DestroyType::Delay);
  RunFrames(2, 29);
  // Here 5000 idle and 70 kept bytes remain, as the 4999 left the total at once.
  EXPECT_EQ(Buffers::totalBufferSize, 5070);
  RunFrames(2, 3);
  EXPECT_EQ(Buffers::totalBufferSize, 70);
  // This sum counts what was newly allocated and does not shrink. Reusing the 5000 bytes added
  // nothing to it.
  EXPECT_EQ(Buffers::allocatedSize, 5070 + 4999);

  const auto idle = Buffers::Allocate(300, "idle");
  Buffers::Release(idle, Buffers::DestroyType::Delay);
  Buffers::DestroyAllUnused();
  EXPECT_EQ(Buffers::totalBufferSize, 70) << "a buffer dropped at once leaves the totals too";
  EXPECT_NE(Buffers::Allocate(300, "fresh"), idle);
}

TEST_F(Caches, SharedBuffersKeepANoteOfEachChangeForTheMemoryProfile) {
  content.Start();
  std::string notes;
  // Each call replaces the text, so the last one has to carry the notes of all changes.
  Buffers::addMemoryLog = [&](const std::string& log) { notes = log; };
  const int size = 3 << 20;
  Buffers::Release(Buffers::Allocate(size, "pack"), Buffers::DestroyType::Delay);
  const auto again = Buffers::Allocate(size, "again");
  // One byte more prints as 3m too but matches no idle buffer, so it is allocated anew and
  // allocated goes from 3m to 6m.
  Buffers::Release(Buffers::Allocate(size + 1, "once"), Buffers::DestroyType::Immediate);
  Buffers::TryCompleteLoginLog();
  // The callback refers to the local notes and must be gone before they are.
  Buffers::addMemoryLog = {};

  EXPECT_THAT(notes, HasSubstr("【分配】name=pack, size=3m, using=3m, total=3m, allocated=3m\n"));
  EXPECT_THAT(notes, HasSubstr("【回收】 name=pack, size=3m, using=0m, total=3m, allocated=3m\n"));
  EXPECT_THAT(notes, HasSubstr("【复用】name=again, size=3m, using=3m, total=3m, allocated=3m\n"));
  EXPECT_THAT(notes, HasSubstr("【释放】内存回Heap: name=once, size=3m, using=3m, total=3m, allocated=6m\n"));
  EXPECT_THAT(notes, HasSubstr("\n正在使用:\nagain, 3m\n"));
  Buffers::Release(again, Buffers::DestroyType::Immediate);
}

TEST_F(Caches, QueuedWritesAreSpreadOverFrames) {
  content.Start();
  // Queues the writes, runs one frame and returns how many were answered in it. Waiting for the
  // others empties the answers, so the next call counts from zero.
  const auto writtenInOneFrame = [&](int count, int size) {
    for (int number = 0; number < count; ++number) {
      const auto item = std::make_shared<LoadItem>(LoadItem{
          .bundleName = ToText(number), .md5 = ToText(size), .size = size, .loadPriority = LoadPriority::StealLow});
      WebGLLoadCache::TryWriteCache(
          item, Bytes(size), [&](Ref<Bundle>, LoadResult result) { answers.push_back(ToText(result)); }, false);
    }
    RunFrames();
    const size_t written = answers.size();
    EXPECT_THAT(AwaitAnswers(count), testing::Each("Succ"));
    return written;
  };
  // Small items meet a limit of ten writes a frame. Items of 2 MiB stop after two, so the amount
  // of data is limited as well.
  EXPECT_EQ(writtenInOneFrame(11, 10), 10u);
  EXPECT_EQ(writtenInOneFrame(3, 2 << 20), 2u);
}

TEST_F(Caches, ShippedFilesSpareTheDownloadWhetherScrambledOrNot) {
  Mount({"ui", "p1"}, R"({"packs": {"base": ["p1"]}})");
  for (const bool isScrambled : {false, true}) {
    const TempFolder packaged;
    const auto ship = [&](const std::string& name, std::string bytes) {
      // The mask repeats every three bytes and holds the numbers that InitEncryptKey gets as
      // decimal text below.
      for (size_t at = 0; isScrambled && at < bytes.size(); ++at) bytes[at] ^= "\x0c\xc8\x07"[at % 3];
      WriteFile(packaged / name, bytes);
    };
    std::string list;
    for (const std::string& name : {content.GetFileName("ui"), content.GetFileName("lzmas/base_brotli")}) {
      ship("AssetBundle/" + name, *ReadTextFile(content.GetFolder() / name));
      list += "AssetBundle/" + name + "\n";
    }
    ship("file_list.txt", list);
    Application::packagedPathReplacement = packaged.GetPath();
    EncryptMgr::InitEncryptKey(isScrambled ? "12,200,7" : "");

    // Drops the bundles loaded in the round before, which would otherwise answer the downloads
    // without touching the shipped files.
    Restart();
    EXPECT_EQ(Download("ui"), "ui Succ");
    EXPECT_EQ(Download("p1"), "p1 Succ");
    EXPECT_EQ(server.CountRequests(), 0);
  }
  // Each number of the key has to fit into a byte, and 256 is the first that does not.
  EXPECT_THROW(EncryptMgr::InitEncryptKey("1,256"), Error);
}

TEST_F(Caches, PackagedFilesAreReadOnlyFromTheirFolder) {
  WriteSources(dataFolder.GetPath(), {{"packaged/a/b.txt", "hi"}, {"secret.txt", "no"}});
  Application::packagedPathReplacement = dataFolder / "packaged";
  EXPECT_EQ(StreamingAssets::ReadAllText("a/b.txt"), "hi");
  EXPECT_TRUE(StreamingAssets::Existed("a/b.txt"));
  // The first name does not exist, but the climbing one and the absolute one lead to a real file.
  // Joining a folder with an absolute path yields that path alone, so such names need a check of
  // their own.
  for (const Path& name : {Path("a/c.txt"), Path("../secret.txt"), dataFolder / "secret.txt"}) {
    EXPECT_EQ(StreamingAssets::ReadAllText(name.native()), "");
    EXPECT_FALSE(StreamingAssets::Existed(name.native()));
  }
}

TEST_F(Caches, TheHostHearsOfEachChangeOfTheDiskCacheMode) {
  std::vector<int> modes;
  WebGLDiskCache::setDiskCacheMode = [&](int mode, int) { modes.push_back(mode); };
  const auto reach = [](int level) {
    GameState::roleLevel = level;
    WebGLDiskCache::OnRoleLevelChange();
  };
  reach(100);
  GameState::loginStepAction = GameState::LoginStepAction::LoginStep_EnterGameScene;
  for (const int level : {1, 50, 51, 80, 81, 101, 150, 151, 120}) reach(level);
  WebGLMemory::memoryCapacity = MemoryCapacity::Low;
  // The level is the same as in the call before, so the memory capacity is all that differs.
  reach(120);
  // Eleven calls lead to eight reports, and no report repeats the one before it.
  EXPECT_THAT(modes, ElementsAre(1, 2, 3, 4, 5, 0, 4, 0));
}

}  // namespace
}  // namespace tavrine
