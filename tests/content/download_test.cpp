/*
 * Drives the download queue against a local server that can fail on demand, and counts the
 * requests to tell a download from a cache hit. A bundle may come on its own, inside a pack, from
 * the file cache or from a host's cache, and each route is tried with faults, damaged files or a
 * disk that takes no more. Restart drops what is loaded but keeps the data folder, so what follows
 * it shows what was stored.
 */
#include <unistd.h>

#include "content/cache/webgl_load_cache.h"
#include "content/content_test.h"
#include "content/download/webgl_load.h"
#include "content/download/webgl_update_url.h"
#include "content/packs/string_pool.h"
#include "content/packs/webgl_asset_bundle_manifest.h"
#include "content/packs/webgl_lua_lzma_bundles.h"
#include "engine/base/encoding.h"
#include "engine/math/random.h"
#include "support/engine/small_disk.h"

namespace tavrine {
namespace {

using Queue = WebGLLoadUtility;
using testing::UnorderedElementsAre;

// Puts the bundles whose names begin with p into the pack "base"; the others are served on their
// own.
constexpr char kPackPlan[] = R"({"packs": {"base": ["p*"]}})";
const std::string kPack = "lzmas/base_brotli";

std::vector<std::string> Numbered(int count) {
  std::vector<std::string> names;
  for (int number = 0; number < count; ++number) names.push_back(Format("b{0}", number));
  return names;
}

class Downloads : public ContentTest {
 protected:
  /// A second base with the same content.
  void AddBackup() {
    backup.ServeFolder(content.GetFolder());
    WebGLUpdateUrl::Init(server.GetUrl(), backup.GetUrl(), {});
  }
  // Fetches a pack directly, past the bundle queue, and runs frames until it completes. The
  // outcome starts out empty to tell "not yet" from "failed", and a completion that does not come
  // counts as a failure.
  bool FetchLuaPack(const std::string& name, const std::string& md5, int tryCount) {
    std::optional<bool> outcome;
    const auto complete = [&](bool ok, WebGLSharedBuffers::Buffer) { outcome = ok; };
    Queue::RequestGetLzma(server.GetUrl("/" + name), complete, tryCount, 60, true, md5);
    EXPECT_TRUE(RunUntil([&] { return outcome.has_value(); }));
    return outcome.value_or(false);
  }

