#include <benchmark/benchmark.h>

#include "engine/gfx/device/graphics_device.h"
#include "render/builtin/qv_blur.h"
#include "render/pipeline/render_target.h"
#include "support/client/effect_test.h"
#include "support/cpu_time.h"

namespace tavrine {
namespace {

class Stage : public EffectScene {
 public:
  Stage() { SetScreenSize(1280, 720); }

 private:
  void TestBody() override {}
};

/// Inside one feature of each frame, the blur and then its floor, a plain copy of the same image into the same
/// texture through the pipeline's copy material, which is also the blur's last draw. Each is waited for to the end.
void PyramidBlurAgainstACopy(benchmark::State& state) {
  Stage stage;
  stage.asset->enableLimitFrameRate = false;
  const Ref<RenderTexture> out = RenderTexture::Create({1280, 720});
  QVBlur blur("Bench");
  blur.SetValueAll(1.5f, QVBlur::kMaxLevels);
  blur.SetOverrideDestRt(out, RtDimensionSize::Full);
  FloorComparison compared;
  int64_t blurDraws = 0, copyDraws = 0;
  const auto timed = [](int64_t& draws, const Action& work) {
    GraphicsDevice::Finish();
    const int before = GraphicsDevice::GetCounters().drawCalls;
    const double seconds = CpuSecondsOf([&] {
      work();
      GraphicsDevice::Finish();
    });
    draws += GraphicsDevice::GetCounters().drawCalls - before;
    return seconds;
  };
  const TestFeature probe(
      IFeature::PassEvent::AfterRenderingTransparents,
      [&](PipelineContext& context) {
        compared.seconds += timed(blurDraws, [&] { blur.Execute(IFeature::PassEvent{}, context); });
        compared.floorSeconds += timed(copyDraws, [&] {
          context.Run("Copy", [&](CommandBuffer& commands) {
            commands.Blit(RenderTarget::Instance().GetActiveColorRT(), out,
                          context.TryGetSharedMaterial(context.resources->builtinShaders.blit));
          });
          RenderTarget::Instance().RevertRenderTarget(context);
        });
      },
      AttributeFlag::Intermediate);
  stage.RunFrames(3);
  compared = {};
  blurDraws = copyDraws = 0;
  for (auto _ : state) stage.RunFrames();
  ReportRatio(state, compared);
  state.counters["blur draws"] = static_cast<double>(blurDraws) / static_cast<double>(state.iterations());
  state.counters["copy draws"] = static_cast<double>(copyDraws) / static_cast<double>(state.iterations());
}
BENCHMARK(PyramidBlurAgainstACopy)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavrine
