/*
 * Builds a content project and passes its scripts, its delivery plan and its finished bundles to
 * the served tree, which writes the output.
 */
#include "content/client/served_build.h"

namespace tavrine {

std::string BuildContent(const Path& folder, const Path& packagedFolder, const Path& output) {
  ContentProject project(folder, packagedFolder);
  ServedBuild& served = GetServed(project);
  // This must be set before Import, whose passes may then write ids for references.
  served.isServed = true;
  for (const Path& file : ListFiles(folder)) {
    const bool isScript = file.extension() == ".lua" && !file.filename().native().starts_with('.');
    if (!isScript && file != DeliveryPlan::kFileName) continue;
    try {
      served.tree.AddSource(file, ReadSource(folder / file));
    } catch (const Error& error) {
      // The loop goes on after a mistake, so one build reports all faulty scripts.
      project.AddMistake(error.what());
    }
  }
  project.Import();
  for (BuiltBundle& bundle : project.WriteBundles())
    served.tree.AddBundle(std::move(bundle.bytes), bundle.dependencies);
  return served.tree.Write(output);
}

}  // namespace tavrine
