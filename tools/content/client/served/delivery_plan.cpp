/*
 * Turns the parsed content.json into a typed DeliveryPlan and refuses fields it does not know.
 * Parse hands each top-level member to a Read function, and those for records with fixed fields
 * open a Members of their own. An Error travels outwards through Members::Within, which adds the
 * place at each level, so the final text reads like a path to the faulty value.
 */
#include "content/client/served/delivery_plan.h"

namespace tavrine {
namespace {

using Plan = DeliveryPlan;

/// Reads the members of a record, and puts their names in front of any complaint.
class Members {
 public:
  Members(const Value& record, std::initializer_list<std::string_view> known) : record_(record) {
    const Value unknown = record.Without(known);
    // Reports the first unknown field, so a misspelt optional one is not silently replaced by its
    // fallback.
    if (!unknown.AsRecord().empty()) throw Error("there is no field \"{0}\"", unknown.AsRecord().front().first);
  }

  template <class Read>
  auto Get(std::string_view name, Read read) const {
    // std::invoke accepts plain functions such as ReadNames as well as member functions such as
    // &Value::AsBool.
    return Within(name, [&] { return std::invoke(read, record_[name]); });
  }
  template <class Read, class T>
  T Get(std::string_view name, Read read, T fallback) const {
    // A null takes the fallback unread; anything else must pass `read` like a required member.
    return record_[name].IsNull() ? fallback : Get(name, read);
  }

  template <class Read>
  static auto Within(std::string_view place, Read read) {
    try {
      return read();
    } catch (const Error& error) {
      // If the second download has the level 5000000000, the text grows from "5000000000 is out of
      // range" to "backgroundDownloads: [1]: level: 5000000000 is out of range".
      throw Error("{0}: {1}", place, error.what());
    }
  }

 private:
  // Not a copy, so the record must outlive this reader.
  const Value& record_;
};

template <class T>
T ReadInteger(const Value& value) {
  // Checked before the cast: 40000 as an int16_t would wrap to -25536, and a negative profession
  // or sex means any.
  if (!std::in_range<T>(value.AsInteger())) throw Error("{0} is out of range", value.AsInteger());
  return static_cast<T>(value.AsInteger());
}

Plan::Names ReadNames(const Value& list) {
  Plan::Names names;
  for (const Value& name : list.AsList()) names.push_back(name.AsText());
  return names;
}

Plan::Renames ReadRenames(const Value& record) {
  Plan::Renames renames;
  for (const auto& [name, newName] : record.AsRecord()) renames.emplace_back(name, newName.AsText());
  return renames;
}

std::vector<Plan::Pack> ReadPacks(const Value& record) {
  std::vector<Plan::Pack> packs;
  for (const auto& member : record.AsRecord()) {
    // The keys are free pack names, which no list of known fields could hold, so the place is
    // added by hand.
    packs.push_back({member.first, Members::Within(member.first, [&] { return ReadNames(member.second); })});
  }
  return packs;
}

Plan::BackgroundDownload ReadDownload(const Value& record) {
  const Members members(record, {"bundles", "level", "lowMemory"});
  return {.bundles = members.Get("bundles", ReadNames),
          .level = members.Get("level", ReadInteger<int>),
          .lowMemory = members.Get("lowMemory", &Value::AsBool, true)};
}

Plan::AssetType ReadAssetType(const Value& name) {
  const auto type = EnumOf<Plan::AssetType>().Parse(name.AsText());
  // The names are spelled out here, so this text has to follow changes to the enum.
  if (!type) throw Error("\"{0}\" is not Texture, Mesh, SceneObject, AnimClip or SpriteAtlas", name.AsText());
  return static_cast<Plan::AssetType>(*type);
}

Plan::BackgroundLoad ReadLoad(const Value& record) {
  // Typed, because Get takes its result type from the fallback. A plain -1 would give an int,
  // which the braces below refuse to narrow.
  constexpr int16_t kAny = -1;
  const Members members(record, {"asset", "type", "level", "prof", "sex", "lowMemory"});
  // "ui/login/panel.prefab" is split into the bundle "ui/login" and the asset "panel.prefab".
  // Without a slash the bundle is empty.
  const std::filesystem::path asset = members.Get("asset", &Value::AsText);
  return {.bundle = asset.parent_path(),
          .asset = asset.filename(),
          .type = members.Get("type", ReadAssetType),
          .level = members.Get("level", ReadInteger<int16_t>),
          .prof = members.Get("prof", ReadInteger<int16_t>, kAny),
          .sex = members.Get("sex", ReadInteger<int16_t>, kAny),
          .lowMemory = members.Get("lowMemory", &Value::AsBool, true)};
}

// The entry reader is a template argument, so that each instance is a function of one Value, as
// Members::Get expects.
template <class Entry, Entry (*readEntry)(const Value&)>
std::vector<Entry> ReadByLevel(const Value& list) {
  std::vector<Entry> entries;
  for (const Value& entry : list.AsList()) {
    // One entry is added per element, so the size so far is the zero-based index of the current
    // one.
    entries.push_back(Members::Within(Format("[{0}]", entries.size()), [&] { return readEntry(entry); }));
  }
  // Stable, so entries of one level keep their order in the file: levels 5, 1, 5 become 1, first
  // 5, second 5.
  std::ranges::stable_sort(entries, {}, &Entry::level);
  return entries;
}

Plan::SubPackage ReadSubPackage(const Value& record) {
  const Members members(record, {"level", "kilobytesPerSecond", "bundles"});
  // Supplies the defaults declared in the struct; only "bundles" is required.
  const Plan::SubPackage usual;
  return {.level = members.Get("level", ReadInteger<int>, usual.level),
          .kilobytesPerSecond = members.Get("kilobytesPerSecond", ReadInteger<int>, usual.kilobytesPerSecond),
          .bundles = members.Get("bundles", ReadNames)};
}

}  // namespace

DeliveryPlan DeliveryPlan::Parse(const Value& source) {
  const Members members(source, {"packs", "backgroundDownloads", "backgroundLoads", "subPackage", "renames"});
  // A default plan provides every fallback, so an empty record parses to empty lists and the usual
  // sub-package.
  const DeliveryPlan none;
  return {
      .packs = members.Get("packs", ReadPacks, none.packs),
      .backgroundDownloads =
          members.Get("backgroundDownloads", ReadByLevel<BackgroundDownload, ReadDownload>, none.backgroundDownloads),
      .backgroundLoads = members.Get("backgroundLoads", ReadByLevel<BackgroundLoad, ReadLoad>, none.backgroundLoads),
      .subPackage = members.Get("subPackage", ReadSubPackage, none.subPackage),
      .renames = members.Get("renames", ReadRenames, none.renames)};
}

}  // namespace tavrine