  HttpServer backup;
};

TEST_F(Downloads, RequestersShareOneDownloadAndEachHoldsAReference) {
  Mount({"ui"});
  Request("ui", LoadPriority::Low, LoadRequester::SpritePool);
  Request("ui", LoadPriority::High, LoadRequester::TexturePool);
  Request("absent");
  // A name that is not in the manifest is answered ahead of the two that wait for the server.
  // Those share one download but get an answer each.
  EXPECT_THAT(AwaitAnswers(3), ElementsAre("absent NotExists", "ui Succ", "ui Succ"));
  EXPECT_THAT(TakeErrors(), IsEmpty());
  Request("ui");
  // No frame has run since the request, so a loaded bundle is answered within the call itself.
  EXPECT_THAT(std::exchange(answers, {}), ElementsAre("ui Succ"));

  const auto text = WebGLBundleCache::PeekAssetBundle("ui")->LoadAsset<TextAsset>("a.txt");
  // Two references come from the shared download and one from the later request. The text must
  // live until the third is released.
  for (int held = 3; held > 0; --held) {
    EXPECT_EQ(text->GetText(), "ui");
    WebGLBundleCache::ReleaseAssetBundle("ui");
  }
  EXPECT_FALSE(text);

  Restart();
  EXPECT_EQ(Download("ui"), "ui Succ");
  // The bundle came from the data folder after the restart, so the single request of the start
  // remains.
  EXPECT_EQ(server.CountRequests(), 1);
  EXPECT_THROW(Request("ui", static_cast<LoadPriority>(18)), Error);
}

TEST_F(Downloads, BudgetsLimitWhatIsInFlight) {
  Mount(Numbered(30));
  // A stalled request neither ends nor fails, so the number in flight stays at the budget and can
  // be read off.
  server.Inject("/b", Fault::Stall);
  // Restarts first, so that the stalled downloads of the previous call do not use up the new
  // budget.
  const auto inFlight = [&](LoadPriority priority, int roleLevel, bool isFullScreen, float ratio = 1) {
    Restart();
    GameState::roleLevel = roleLevel;
    GameState::isInFullScreenView = isFullScreen;
    Queue::SetDoloadSpeedRatio(ratio);
    for (const std::string& name : Numbered(30)) Request(name, priority);
    RunFrames(2);
    return Queue::downloadingCount;
  };
  EXPECT_EQ(inFlight(LoadPriority::Steal, 1, false), 1);
  EXPECT_EQ(inFlight(LoadPriority::Normal, 1, false), 6);
  EXPECT_EQ(inFlight(LoadPriority::SceneActorHigh, 1, false), 8);
  // A full-screen view halves the budget of this priority from 8 to 4.
  EXPECT_EQ(inFlight(LoadPriority::SceneActorHigh, 1, true), 4);
  EXPECT_EQ(inFlight(LoadPriority::Sync, 9, false), 10);
  EXPECT_EQ(inFlight(LoadPriority::Sync, 10, false), 12);
  // Even a ratio of 0 leaves room for one download, which the next test uses to get a strict
  // order.
  EXPECT_EQ(inFlight(LoadPriority::Sync, 10, false, 0), 1);

  // Nothing of what the restarts cut short is answered or still counted.
  server.ClearFaults();
  inFlight(LoadPriority::Low, 1, false);
  EXPECT_THAT(AwaitAnswers(30), testing::AllOf(testing::SizeIs(30), testing::Each(testing::EndsWith("Succ"))));
  EXPECT_EQ(Queue::downloadingCount, 0);
  EXPECT_TRUE(RunUntil([&] { return server.CountStalled() == 0; }));
}

TEST_F(Downloads, UrgentComesFirstAndOnlyWhatWaitsCanBeCancelled) {
  Mount({"a", "b", "c", "d", "e"});
  // With one download at a time, the answers come in the order in which the queue picks them.
  Queue::SetDoloadSpeedRatio(0);
  Request("a", LoadPriority::Low);
  Request("b", LoadPriority::Low);
  Request("c", LoadPriority::High);
  Request("d", LoadPriority::Sync);
  Request("e", LoadPriority::Sync, LoadRequester::Scene);
  Request("e", LoadPriority::Sync, LoadRequester::MeshPool);
  Queue::TryChangeDownloadPriority("b", LoadPriority::High);
  // Raising b has an effect, but lowering d has none: d is still answered before c.
  Queue::TryChangeDownloadPriority("d", LoadPriority::Low);
  Queue::CancleDownload("e", LoadRequester::Scene);
  RunFrames();
  // Scene has given up e, but MeshPool still wants it, so nothing is cancelled yet.
  EXPECT_THAT(answers, IsEmpty());

  Queue::CancleDownload("e", LoadRequester::MeshPool);
  // By now d is in flight, so this comes too late and it still succeeds. Both requests for e are
  // told of the cancellation, including the one that gave up first.
  Queue::CancleDownload("d", LoadRequester::Unknown);
  EXPECT_THAT(AwaitAnswers(6), ElementsAre("e Cancel", "e Cancel", "d Succ", "c Succ", "b Succ", "a Succ"));
}

TEST_F(Downloads, CompletionsMayReorderThrowOrRestartDuringTheWalk) {
  Mount({"a", "b", "c", "d"});
  // Fills the file cache beforehand, so that the restart below leaves the files but no loaded
  // bundle.
  for (const char* name : {"a", "b", "c", "d"}) Download(name);
  Restart();

  // All four now come from the file cache, within one walk of one queue.
  const auto on = [](const char* name, Action action) {
    Queue::DownloadAssetBundle(
        name, [=](Ref<Bundle>, LoadResult) { action(); }, LoadPriority::Normal, LoadRequester::Scene);
  };
  // The first completion moves b out of the queue being walked and then throws. The second request
  // for a must still be answered, and the error goes to the log.
  on("a", [] {
    Queue::TryChangeDownloadPriority("b", LoadPriority::Sync);
    throw Error("script error");
  });
  Request("a");
  Request("b");
  // Stopping in the middle of the walk must silence everything after it: the second c, d, and b in
  // its new queue.
  on("c", [&] { content.Stop(); });
  Request("c");
  Request("d");
  RunFrames(3);
  EXPECT_THAT(answers, ElementsAre("a Succ"));
  EXPECT_THAT(TakeErrors(), ElementsAre("script error"));
}

TEST_F(Downloads, EveryFaultIsRetriedForBundlesAndPacks) {
  // Shortens the timeouts so that a stalled request is soon given up. The fixture's destructor
  // sets the scale back to 1.
  WebRequest::timeoutScale = 0.1;
  for (const auto& [name, value] : EnumOf<Fault>().GetEntries()) {
    SCOPED_TRACE(name);
    // The fault's name goes into the bundles and so changes their digests, which keeps files
    // stored in one round from answering the next.
    Mount({"ui", "p1"}, kPackPlan, {{"ui/b.txt", std::string(name)}, {"p1/b.txt", std::string(name)}});
    server.Inject("/ui_", static_cast<Fault>(value), 1);
    server.Inject(kPack, static_cast<Fault>(value), 1);
    Request("ui");
    Request("p1");
    EXPECT_THAT(AwaitAnswers(2), UnorderedElementsAre("ui Succ", "p1 Succ"));
    // Each of the two files fails once and is fetched again, which makes at least four requests.
    EXPECT_GE(server.CountRequests(), 4);
    server.ClearRequests();
    content.Stop();
  }
}

TEST_F(Downloads, TheSixteenthAttemptGivesTheOutcome) {
  Mount({"gone", "junk", "blocked/ui"});
  server.Inject("/gone", Fault::NotFound);
  server.Inject("/junk", Fault::Corrupt);
  // A file in the folder's place stops even a user who may write anywhere.
  WriteFile(dataFolder / "blocked", "");
  EXPECT_EQ(Download("gone"), "gone BadError");
  EXPECT_EQ(Download("junk"), "junk ExceptionFile");
  EXPECT_EQ(Download("blocked/ui"), "blocked/ui Succ") << "from memory, once it proved it cannot be stored";
  // Each of the three bundles uses all sixteen attempts, 48 requests together, even the one that
  // arrives intact but cannot be stored.
  EXPECT_EQ(server.CountRequests(), 3 * 16);
  // Attempts are numbered from 0 in the log, so 15 is the sixteenth.
  EXPECT_THAT(TakeLog(),
              testing::AllOf(HasLine("尝试次数：15, 错误code:HttpError, clientIP:127.0.0.1"), HasLine("cannot write")));
  WebGLBundleCache::ReleaseAssetBundle("blocked/ui");
  EXPECT_EQ(Download("blocked/ui"), "blocked/ui Succ");
  EXPECT_EQ(server.CountRequests(), 3 * 16) << "for the rest of the run";

  server.ClearFaults();
  // A failed download is not remembered: a new request starts afresh.
  EXPECT_EQ(Download("junk"), "junk Succ");
}

TEST_F(Downloads, AFailingBaseIsLeftUntilItsHealthFileAnswers) {
  Mount({"ui", "p1"}, kPackPlan);
  AddBackup();
  server.Inject("/", Fault::ServerError);
  EXPECT_EQ(Download("ui"), "ui Succ");
  // The first base gets seven requests for the bundle before the download moves on to the backup.
  EXPECT_EQ(server.CountRequests("/ui"), 7);
  // The address belongs to the base that has already been left, and the backup must stay in use.
  WebGLUpdateUrl::SwitchUpdateUrl(server.GetUrl("/late"));
  RunFrames(1, 11);
  // The left base is asked for its health file again and again while it fails, so that its
  // recovery will be noticed.
  ASSERT_TRUE(RunUntil([&] { return server.CountRequests(WebGLUpdateUrl::kHealthFile) >= 2; }, 0));
  EXPECT_EQ(WebGLUpdateUrl::GetUpdateUrl(), backup.GetUrl());

  server.ClearFaults();
  RunFrames(1, 11);
  EXPECT_TRUE(RunUntil([&] { return WebGLUpdateUrl::GetUpdateUrl() == server.GetUrl(); }, 0));

  // A pack moves on after one try.
  WebGLUpdateUrl::Init(HttpServer::GetDeadUrl(), backup.GetUrl(), {});
  EXPECT_EQ(Download("p1"), "p1 Succ");
}

TEST_F(Downloads, APackIsFetchedOnceForAllItsBundlesAndThenNoMore) {
  Mount({"p1", "p2", "p3"}, kPackPlan);
  AddBackup();
  // Each base refuses the pack once. The first round therefore uses up one try at both and fails,
  // and the second succeeds with the third request.
  server.Inject(kPack, Fault::NotFound, 1);
  backup.Inject(kPack, Fault::NotFound, 1);
  for (const char* outcome : {"BadError", "Succ"}) {
    Request("p1");
    Request("p2");
    EXPECT_THAT(AwaitAnswers(2), ElementsAre(Format("p1 {0}", outcome), Format("p2 {0}", outcome)));
  }
  EXPECT_EQ(server.CountRequests() + backup.CountRequests(), 3);
  EXPECT_EQ(Queue::downloadingCount, 0);
  // Nobody has asked for p3, but it arrived with the pack and is loaded along with the others.
  EXPECT_TRUE(IsLoaded("p3"));

  // After this time p3 is fetched under its own name, a single request, and not by way of the
  // pack.
  RunFrames(1, 301);
  EXPECT_EQ(Download("p3"), "p3 Succ");
  EXPECT_EQ(server.CountRequests("/p3_") + backup.CountRequests("/p3_"), 1);
}

TEST_F(Downloads, DamagedCachedFilesAreReplaced) {
  Mount({"ui", "p1"}, kPackPlan);
  const std::string files[] = {content.GetFileName("ui"), content.GetFileName(kPack)};
  for (const std::string_view damage : {"empty", "cut", "zeroed", "a folder"}) {
    SCOPED_TRACE(damage);
    for (const std::string& name : files) {
      Bytes bytes = *ReadFile(content.GetFolder() / name);
      // Keeps the length and the first 12 bytes, so neither the size nor the beginning reveals the
      // damage.
      if (damage == "zeroed") std::fill(bytes.begin() + 12, bytes.end(), 0);
      if (damage != "zeroed") bytes.resize(damage == "cut" ? bytes.size() / 2 : 0);
      if (damage != "a folder") WriteFile(dataFolder / name, bytes);
      if (damage == "a folder") std::filesystem::remove(dataFolder / name);
      // The folder is not empty, so a plain remove would fail on it.
      if (damage == "a folder") std::filesystem::create_directories(dataFolder / name / "in it");
    }
    Restart();
    EXPECT_EQ(Download("ui"), "ui Succ");
    EXPECT_EQ(Download("p1"), "p1 Succ");
    for (const std::string& name : files) EXPECT_EQ(ReadFile(dataFolder / name), ReadFile(content.GetFolder() / name));
  }
  // Four kinds of damage to two files make eight requests: each damaged copy costs one download
  // and no retry.
  EXPECT_EQ(server.CountRequests(), 8);
}

TEST_F(Downloads, TheFirstStartClearsWritesThatAStoppedRunLeft) {
  // Temporaries of this process that nothing is writing, of one that has ended and of one that is running; and files
  // that only look like them.
  const std::string ours = Format("ui_0.{0}.tmp", getpid()), ended = "Assets/a_0.wav.2147483647.tmp";
  // Process 1 runs as long as the system does, so its temporary must be left alone.
  const std::string running = "preferences.bin.1.tmp";
  for (const std::string& name : {ours, ended, running, std::string("notes.tmp"), std::string("b_1.x.tmp")}) {
    WriteFile(dataFolder / name, "part");
  }
  Mount({"ui"});
  EXPECT_THAT(ListFiles(dataFolder.GetPath()), UnorderedElementsAre("b_1.x.tmp", "notes.tmp", running));
}

TEST_F(Downloads, ALuaPackMustMatchItsDigest) {
  Mount({}, "{}", {{"lua/game/a.lua", "return 1"}});
  const std::string name = content.GetFileName("lzmas/lua_game_brotli");
  // The game scripts are in the last pack of the list.
  const std::string md5 = WebGLAssetBundleManifest::luaAbList.back().md5;
  const std::string other = *ReadTextFile(content.GetFolder() / content.GetFileName("lzmas/lua_misc_brotli"));

  // The other pack is well formed, so nothing but the digest can tell that it is the wrong one.
  server.Serve("/" + name, other);
  EXPECT_FALSE(FetchLuaPack(name, md5, 3));
  EXPECT_EQ(server.CountRequests(), 3);
  EXPECT_THAT(ListFiles(dataFolder.GetPath()), IsEmpty());

  server.Serve("/" + name, *ReadTextFile(content.GetFolder() / name));
  WriteFile(dataFolder / name, other);
  // With a single try, the wrong file in the cache must be passed over without using up that try.
  EXPECT_TRUE(FetchLuaPack(name, md5, 1));
  EXPECT_EQ(Md5Hex(*ReadFile(dataFolder / name)), md5);

  server.Serve("/lzmas/profile/game", other);
  // Packs below lzmas/profile are accepted although these bytes do not match the digest.
  EXPECT_TRUE(FetchLuaPack("lzmas/profile/game", md5, 1));
}

TEST_F(Downloads, APackThatCannotBeStoredIsStillUsed) {
  Mount({"p1"}, kPackPlan);
  // A file in the place of the folder keeps the pack from being written.
  WriteFile(dataFolder / "lzmas", "");
  EXPECT_EQ(Download("p1"), "p1 Succ");
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("数据写入本地失败")));
}

