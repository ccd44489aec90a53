/*
 * Collects scripts, bundles and the delivery plan in memory, then turns them into the set of files
 * to serve. Scripts and bundles come in through the Add methods, and passes draw string and guid
 * ids from the same tree meanwhile. Write hands all of it to a Writer, which packs bundles, then
 * scripts, and then makes the configuration that lists those packs. Nearly all sections of the
 * configuration lean on the shared string table, so that table is written after the others. The
 * version is a hash over the configuration and the first asset pack, so it exists only once both
 * are made.
 */
#include "content/client/served/served_tree.h"

#include "content/download/webgl_update_url.h"
#include "content/packs/webgl_init_cfg_lzma_bundle.h"
#include "content/packs/webgl_lua_confuse.h"
#include "engine/assets/bundle_format.h"
#include "engine/base/encoding.h"
#include "engine/base/text.h"
#include "engine/lua/lua_state.h"

namespace tavrine {
namespace {

using Names = DeliveryPlan::Names;
using Section = WebGLInitCfgLzmaBundle::Section;

// The name is both the folder below "lua/" that holds the scripts and the part behind "lua_" in
// the name of the pack.
struct LuaPackKind {
  std::string_view name;
  /// The module that the client requires as soon as the pack arrives.
  std::string_view stringModule;
};
// The order matters: the first pack is served under the version, the others under their MD5. A
// kind without a string module gets no module added to its scripts.
constexpr LuaPackKind kLuaPacks[] = {
    {"login", "login_strpool"}, {"xinshou", "xinshou_strpool"}, {"misc", "game_strpool"}, {"gamecfg"}, {"game"}};

// A pack of this name in the plan does not become a pack of its own: its bundles are added to
// those of the boot.
constexpr std::string_view kInitResources = "initres";
/// The boot takes these from the init resources.
const Names kInitBundles = {"misc/bundle", "misc/material", "shaders"};
// When no pass left a material section, this many empty tables are written, each only a count of
// zero.
constexpr int kMaterialTableCount = 7;
// The version is cut to this many hex digits of an MD5, which leaves 48 of its 128 bits.
constexpr int kVersionDigits = 12;

/// The counts of the records for all devices and for those of low memory, then the two lists.
class ListsByMemory {
 public:
  // A record for low memory goes into both lists, since the first one holds every record. After
  // three records, one of them for low memory, the counts are 3 and 1, and the bytes of that one
  // are there twice.
  void Add(const ByteWriter& record, bool lowMemory) {
    for (int list = 0; list < (lowMemory ? 2 : 1); ++list) {
      ++counts_[list];
      lists_[list].WriteBytes(record.GetBytes());
    }
  }
  Bytes Write() const {
    ByteWriter section;
    section.Write<int32_t>(counts_[0]).Write<int32_t>(counts_[1]);
    return section.WriteBytes(lists_[0].GetBytes()).WriteBytes(lists_[1].GetBytes()).Take();
  }

 private:
  int counts_[2] = {};
  ByteWriter lists_[2];
};

/// Compiles a script and runs nothing of it, so that a syntax error stops the build with the file and the line.
void CompileScript(const Path& path, ByteView code) {
  // Each script gets a state of its own, so nothing that one leaves behind can affect the next.
  LuaState lua;
  lua.Compile(AsText(code), path.native());
}

// The count comes first because nothing marks the end of the list; an empty list is just a zero.
void WriteNames(ByteWriter& writer, const Names& names) {
  writer.Write<int32_t>(names.size());
  for (const std::string& name : names) writer.WriteText<int16_t>(name);
}

}  // namespace

/// One run of ServedTree::Write. Nothing reaches the folder before everything is made.
class ServedTree::Writer {
 public:
  // The files are copied, so those made here do not get into the tree. The tree itself is changed,
  // though: it gets new string ids, empty init bundles and default string modules.
  explicit Writer(ServedTree& tree) : tree_(tree), plan_(tree.plan), files_(tree.files_) {}

  // Both packing steps must come before the first WriteConfiguration, which lists the sizes,
  // entries and MD5s of the finished packs.
  std::string Write(const Path& folder) {
    PackBundles();
    PackScripts();
    // The configuration lists the init resources under the version, so the version is taken from one without it.
    std::string version = Md5Hex(AsBytes(Md5Hex(WriteConfiguration("")) + packs_.front().md5));
    version.resize(kVersionDigits);
    // The second configuration asks the string table for the same texts as the first. The version
    // is written straight into the pack index as text and takes no id, so it is the only
    // difference.
    const Bytes configuration = WritePack(WriteConfiguration(version));

    files_[Format("{0}_{1}", WebGLInitCfgLzmaBundle::kLzmaName, version)] = configuration;
    files_[std::string(WebGLUpdateUrl::kHealthFile)] = ToBytes("ok\n");
    // The first pack is told by its position here but by its name in WritePackIndex. Both must
    // mean the init pack, or the client would look for a file name that is not served.
    for (const Pack& pack : packs_) AddPackFile(pack, &pack == &packs_.front() ? version : pack.md5);
    for (const Pack& pack : lowDetailPacks_) AddPackFile(pack, pack.md5);
    for (const Pack& pack : luaPacks_) AddLuaPackFiles(pack, &pack == &luaPacks_.front() ? version : pack.md5);

    // This list holds views of the bundles and of `files_`, so neither may change until the files
    // are written. Every name gets its path first, so a bad one throws while the folder is still
    // untouched.
    std::vector<std::pair<Path, ByteView>> served;
    for (const auto& [name, bundle] : tree_.bundles_) {
      served.emplace_back(Place(folder, Format("{0}_{1}", name, bundle.md5)), bundle.file);
    }
    for (const auto& [name, bytes] : files_) served.emplace_back(Place(folder, name), bytes);
    for (const auto& [path, bytes] : served) WriteFile(path, bytes);
    // The MD5 is that of the packed configuration, as it is served, and not of the sections inside
    // it.
    WriteFile(folder / "version.txt", Format("{0}_{1}", version, Md5Hex(configuration)));
    return version;
  }

 private:
  // `unpackedSize` is measured before packing, while `md5` is taken from the packed file.
  struct Pack {
    std::string name;
    Names entries;
    size_t unpackedSize;
    Bytes file;
    std::string md5;
  };

  // Names come from bundles and from callers of AddFile too, so each must prove to lie inside the
  // folder.
  static Path Place(const Path& folder, std::string_view name) {
    const auto path = PathInside(folder, name);
    if (!path) throw Error("\"{0}\" cannot be the name of a served file", name);
    return *path;
  }

  // The entries give only the names to list; the caller must have made `body` from the same
  // entries in the same order. A failure to pack is reported with the name of the pack in front,
  // as WritePack is not told it.
  static Pack MakePack(std::string_view shortName, const std::vector<PackEntry>& entries, const Bytes& body) {
    Pack pack{.name = GetPackName(shortName), .unpackedSize = body.size()};
    for (const PackEntry& entry : entries) pack.entries.push_back(entry.name);
    try {
      pack.file = WritePack(body);
    } catch (const Error& error) {
      throw Error("{0}: {1}", pack.name, error.what());
    }
    pack.md5 = Md5Hex(pack.file);
    return pack;
  }

  /// The bundles that a list of the plan stands for, each once.
  Names FindBundles(const Names& patterns, std::string_view field) const {
    Names names;
    StringSet seen;
    for (const std::string& pattern : patterns) {
      const std::string prefix = ToLower(SplitOnce(pattern, '*').first);
      const auto first = tree_.bundles_.lower_bound(prefix);
      auto bundle = first;
      for (; bundle != tree_.bundles_.end(); ++bundle) {
        if (pattern.ends_with('*') ? !bundle->first.starts_with(prefix) : bundle->first != ToLower(pattern)) break;
        // Names keep the order of the patterns, and a bundle that several patterns match stays
        // where the first one put it.
        if (seen.insert(bundle->first).second) names.push_back(bundle->first);
      }
      // The walk did not move, so nothing matched. A pattern whose bundles were all listed by
      // earlier ones did move and is no mistake.
      if (bundle == first) throw Error("{0}: {1}: there is no bundle \"{2}\"", DeliveryPlan::kFileName, field, pattern);
    }
    return names;
  }

  // The comparison is exact, so callers pass names that are already in lower case. `user` opens
  // the message and says who asked for the asset.
  void CheckAsset(const std::string& bundle, const std::string& asset, std::string_view user) const {
    const BundleRecord* record = FindValue(tree_.bundles_, bundle);
    if (!record || !record->assets.contains(asset)) throw Error("{0}: there is no \"{1}/{2}\"", user, bundle, asset);
  }

  /// A bundle goes into the first pack that names it, which is the only one that the client would fetch for it.
  Pack MakeAssetPack(const DeliveryPlan::Pack& listed, bool mayShareBundles = false) {
    // The configuration and the Lua packs have these names. `packNames_` covers low-detail packs
    // as well, since all packs are served side by side and would overwrite each other.
    if (listed.name == "initcfg" || listed.name.starts_with("lua_") || !packNames_.insert(listed.name).second) {
      throw Error("{0}: packs: the name \"{1}\" is taken", DeliveryPlan::kFileName, listed.name);
    }
    // If earlier packs have taken every bundle of this one, it is still made and listed, with no
    // entries.
    std::vector<PackEntry> entries;
    for (const std::string& name : FindBundles(listed.bundles, "packs: " + listed.name)) {
      if (packedBundles_.insert(name).second || mayShareBundles)
        entries.push_back({name, tree_.bundles_.at(name).file});
    }
    return MakePack(listed.name, entries, WriteAssetPackBody(entries));
  }

  void PackBundles() {
    DeliveryPlan::Pack initResources{std::string(kInitResources), kInitBundles};
    // A boot bundle that nobody supplied is added empty. Without it FindBundles would throw, and
    // the manifest would not list it.
    for (const std::string& name : kInitBundles) {
      if (!tree_.bundles_.contains(name)) tree_.AddBundle(BundleFile{name}.Serialize());
    }
    // The plan's bundles go behind the fixed ones. A bundle named in both is no problem, since
    // FindBundles lists it once.
    for (const DeliveryPlan::Pack& pack : plan_.packs) {
      if (pack.name == kInitResources) std::ranges::copy(pack.bundles, std::back_inserter(initResources.bundles));
    }
    // The init pack is made first: it must stand at the front of `packs_`, and it has first claim
    // on its bundles.
    packs_.push_back(MakeAssetPack(initResources));
    for (const DeliveryPlan::Pack& pack : tree_.lowDetailPacks) {
      // These are fetched by their own names, so several may carry the same bundle.
      lowDetailPacks_.push_back(MakeAssetPack(pack, true));
    }
    for (const DeliveryPlan::Pack& pack : plan_.packs) {
      if (pack.name != kInitResources) packs_.push_back(MakeAssetPack(pack));
    }
  }

  void PackScripts() {
    for (const auto& [name, stringModule] : kLuaPacks) {
      // The lookup creates an entry for a pack without scripts, so every kind in the table yields
      // a pack, if need be an empty one.
      auto& scripts = tree_.scripts_[std::string(name)];
      // A string module from the sources is kept. Otherwise one that returns an empty table is
      // added, so that the client's require finds something.
      if (!stringModule.empty()) scripts.try_emplace(std::string(stringModule), Script{{}, ToBytes("return {}\n")});
      std::vector<PackEntry> entries;
      for (const auto& [scriptName, script] : scripts) entries.push_back({scriptName, script.bytes});
      luaPacks_.push_back(MakePack(Format("lua_{0}", name), entries, WriteLuaPackBody(entries)));
    }
  }

  void AddPackFile(const Pack& pack, std::string_view suffix) {
    files_[Format("{0}_{1}", pack.name, suffix)] = pack.file;
  }

  /// A client that is being profiled asks for its scripts in a folder of their own.
  void AddLuaPackFiles(const Pack& pack, std::string_view suffix) {
    AddPackFile(pack, suffix);
    // The same bytes are served twice: "lzmas/lua_login_brotli" also appears as
    // "lzmas/profile/lua_login_brotli", with the same suffix.
    files_[Format("{0}_{1}", Replace(pack.name, "lzmas/", "lzmas/profile/"), suffix)] = pack.file;
  }

  // The value of each Section decides its place in the result, so the order of the calls below
  // affects only which texts get string ids first. The one fixed rule is that the strings come
  // last. This runs twice for each Write, so it must not use anything up.
  Bytes WriteConfiguration(std::string_view version) {
    std::vector<Bytes> sections(static_cast<size_t>(Section::Count));
    const auto set = [&](Section section, Bytes bytes) { sections[static_cast<size_t>(section)] = std::move(bytes); };
    set(Section::Manifest, WriteManifest());
    set(Section::LuaPacks, WriteLuaPackList());
    set(Section::AssetPacks, WritePackIndex(packs_, version));
    set(Section::Guids, WriteGuidTable());
    set(Section::StealDownloads, WriteBackgroundDownloads());
    set(Section::LuaRenames, WriteRenames());
    set(Section::AliasAtlases, tree_.aliasAtlasSection);
    set(Section::StealLoads, WriteBackgroundLoads());
    set(Section::Materials, tree_.materialSection.empty() ? WriteNoMaterials() : tree_.materialSection);
    set(Section::SubPackage, WriteSubPackage());
    // The others have added to it.
    set(Section::Strings, tree_.strings_.Write());
    return WriteSections(sections);
  }

  /// The pools fetch only what a bundle's own entry lists, so that includes what its dependencies need in turn.
  Names ListAllDependencies(const std::string& bundleName) const {
    // The list is its own queue: each name reached adds its unseen dependencies at the end. If a
    // needs b and c, and b needs c and d, it grows from a to a, b, c, d, and the result is b, c,
    // d. The bundle itself stays in front while the loop runs, so a circle that leads back to it
    // ends.
    Names all = {bundleName};
    for (size_t at = 0; at < all.size(); ++at) {
      const BundleRecord* bundle = FindValue(tree_.bundles_, all[at]);
      // A dependency that is not in the tree stays listed but cannot be followed further.
      if (!bundle) continue;
      for (const std::string& name : bundle->dependencies) {
        if (std::ranges::count(all, name) == 0) all.push_back(name);
      }
    }
    return {all.begin() + 1, all.end()};
  }

  // Bundles follow in the order of their names. Name and MD5 are written as string ids, but the
  // dependencies as text.
  Bytes WriteManifest() {
    ByteWriter section;
    section.Write<int32_t>(tree_.bundles_.size());
    for (const auto& [name, bundle] : tree_.bundles_) {
      section.Write<int32_t>(tree_.GetStringId(name)).Write<int32_t>(tree_.GetStringId(bundle.md5));
      section.Write<int32_t>(bundle.file.size()).Write<int32_t>(bundle.assets.size());
      WriteNames(section, ListAllDependencies(name));
    }
    return section.Take();
  }

  // The first pack is listed with its MD5 too, although its file goes by the version. So a change
  // in its scripts changes the configuration, and with it the version.
  Bytes WriteLuaPackList() {
    ByteWriter section;
    section.Write<int32_t>(luaPacks_.size());
    for (const Pack& pack : luaPacks_) {
      section.Write<int32_t>(tree_.GetStringId(pack.name)).Write<int32_t>(tree_.GetStringId(pack.md5));
      section.Write<int32_t>(pack.file.size()).Write<int32_t>(pack.entries.size()).Write<int32_t>(pack.unpackedSize);
    }
    return section.Take();
  }

  // Low-detail packs pass no version and need none, because the init pack has already taken the
  // one name that would use it.
  static Bytes WritePackIndex(const std::vector<Pack>& packs, std::string_view version = {}) {
    ByteWriter index;
    index.Write<int32_t>(packs.size());
    for (const Pack& pack : packs) {
      const bool goesByVersion = pack.name == GetPackName(kInitResources);
      index.WriteText<int16_t>(pack.name).WriteText<int16_t>(goesByVersion ? version : pack.md5);
      index.Write<int32_t>(pack.file.size());
      WriteNames(index, pack.entries);
    }
    return index.Take();
  }

  // Assets are checked here and not when the id is given out, because a pass may ask for an id
  // before the bundle is added.
  Bytes WriteGuidTable() {
    ByteWriter section;
    section.Write<int32_t>(tree_.guids_.size());
    for (const auto& [id, place] : tree_.guids_) {
      const auto& [bundle, asset] = place;
      CheckAsset(bundle, asset, "the guid table");
      section.Write<int32_t>(id).Write<int32_t>(tree_.GetStringId(bundle)).Write<int32_t>(tree_.GetStringId(asset));
    }
    return section.Take();
  }

  // A pattern yields one record for each bundle it matches, all with the same level. Two entries
  // of the plan that name one bundle yield two records.
  Bytes WriteBackgroundDownloads() {
    ListsByMemory lists;
    for (const auto& [bundles, level, lowMemory] : plan_.backgroundDownloads) {
      for (const std::string& name : FindBundles(bundles, "backgroundDownloads")) {
        lists.Add(ByteWriter().Write<int32_t>(tree_.GetStringId(name)).Write<int32_t>(level), lowMemory);
      }
    }
    return lists.Write();
  }

  // No count is written; a pair made of the marker twice parts the two lists. One rename from a to
  // b gives a, b, marker, marker, a, b.
  Bytes WriteRenames() const {
    constexpr std::string_view kMarker = WebGLLuaConfuse::openProfileConfuseSplitFlag;
    ByteWriter section;
    for (const auto& [name, newName] : plan_.renames) section.WriteText<int16_t>(name).WriteText<int16_t>(newName);
    section.WriteText<int16_t>(kMarker).WriteText<int16_t>(kMarker);
    // The profiling packs hold the same scripts, so they need the same names.
    for (const auto& [name, newName] : plan_.renames) section.WriteText<int16_t>(name).WriteText<int16_t>(newName);
    return section.Take();
  }

  Bytes WriteBackgroundLoads() {
    ListsByMemory lists;
    for (const DeliveryPlan::BackgroundLoad& load : plan_.backgroundLoads) {
      // CheckAsset compares exactly, and these names were typed by hand in the plan, so their case
      // is levelled first.
      const std::string bundle = ToLower(load.bundle), asset = ToLower(load.asset);
      CheckAsset(bundle, asset, Format("{0}: backgroundLoads", DeliveryPlan::kFileName));
      ByteWriter record;
      record.Write<int32_t>(tree_.GetStringId(bundle)).Write<int32_t>(tree_.GetStringId(asset));
      record.Write<int16_t>(load.level).Write<int16_t>(static_cast<int16_t>(load.type));
      // A record is two ids of four bytes and four numbers of two bytes, sixteen bytes in all.
      lists.Add(record.Write<int16_t>(load.prof).Write<int16_t>(load.sex), load.lowMemory);
    }
    // The index of the low-detail packs shares this section and follows directly behind the two
    // lists.
    return ByteWriter().WriteBytes(lists.Write()).WriteBytes(WritePackIndex(lowDetailPacks_)).Take();
  }

  static Bytes WriteNoMaterials() {
    return WriteSections(std::vector(kMaterialTableCount, ByteWriter().Write<int32_t>(0).Take()));
  }

  Bytes WriteSubPackage() const {
    ByteWriter section;
    section.Write<int32_t>(plan_.subPackage.level).Write<int32_t>(plan_.subPackage.kilobytesPerSecond);
    WriteNames(section, FindBundles(plan_.subPackage.bundles, "subPackage"));
    return section.Take();
  }

  ServedTree& tree_;
  const DeliveryPlan& plan_;
  std::map<std::string, Bytes> files_;
  /// The first asset pack and the first Lua pack are those of the boot, which go by the version instead of their MD5.
  std::vector<Pack> packs_, lowDetailPacks_, luaPacks_;
  // Both sets span all asset packs of one run. Each Write has a new Writer, so they start empty
  // again.
  StringSet packNames_, packedBundles_;
};

void ServedTree::AddSource(const Path& path, Bytes bytes) {
  // The plan is JSON, so it skips the compiler. A script is compiled before its bytes are moved
  // away, and one with a syntax error is never stored.
  if (path != DeliveryPlan::kFileName) CompileScript(path, bytes);
  AddCompiled(path, std::move(bytes));
}

// The try block around the whole body puts the path in front of any Error, so the messages inside
// need not name the file.
void ServedTree::AddCompiled(const Path& path, Bytes bytes) try {
  if (path == DeliveryPlan::kFileName) {
    // A plan replaces the earlier one as a whole; nothing is merged.
    plan = DeliveryPlan::Parse(Value::FromJson(AsText(bytes)));
    return;
  }
  const std::vector<std::string_view> parts = Split(path.native(), '/');
  // At least three parts are needed: "lua", the pack and the file. Deeper folders are allowed.
  if (parts.size() < 3 || parts[0] != "lua" || !std::ranges::count(kLuaPacks, parts[1], &LuaPackKind::name)) {
    throw Error("scripts belong below lua/login, lua/xinshou, lua/misc, lua/gamecfg or lua/game");
  }
  // "lua/game/ui/Shop.lua" is stored as "shop" in the pack "game". The folders between drop out,
  // so two files of one name in a pack collide wherever they lie.
  const std::string name = ToLower(SplitOnce(parts.back(), '.').first);
  const auto [entry, isNew] = scripts_[std::string(parts[1])].try_emplace(name, Script{path, std::move(bytes)});
  if (!isNew) throw Error("scripts are found by file name alone, and {0} has the same", entry->second.source.native());
} catch (const Error& error) {
  throw Error("{0}: {1}", path.native(), error.what());
}

void ServedTree::AddBundle(Bytes file, std::vector<std::string> dependencies) {
  // The name and the list of assets come from the file itself, so the caller cannot give ones that
  // disagree with it.
  const BundleFile parsed = BundleFile::Parse(file);
  BundleRecord record{.md5 = Md5Hex(file), .dependencies = std::move(dependencies)};
  for (const BundleFile::Entry& entry : parsed.entries) record.assets.insert(entry.name);
  // The bytes are moved only now, after the parser and the MD5 have used them.
  record.file = std::move(file);
  if (!bundles_.try_emplace(parsed.name, std::move(record)).second) throw Error("bundle {0} comes twice", parsed.name);
}

int ServedTree::GetGuidId(std::string_view bundle, std::string_view asset) {
  std::pair place(ToLower(bundle), ToLower(asset));
  // The id is that of the MD5 of the lower-case place: "UI/Shop" and "Icon.png" are hashed as
  // "ui/shop/icon.png". Asking again in other case gives the same id and leaves the entry as it
  // is.
  const int id = GetStringId(Md5Hex(AsBytes(Format("{0}/{1}", place.first, place.second))));
  guids_.try_emplace(id, std::move(place));
  return id;
}

std::string ServedTree::Write(const Path& folder) { return Writer(*this).Write(folder); }

}  // namespace tavrine
