/*
 * Measures the streaming step of a large scene apart from the rest of the frame. A scene is
 * generated, opened and loaded while frames are run by hand; then the optimizer is disabled and
 * its two calls are made explicitly under a CPU clock. Each frame's time is kept, because the
 * report needs a percentile as well as the mean.
 */
#include <benchmark/benchmark.h>

#include <numeric>

#include "content/scene_loads.h"
#include "engine/base/application.h"
#include "engine/scene/frame_loop.h"
#include "support/client/pooled_content.h"
#include "support/client/scene_sources.h"
#include "support/cpu_time.h"
#include "support/engine/allocations.h"
#include "world/streaming/scene_optimize.h"

namespace tavrine {
namespace {

/// Streaming's share of a frame in a scene of 10,000 models, 100 meshes and 20 materials, while the centre circles
/// through it at the argument's speed in metres a second. Meshes are downloaded and read on the way. The goal is 0.2
/// ms.
void StreamAndCull(benchmark::State& state) {
  constexpr int kSide = 100, kSpacing = 6, kMaterialCount = 20;
  constexpr float kCircleRadius = 200, kFrameSeconds = 1 / 60.f;
  SceneSources scene;
  for (int i = 0; i < kMaterialCount; ++i) scene.files[Format("art/paint{0}.mat", i)] = scene.files["art/paint.mat"];
  for (int i = 0; i < kSide * kSide; ++i) {
    // Blocks of 10 x 10 models share a mesh and a material: x = 37, z = 52 gives 3 + 5 * 10 =
    // district 53, which takes paint 53 % 20 = 13.
    const int x = i % kSide, z = i / kSide, district = x / 10 + z / 10 * 10;
    const std::string mesh = scene.AddSquare(Format("model{0}", district), 2 + district % 5 * 6, district % 2);
    const Vector3 position = Vector3(x - kSide / 2, 0, z - kSide / 2) * static_cast<float>(kSpacing);
    scene.models.push_back(
        scene.MakeModel("Model", mesh, position, "", "", Format("art/paint{0}.mat", district % kMaterialCount)));
  }
  const TempFolder data;
  Application::persistentDataPath = data.GetPath();
  // Created after the data folder and its path are set, and destroyed before the folder is.
  PooledContent content(scene.Finish());

  // Empty means no answer yet; either answer, true or false, ends the wait.
  std::optional<bool> isOpen, isLoaded;
  SceneLoads::LoadScene(SceneSources::kBundle, "meadow", LoadSceneMode::Single, [&](bool ok) { isOpen = ok; });
  while (!isOpen) FrameLoop::RunFrame();
  const Ref<SceneOptimize> root = SceneOptimizeMgr::GetSceneOptimizer();
  const Ref<Transform> center = SceneObject::Create("Hero")->GetTransform();
  center->SetPosition({kCircleRadius, 0, 0});
  root->SetCenterPoint(center);
  const double startSeconds =
      CpuSecondsOf([&] { root->StartLoadEngineAssets(SceneSources::kBundle, [&](bool ok) { isLoaded = ok; }); });
  while (!isLoaded) {
    FrameLoop::RunFrame();
    root->OnPipelineMonitorRenderBegin();
  }

  // Stepped by hand from here on, apart from the rest of the frame.
  root->SetEnabled(false);
  // Made once, ahead of the loop, rather than wrapped anew in every counted frame.
  const Action step = [&] {
    root->OnFrame();
    SceneOptimizeMgr::OnPipelineMonitorRenderBegin();
  };
  std::vector<double> frames;
  int64_t allocations = 0;
  float angle = 0;
  for (auto _ : state) {
    // Arc length over radius: at 8 m/s a frame turns 8 / 60 / 200 = 0.00067 radians, so 6000
    // frames cover 4 radians, about two thirds of the circle. At 100 m/s they make nearly eight
    // rounds.
    angle += state.range(0) * kFrameSeconds / kCircleRadius;
    center->SetPosition(Vector3(std::cos(angle), 0, std::sin(angle)) * kCircleRadius);
    FrameLoop::RunFrame();
    const int64_t before = AllocationCount();
    const double seconds = CpuSecondsOf(step);
    allocations += AllocationCount() - before;
    frames.push_back(seconds * 1e3);
  }
  std::ranges::sort(frames);
  state.counters["frame_ms"] = std::accumulate(frames.begin(), frames.end(), 0.0) / frames.size();
  // Needs the sorted order: of 6000 frames this is index 5940, with 59 after it.
  state.counters["p99_ms"] = frames[frames.size() * 99 / 100];
  state.counters["allocations"] = static_cast<double>(allocations) / frames.size();
  state.counters["start_ms"] = startSeconds * 1e3;
  // Taken once after the last frame, so it describes where the circle ended.
  state.counters["drawn"] = std::ranges::count_if(root->GetComponentsInChildren<MeshRenderer>(), [](const auto& model) {
    return !model->forceRenderingOff && model->GetMesh();
  });
  FrameLoop::Shutdown();
}
BENCHMARK(StreamAndCull)->Arg(8)->Arg(100)->Iterations(6000);

}  // namespace
}  // namespace tavrine