TEST_F(Downloads, AFullDiskIsToldOfOnceAndWhatItCannotTakeIsUsedFromMemory) {
  SmallDisk disk;
  if (!disk.IsMounted()) GTEST_SKIP() << disk.GetWhyNot();
  Application::persistentDataPath = disk.GetPath();
  // Each 1 MiB of text that packs no smaller, so that the disk takes two at most.
  const std::vector<std::string> names = Numbered(4);
  Sources sources;
  for (const std::string& name : names) {
    std::string text(1 << 20, ' ');
    // Starting at '!', 90 steps stay within printable ASCII, so the random text remains valid
    // text.
    for (char& c : text) c = static_cast<char>('!' + Random::Range(0, 90));
    sources[name + "/b.txt"] = text;
  }
  Mount(names, "{}", sources);
  // The first round downloads all four. The second asks again after each was released, and finds
  // two on the disk and the others in memory.
  for (const LoadPriority priority : {LoadPriority::Normal, LoadPriority::High}) {
    for (const std::string& name : names) {
      EXPECT_EQ(Download(name, priority), name + " Succ");
      WebGLBundleCache::ReleaseAssetBundle(name);
      EXPECT_FALSE(IsLoaded(name));
    }
  }
  for (const std::string& name : names) EXPECT_EQ(server.CountRequests(Format("/{0}_", name)), 1) << name;
  EXPECT_EQ(ListFiles(disk.GetPath()).size(), 2u);
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("the data folder takes no more files")));
}

