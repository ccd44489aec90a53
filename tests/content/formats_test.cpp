// The readers against bytes that are written out here, so that they and the builder cannot be wrong together.

#include <random>

#include "content/content_test.h"
#include "content/download/sub_package_steal_download.h"
#include "content/download/webgl_steal_download.h"
#include "content/packs/memory_stream_utility.h"
#include "content/packs/string_pool.h"
#include "content/packs/webgl_asset_bundle_manifest.h"
#include "content/packs/webgl_database.h"
#include "content/packs/webgl_init_cfg_lzma_bundle.h"
#include "content/packs/webgl_lua_confuse.h"
#include "content/packs/webgl_lua_lzma_bundles.h"
#include "engine/assets/bundle_format.h"

namespace tavrine {
namespace {

using Buffers = WebGLSharedBuffers;
using Manifest = WebGLAssetBundleManifest;
using std::string;

// Writes the low `width` bytes, lowest first, so Little(258, 2) is the bytes 2 and 1. Negative
// arguments wrap, which makes Little(-2, 2) fe ff. The width may be at most 4, since a shift by 32
// is undefined.
string Little(uint32_t value, int width) {
  string bytes;
  for (int at = 0; at < width; ++at) bytes += static_cast<char>(value >> 8 * at);
  return bytes;
}
template <class... Values>
string Ints(Values... values) {
  return (Little(values, 4) + ...);
}
// The length takes two bytes and counts UTF-8 bytes, not characters, so "图" gets a 3.
string Text(const string& text) { return Little(text.size(), 2) + text; }

/// A Brotli stream of one uncompressed block and an empty last one.
string Brotli(const string& body) { return Little((body.size() - 1) << 4 | 1 << 20, 3) + body + "\x03"; }
// The header holds the length of the whole file with its own 12 bytes, a flag, and the length
// after decompression. For "abc" the stream is 3 + 3 + 1 bytes, so the header reads 19, 1, 3. The
// body must have 1 to 65536 bytes, because Brotli() keeps the size less one in 16 bits.
string Pack(const string& body) { return Ints(12 + Brotli(body).size(), 1, body.size()) + Brotli(body); }
string StoredPack(const string& body) { return Ints(12 + body.size(), 0, body.size()) + body; }

// Offsets count from the end of the table: {"ab", "c"} gives the count 2, then 0 and 2, then 2 and
// 1, then "abc".
string Sections(const std::vector<string>& sections) {
  string table = Ints(sections.size()), contents;
  for (const string& section : sections) {
    table += Ints(contents.size(), section.size());
    contents += section;
  }
  return table + contents;
}

// A section's place in this list decides how it is read. The string table has its count, then
// where each string starts, measured from behind the count: 7 * 4 = 28 for "ui", and 32 twice
// because id 2 is empty. Other sections refer to strings by these ids, so reordering the strings
// changes what those sections mean.
const std::vector<string> kSections = {
    // Ids 0 to 6: "ui", "m1", "", "图", "lua", "g", "a.png".
    Ints(7, 28, 30, 32, 32, 35, 38, 39) + "uim1图luaga.png",
    // The count is wrong, and "ui" comes twice.
    Ints(99) + Ints(0, 1, 500, 2, 0) + Ints(3, 1, 2 << 20, 1, 1) + Text("ui") + Ints(0, 5, 7, 7, 0),
    Ints(1) + Ints(4, 1, 100, 3, 5 << 20),
    Ints(2) + Text("lzmas/p") + Text("m2") + Ints(4 << 20, 1) + Text("ui") + Text("lzmas/empty") + Text("m3") +
        Ints(0, 1) + Text("图"),
    Ints(1) + Ints(5, 0, 6), Ints(2, 1) + Ints(0, 1, 0, 30) + Ints(0, 9),
    Text("Find") + Text("f") + Text("Find") + Text("g") + Text("----openprofile----") + Text("----openprofile----") +
        Text("Name") + Text("n"),
    "", Ints(0, 0, 0), Ints(7) + Ints(0, 4, 0, 4, 0, 4, 0, 4, 0, 4, 0, 4, 0, 4) + Ints(0),
    Ints(40, 100, 1) + Text("ui")};

string LuaEntry(const string& name, int offset, int size) { return Ints(name.size()) + name + Ints(offset, size); }
// The 32 is the directory's length in bytes, two entries of 4 + 4 + 8. Offsets count from its end,
// so "main" is the 4 bytes from 3 on, "m=22", though it is listed first.
const string kLuaBody = Ints(32) + LuaEntry("main", 3, 4) + LuaEntry("util", 0, 3) + "u=1m=22";

string EmptyBundle(const string& name) { return string(AsText(BundleFile{name}.Serialize())); }
// The body starts with the directory's length in bytes, not a number of entries. An offset is the
// size of the files gathered so far, so it is taken before the bytes are added.
string AssetPackBody(const std::vector<std::pair<string, string>>& bundles) {
  string directory, files;
  for (const auto& [name, bytes] : bundles) {
    directory += Text(name) + Ints(files.size(), bytes.size());
    files += bytes;
  }
  return Ints(directory.size()) + directory + files;
}
string AssetPackOf(std::string_view letters) {
  std::vector<std::pair<string, string>> bundles;
  for (const char letter : letters) bundles.emplace_back(string(1, letter), EmptyBundle(string(1, letter)));
  return AssetPackBody(bundles);
}

Buffers::Buffer Fetched(const string& file) { return MakeFetchedBuffer(AsBytes(file)); }
bool ReadConfiguration(const string& file) {
  return WebGLInitCfgLzmaBundle::ReadLzma("cfg", "1", Fetched(file), "cfg_1");
}
bool ReadAssets(const string& file) {
  return WebGLLzmaBundles::ReadLzmaAndLoadAB("lzmas/p", "1", Fetched(file), "p_1");
}
auto ReadLua(const string& file, bool exactBuffer = true) {
  return WebGLLuaLzmaBundles::ReadLzma("lua", "1", Fetched(file), "lua_1", exactBuffer, true);
}

class PackFormats : public ContentTest {
 protected:
  PackFormats() { content.Start(); }
};

// The valid cases sit at the edges: a bare header, and a size one below the refused 104857600,
// which is 100 MiB. The others each break one rule: too short for a header, a flag other than 0 or
// 1, a size out of range, or a length that is off by one.
TEST_F(PackFormats, HeaderMustGiveTheLengthAFlagAndAPossibleSize) {
  const std::pair<string, bool> cases[] = {{Ints(12, 0, 0), true},
                                           {Ints(13, 1, 104857599) + "x", true},
                                           {Ints(11, 0, 0).substr(0, 11), false},
                                           {Ints(12, 2, 0), false},
                                           {Ints(12, -1, 0), false},
                                           {Ints(12, 1, 104857600), false},
                                           {Ints(12, 1, -1), false},
                                           {Ints(13, 1, 0), false},
                                           {Ints(12, 1, 0) + "x", false}};
  for (const auto& [file, isValid] : cases) {
    const auto buffer = Fetched(file);
    // Only the bytes in use count.
    buffer->bytes.push_back(0);
    EXPECT_EQ(MemoryStreamUtility::CheckVaildLzmaBytes(*buffer), isValid) << testing::PrintToString(file);
  }
}

TEST_F(PackFormats, InitConfigurationFillsEveryTable) {
  ASSERT_TRUE(ReadConfiguration(Pack(Sections(kSections))));
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("不要使用任何依赖！！，将导致加载性能和内存压力。 图, 1")));

