/*
 * Loads assets by name from bundles and links them to each other. Opening a bundle parses it and
 * sorts its entries; an asset is read at its first request and then kept in its entry. Its links
 * may lead to further assets, here or in other loaded bundles, so Load can run inside Load. Data
 * that cannot be read is logged and gives null instead of an exception. Unloading finishes the
 * pending requests before the bundle and, if asked, its assets are destroyed.
 */
#include "engine/assets/bundle.h"

#include "engine/assets/bundle_format.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

/// Links are followed by recursion, so a chain of them has a limit.
constexpr int kLongestChain = 64;

std::vector<Ref<Bundle>> loadedBundles;
// Counts the calls of Load that are inside one another, across all bundles.
int chainLength = 0;

}  // namespace

/// Resolves the links of one asset that is being read.
class Bundle::LinkReader : public FieldReader {
 public:
  LinkReader(Bundle& bundle, std::span<const Ref<Object>> own) : bundle_(bundle), own_(own) {}

  Ref<Object> Resolve(const Value& reference, const TypeInfo&) override {
    const Value::Link& link = reference.AsLink();
    // Without an asset name, the link means an object of the asset being read.
    if (link.asset.empty()) return Pick(own_, link.index);

    // Packaged bundles are mounted on demand, and this must come before the search for the name.
    if (link.bundle.starts_with(kPackagedPrefix)) Resources::MountPackaged();
    Bundle* home = link.bundle.empty() ? &bundle_ : FindLoaded(link.bundle);
    const TypeInfo* type = TypeInfo::Find(link.type);
    const Ref<Object> asset = home && type ? home->LoadAsset(link.asset, *type) : nullptr;
    // A missing asset is only a warning and leaves the link null, while an index out of range
    // throws and fails the whole asset.
    if (!asset) Log::Warning(Format("[Bundle] {0} misses {1} of {2}", bundle_.GetName(), link.asset, link.bundle));
    // Index 0 is the asset itself; others count through the objects that belong to it.
    return asset && link.index != 0 ? Pick(ListAssetObjects(asset), link.index) : asset;
  }

 private:
  static Bundle* FindLoaded(std::string_view name) {
    // Searched from the back, so that of bundles with the same name the one loaded last is found.
    const auto found = std::ranges::find(loadedBundles.rbegin(), loadedBundles.rend(), name,
                                         [](const Ref<Bundle>& bundle) -> std::string_view { return bundle->name_; });
    return found == loadedBundles.rend() ? nullptr : found->Get();
  }

  static Ref<Object> Pick(std::span<const Ref<Object>> objects, int index) {
    if (index < 0 || index >= std::ssize(objects)) throw DataError("a link leads to no object");
    return objects[index];
  }

  Bundle& bundle_;
  std::span<const Ref<Object>> own_;
};

TAVRINE_DEFINE(Bundle, "Engine.Bundle") {}

Bundle::Bundle(Storage storage) : storage_(std::move(storage)) {
  const auto* mapped = std::get_if<MappedFile>(&storage_);
  const ByteView bytes = mapped ? mapped->GetBytes() : ByteView(std::get<Bytes>(storage_));
  const BundleFile file = BundleFile::Parse(bytes);
  // The parse reads every byte for the checksum.
  ReleaseRead(bytes);
  name_ = file.name;
  for (const auto& entry : file.entries) entries_.push_back({entry.name, TypeInfo::Find(entry.type), entry.body});
  // The lookups by name are binary searches and need this order. Entries that share a name stay in
  // the order of the file.
  std::ranges::stable_sort(entries_, {}, &Entry::name);
}

void Bundle::ReleaseRead(ByteView bytes) const {
  // Only a mapped file has pages to give back; bytes in memory stay.
  if (const auto* mapped = std::get_if<MappedFile>(&storage_)) mapped->Release(bytes);
}

Ref<Bundle> Bundle::Open(Storage storage, std::string_view origin) {
  try {
    // A constructor that throws does so before anything is added, so the list holds no half-read
    // bundle.
    return loadedBundles.emplace_back(new Bundle(std::move(storage)));
  } catch (const DataError& error) {
    Log::Error(Format("[Bundle] cannot load from {0}: {1}", origin, error.what()));
    return nullptr;
  }
}

// The bundle keeps a copy, so the caller's bytes need not outlive the call.
Ref<Bundle> Bundle::LoadFromMemory(ByteView bytes) { return Open(ToBytes(bytes), "memory"); }

Ref<Bundle> Bundle::LoadFromFile(const Path& path) {
  if (auto mapped = MappedFile::Open(path)) return Open(std::move(*mapped), path.string());
  Log::Error(Format("[Bundle] cannot read {0}", path.string()));
  return nullptr;
}

std::vector<Ref<Bundle>> Bundle::GetAllLoaded() { return loadedBundles; }