TEST_F(Downloads, TextIsTriedAsOftenAsAskedAndStoredOnlyWithoutAQueryAndFromAContentBase) {
  Mount({});
  const auto getFrom = [&](HttpServer& from, const char* target, int tryCount) {
    const auto note = [&](bool ok, const std::string& text) { answers.push_back(ok ? text : "failed"); };
    Queue::RequestGet(from.GetUrl(target), note, tryCount, 10);
    return AwaitAnswers(1).at(0);
  };
  const auto get = [&](const char* target, int tryCount) { return getFrom(server, target, tryCount); };
  server.Serve("/note.txt", "hello");
  // A count of 0 still makes one attempt. The five errors are used up as 1 + 3 + 1, and the second
  // attempt of the third call gets the text.
  server.Inject("/note.txt", Fault::ServerError, 5);
  EXPECT_EQ(get("/note.txt", 0), "failed");
  EXPECT_EQ(get("/note.txt", 3), "failed");
  EXPECT_EQ(get("/note.txt?device=1", 2), "hello");
  // Such as the start-up query, asked again after a restart.
  backup.Serve("/query", "{}");
  // The backup was not named as a content base here, so its answer is not stored even though the
  // address has no query.
  EXPECT_EQ(getFrom(backup, "/query", 1), "{}");
  EXPECT_THAT(ListFiles(dataFolder.GetPath()), IsEmpty());
  EXPECT_EQ(get("/note.txt", 1), "hello");
  EXPECT_EQ(ReadTextFile(dataFolder / "note.txt"), "hello");
}