  EXPECT_EQ(StringPool::GetString(6), "a.png");
  // Id 2 is a real entry that is empty, while -1 and 7 lie just outside the table.
  for (const int empty : {-1, 2, 7}) EXPECT_EQ(StringPool::GetString(empty), "");

  EXPECT_THAT(*Manifest::TryGetInfo("ui"), testing::FieldsAre("m2", 4 << 20, "lzmas/p"));
  // The pack that lists "图" has size 0 and does not count, so the bundle's own record answers.
  EXPECT_THAT(*Manifest::TryGetInfo("图"), testing::FieldsAre("m1", 2 << 20, ""));
  WebGLLzmaBundles::InvalidLzmaItem("lzmas/p");
  // With the pack struck out, the bundle's own record shows again. The 500 is from the first "ui"
  // record; the repeated one, with 7, is ignored.
  EXPECT_THAT(*Manifest::TryGetInfo("ui"), testing::FieldsAre("m1", 500, ""));
  EXPECT_EQ(Manifest::GetABAssetCount("ui"), 2);
  EXPECT_THAT(Manifest::GetABDepList("图"), ElementsAre("ui"));
  EXPECT_THAT(Manifest::luaAbList, ElementsAre(testing::FieldsAre("lua", "m1", 100, 3, 5 << 20)));

