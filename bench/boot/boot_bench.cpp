#include <benchmark/benchmark.h>

#include <unistd.h>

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
#include "support/allocations.h"
#include "support/client/sample.h"
#include "support/client/served_content.h"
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
