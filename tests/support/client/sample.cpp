/*
 * Runs the real generator and content builder as separate processes, and turns any failure into an
 * Error that carries their output.
 */
#include "support/client/sample.h"

#include "engine/base/format.h"
#include "support/builder/sources.h"
#include "support/engine/process.h"

namespace tavrine {
namespace {

void RunOrThrow(const std::string& command) {
  const std::string outcome = Process(command).Finish();
  // The line break matters: it makes the whole first line count.
  if (!outcome.starts_with("exit 0\n")) throw Error("the sample does not build: {0}", outcome);
}

Path GetSampleFolder() { return GetProjectFolder() / "sample"; }

}  // namespace

void GenerateSample(const Path& sources) {
  RunOrThrow(Format("exec '{0}/generator/generate.py' '{1}'", GetSampleFolder().native(), sources.native()));
}

void BuildSample(const Path& tree, const std::function<void(const Path& sources)>& change) {
  // Added to the name, not as a subfolder: "/tmp/out" gives "/tmp/out-sources".
  const Path sources = tree.native() + "-sources";
  GenerateSample(sources);
  if (change) change(sources);
  RunOrThrow(Format("exec '{0}' build '{1}' '{2}' --packaged '{3}/packaged'", GetProgram("tavrine-content"),
                    sources.native(), tree.native(), GetSampleFolder().native()));
}

}  // namespace tavrine
