#include <benchmark/benchmark.h>

#include "features/particles/mesh_particle_renderer.h"
#include "support/allocations.h"
#include "support/client/pipeline_test.h"

namespace tavrine {
namespace {

constexpr int kParticles = 1000;

class Crystals : public PipelineTest {
 public:
  Crystals() {
    for (int i = 0; i < kParticles; ++i) {
      const Ref<MeshRenderer> renderer = AddMesh(Mesh::GetQuad(), material, {i % 40 * 0.05f - 1, i / 40 * 0.05f, 0});
      renderer->GetSceneObject()->SetActive(false);
      const auto particle = renderer->GetSceneObject()->AddComponent<MeshParticleRenderer>();
      particle->isLoop = particle->forceInvisiblesUpdate = particle->enableBillBoard = true;
      particle->duration = 3;
      particle->moveParticles = Move{.enable = true, .type = MoveType::Square, .moveSquareDistance = {1, 2}};
      particle->rotationParticles = Rotation{.enable = true, .axesVelocity = {0, 360, 0}};
      particle->scaleParticles = Scale{.enable = true, .curveX = Curve::Linear(0, 0.5f, 1, 1)};
      particle->vertColor = ColorGradient{.gradient = Gradient{{{0, kWhite}, {1, Color(0, 1, 1)}}, {}}};
      particle->uvAnimation =
          UVAnimation{.tiles = {4, 4}, .lifeCurve = Curve::Linear(0, 0, 1, 1), .count = 16, .enable = true};
      renderer->GetSceneObject()->SetActive(true);
      particles.push_back(particle);
    }
    RunFrames(3);
  }

  using PipelineTest::RunFrames;

  std::vector<Ref<MeshParticleRenderer>> particles;

 private:
  void TestBody() override {}
  Ref<Material> material = MakeUnlit(kWhite);
};

/// The frame steps of 1,000 playing mesh particles with every module, seen or not; nothing is drawn. Paused, the
/// same frame is the floor.
void MeshParticleSteps(benchmark::State& state, bool isPaused) {
  Crystals crystals;
  if (isPaused) std::ranges::for_each(crystals.particles, &MeshParticleRenderer::PauseParticle);
  int64_t allocations = 0;
  for (auto _ : state) {
    const int64_t before = AllocationCount();
    crystals.RunFrames();
    allocations += AllocationCount() - before;
  }
  state.counters["allocations"] = allocations;
}
BENCHMARK_CAPTURE(MeshParticleSteps, Playing, false)->Iterations(500)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MeshParticleSteps, Paused, true)->Iterations(500)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavrine
