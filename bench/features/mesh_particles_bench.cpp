#include <benchmark/benchmark.h>

#include "features/particles/mesh_particle_renderer.h"
#include "support/client/pipeline_test.h"
#include "support/cpu_time.h"
#include "support/engine/allocations.h"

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

  using PipelineTest::kFrameSeconds;
  using PipelineTest::RunFrames;

  std::vector<Ref<MeshParticleRenderer>> particles;

 private:
  void TestBody() override {}
  Ref<Material> material = MakeUnlit(kWhite);
};

/// The same work written plainly, over arrays: each particle's age, its curves and gradient, its matrix and the four
/// values that its renderer's block would get, with no objects, components or blocks around them.
class PlainParticles {
 public:
  explicit PlainParticles(const MeshParticleRenderer& model) : model_(model) {
    for (int i = 0; i < kParticles; ++i) ages_[i] = static_cast<float>(i) / kParticles * model.duration;
  }

  void Run(float dt) {
    const MeshParticleRenderer& m = model_;
    for (int i = 0; i < kParticles; ++i) {
      ages_[i] = std::fmod(ages_[i] + dt, m.duration);
      const float p = ages_[i] / m.duration;
      const Vector3 euler = m.rotationParticles->GetTrsRotation(p) + m.startLocalEuler;
      const Vector3 scale = m.scaleParticles->GetTrsScale(p) * m.startLocalScale;
      matrices_[i] = Compose(m.moveParticles->GetTrsMove(p) + m.startLocalPos, FromEuler(euler), scale);
      billboards_[i] = {Vector4(scale, 0), Vector4(euler, 0)};
      colors_[i] = m.vertColor->gradient->Evaluate(p) * m.color;
      sheets_[i] = m.uvAnimation->GetSheet(p);
    }
    benchmark::DoNotOptimize(matrices_.data());
  }

 private:
  const MeshParticleRenderer& model_;
  std::array<float, kParticles> ages_;
  std::array<Matrix4, kParticles> matrices_;
  std::array<std::pair<Vector4, Vector4>, kParticles> billboards_;
  std::array<Color, kParticles> colors_;
  std::array<Vector4, kParticles> sheets_;
};

/// The frame steps of 1,000 playing mesh particles with every module, against the same work over plain arrays, both
/// timed in every iteration. The goal is a ratio, and no allocation.
void MeshParticlesAgainstPlainArrays(benchmark::State& state) {
  Crystals crystals;
  const auto plain = std::make_unique<PlainParticles>(*crystals.particles.front());
  const int64_t before = AllocationCount();
  const FloorComparison compared = CompareWithFloor(
      state, [&] { crystals.RunFrames(); }, [&] { plain->Run(static_cast<float>(Crystals::kFrameSeconds)); });
  state.counters["allocations"] = static_cast<double>(AllocationCount() - before);
  ReportRatio(state, compared);
}
BENCHMARK(MeshParticlesAgainstPlainArrays)->Iterations(500)->Unit(benchmark::kMillisecond);

/// The frame steps of 1,000 playing mesh particles with every module, seen or not; nothing is drawn. Paused, the
/// same frame shows what the frame itself costs.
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
