#pragma once

#include <deque>
#include <map>
#include <memory>
#include <set>

#include "content/builder/source_file.h"
#include "content/served/served_tree.h"

namespace tavrine {

struct ProjectAsset {
  std::string bundle, name;
  Ref<Object> object;
  /// The source file to name in an error.
  std::string origin;
};

struct BuiltBundle {
  std::string name;
  Bytes bytes;
  /// The other bundles that its assets refer to directly, sorted. Packaged bundles are always loaded and not listed.
  std::vector<std::string> dependencies;
  /// Sorted, without repeats.
  std::vector<std::string> assetNames;
};

/// A folder of sources on its way to bundles. Sources are imported into real, inert objects, so that content is checked
/// by the code that will load it. Each folder is a bundle; the files of the root itself, and scripts, are left to the
/// caller. A mistake names the file and the field. A file with one is left out and the others are still read, so that
/// Import can throw one Error that lists every mistake, each on a line of its own.
class ContentProject {
 public:
  /// Downloadable content. It may refer to the packaged sources, if there are any: if `packagedFolder` is given but
  /// is no folder, and sources refer to it, the report says so first.
  explicit ContentProject(const Path& folder, const Path& packagedFolder = {});
  /// What ships with the program. The names of its bundles begin with kPackagedPrefix.
  static std::unique_ptr<ContentProject> OpenPackaged(const Path& folder);
  ContentProject(const ContentProject&) = delete;
  ~ContentProject();

  /// Imports every source and, for downloadable content, runs the passes, unless some source or an earlier AddMistake
  /// had a mistake: then it throws Error with all of them.
  void Import();
  /// Notes a mistake that the caller found in a file that is no source, to be listed with the others. It becomes one
  /// line of the report.
  void AddMistake(std::string_view message);
  /// By name; the same bytes for the same sources.
  std::vector<BuiltBundle> WriteBundles() const;

  const Path& GetFolder() const { return folder_; }
  /// Where the packaged sources lie; empty without any.
  Path GetPackagedFolder() const { return isPackaged_ ? folder_ : packaged_ ? packaged_->folder_ : Path(); }
  /// In the order they were added. A pass may change an asset's bundle or name; references follow.
  std::deque<ProjectAsset>& GetAssets() { return assets_; }
  /// Takes the object over. Assets of different types may share a name.
  void Add(ProjectAsset asset);
  /// Imports its source if need be; none when there is no such asset.
  Ref<Object> Find(std::string_view bundle, std::string_view name, const TypeInfo& type);
  /// Null for an object that is no asset of this project or of the packaged one.
  ProjectAsset* Locate(const Ref<Object>& object);
  /// False while the asset's own source is still being read.
  bool IsComplete(const Ref<Object>& object);

  /// The assets that the stored fields of others lead to, or into.
  std::set<Ref<Object>> ListLinkedAssets() const;
  /// For an asset that a pass has replaced: after the last pass it is left out, unless a kept asset refers to it.
  void DropUnlessReferenced(const Ref<Object>& object) { droppable_.insert(object); }

  /// Its bundles are delivered with the tables of `served`, so passes may put ids in place of references.
  bool isServed = false;
  /// The material with id N is entry N - 1.
  std::vector<Ref<Object>> databaseMaterials;
  /// Files that a pass made beside the bundles, by their path in the output.
  std::map<std::string, Bytes> extraFiles;
  /// Where passes get string and guid ids, and leave their tables.
  ServedTree served;

 private:
  class LinkWriter;
  enum class State { Waiting, Reading, Done };
  struct Source {
    Path path;
    std::string bundle, name;
    const Importer* importer;
    State state = State::Waiting;
  };

  ContentProject(const Path& folder, std::string_view bundlePrefix, std::unique_ptr<ContentProject> packaged);
  void Import(Source& source);
  void DropReplacedAssets();
  Ref<Object> FindImported(std::string_view bundle, std::string_view name, const TypeInfo& type) const;

  Path folder_;
  bool isPackaged_;
  std::unique_ptr<ContentProject> packaged_;
  std::vector<Source> sources_;
  std::deque<ProjectAsset> assets_;
  std::set<Ref<Object>> droppable_;
  std::vector<std::string> mistakes_;
  /// Where the packaged sources were looked for in vain.
  Path missingPackaged_;
  bool refersToPackaged_ = false;
};

/// A step that reworks the imported content before it is written; lower orders run first. Meant for a constant at
/// namespace scope.
struct BuildPass {
  BuildPass(int order, void (*run)(ContentProject&));
};

/// Builds the tree that a content network serves into `output`, and returns its asset version.
std::string BuildContent(const Path& folder, const Path& packagedFolder, const Path& output);

/// Builds the packaged sources into `output` as Resources mounts them, and copies those below "files/" as they are.
void BuildPackaged(const Path& folder, const Path& output);

}  // namespace tavrine