TEST_F(Downloads, NamesFromTheServerCannotLeaveTheDataFolder) {
  // The data folder lies two levels down, so a file that escaped by "../" or "../../" would still
  // be found by the listing at the end.
  Application::persistentDataPath = dataFolder / "in/data";
  Mount({"ui"});
  // The invented names borrow the digest of a real bundle. Its bytes are served and planted under
  // them, so a refusal can rest on the name alone.
  const auto item = WebGLAssetBundleManifest::abMd5Dic.at("ui");
  const std::string suffix = "_" + StringPool::GetString(item.md5StrId);
  const std::string bundle = *ReadTextFile(content.GetFolder() / content.GetFileName("ui"));
  WriteFile(dataFolder / ("in/planted" + suffix), bundle);
  std::filesystem::create_directories(Application::persistentDataPath);

  for (const std::string& name : {std::string("../../x"), std::string("../planted"), (dataFolder / "abs").native()}) {
    WebGLAssetBundleManifest::abMd5Dic[name] = item;
    // The address may or may not lose its dots on the way.
    for (const std::string& path : {"/" + name, "/" + Path(name).filename().native()})
      server.Serve(path + suffix, bundle);
    EXPECT_EQ(Download(name), name + " ErrorFile");
    // Writing and deleting are tried directly as well; the planted file has to survive both.
    WebGLLoadCache::TryCacheBytesToFile(name, AsBytes("x"));
    WebGLLoadCache::DeleteCacheFile(name + suffix);
  }
  EXPECT_THAT(ListFiles(dataFolder.GetPath()), ElementsAre("in/planted" + suffix));
}

/// A host whose own cache holds every bundle that is served.
struct CachingHost : IWebGLLoad {
  bool IsExistABInWxCache(const std::string&, const std::string&) override { return true; }
  Ref<Bundle> TryLoadABInWxCache(const std::string& name, const std::string& md5, const std::string&, bool,
                                 int) override {
    return Bundle::LoadFromFile(folder / Format("{0}_{1}", name, md5));
  }
  // Stores the size in the caller's variable and reports whether there is anything, all in one
  // expression.
  bool IsExistLzmaDecompressInWxCache(const std::string&, int& size) override { return (size = unpacked.size()) > 0; }
  int TryLoadLzmaDecompressInWxCache(const std::string&, SharedBuffer& buffer) override {
    // Nothing is checked here, so the buffer must have room for the size reported by the function
    // above.
    std::ranges::copy(unpacked, buffer.bytes.begin());
    return unpacked.size();
  }
  // Keeps the latest pack alone, whatever its name.
  void WriteDecompressLzmaBytesInWxCache(const std::string&, const std::string&, const SharedBuffer& buffer) override {
    unpacked = ToBytes(buffer.GetUsedBytes());
  }
  int TryLoadBytesInWxCache(const std::string&, SharedBuffer&) override { return 0; }
  void UploadFile(const std::string&, const std::string&, const std::string&, Completion) override {}
  void DownLoadFile(const std::string&, Completion) override {}
  std::string GetReportTitle() override { return ""; }

  Path folder;
  Bytes unpacked;
};

TEST_F(Downloads, TheHostsCacheServesTenUrgentBundlesAPumpAndUnpackedPacks) {
  Mount(Numbered(12), "{}", {{"lua/game/a.lua", "--x"}});
  CachingHost host;
  host.folder = content.GetFolder();
  Queue::SetWebGlLoadInterface(&host);
  // Switches off the client's own file cache, so the bundles can come from the host or the server,
  // and the count below rules out the server.
  WebGLLoadCache::isUseCache = false;
  for (const std::string& name : Numbered(12)) Request(name, LoadPriority::WxSync);
  RunFrames();
  // Ten of the twelve are loaded in one frame and the remaining two in the next.
  EXPECT_EQ(answers.size(), 10u);
  RunFrames();
  EXPECT_EQ(answers.size(), 12u);
  EXPECT_EQ(Queue::totaDownloadCount, 0);

  const Bytes file = *ReadFile(content.GetFolder() / content.GetFileName("lzmas/lua_game_brotli"));
  const auto read = [&](bool cacheable) {
    const auto pack = WebGLLuaLzmaBundles::ReadLzma("lua", "1", MakeFetchedBuffer(file), "lua_1", true, cacheable);
    return std::string(AsText(*pack->LoadLuaBytes("a")));
  };
  EXPECT_EQ(read(true), "--x");
  // Marks the host's copy by changing the last character of the script, so that "--y" proves a
  // read from the host and "--x" a fresh unpacking of the file.
  host.unpacked.at(host.unpacked.size() - 1) = 'y';
  EXPECT_EQ(read(true) + read(false), "--y--x");
}

TEST_F(Downloads, WithoutTheFileCacheABadCopyIsBypassedAndAWrongSizeIsFinal) {
  Mount({"ui", "other"});
  WebGLLoadCache::isUseCache = false;
  server.Inject("/ui", Fault::Corrupt, 1);
  EXPECT_EQ(Download("ui"), "ui Succ");
  // The second attempt adds a "?v=" to the address, so that a cache on the way cannot return the
  // bad copy again.
  EXPECT_EQ(server.CountRequests("?v="), 1);

  server.Serve("/" + content.GetFileName("other"), *ReadTextFile(content.GetFolder() / content.GetFileName("ui")));
  EXPECT_EQ(Download("other"), "other ErrorFile");
  // The wrong file is fetched twice and then given up, far short of the sixteen attempts that
  // other faults get.
  EXPECT_EQ(server.CountRequests("/other"), 2);
  EXPECT_THAT(ListFiles(dataFolder.GetPath()), IsEmpty());
}

}  // namespace
}  // namespace tavrine
