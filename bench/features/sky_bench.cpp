/*
 * Measures the sky in two ways: the time and allocations of the day and night step, and the draws
 * that single full-screen effects add to a frame. Sky holds the scene that both share, and Passes
 * extends it with shader loading and draw counting. DayNightStep calls the sun and light manager
 * directly, without running frames, while FullScreenDraws counts whole frames before and after one
 * effect is set up and reports the difference. In both, a case of the benchmark itself plays the
 * floor.
 */
#include <benchmark/benchmark.h>

#include "engine/assets/resources.h"
#include "engine/gfx/device/graphics_device.h"
#include "features/sky/celestial_object.h"
#include "features/sky/day_night_cycle.h"
#include "features/sky/volum_light_sys.h"
#include "features/volume_light/qv_shader_ids.h"
#include "features/volume_light/qv_volum_light_object.h"
#include "features/volume_light/volume_light_startup.h"
#include "features/weather/full_screen_passes.h"
#include "render/utility/render_pipeline_util.h"
#include "support/client/pipeline_test.h"
#include "support/engine/allocations.h"

namespace tavrine {
namespace {

/// A meadow's sky: the sun with its profile in the automatic mode, four directional lights and a main camera.
class Sky : public PipelineTest {
 public:
  Sky() {
    AddCamera();
    profile = New<QVDayNightCycleProfile>();
    const Ref<SceneObject> object = SceneObject::Create("Sun");
    object->AddComponent<MeshFilter>();
    object->AddComponent<Light>()->kind = Light::Kind::Directional;
    sun = object->AddComponent<QVSunObject>();
    sun->dayNightProfile = profile;
    sun->hour = 7.5f;
    // Every call does the whole update, as the worst frame would.
    profile->UpdateInterval = -1;
    // The system is a shared instance that outlives this scene, which is why the destructor resets
    // it.
    VolumLightSys::Instance().sunObject = sun;
    // Three, because the sun's own light is the fourth.
    for (int i = 0; i < 3; ++i) {
      const Ref<Light> light = SceneObject::Create("Light")->AddComponent<Light>();
      light->kind = Light::Kind::Directional;
    }
    volume = SceneObject::Create("Volume")->AddComponent<QVVolumLightObject>();
    RunFrames(2);
  }
  // The body runs before the members are released, so the shared system is reset while the sun
  // still exists.
  ~Sky() override { VolumLightSys::Reset(); }

  Ref<QVDayNightCycleProfile> profile;
  Ref<QVSunObject> sun;
  Ref<QVVolumLightObject> volume;
  Ref<Material> material = New<Material>();