void Bundle::UnloadAll(bool withObjects) {
  // Goes through a copy of the list, since each unload takes its bundle out of the original.
  for (const Ref<Bundle>& bundle : GetAllLoaded()) {
    if (bundle && !bundle->isPackaged) bundle->Unload(withObjects);
  }
}

std::shared_ptr<AsyncOperation> Bundle::LoadScene(std::string_view name, LoadSceneMode mode) {
  for (const Ref<Bundle>& bundle : GetAllLoaded()) {
    // The scene's asset is loaded at once; only opening it is left to the operation.
    const auto stored = bundle->LoadAsset<SceneObject>(Format("{0}.scene", name));
    if (!stored) continue;
    auto operation = std::make_shared<AsyncOperation>();
    operation->Start([name = std::string(name), stored, mode] { Scenes::Open(name, stored, mode); });
    return operation;
  }
  Log::Error(Format("[Bundle] no loaded bundle has the scene {0}", name));
  return nullptr;
}

Bundle::Entry* Bundle::FindEntry(std::string_view name, const TypeInfo& type) {
  for (Entry& entry : std::ranges::equal_range(entries_, ToLower(name), {}, &Entry::name)) {
    // An entry of unknown type matches any request, so that Load reports it in the log instead of
    // it seeming absent. Only the requested name is lowered, so entries have to be stored in lower
    // case.
    if (!entry.type || entry.type->IsA(type)) return &entry;
  }
  return nullptr;
}

Ref<Object> Bundle::LoadAsset(std::string_view name, const TypeInfo& type) {
  Entry* entry = FindEntry(name, type);
  return entry ? Load(*entry) : nullptr;
}

Ref<Object> Bundle::Load(Entry& entry) {
  if (entry.asset) return entry.asset;
  std::vector<Ref<Object>> objects;
  ++chainLength;
  try {
    // Thrown inside the try, so that the count is taken back below. The 65th nested load gives
    // null, and the asset that links to it still loads, with that link empty.
    if (chainLength > kLongestChain) throw DataError("its references nest too deeply");
    const AssetBodyReader body(entry.body);
    body.Create(objects);
    if (&objects[0]->GetType() != entry.type) throw DataError("it is not of its listed type");
    // Entered before its fields are read, since they may lead back here.
    entry.asset = objects[0];
    LinkReader links(*this, objects);
    body.Fill(objects, links);
    if (const auto asset = entry.asset.As<Asset>()) asset->OnLoaded();
  } catch (const std::exception& error) {
    Log::Error(Format("[Bundle] cannot load {0} of {1}: {2}", entry.name, name_, error.what()));
    // Destroying the first object also covers a failure after the entry was set. The entry then
    // tests as empty, so the next request tries again.
    if (!objects.empty()) DestroyImmediate(objects[0]);
  }
  // What was loaded holds its own copy of everything it needs.
  ReleaseRead(entry.body);
  --chainLength;
  return entry.asset ? entry.asset : nullptr;
}

std::shared_ptr<AssetRequest> Bundle::LoadAssetAsync(std::string_view name, const TypeInfo& type) {
  // Requests are kept until they are done so that Unload can finish them; finished ones are
  // cleared out here.
  std::erase_if(requests_, [](const auto& request) { return request->isDone; });
  const auto request = requests_.emplace_back(std::make_shared<AssetRequest>());
  // The bundle may be gone when this runs, hence the check, and the name is copied because the
  // caller's text may not last.
  request->Start([self = Ref<Bundle>(this), &result = request->asset, name = std::string(name), &type] {
    if (self) result = self->LoadAsset(name, type);
  });
  return request;
}

bool Bundle::Contains(std::string_view name) const {
  return std::ranges::binary_search(entries_, ToLower(name), {}, &Entry::name);
}

std::vector<std::string> Bundle::GetAllAssetNames() const {
  std::vector<std::string> names;
  for (const Entry& entry : entries_) {
    // Entries of different types can share a name; sorting has put them side by side, so comparing
    // with the last one is enough.
    if (names.empty() || names.back() != entry.name) names.push_back(entry.name);
  }
  return names;
}

void Bundle::Unload(bool withObjects) {
  // Finished while the entries are still there to load from. The list is emptied first, so nothing
  // done by a request can disturb the loop.
  for (const auto& request : std::exchange(requests_, {})) request->Finish();
  for (const Entry& entry : entries_) {
    if (withObjects) DestroyImmediate(entry.asset);
  }
  // This leads to OnDestroy, which takes the bundle off the list, so nothing may use its members
  // after this.
  DestroyImmediate(this);
}

void Bundle::OnDestroy() {
  std::erase(loadedBundles, this);
  // Let go now, so that a sweep in this same frame finds the assets unused.
  for (Entry& entry : entries_) entry.asset = nullptr;
}

}  // namespace tavrine
