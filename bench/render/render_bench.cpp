/*
 * Measures rendering of a random field of boxes in two ways. One benchmark enters a single frame
 * through a render feature and there compares the engine's draw submission with a bare OpenGL
 * loop; the other times complete frames with sky, lamp, UI camera and texture-keeping passes
 * added. Both build their own field first, so scene creation stays outside the timed loops.
 */
#include <benchmark/benchmark.h>

#include "engine/assets/resources.h"
#include "engine/gfx/device/graphics_device.h"
#include "engine/gfx/drawing/settings.h"
#include "engine/math/random.h"
#include "render/utility/render_pipeline_util.h"
#include "render/utility/shader_names.h"
#include "support/client/pipeline_test.h"
#include "support/draw_floor.h"
#include "support/engine/allocations.h"

namespace tavrine {
namespace {

/// Lit boxes of 20 materials, scattered in front of the main camera.
class Field : public PipelineTest {
 public:
  explicit Field(int count, int transparentOneIn = 0) {
    constexpr int kMaterialCount = 20;
    SetScreenSize(160, 90);
    AddCamera()->orthographic = false;
    AddSun({50, 30, 0});
    std::vector<Ref<Material>> materials;
    for (int index = 0; index < kMaterialCount; ++index) {
      // With 5, the materials 0, 5, 10 and 15 of the 20 become transparent. With 0 all stay
      // opaque, and the first test keeps the remainder from dividing by zero.
      const bool isTransparent = transparentOneIn > 0 && index % transparentOneIn == 0;
      materials.push_back(MakeLit({Random::Range(0.f, 1.f), 0.5f, 0.5f, isTransparent ? 0.5f : 1}));
    }
    for (int index = 0; index < count; ++index) {
      const float depth = Random::Range(10.f, 300.f);
      // The sideways offset grows with depth, so boxes fill the same angle near and far: at depth
      // 100 they lie within 50 units of the axis each way.
      const Vector2 side = Vector2(Random::Range(-0.5f, 0.5f), Random::Range(-0.5f, 0.5f)) * depth;
      AddMesh(Mesh::GetCube(), materials[Random::Range(0, kMaterialCount)], {side, depth})->renderingLayerMask =
          static_cast<uint32_t>(RenderingLayerMask::Default | RenderingLayerMask::ShadowCaster);
    }
  }

  /// Runs `work` inside a frame, with the main camera's target bound and its lights set up.
  void InFrame(TestFeature::Body work) {
    // This first run passes without the feature, so the work falls in the second. The feature is a
    // local and must outlive that run.
    RunFrames();
    TestFeature feature(Event::AfterRenderingOpaques, work);
    RunFrames();
  }

  /// Adds what else a frame of the game has, and switches on every pass that keeps textures.
  void Furnish() {
    Camera::GetMain()->clearMode = Camera::ClearMode::Skybox;
    RenderSettings::Current().skybox = Resources::Load<Material>("sky.mat");
    SceneObject::Create("Lamp")->AddComponent<Light>()->range = 50;
    AddUICamera();
    asset->depthmap = KelRenderPipelineAsset::DepthMapOption::DelayBlit;
    asset->quality.mainCameraTransparentResolution = RtDimensionSize::Percent50;
    asset->optimizeSetting->preZSetting = {true, false};
    asset->shadow.useScreenShadow = true;
  }

  using PipelineTest::RunFrames;

 private:
  void TestBody() override {}
};

// The benchmark loop runs inside CompareWithBareDraws, so all iterations repeat their draws within
// one frame's callback. The field keeps its default of no transparent materials because the bare
// loop draws everything with one program.
void Submit2000Lit(benchmark::State& state) {
  Field field(2000);
  field.InFrame([&](PipelineContext& context) {
    const PassTag tags[] = {ShaderTagIds::Forward};
    CompareWithBareDraws(state, *context.renderContext, *context.cullingResults,
                         RenderPipelineUtil::CreateDrawingSettings(context, tags, SortFlags::CommonOpaque));
  });
}
BENCHMARK(Submit2000Lit)->Unit(benchmark::kMillisecond);

void SteadyFrame(benchmark::State& state) {
  Field field(500, 5);
  field.Furnish();
  // Lets first-use work happen before allocations are counted.
  field.RunFrames(5);
  int64_t allocations = 0;
  for (auto _ : state) {
    allocations += AllocationsOf([&] { field.RunFrames(); });
    GraphicsDevice::Finish();
  }
  state.counters["allocations"] = allocations;
  state.counters["draws"] = GraphicsDevice::GetCounters().drawCalls;
}
BENCHMARK(SteadyFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavrine
