#include <benchmark/benchmark.h>

#include <fstream>

#include "boot/game_root.h"
#include "content/served/content_server.h"
#include "engine/app/window.h"
#include "engine/base/application.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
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

/// From the start of the process to the sample's first "GameUpdate", with every pack cached. The goals are 0.6 s and
/// 200 MiB.
void WarmStart(benchmark::State& state) {
  constexpr const char* kRunning = "The sample is running";
  const TempFolder folder;
  BuildSample(folder / "tree");
  const ContentServer server(folder / "tree", folder / "reports", 0);
  WriteFile(folder / "settings.json", Format(R"({{"queryUrl": "{0}/query"}})", server.GetUrl()));
  const std::string command = Format("exec '{0}' --headless --frames 3000 --data-dir {1} --settings {1}/settings.json",
                                     GetProgram("tavrine"), folder.GetPath().native());
  Process(command).ReadUntil(kRunning);

  for (auto _ : state) {
    const double start = Clock::GetSeconds();
    Process client(command);
    if (!Contains(client.ReadUntil(kRunning), kRunning)) return state.SkipWithError("the client did not boot");
    state.SetIterationTime(Clock::GetSeconds() - start);
    state.counters["peak_MiB"] = std::max<double>(state.counters["peak_MiB"], GetPeakMebibytes(client));
  }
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