  EXPECT_EQ(Buffers::GetBufferSize(Buffers::BufferSizeType::AssetBundle), 2 << 20);
  EXPECT_EQ(Buffers::GetBufferSize(Buffers::BufferSizeType::CompressBr), 4 << 20);
  EXPECT_EQ(Buffers::GetBufferSize(Buffers::BufferSizeType::LuaDecompressBr), 5 << 20);

  string bundle, asset;
  EXPECT_TRUE(WebGLDatabase::GuidToPath(5, bundle, asset));
  EXPECT_EQ(bundle + "/" + asset, "ui/a.png");
  // Both calls run, since the first gives false, yet one message is logged: a missing guid is
  // reported once.
  EXPECT_FALSE(WebGLDatabase::GuidToPath(1, bundle, asset) || WebGLDatabase::GuidToPath(1, bundle, asset));
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("database找不到对应的guid, 1, m1")));

  // The first of the two pairs for "Find" wins. Pairs before the marker apply while profiling is
  // closed, and those behind it, like that of "Name", while it is open.
  EXPECT_EQ(WebGLLuaConfuse::TryGetNewName("Find") + WebGLLuaConfuse::TryGetNewName("Name"), "fName");
  WebGLLuaConfuse::isOpenProfile = true;
  EXPECT_EQ(WebGLLuaConfuse::TryGetNewName("Find") + WebGLLuaConfuse::TryGetNewName("Name"), "Findn");

  GameState::roleLevel = 20;
  WebGLStealDownload::StartStealXinshou();
  EXPECT_EQ(WebGLStealDownload::state.stealDownloadIndex, 1);
  SubPackageStealDownload::Start();
  EXPECT_EQ(SubPackageStealDownload::state.steaLoadState, SubPackageStealDownload::LoadState::None);
  SubPackageStealDownload::OnRoleLevelChange(40);
  EXPECT_EQ(SubPackageStealDownload::state.steaLoadState, SubPackageStealDownload::LoadState::WaitLoad);
}

TEST_F(PackFormats, InitConfigurationMayHaveOtherSectionCountsButNoDamage) {
  // The full list has 11 sections. A shorter or longer one is logged but still read.
  for (const int count : {5, 12}) {
    std::vector<string> sections = kSections;
    sections.resize(count);
    EXPECT_TRUE(ReadConfiguration(Pack(Sections(sections))));
    EXPECT_THAT(TakeErrors(), HasLine(Format("headCount数量不对，{0}", count)));
  }

  const string body = Sections(kSections), stream = Brotli(body);
  // One flaw each, in order: a byte more than the header says; a flag of 0; a wrong decompressed
  // size; a stream cut short under a matching length; no sections; a section of 5 bytes where 4
  // follow; a string count far beyond its section; a dependency name whose length cannot fit.
  const string damaged[] = {
      Pack(body) + "x",
      StoredPack(body),
      Ints(12 + stream.size(), 1, body.size() + 1) + stream,
      Ints(11 + stream.size(), 1, body.size()) + stream.substr(0, stream.size() - 1),
      Pack(Ints(0)),
      Pack(Ints(1, 0, 5, 0)),
      Pack(Sections({Ints(0x7fffffff)})),
      Pack(Sections({kSections[0], Ints(1, 0, 1, 500, 2, 1) + Little(-2, 2)})),
  };
  for (const string& file : damaged) {
    EXPECT_FALSE(ReadConfiguration(file)) << &file - damaged;
    EXPECT_THAT(TakeErrors(), HasLine("ReadLzma Fail"));
  }
  // Of all the buffers only the string table's is still held.
  EXPECT_EQ(Buffers::usingBufferSize, std::ssize(kSections[0]) - 4);
}

TEST_F(PackFormats, ScriptStringIdsWrapAfterTwoThousand) {
  EXPECT_EQ(StringPool::LuaStringToId(""), -1);
  for (int id = 0; id < 2000; ++id) ASSERT_EQ(StringPool::LuaStringToId(ToText(id)), id);
  // The 2001st string takes id 0 and replaces what was there, so an id goes stale after 2000 newer
  // strings.
  EXPECT_EQ(StringPool::LuaStringToId("again"), 0);
  EXPECT_EQ(StringPool::LuaStringById(0) + StringPool::LuaStringById(1999), "again1999");
  EXPECT_EQ(StringPool::LuaStringById(-1) + StringPool::LuaStringById(2000), "");
}

TEST_F(PackFormats, LuaPackHandsOutEachFileOnce) {
  // A flag of 0 means Brotli all the same.
  const auto pack = ReadLua(Pack(kLuaBody).replace(4, 4, Ints(0)));
  ASSERT_TRUE(pack);
  EXPECT_THAT(pack->GetAllAssetNames(), ElementsAre("main", "util"));
  EXPECT_EQ(AsText(*pack->LoadLuaBytes("main")), "m=22");
  EXPECT_FALSE(pack->LoadLuaBytes("main"));
  EXPECT_FALSE(pack->LoadLuaBytes("other"));
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("重复加载lua文件，main"), HasSubstr("other 不在lua包里")));

  EXPECT_FALSE(ReadLua(Pack(Ints(13) + LuaEntry("a", 1, 2) + "xy")));
  // Offset plus size is 0 here, so a check of the end alone would miss the negative start.
  EXPECT_FALSE(ReadLua(Pack(Ints(13) + LuaEntry("a", -1, 1) + "xy")));
}

TEST_F(PackFormats, LuaPackGivesBackTheMemoryOfFilesThatWereRead) {
  const string directory = LuaEntry("a", 0, 3000) + LuaEntry("b", 3000, 1) + LuaEntry("c", 3001, 2999);
  const auto pack = ReadLua(Pack(Ints(39) + directory + string(3000, 'a') + "b" + string(2999, 'c')), false);
  pack->TryCompactionBuffer();
  EXPECT_EQ(Buffers::usingBufferSize, 1 << 20);
  pack->ReleaseLoadedBuffer(Buffers::DestroyType::Immediate);

  pack->LoadLuaBytes("a");
  pack->TryCompactionBuffer();
  // The 43 is the directory and its length, 4 + 3 * 13. With 3000 of the 6000 bytes read, "a"
  // still takes up its room.
  EXPECT_EQ(Buffers::usingBufferSize, 43 + 6000);
  pack->LoadLuaBytes("b");
  pack->TryCompactionBuffer();
  // At 3001 bytes read, "a" and "b" are dropped and the directory and "c" remain. The pack must
  // still find "c" after the move, which the next line checks.
  EXPECT_EQ(Buffers::usingBufferSize, 43 + 2999);
  EXPECT_EQ(AsText(*pack->LoadLuaBytes("c")), string(2999, 'c'));

  pack->Dispose(Buffers::DestroyType::Immediate);
  EXPECT_EQ(Buffers::usingBufferSize, 0);
}

TEST_F(PackFormats, AssetPackKeepsItsSoundBundlesForFiveMinutes) {
  const Bytes large(1 << 20);
  const string largeBundle(AsText(BundleFile{"large", {{"a", "b", large}}}.Serialize()));
  // The pack is stored because more than 1 MiB does not fit the single block of Brotli(). A bad
  // entry does not fail the read, and the size message does not keep "large" from loading.
  ASSERT_TRUE(ReadAssets(StoredPack(AssetPackBody({{"bad", "junk"}, {"large", largeBundle}}))));
  EXPECT_THAT(TakeErrors(), HasLine("解压后的的AB文件过大"));
  EXPECT_TRUE(IsLoaded("large"));

  // The entry that did not load has not spoilt its name.
  ASSERT_TRUE(ReadAssets(Pack(AssetPackBody({{"bad", EmptyBundle("bad")}}))));
  // Asking for "bad" sets it apart from "large", which nobody asks for and which is gone after 301
  // seconds.
  EXPECT_TRUE(WebGLBundleCache::GetAssetBundle("bad"));
  RunFrames(1, 299);
  EXPECT_TRUE(IsLoaded("large"));
  RunFrames(1, 2);
  EXPECT_FALSE(IsLoaded("large"));
  EXPECT_TRUE(IsLoaded("bad"));
}

TEST_F(PackFormats, AssetPacksReadInTheBackgroundLoadThreeBundlesAFrame) {
  string done;
  for (const string letters : {"abcd", "ef"}) {
    // The callback copies its letters, because it runs in a later frame, when the loop variable is
    // gone.
    WebGLLzmaBundles::AsyncReadLzmaAndLoadAB(letters, "1", Fetched(Pack(AssetPackOf(letters))), "p",
                                             [&, letters] { done += letters; });
  }
  RunFrames();
  // Six bundles are due, four and two. The first frame loads three, which finishes neither pack;
  // the second loads the rest, and both report in order.
  EXPECT_EQ(WebGLBundleCache::totals.totalAbCount, 3);
  EXPECT_EQ(done, "");
  RunFrames();
  EXPECT_EQ(done, "abcdef");
  EXPECT_EQ(Buffers::usingBufferSize, 0);
}

// What goes wrong here shows as an escaped exception, a crash or a sanitizer's report.
TEST_F(PackFormats, MutatedFilesAreReadOrRefused) {
  std::mt19937 random(7);
  // Cuts the bytes, writes an extreme integer over four of them, or replaces one. A cut keeps at
  // least one byte, which Pack() needs. Near the end the integer can make the result up to 3 bytes
  // longer.
  const auto mutate = [&](string bytes) {
    const uint32_t extremes[] = {0, 1, 0xffffffff, 0x7fffffff, 0x80000000, 0x7fff, 0xffff};
    const size_t at = random() % bytes.size();
    switch (random() % 3) {
      case 0:
        return bytes.substr(0, at + 1);
      case 1:
        return bytes.replace(at, 4, Ints(extremes[random() % std::size(extremes)]));
      default:
        return bytes.replace(at, 1, Little(random(), 1));
    }
  };
  // Seven times in eight the damage comes before packing, so header and stream are sound and it
  // reaches the parser of the contents. Otherwise it can hit the header or the stream.
  const auto spoil = [&](const string& body) { return random() % 8 ? Pack(mutate(body)) : mutate(Pack(body)); };

  int refused = 0;
  constexpr int kRounds = 500;
  for (int round = 0; round < kRounds; ++round) {
    refused += !ReadConfiguration(spoil(Sections(kSections)));
    for (const auto& [name, item] : Manifest::abMd5Dic) Manifest::TryGetInfo(name);
    for (int id = 0; id < 8; ++id) StringPool::GetString(id);

    refused += !ReadAssets(round % 2 ? spoil(AssetPackOf("ab")) : StoredPack(mutate(AssetPackOf("ab"))));
    WebGLBundleCache::OnGameStop();
    WebGLBundleCache::Initialize();

    const auto lua = ReadLua(spoil(kLuaBody));
    refused += !lua;
    for (const string& name : lua ? lua->GetAllAssetNames() : std::vector<string>()) ToBytes(*lua->LoadLuaBytes(name));
    if (lua) lua->Dispose(Buffers::DestroyType::Immediate);
    TakeLog();
  }
  // One reader can refuse at most 500 files, so more than 500 means that at least two of them
  // refuse, and fewer than 1500 that some files still get through.
  EXPECT_THAT(refused, testing::AllOf(testing::Gt(kRounds), testing::Lt(3 * kRounds)));
}

}  // namespace
}  // namespace tavrine