 private:
  void TestBody() override {}
};

/// The sun's frame step and the light manager's writes, against the bare writes of the five light arrays.
void DayNightStep(benchmark::State& state, bool isFloor) {
  Sky sky;
  const Ref<Camera> camera = Camera::GetMain();
  // Value-initialised once, so the floor writes the same constant contents each time and computes
  // nothing.
  const LightManager::Lights lights{};
  // One lambda serves both cases, so the loop around it costs the same for either.
  const auto step = [&] {
    if (isFloor) {
      for (const PropertyId& id :
           {QVShaderIDs::_SkyFxDirLightColor, QVShaderIDs::_SkyFxDirLightViewportPosition,
            QVShaderIDs::_SkyFxDirLightVar1, QVShaderIDs::_SkyFxDirLightPosition, QVShaderIDs::_SkyFxDirLightPower}) {
        sky.material->SetVectors(id, lights);
      }
    } else {
      // The sun steps first, so the light manager's writes come after that step's changes.
      sky.sun->OnFrame();
      sky.volume->lightManager.UpdateShaderVariables(camera.Get(), *sky.material);
    }
  };
  // The first writes make the material's entries; a steady frame only overwrites them.
  step();
  int64_t allocations = 0;
  for (auto _ : state) {
    allocations += AllocationsOf(step);
    // Reading the version after each step gives the compiler a result that it must keep.
    benchmark::DoNotOptimize(sky.material->GetValues().GetVersion());
  }
  state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK_CAPTURE(DayNightStep, Floor, true)->Iterations(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DayNightStep, SunAndLights, false)->Iterations(20000)->Unit(benchmark::kMicrosecond);

/// The draws that one full-screen pass adds to a frame of the main camera, against a bare copy through a material.
class Passes : public Sky {
 public:
  using PipelineTest::AllowFeature, PipelineTest::asset;
  // Two frames run first, so that a feature or component added just before has settled into the
  // frame that is counted.
  int DrawsOfAFrame() {
    RunFrames(2);
    Render();
    return GraphicsDevice::GetCounters().drawCalls;
  }
  Ref<Material> Load(std::string_view shader) {
    return Material::Create(Resources::Load<Shader>(std::string(shader) + ".shader"));
  }
};

// The value of which picks the one effect to add: 0 is the bare copy, 1 the height fog, 2 the
// underwater pass, and 3 and 4 the volume light at its middle and high levels.
void FullScreenDraws(benchmark::State& state, int which) {
  Passes passes;
  // Static, because the settings are handed its address, which must stay valid for as long as they
  // hold it. Both names share this one enabled setting.
  static BaseFeatureSetting named;
  named.enable = true;
  passes.asset->featuresSetting = New<FeaturesSettings>();
  passes.asset->featuresSetting->AddFeatureSetting("HightFog", &named);
  passes.asset->featuresSetting->AddFeatureSetting("VolumeLight", &named);
  passes.AllowFeature("SrpEngine.UnderWater");
  // Something that needs the image in an intermediate, so that every pass finds one to read.
  const Ref<Material> copy = passes.Load("blit");
  // Made before the first count and kept to the end of the function, so its demand for an
  // intermediate is part of both counts and cancels out.
  TestFeature needsImage(
      IFeature::PassEvent::BeforeEarlyDrawPass, [](PipelineContext&) {},
      AttributeFlag::Intermediate | AttributeFlag::DepthMap);
  // The baseline has to be taken here, before the chosen effect exists. The scene's own sun,
  // lights and volume object are already in it.
  const int without = passes.DrawsOfAFrame();
  std::function<void()> stop;
  // Declared outside the branches so that the feature is still alive in the loop below. Its
  // callback refers to the copy material, which is declared earlier and therefore destroyed later.
  std::unique_ptr<TestFeature> floor;
  if (which == 0) {
    floor =
        std::make_unique<TestFeature>(IFeature::PassEvent::AfterRenderingTransparents, [&](PipelineContext& context) {
          RenderPipelineUtil::FilterIntermediate(context, *CommandBuffer::Get("Floor"), copy, 0);
        });
  } else if (which == 1) {
    const auto fog = SceneObject::Create("Fog")->AddComponent<HightFogStartup>();
    fog->hightFog1->m_material = passes.Load("height_fog");
  } else if (which == 2) {
    SceneObject::Create("Water")->AddComponent<UnderWaterStartup>()->underWater->m_material =
        passes.Load("under_water");
  } else {
    passes.volume->materialFog = passes.Load("volume_fog");
    passes.volume->materialBlur = passes.Load("volume_blur");
    passes.volume->vLLevel = which == 3 ? QVVolumLightObject::VLLevel::middle : QVVolumLightObject::VLLevel::hight;
    const Ref<SceneObject> object = SceneObject::Create("Startup");
    // The startup component gets its light object before it is first activated.
    object->SetActive(false);
    const auto startup = object->AddComponent<VolumeLightStartup>();
    startup->volumLightObject = passes.volume;
    object->SetActive(true);
  }
  int added = 0;
  // If the baseline made 10 draws and this frame makes 12, the result is 2. The value is assigned,
  // not summed, and each case runs a single iteration.
  for (auto _ : state) added = passes.DrawsOfAFrame() - without;
  state.counters["draws"] = added;
}
BENCHMARK_CAPTURE(FullScreenDraws, FloorCopy, 0)->Iterations(1);
BENCHMARK_CAPTURE(FullScreenDraws, HeightFog, 1)->Iterations(1);
BENCHMARK_CAPTURE(FullScreenDraws, UnderWater, 2)->Iterations(1);
BENCHMARK_CAPTURE(FullScreenDraws, VolumeLightMiddle, 3)->Iterations(1);
BENCHMARK_CAPTURE(FullScreenDraws, VolumeLightHigh, 4)->Iterations(1);

}  // namespace
}  // namespace tavrine
