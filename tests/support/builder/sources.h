#pragma once

#include <map>

#include "content/builder/project.h"
#include "engine/assets/bundle.h"

namespace tavrine {

/// Content sources by their path: {{"ui/panel.template", R"({...})"}}.
using Sources = std::map<std::string, std::string>;

/// The root of the project's own source tree.
Path GetProjectFolder();
void WriteSources(const Path& folder, const Sources& sources);
/// The sources may refer to the sample's packaged ones. Throws Error as the builder does. They go through the importers
/// and passes that the program links: the core's in the engine's tests, the whole builder's in the client's.
std::vector<BuiltBundle> BuildBundles(const Sources& sources);
/// Builds and loads them all; by name.
std::map<std::string, Ref<Bundle>> LoadBundles(const Sources& sources);

/// Builds and loads the sources, and gives the asset at "bundle/name.ext".
template <class T>
Ref<T> LoadSource(const Path& path, const Sources& sources) {
  return LoadBundles(sources).at(path.parent_path())->template LoadAsset<T>(path.filename().string());
}

/// An instance of the template with that JSON source.
Ref<SceneObject> InstantiateSource(std::string_view json, const Ref<Transform>& parent = nullptr);

}  // namespace tavrine
