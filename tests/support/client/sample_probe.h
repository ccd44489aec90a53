#pragma once

#include <string_view>
#include <vector>

#include "engine/base/files.h"
#include "support/engine/process.h"

namespace tavrine {

/// Lua that a test runs inside a running sample client, for what the screen alone does not tell: where the things it
/// clicks are now, and whether the states it waits for have come, whatever the frame rate.
///
/// The probe is a step of the sample's frame, added to its sources before they are built. At the start of a frame it
/// runs the chunk that the test left in the client's working folder, and again at each frame until the chunk returns
/// something, which it then writes to the console. Chunks may use the helpers of `sample_probe.lua`: `Probe.Screen`
/// and `Probe.Tap` between the world and the screen (in pixels from the top left), `Probe.Hero`, `Probe.Character`
/// and `Probe.Ground` for where things are, and `Probe.IsSettled` and `Probe.After` to wait.
class SampleProbe {
 public:
  /// Adds the probe to the entry script of the sample's sources (as GenerateSample makes them).
  static void AddTo(const Path& sources);

  /// For `client`, a client of sources with the probe, that runs in `folder`.
  SampleProbe(Process& client, Path folder) : client_(client), folder_(std::move(folder)) {}

  /// Runs the Lua `chunk` at each frame until it returns something other than nil or false, and gives the numbers it
  /// returned (1 and 0 for true and false). A chunk left before is dropped. Throws Error when the chunk fails, or
  /// nothing comes within `seconds`, as when the client ends.
  std::vector<double> Await(std::string_view chunk, double seconds = 120);

 private:
  Process& client_;
  const Path folder_;
  int asked_ = 0;
  /// How far the console has been read for answers.
  size_t read_ = 0;
};

}  // namespace tavrine
