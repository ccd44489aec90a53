/*
 * Times the screen-size culling walk over a field of 5,000 effects and counts its allocations.
 * Battlefield builds the scene once, copies the asset's settings and quality into its context, and
 * repeats the walk before any timing. EffectWalk then calls the walk on that same context in each
 * iteration, optionally moving every effect first.
 */
#include <benchmark/benchmark.h>

#include "features/effects/effects.h"
#include "features/effects/srp_effect.h"
#include "support/client/pipeline_test.h"
#include "support/engine/allocations.h"

namespace tavrine {
namespace {

constexpr int kEffectCount = 5000, kRenderersEach = 3;

class Battlefield : public PipelineTest {
 public:
  explicit Battlefield(bool useCulling) {
    AddCamera();
    ModulesSetting::EffectSetting& setting = asset->modulesSetting->effect;
    setting.useCulling = useCulling;
    setting.useQualityLod = true;
    setting.qualityLods = {{1, 60, SRPQualityLevel::Low}, {1, 30, SRPQualityLevel::Normal}};
    // Rows of 70 along x, stepping in z: effect 4,999 stands at (29, 0, 71).
    for (int i = 0; i < kEffectCount; ++i) AddEffect({i % 70, 0, i / 70});
    RunFrames();
    context.modulesSetting = asset->modulesSetting;
    context.quality = asset->quality;
    // Until every box is registered.
    for (int i = 0; i < kEffectCount; ++i) Effects::Instance().UpdateScreenSizeCulling(context);
  }

  PipelineContext context{asset};
  std::vector<Ref<Transform>> roots;

 private:
  void AddEffect(const Vector3& position) {
    const auto root = SceneObject::Create("Fire");
    // Inactive until its renderer list and position are set, so that activation at the end finds
    // both complete.
    root->SetActive(false);
    const auto effect = root->AddComponent<SRPEffect>();
    for (int i = 0; i < kRenderersEach; ++i) {
      const auto renderer = AddMesh(nullptr, nullptr);
      renderer->GetTransform()->SetParent(root->GetTransform());
      effect->cullingRendererList.push_back({renderer, 1});
    }
    root->GetTransform()->SetPosition(position);
    root->SetActive(true);
    roots.push_back(root->GetTransform());
  }
  void TestBody() override {}
};

/// One frame's walk, with the default budget. Without culling, the budget lets it reach every effect.
void EffectWalk(benchmark::State& state, bool useCulling, bool isMoving) {
  Battlefield field(useCulling);
  int64_t allocations = 0;
  for (auto _ : state) {
    if (isMoving) {
      state.PauseTiming();
      // The move runs with the timer paused and before the allocation count is read, so neither
      // figure includes it.
      for (const Ref<Transform>& root : field.roots) root->SetPosition(root->GetPosition() + Vector3(0, 0.001f, 0));
      state.ResumeTiming();
    }
    const int64_t before = AllocationCount();
    Effects::Instance().UpdateScreenSizeCulling(field.context);
    allocations += AllocationCount() - before;
  }
  // A sum over all iterations, not an average for each walk.
  state.counters["allocations"] = allocations;
}
BENCHMARK_CAPTURE(EffectWalk, Still, true, false)->Iterations(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EffectWalk, Moving, true, true)->Iterations(500)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EffectWalk, DistanceOnly, false, false)->Iterations(2000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavrine
