#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "boot/bindings/lua_binder.h"
#include "boot/game_root.h"
#include "content/client/served/content_server.h"
#include "engine/app/app.h"
#include "engine/app/window.h"
#include "engine/base/application.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/lua/lua_state.h"
#include "engine/scene/frame_loop.h"
#include "host/webgl_channel_agent.h"
#include "support/client/sample.h"
#include "support/client/served_content.h"
#include "support/engine/allocations.h"
#include "support/engine/process.h"

namespace tavrine {
namespace {

double GetPeakMebibytes(const Process& process) {
  std::ifstream status(Format("/proc/{0}/status", process.GetId()));
  double kibibytes = 0;
  for (std::string word; status >> word;) {
    if (word == "VmHWM:") status >> kibibytes;
  }
  return kibibytes / 1024;
}

constexpr const char* kBareStart = "TAVRINE_BARE_START";
constexpr const char* kBareStarted = "The bare program has its window and Lua state";

/// The warm start's floor, run in a process of its own: what any client must do before its scripts can run, which is
/// to start, open the client's window headless and build a Lua state with every class and library that the client
/// gives its scripts. It says so and ends at once.
void BareStart(benchmark::State& state) {
  for (auto _ : state) {
    Window::Open({ClientOptions().width, ClientOptions().height, true});
    LuaState lua;
    LuaBinder::Bind(lua);
    lua.OpenStruct();
    lua.OpenLuaSocket();
    lua.OpenCJson();
    std::puts(kBareStarted);
    std::fflush(stdout);
    std::_Exit(0);
  }
}
const bool isBareStart = std::getenv(kBareStart) && benchmark::RegisterBenchmark("BareStart", &BareStart);

/// Seconds from starting the command to the end of the first line of its output that holds `text`.
std::optional<double> TimeUntil(const std::string& command, std::string_view text) {
  const double start = Clock::GetSeconds();
  Process process(command);
  if (!Contains(process.ReadUntil(text), text)) return std::nullopt;
  return Clock::GetSeconds() - start;
}

/// From the start of the process to the sample's first "GameUpdate", with every pack cached, against the bare program
/// that only opens the same window and Lua state. The goals are a ratio and 200 MiB.
void WarmStart(benchmark::State& state) {
  constexpr const char* kRunning = "The sample is running";
  const TempFolder folder;
  BuildSample(folder / "tree");
  const ContentServer server(folder / "tree", folder / "reports", 0);
  WriteFile(folder / "settings.json", Format(R"({{"queryUrl": "{0}/query"}})", server.GetUrl()));
  const std::string command = Format("exec '{0}' --headless --frames 3000 --data-dir {1} --settings {1}/settings.json",
                                     GetProgram("tavrine"), folder.GetPath().native());
  const std::string bare = Format("exec env {0}=1 /proc/{1}/exe --benchmark_filter=^BareStart$", kBareStart, getpid());
  Process(command).ReadUntil(kRunning);

  double seconds = 0, floorSeconds = 0;
  for (auto _ : state) {
    const double start = Clock::GetSeconds();
    Process client(command);
    if (!Contains(client.ReadUntil(kRunning), kRunning)) return state.SkipWithError("the client did not boot");
    state.SetIterationTime(Clock::GetSeconds() - start);
    seconds += Clock::GetSeconds() - start;
    state.counters["peak_MiB"] = std::max<double>(state.counters["peak_MiB"], GetPeakMebibytes(client));
    const std::optional<double> floor = TimeUntil(bare, kBareStarted);
    if (!floor) return state.SkipWithError("the bare program did not start");
    floorSeconds += *floor;
  }
  state.counters["floor_ms"] = floorSeconds * 1e3 / static_cast<double>(state.iterations());
  state.counters["ratio"] = seconds / floorSeconds;
  FrameLoop::Shutdown();
}
BENCHMARK(WarmStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

struct Start {
  double seconds = 0, peakMebibytes = 0;
};

/// Runs the command until it prints `line`, which it does in its first script frame, and measures it there.
std::optional<Start> MeasureStart(const std::string& command, std::string_view line) {
  const double start = Clock::GetSeconds();
  Process process(command);
  if (!Contains(process.ReadUntil(line), line)) return std::nullopt;
  return Start{Clock::GetSeconds() - start, GetPeakMebibytes(process)};
}

double Median(std::vector<double> values) {
  std::ranges::sort(values);
  return values[values.size() / 2];
}

constexpr int kWidth = 1334, kHeight = 750;

/// The floor's game: a window of the client's size, and one line from its first update. Nothing else is asked of it,
/// and every module it starts by default stays on, as an empty game has them.
void WriteEmptyGame(const Path& folder) {
  WriteFile(folder / "conf.lua", Format(R"(function love.conf(t)
  t.window.title = "Empty"
  t.window.width = {0}
  t.window.height = {1}
end
)",
                                        kWidth, kHeight));
  WriteFile(folder / "main.lua", R"(local started = false
function love.update()
  if started then return end
  started = true
  io.write("The empty game is running\n")
  io.flush()
end
)");
}

/// From starting the process to the first script frame, in a window of a virtual display, with every pack of the
/// sample cached: the client against the empty game, run in turn in each iteration. The figures are medians. Goals:
/// 1.3 times the empty game's time and 1.2 times its peak memory.
void StartBesideAnEmptyGame(benchmark::State& state) {
  constexpr const char* kRunning = "The sample is running";
  constexpr const char* kEmptyRunning = "The empty game is running";
  const TempFolder folder;
  BuildSample(folder / "tree");
  WriteEmptyGame(folder / "empty");
  const ContentServer server(folder / "tree", folder / "reports", 0);
  WriteFile(folder / "settings.json", Format(R"({{"queryUrl": "{0}/query"}})", server.GetUrl()));
  Process display("exec Xvfb -displayfd 1 -screen 0 1600x900x24 -nolisten tcp 2>/dev/null");
  const std::string onDisplay =
      Format("export DISPLAY=:{0} SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null; ", Trim(display.ReadUntil("\n")));
  const std::string client = Format("{0}exec '{1}' --size {2}x{3} --data-dir {4} --settings {4}/settings.json",
                                    onDisplay, GetProgram("tavrine"), kWidth, kHeight, folder.GetPath().native());
  const std::string emptyGame = Format("{0}exec love {1}", onDisplay, (folder / "empty").native());
  // The first start fills the cache, and one of each warms the disk.
  if (!MeasureStart(client, kRunning)) return state.SkipWithError("the client did not boot");
  if (!MeasureStart(emptyGame, kEmptyRunning)) return state.SkipWithError("the empty game did not start");

  std::vector<double> seconds, floorSeconds, peaks, floorPeaks;
  for (auto _ : state) {
    const std::optional<Start> own = MeasureStart(client, kRunning);
    if (!own) return state.SkipWithError("the client did not boot");
    const std::optional<Start> floor = MeasureStart(emptyGame, kEmptyRunning);
    if (!floor) return state.SkipWithError("the empty game did not start");
    state.SetIterationTime(own->seconds);
    seconds.push_back(own->seconds);
    floorSeconds.push_back(floor->seconds);
    peaks.push_back(own->peakMebibytes);
    floorPeaks.push_back(floor->peakMebibytes);
  }
  state.counters["ms"] = Median(seconds) * 1e3;
  state.counters["floor_ms"] = Median(floorSeconds) * 1e3;
  state.counters["ratio"] = Median(seconds) / Median(floorSeconds);
  state.counters["peak_MiB"] = Median(peaks);
  state.counters["floor_peak_MiB"] = Median(floorPeaks);
  state.counters["peak_ratio"] = Median(peaks) / Median(floorPeaks);
  FrameLoop::Shutdown();
}
BENCHMARK(StartBesideAnEmptyGame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

/// The boot object's frame step, which reaches every manager and the scripts. The goal is no allocation.
void IdleFrameStep(benchmark::State& state) {
  const TempFolder folder;
  const ServedContent content(Sources{{"lua/login/lib/startup.lua", R"(
      UpdateBeat, LateUpdateBeat, FixedUpdateBeat = setmetatable({}, {__call = function() end}), {}, {}
      function GameUpdate() end)"}});
  Application::persistentDataPath = folder.GetPath();
  WebGLChannelAgent::adjustSetting = [&](WebGLPlatSetting& setting) { setting.queryUrl = content.GetQueryUrl(); };
  Log::SetSink([](LogLevel, std::string_view) {});
  Window::Open({.width = 64, .height = 64, .headless = true});
  GameRoot::Launch();
  // Long enough for the preloads that follow the boot.
  const double settled = Clock::GetSeconds() + 2;
  while (Clock::GetSeconds() < settled) FrameLoop::RunFrame();
  if (!GameRoot::Instance->IsLuaStateOpening()) state.SkipWithError("the client did not boot");

  Behaviour& root = *GameRoot::Instance;
  const int64_t before = AllocationCount();
  for (auto _ : state) root.OnFrame();
  const int64_t inSteps = AllocationCount() - before;
  for (int frame = 0; frame < 100; ++frame) FrameLoop::RunFrame();
  const int64_t inFrames = AllocationCount() - before - inSteps;
  state.counters["allocations"] = inSteps;
  state.counters["allocations_in_100_whole_frames"] = inFrames;

  FrameLoop::Shutdown();
  WebGLChannelAgent::adjustSetting = {};
  Log::SetSink({});
}
BENCHMARK(IdleFrameStep)->Iterations(1'000'000);

}  // namespace
}  // namespace tavrine
