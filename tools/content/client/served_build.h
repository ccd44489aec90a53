#pragma once

#include "content/builder/project.h"
#include "content/client/served/served_tree.h"

namespace tavrine {

/// What the client's importers and passes share while a project is built. The project keeps it, so that the builder's
/// core knows nothing of served content.
struct ServedBuild {
  /// The bundles are delivered with the tables of `tree`, so passes may put ids in place of references.
  bool isServed = false;
  /// The material with id N is entry N - 1.
  std::vector<Ref<Object>> databaseMaterials;
  /// Where passes get string and guid ids and leave their tables, and where files served as they are go.
  ServedTree tree;
};

/// The project's, made on first use.
inline ServedBuild& GetServed(ContentProject& project) { return project.GetPart<ServedBuild>(); }

/// Builds the tree that a content network serves into `output`, and returns its asset version.
std::string BuildContent(const Path& folder, const Path& packagedFolder, const Path& output);

}  // namespace tavrine
