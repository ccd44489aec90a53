// The whole sample, played by the real client against the real development server, at the size and quality of a
// player's screen.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <numeric>
#include <thread>

#include "boot/game_root.h"
#include "engine/app/app.h"
#include "engine/app/window.h"
#include "engine/base/clock.h"
#include "engine/base/text.h"
#include "engine/gfx/device/graphics_device.h"
#include "engine/scene/frame_loop.h"
#include "features/quality/quality_config.h"
#include "host/webgl_channel_agent.h"
#include "support/client/sample.h"
#include "support/driver_calls.h"
#include "support/engine/allocations.h"
#include "support/engine/engine_test.h"
#include "support/engine/process.h"

namespace tavrine {
namespace {

double ThreadSeconds() {
  timespec time;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

/// Sends what the scripts write to the console into a file while it lives, where the benchmark can look for their
/// lines, and gives the console back afterwards.
class Console {
 public:
  explicit Console(Path file) : file_(std::move(file)) {
    std::fflush(stdout);
    std::cout.flush();
    saved_ = dup(STDOUT_FILENO);
    const int output = open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(output, STDOUT_FILENO);
    close(output);
  }
  ~Console() {
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }
  int Count(std::string_view line) const {
    const std::string text = ReadTextFile(file_).value_or("");
    int count = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++count;
    return count;
  }

 private:
  Path file_;
  int saved_ = -1;
};

/// A frame as the client's main loop makes it, without the wait for the next.
void PlayFrame() {
  Window::PumpEvents();
  FrameLoop::RunFrame();
  Window::Present();
}

/// Plays frames until `done`, for at most `seconds`; false if it never came.
template <class Done>
bool PlayUntil(Done done, double seconds) {
  const double end = Clock::GetSeconds() + seconds;
  while (!done()) {
    if (Clock::GetSeconds() > end) return false;
    PlayFrame();
  }
  return true;
}

constexpr int kFrames = 1000, kSettlingFrames = 300;
constexpr int kHighQuality = 0;

/// The sample's meadow on High quality at 1280 x 720, headless as the client runs without a display, with its four
/// villagers walking, the day turning and the rain coming and going. Reports the main thread's processor time a frame,
/// the share of it spent inside the graphics driver and the client's own share, the renderer's draws and program
/// switches, the driver's state and uniform calls, and the allocations a frame. Every other frame is timed at the
/// driver's boundary, and the plain frames between them give the processor time, which the clock's readings do not
/// swell. The goal: under 2 ms of the client's own a frame, and no allocation in a steady frame. Where allocations
/// remain, the top sites are printed.
void SamplePlay(benchmark::State& state) {
  const TempFolder folder;
  BuildSample(folder / "tree");
  const Process server(Format("exec '{0}' serve {1} --port 0 >{2} 2>&1", GetProgram("tavrine-content"),
                              (folder / "tree").native(), (folder / "server.log").native()));
  std::string queryUrl;
  for (const double end = Clock::GetSeconds() + 30; queryUrl.empty() && Clock::GetSeconds() < end;) {
    const std::string log = ReadTextFile(folder / "server.log").value_or("");
    for (const auto line : Split(log, '\n')) {
      if (Contains(line, "/query")) queryUrl = Trim(line);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (queryUrl.empty()) return state.SkipWithError("the server did not start");

  std::vector<int64_t> allocations;
  std::vector<AllocationSite> sites;
  // Of the plain frames and of the timed ones.
  double seconds = 0, timedSeconds = 0;
  DriverCalls driver;
  int64_t draws = 0, programSwitches = 0;
  {
    const Console console(folder / "console.txt");
    WebGLChannelAgent::adjustSetting = [&](WebGLPlatSetting& setting) { setting.queryUrl = queryUrl; };
    const App app({.dataDir = folder / "data", .headless = true, .width = 1280, .height = 720});
    GameRoot::Launch();
    if (!PlayUntil([&] { return console.Count(" is here") >= 4; }, 600)) {
      FrameLoop::Shutdown();
      WebGLChannelAgent::adjustSetting = {};
      return state.SkipWithError("the client did not reach the meadow and its villagers");
    }
    if (QualityConfig::GetQualityLevel() != kHighQuality) QualityConfig::SetQualityLevel(kHighQuality);
    // The intro, the pipeline of the quality level and the last loads.
    for (int frame = 0; frame < kSettlingFrames; ++frame) PlayFrame();

    allocations.reserve(kFrames);
    // Allocations are rare enough now that recording their sites does not change the frames.
    const AllocationSites recorder;
    for (auto _ : state) {
      DriverTimer timer;
      for (int frame = 0; frame < kFrames; ++frame) {
        const bool isTimed = frame % 2 == 1;
        if (isTimed) timer.Start();
        const int64_t before = AllocationCount();
        const double start = ThreadSeconds();
        PlayFrame();
        (isTimed ? timedSeconds : seconds) += ThreadSeconds() - start;
        allocations.push_back(AllocationCount() - before);
        timer.Stop();
        draws += GraphicsDevice::GetCounters().drawCalls;
        programSwitches += GraphicsDevice::GetCounters().programSwitches;
      }
      driver = timer.Get();
    }
    sites = recorder.GetTop(15);
    FrameLoop::Shutdown();
    WebGLChannelAgent::adjustSetting = {};
  }

  const double frames = static_cast<double>(allocations.size()), halves = frames / 2;
  const auto perFrame = [&](auto total) { return static_cast<double>(total) / frames; };
  // The timed frames also pay for the clock's readings, so the plain ones give the processor time.
  const double calls = static_cast<double>(driver.calls) / halves;
  const double driverSeconds = driver.seconds / halves;
  state.counters["cpu_ms"] = seconds / halves * 1e3;
  state.counters["timed_cpu_ms"] = timedSeconds / halves * 1e3;
  state.counters["driver_ms"] = driverSeconds * 1e3;
  state.counters["own_ms"] = (seconds / halves - driverSeconds) * 1e3;
  state.counters["reading_pair_us"] = driver.pairSeconds * 1e6;
  state.counters["draws"] = perFrame(draws);
  state.counters["program_switches"] = perFrame(programSwitches);
  state.counters["state_calls"] = static_cast<double>(driver.stateCalls) / halves;
  state.counters["uniform_calls"] = static_cast<double>(driver.uniformCalls) / halves;
  state.counters["driver_calls"] = calls;
  std::ranges::sort(allocations);
  state.counters["allocations_median"] = static_cast<double>(allocations[allocations.size() / 2]);
  state.counters["allocations_mean"] = perFrame(std::accumulate(allocations.begin(), allocations.end(), int64_t{0}));
  state.counters["frames_without_allocation"] = static_cast<double>(std::ranges::count(allocations, 0));
  for (const AllocationSite& site : sites) {
    std::printf("%lld allocations in %d frames from\n", static_cast<long long>(site.count), kFrames);
    for (const std::string& caller : site.callers) std::printf("    %s\n", caller.c_str());
  }
}
BENCHMARK(SamplePlay)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavrine
