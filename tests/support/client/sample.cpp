#include "support/client/sample.h"

#include "engine/base/format.h"
#include "support/builder/sources.h"
#include "support/engine/process.h"

namespace tavrine {

void BuildSample(const Path& tree) {
  constexpr std::string_view kCommand =
      "'{0}/generator/generate.py' '{1}-sources' && exec '{2}' build '{1}-sources' '{1}' --packaged '{0}/packaged'";
  const Path sample = GetProjectFolder() / "sample";
  const std::string outcome =
      Process(Format(kCommand, sample.native(), tree.native(), GetProgram("tavrine-content"))).Finish();
  if (!outcome.starts_with("exit 0\n")) throw Error("the sample does not build: {0}", outcome);
}

}  // namespace tavrine
