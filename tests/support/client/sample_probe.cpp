/*
 * Asks a running client questions through a file. AddTo appends the probe's script to the sources
 * before they are built; Await then writes a numbered chunk and reads the numbers from the
 * client's output.
 */
#include "support/client/sample_probe.h"

#include "engine/base/format.h"
#include "engine/base/text.h"
#include "support/builder/sources.h"

namespace tavrine {

void SampleProbe::AddTo(const Path& sources) {
  const Path startup = sources / "lua/login/lib/startup.lua";
  const auto probe = ReadTextFile(GetProjectFolder() / "tests/support/client/sample_probe.lua");
  if (!probe) throw Error("the probe's script is missing");
  WriteFile(startup, ReadTextFile(startup).value() + *probe);
}

std::vector<double> SampleProbe::Await(std::string_view chunk, double seconds) {
  // A new number for each question keeps an earlier answer from being taken for this one.
  const std::string tag = Format("probe {0}: ", ++asked_);
  WriteFile(folder_ / "probe.lua", Format("-- {0}\n{1}\n", asked_, chunk));
  const size_t end = client_.ReadUntilFrom(read_, tag, seconds);
  if (end == std::string::npos) throw Error("the client did not answer {0}", chunk);
  const std::string_view output = client_.GetOutput();
  // The last tag before the end, so the answer is what lies between the two.
  const size_t start = output.rfind(tag, end) + tag.size();
  const std::string_view answer = Trim(output.substr(start, end - start));
  // Moved on before the checks, so a failed answer is not read again.
  read_ = end;
  if (answer.starts_with("error: ")) throw Error("the probe {0} fails: {1}", chunk, answer);
  std::vector<double> values;
  for (const std::string_view value : Split(answer, ' ')) {
    const auto number = ParseNumber<double>(value);
    if (!number) throw Error("the probe's answer to {0} is not numbers: {1}", chunk, answer);
    values.push_back(*number);
  }
  return values;
}

}  // namespace tavrine
