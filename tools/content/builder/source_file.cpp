/*
 * Turns one source file into assets: the importer chosen by file name and bundle reads it through
 * a SourceFile, which adds objects to the project and fills their fields. References go back
 * through Resolve to the project, which may import another source first, so an asset has to be
 * added before its fields are read.
 */
#include "content/builder/source_file.h"

#include "content/builder/project.h"
#include "engine/base/text.h"
#include "engine/scene/transform.h"

namespace tavrine {
namespace {

// A static inside the function is made on first use, so importers that are constants in other
// files can register in whatever order those files are initialized.
std::vector<const Importer*>& GetImporters() {
  static std::vector<const Importer*> importers;
  return importers;
}

const TypeInfo& FindType(std::string_view name, const TypeInfo& base) {
  const TypeInfo* type = TypeInfo::Find(name);
  if (!type) throw DataError("unknown type \"{0}\"", name);
  if (!type->IsA(base)) throw DataError("{0} is no {1}", name, base.name);
  return *type;
}

}  // namespace

Importer::Importer(std::string_view suffix, void (*import)(SourceFile&), std::string_view folder)
    : suffix(suffix), import(import), folder(folder) {
  GetImporters().push_back(this);
}

// With the folder "web/", the bundles "web" and "web/icons" match but "website" does not, thanks
// to the slash added here. An importer bound to a folder beats one without, even if its suffix is
// shorter; then the longer suffix wins, and on a tie the first registered.
const Importer* Importer::Find(std::string_view bundle, std::string_view fileName) {
  const std::string bundleFolder = Format("{0}/", bundle);
  const auto rank = [](const Importer* importer) {
    return std::pair(!importer->folder.empty(), importer->suffix.size());
  };
  const Importer* best = nullptr;
  for (const Importer* importer : GetImporters()) {
    if (fileName.ends_with(importer->suffix) && bundleFolder.starts_with(importer->folder) &&
        (!best || rank(importer) > rank(best)))
      best = importer;
  }
  return best;
}

Bytes ReadSource(const Path& path) {
  auto bytes = ReadFile(path);
  if (!bytes) throw Error("cannot read {0}", path.string());
  return std::move(*bytes);
}

SourceFile::SourceFile(ContentProject& project, Path relativePath, std::string bundle)
    : project_(project), relativePath_(std::move(relativePath)), bundle_(std::move(bundle)) {
  isStrict = true;
}

void SourceFile::Import(const Importer& importer) {
  importer.import(*this);
  // Checked after the import, since only then is it known whether the importer asked for options.
  if (!hasReadOptions_ && exists(GetPath() += ".json")) throw SideFileError("this kind of source takes no side file");
}

Path SourceFile::GetPath() const { return project_.GetFolder() / relativePath_; }

Value SourceFile::GetOptions() {
  hasReadOptions_ = true;
  Value options = Value::Record();
  if (const auto text = ReadTextFile(GetPath() += ".json")) {
    AtSideFile([&] { options = Value::FromJson(*text).AsRecord(); });
  }
  return options;
}

void SourceFile::Add(const Ref<Object>& object, std::string_view name) {
  const Path fileName = name.empty() ? relativePath_.filename() : Path(name);
  // For "hero.png" the object is named "hero", while the asset keeps "hero.png", the name that
  // references use.
  object->SetName(fileName.stem().string());
  project_.Add({bundle_, fileName.string(), object, relativePath_.string()});
}

void SourceFile::ReadFields(Object& object, const Value& record) {
  object.GetType().fields.Read(&object, record, *this);
  object.OnFieldsRead();
}

Ref<Object> SourceFile::ImportStored(const TypeInfo& base) {
  const Value record = ReadJson();
  const Ref<Object> asset = ReadType(record, base).Create();
  Add(asset);
  // The asset is already added, so a cycle of references finds it. "type" has chosen the class and
  // is no field to read.
  ReadFields(*asset, record.Without({"type"}));
  return asset;
}

Ref<Object> SourceFile::Resolve(const Value& reference, const TypeInfo& type) {
  const std::string& text = reference.AsText();
  const auto [address, place] = SplitOnce(text, '#');
  const size_t slash = address.rfind('/');
  // The last slash splits, so "a/b/c.png" gives the bundle "a/b". Without a slash, npos + 1 wraps
  // to 0 below and the whole address is the name.
  const std::string_view bundle = slash == address.npos ? bundle_ : address.substr(0, slash);
  // A component field looks inside the template even without a "#".
  const bool isInTree = Contains(text, "#") || type.IsA(Component::StaticType());
  const TypeInfo& assetType = isInTree ? SceneObject::StaticType() : type;
  const Ref<Object> asset = project_.Find(bundle, address.substr(slash + 1), assetType);
  if (!asset) throw DataError("there is no {0} \"{1}\"", assetType.name, address);
  return isInTree ? ResolveInTree(asset, place, type) : asset;
}

const TypeInfo& ReadType(const Value& record, const TypeInfo& base) {
  if (!record["type"].IsNull()) return FindType(record["type"].AsText(), base);
  if (!base.construct) throw DataError("\"type\" is missing");
  return base;
}

Ref<Object> ResolveInTree(const Ref<Object>& start, std::string_view place, const TypeInfo& fieldType) {
  const auto [path, typeName] = SplitOnce(place, ':');
  const TypeInfo& type = typeName.empty() ? fieldType : FindType(typeName, fieldType);
  const Ref<Transform> found = start.As<SceneObject>()->GetTransform()->Find(path);
  if (!found) throw DataError("there is no child \"{0}\"", path);
  const Ref<SceneObject>& object = found->GetSceneObject();
  // A field that can hold a scene object gets the object itself, and its components are not
  // searched.
  if (SceneObject::StaticType().IsA(type)) return object;
  if (auto component = object->GetComponent(type)) return component;
  throw DataError("\"{0}\" has no {1}", object->GetName(), type.name);
}

}  // namespace tavrine
