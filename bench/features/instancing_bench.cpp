#include <benchmark/benchmark.h>

#include "render/instancing/gpu_instances.h"
#include "support/client/pipeline_test.h"
#include "support/cpu_time.h"

namespace tavrine {
namespace {

constexpr int kFlowers = 10000, kFrames = 20;

class Meadow : public PipelineTest {
 public:
  Meadow() {
    AddCamera();
    for (int i = 0; i < kFlowers; ++i) {
      const Vector3 place(-1 + (i % 100 + 0.5f) / 50, -1 + (i / 100 + 0.5f) / 50, 0);
      matrices.push_back(glm::scale(glm::translate(Matrix4(1), place), Vector3(0.01f)));
    }
  }

  std::vector<Ref<MeshRenderer>> AddRenderers() {
    std::vector<Ref<MeshRenderer>> renderers;
    for (const Matrix4& matrix : matrices)
      renderers.push_back(AddMesh(Mesh::GetQuad(), material, matrix[3], Vector3(0.01f)));
    return renderers;
  }

  double CpuSecondsPerFrame() {
    Render();
    return CpuSecondsOf([&] { RunFrames(kFrames); }) / kFrames;
  }

  Ref<Material> material = MakeUnlit(Color(1, 0.8f, 0.2f));
  std::vector<Matrix4> matrices;

 private:
  void TestBody() override {}
};

/// A frame without flowers, the same flowers as ordinary renderers, the floor, and then as one instanced draw.
void InstancedMeadow(benchmark::State& state) {
  Meadow meadow;
  double ordinary = 0, instanced = 0, empty = 0;
  for (auto _ : state) {
    empty += meadow.CpuSecondsPerFrame();
    const std::vector<Ref<MeshRenderer>> renderers = meadow.AddRenderers();
    ordinary += meadow.CpuSecondsPerFrame();
    for (const Ref<MeshRenderer>& renderer : renderers) DestroyImmediate(renderer->GetSceneObject());

    const int key =
        GPUInstances::Instance().AddInstancing(Mesh::GetQuad(), meadow.material, meadow.matrices, false, -1, {});
    instanced += meadow.CpuSecondsPerFrame();
    GPUInstances::Instance().RemoveInstancing(key);
  }
  state.counters["ordinary_ms"] = ordinary / state.iterations() * 1000;
  state.counters["instanced_ms"] = instanced / state.iterations() * 1000;
  state.counters["times_cheaper"] = ordinary / instanced;
  // What the flowers themselves cost, above a frame without them.
  state.counters["empty_ms"] = empty / state.iterations() * 1000;
  state.counters["flowers_times_cheaper"] = (ordinary - empty) / (instanced - empty);
}
BENCHMARK(InstancedMeadow)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavrine
