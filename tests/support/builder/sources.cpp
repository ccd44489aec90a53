/*
 * Takes sources from memory to loaded bundles: the texts are written into a temporary folder,
 * imported along with the sample's packaged folder, written as bundles and loaded from their
 * bytes, keyed by name.
 */
#include "support/builder/sources.h"

#include "support/engine/engine_test.h"

namespace tavrine {

Path GetProjectFolder() { return TAVRINE_PROJECT_FOLDER; }

void WriteSources(const Path& folder, const Sources& sources) {
  for (const auto& [path, text] : sources) WriteFile(folder / path, text);
}

std::vector<BuiltBundle> BuildBundles(const Sources& sources) {
  const TempFolder folder;
  WriteSources(folder.GetPath(), sources);
  ContentProject project(folder.GetPath(), GetProjectFolder() / "sample/packaged");
  project.Import();
  return project.WriteBundles();
}

std::map<std::string, Ref<Bundle>> LoadBundles(const Sources& sources) {
  std::map<std::string, Ref<Bundle>> loaded;
  for (const BuiltBundle& bundle : BuildBundles(sources)) loaded[bundle.name] = Bundle::LoadFromMemory(bundle.bytes);
  return loaded;
}

Ref<SceneObject> InstantiateSource(std::string_view json, const Ref<Transform>& parent) {
  // The folder part, "inline", is the bundle that LoadSource looks up, and "source.template" the
  // asset it loads from there.
  const std::string path = "inline/source.template";
  return Instantiate(LoadSource<SceneObject>(path, {{path, std::string(json)}}), parent);
}

}  // namespace tavrine
