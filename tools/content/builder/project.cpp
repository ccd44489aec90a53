/*
 * Imports a folder of sources into assets and writes these out as bundles, one per folder. The
 * constructor only lists the sources; Import reads them, and Find reads one early when another
 * refers to it. Mistakes are gathered and thrown together, before the build passes run and before
 * replaced assets are dropped. Packaged content is a nested project with prefixed bundle names,
 * whose sources are read on demand. An asset that is destroyed keeps its entry, so loops over the
 * assets test `object` first.
 */
#include "content/builder/project.h"

#include "engine/assets/bundle_format.h"
#include "engine/assets/resources.h"
#include "engine/base/containers.h"
#include "engine/base/text.h"
#include "engine/scene/transform.h"

namespace tavrine {
namespace {

constexpr std::string_view kRawFolder = "files";

// A local static exists from the first call on, so a BuildPass constructed during start-up can
// register whatever the order in which files are initialised. Passes run by rising order, and
// those of equal order as they were registered.
std::multimap<int, void (*)(ContentProject&)>& GetPasses() {
  static std::multimap<int, void (*)(ContentProject&)> passes;
  return passes;
}

bool IsSource(const Path& folder, const Path& file) {
  // "a.png.json" is a side file if "a.png" lies next to it; otherwise it counts as a source of its
  // own.
  const bool isSideFile = file.extension() == ".json" && is_regular_file(folder / Path(file).replace_extension());
  // A file directly in the root has no parent folder to name its bundle. Scripts are taken up by
  // BuildContent instead.
  return file.has_parent_path() && !isSideFile && file.extension() != ".lua" &&
         !file.filename().native().starts_with('.');
}

bool IsTree(std::string_view name) { return name.ends_with(".template") || name.ends_with(".scene"); }

/// Notes the other assets that the fields of one refer to.
class ReferenceCollector : public FieldWriter {
 public:
  explicit ReferenceCollector(const Ref<Object>& asset) {
    for (const Ref<Object>& object : ListAssetObjects(asset)) object->GetType().fields.Write(object.Get(), *this);
    assets.erase(asset);
  }

  // A reference to a component or a node inside a tree counts for the root's object, since the
  // whole tree is one asset. What is returned does not matter, as nothing is kept of the written
  // fields.
  Value Refer(Object& target) override {
    const auto* component = Cast<Component>(&target);
    const SceneObject* node = component ? component->GetSceneObject().Get() : Cast<SceneObject>(&target);
    assets.insert(node ? node->GetTransform()->GetRoot()->GetSceneObject().Get() : &target);
    return {};
  }

  std::set<Ref<Object>> assets;
};

}  // namespace

/// Turns references into links, and notes which bundles they lead to.
class ContentProject::LinkWriter : public FieldWriter {
 public:
  // Takes in the packaged project's assets too, so that links can lead there. The places point
  // into the asset lists, which must not change while the writer lives.
  explicit LinkWriter(const ContentProject& project) {
    for (const ContentProject* owner = &project; owner; owner = owner->packaged_.get()) {
      for (const ProjectAsset& asset : owner->assets_) {
        if (!asset.object) continue;
        int index = 0;
        for (const Ref<Object>& object : ListAssetObjects(asset.object)) places_[object.GetId()] = {&asset, index++};
      }
    }
  }

  Bytes WriteBody(const ProjectAsset& asset) {
    writing_ = &asset;
    Bytes body;
    AtField(asset.origin, [&] { body = WriteAssetBody(asset.object, *this); });
    return body;
  }

  // The link says no more than is needed: the index alone within the same asset, an empty bundle
  // name within the same bundle, and the full name otherwise. WriteBody must have set `writing_`
  // before.
  Value Refer(Object& target) override {
    const Place* place = FindValue(places_, target.GetInstanceId());
    if (!place) throw DataError("the {0} \"{1}\" is in no bundle", target.GetType().name, target.GetName());
    const ProjectAsset& asset = *place->asset;
    if (&asset == writing_) return Value::Link{.index = place->index};
    const bool isForeign = asset.bundle != writing_->bundle;
    // Links to packaged bundles are written, but those bundles are not listed as dependencies.
    if (isForeign && !asset.bundle.starts_with(kPackagedPrefix)) dependencies.insert(asset.bundle);
    return Value::Link{isForeign ? asset.bundle : "", asset.name, std::string(asset.object->GetType().name),
                       place->index};
  }

  // Grows over successive WriteBody calls until WriteBundles takes it for the finished bundle and
  // clears it.
  std::set<std::string> dependencies;

 private:
  struct Place {
    const ProjectAsset* asset;
    int index;
  };

  std::unordered_map<int, Place> places_;
  const ProjectAsset* writing_ = nullptr;
};

BuildPass::BuildPass(int order, void (*run)(ContentProject&)) { GetPasses().emplace(order, run); }

ContentProject::ContentProject(const Path& folder, const Path& packagedFolder)
    : ContentProject(folder, "", is_directory(packagedFolder) ? OpenPackaged(packagedFolder) : nullptr) {
  // A missing packaged folder is no mistake yet; Import reports it only if a source referred to
  // it.
  if (!packaged_) missingPackaged_ = packagedFolder;
}

std::unique_ptr<ContentProject> ContentProject::OpenPackaged(const Path& folder) {
  return std::unique_ptr<ContentProject>(new ContentProject(folder, kPackagedPrefix, nullptr));
}

ContentProject::ContentProject(const Path& folder, std::string_view bundlePrefix,
                               std::unique_ptr<ContentProject> packaged)
    : folder_(folder), isPackaged_(!bundlePrefix.empty()), packaged_(std::move(packaged)) {
  if (!is_directory(folder)) throw Error("{0} is no folder", folder.string());
  for (const Path& file : ListFiles(folder)) {
    if (!IsSource(folder, file) || (isPackaged_ && *file.begin() == kRawFolder)) continue;
    const std::string name = ToLower(file.filename().string());
    // Bundle and source names are kept in lower case, as Find lowers what it is asked for before
    // comparing.
    const std::string bundle = std::string(bundlePrefix) + ToLower(file.parent_path().string());
    const Importer* importer = Importer::Find(name);
    // Find sends every bundle with this prefix to the packaged project, so assets from such a
    // folder could not be found here.
    if (!isPackaged_ && bundle.starts_with(kPackagedPrefix)) {
      AddMistake(Format("{0}: the folder is reserved", file.string()));
    } else if (!importer) {
      AddMistake(Format("{0}: unknown kind of source", file.string()));
    } else {
      sources_.push_back({file, bundle, name, importer});
    }
  }
}

ContentProject::~ContentProject() {
  for (const ProjectAsset& asset : assets_) DestroyImmediate(asset.object);
}

void ContentProject::Import() {
  for (Source& source : sources_) Import(source);
  // These come from packaged sources that Find had to read for this project; the packaged
  // project's own Import is not called here.
  if (packaged_) std::ranges::move(packaged_->mistakes_, std::back_inserter(mistakes_));
  // Each source that refers to a packaged asset says so, but the cause comes first.
  if (refersToPackaged_ && !missingPackaged_.empty()) {
    mistakes_.insert(
        mistakes_.begin(),
        Format("{0}: the packaged folder was not found there, and sources refer to it (--packaged names it)",
               missingPackaged_.string()));
  }
  if (!mistakes_.empty()) throw Error(Join(std::exchange(mistakes_, {}), "\n"));
  if (isPackaged_) return;
  for (const auto& [order, run] : GetPasses()) run(*this);
  DropReplacedAssets();
}

// Mistakes are joined with line breaks later, so each has to stay on one line.
void ContentProject::AddMistake(std::string_view message) { mistakes_.push_back(Replace(message, "\n", " ")); }

std::set<Ref<Object>> ContentProject::ListLinkedAssets() const {
  std::set<Ref<Object>> referenced;
  for (const ProjectAsset& asset : assets_) {
    if (asset.object) referenced.merge(ReferenceCollector(asset.object).assets);
  }
  return referenced;
}

void ContentProject::DropReplacedAssets() {
  // Dropping one may free another.
  for (bool hasDropped = !droppable_.empty(); std::exchange(hasDropped, false);) {
    // Listed once a round. If droppable A refers to droppable B, the first round drops A and the
    // second B. Two that refer to each other both stay.
    const std::set<Ref<Object>> referenced = ListLinkedAssets();
    for (const ProjectAsset& asset : assets_) {
      if (!asset.object || !droppable_.contains(asset.object) || referenced.contains(asset.object)) continue;
      DestroyImmediate(asset.object);
      hasDropped = true;
    }
  }
}

void ContentProject::Import(Source& source) {
  // Also returns for a source that is still being read, which ends the recursion when two sources
  // refer to each other. The inner one then finds just what the outer one has added so far.
  if (source.state != State::Waiting) return;
  source.state = State::Reading;
  const std::string path = source.path.string();
  std::optional<std::string> mistake;
  try {
    SourceFile(*this, source.path, source.bundle).Import(*source.importer);
  } catch (const SideFileError& error) {
    mistake = Format("{0}.json: {1}", path, error.what());
  } catch (const Error& error) {
    mistake = Format("{0}: {1}", path, error.what());
  }
  source.state = State::Done;
  if (!mistake) return;
  AddMistake(std::move(*mistake));
  // What a file with a mistake made is left out, so that others that refer to it say so instead of using half of it.
  for (const ProjectAsset& asset : assets_) {
    if (asset.origin == path) DestroyImmediate(asset.object);
  }
}

void ContentProject::Add(ProjectAsset asset) {
  asset.bundle = ToLower(asset.bundle);
  asset.name = ToLower(asset.name);
  // Looked up before the asset is stored, or it would find itself. Assets of different types may
  // share a name, such as a texture and its sprite.
  const bool isTaken = static_cast<bool>(FindImported(asset.bundle, asset.name, asset.object->GetType()));
  // Stored even if the name is taken, so that the project still owns the object and destroys it.
  const ProjectAsset& added = assets_.emplace_back(std::move(asset));
  if (isTaken) throw DataError("{0} already has an asset named {1}", added.bundle, added.name);
}

Ref<Object> ContentProject::FindImported(std::string_view bundle, std::string_view name, const TypeInfo& type) const {
  const auto found = std::ranges::find_if(assets_, [&](const ProjectAsset& asset) {
    return asset.name == name && asset.bundle == bundle && asset.object && asset.object->GetType().IsA(type);
  });
  return found == assets_.end() ? nullptr : found->object;
}

Ref<Object> ContentProject::Find(std::string_view anyCaseBundle, std::string_view anyCaseName, const TypeInfo& type) {
  const std::string bundle = ToLower(anyCaseBundle), name = ToLower(anyCaseName);
  if (bundle.starts_with(kPackagedPrefix) && !isPackaged_) {
    refersToPackaged_ = true;
    return packaged_ ? packaged_->Find(bundle, name, type) : nullptr;
  }
  // A source of exactly that name is tried first, which spares importing the rest of the bundle.
  for (Source& source : sources_) {
    if (source.bundle == bundle && source.name == name) Import(source);
  }
  if (auto asset = FindImported(bundle, name, type)) return asset;
  // It may be one of several assets that a source of another name makes. A tree makes only itself.
  for (Source& source : sources_) {
    // Needed for assets such as the ".mat" that a ".skeleton" source makes, which no source is
    // named after.
    if (source.bundle == bundle && !IsTree(source.name)) Import(source);
  }
  return FindImported(bundle, name, type);
}

ProjectAsset* ContentProject::Locate(const Ref<Object>& object) {
  const auto found = std::ranges::find(assets_, object.GetId(), [](const auto& asset) { return asset.object.GetId(); });
  if (found != assets_.end()) return &*found;
  return packaged_ ? packaged_->Locate(object) : nullptr;
}

// False only while the source that made the object is still being read. An object that belongs to
// no asset counts as complete.
bool ContentProject::IsComplete(const Ref<Object>& object) {
  const ProjectAsset* asset = Locate(object);
  return std::ranges::none_of(sources_, [&](const Source& source) {
    return asset && source.state == State::Reading && source.path == asset->origin;
  });
}

std::vector<BuiltBundle> ContentProject::WriteBundles() const {
  std::map<std::string, std::vector<const ProjectAsset*>> byBundle;
  for (const ProjectAsset& asset : assets_) {
    if (asset.object) byBundle[asset.bundle].push_back(&asset);
  }

  LinkWriter links(*this);
  std::vector<BuiltBundle> bundles;
  for (auto& [name, assets] : byBundle) {
    // Brings equal names together, which the check against the last name below needs to list each
    // once. Being stable, it keeps assets of one name in the order they were added.
    std::ranges::stable_sort(assets, {}, &ProjectAsset::name);
    BuiltBundle& bundle = bundles.emplace_back(name);
    BundleFile file{name};
    // A deque leaves earlier bodies in place as it grows, so entries can refer to them until
    // Serialize has run.
    std::deque<Bytes> bodies;
    for (const ProjectAsset* asset : assets) {
      bodies.push_back(links.WriteBody(*asset));
      file.entries.push_back({asset->name, std::string(asset->object->GetType().name), bodies.back()});
      if (bundle.assetNames.empty() || bundle.assetNames.back() != asset->name)
        bundle.assetNames.push_back(asset->name);
    }
    bundle.bytes = file.Serialize();
    bundle.dependencies.assign(links.dependencies.begin(), links.dependencies.end());
    links.dependencies.clear();
  }
  return bundles;
}

std::string BuildContent(const Path& folder, const Path& packagedFolder, const Path& output) {
  ContentProject project(folder, packagedFolder);
  project.isServed = true;
  ServedTree& tree = project.served;
  // Scripts and the delivery plan go into the tree before Import, so the passes can already find
  // them there. A file that cannot be read becomes a mistake, which Import then throws with the
  // others.
  for (const Path& file : ListFiles(folder)) {
    const bool isScript = file.extension() == ".lua" && !file.filename().native().starts_with('.');
    if (!isScript && file != DeliveryPlan::kFileName) continue;
    try {
      tree.AddSource(file, ReadSource(folder / file));
    } catch (const Error& error) {
      project.AddMistake(error.what());
    }
  }
  project.Import();
  // Bundles and extra files follow once the passes have run. Nothing is written to the output
  // before the last step, so a mistake in a source leaves it untouched.
  for (BuiltBundle& bundle : project.WriteBundles()) tree.AddBundle(std::move(bundle.bytes), bundle.dependencies);
  for (auto& [name, bytes] : project.extraFiles) tree.AddFile(name, std::move(bytes));
  return tree.Write(output);
}

void BuildPackaged(const Path& folder, const Path& output) {
  const auto project = ContentProject::OpenPackaged(folder);
  project->Import();
  // All bundles are made in memory before the old ones are removed, so a failed import leaves the
  // output as it was.
  const std::vector<BuiltBundle> bundles = project->WriteBundles();
  for (const Path& old : ListFiles(output)) {
    if (old.extension() == ".bundle") remove(output / old);
  }
  for (const BuiltBundle& bundle : bundles) {
    // The file name drops the packaged prefix, which the constructor puts back in front of the
    // folder's name when sources are listed.
    WriteFile(output / (bundle.name.substr(kPackagedPrefix.size()) + ".bundle"), bundle.bytes);
  }
  // Raw files keep their paths below the raw folder and go out beside the bundles; the constructor
  // left them out of the sources.
  for (const Path& file : ListFiles(folder / kRawFolder))
    WriteFile(output / file, ReadSource(folder / kRawFolder / file));
}

}  // namespace tavrine
