/*
 * Times whole frames of a scene with a set of post effects and render features, once switched off
 * and once on, through one function that both benchmarks share. That function builds the scene,
 * reads its bare texture and draw counts, adds the effects, lets five frames pass, and only then
 * enters the timed loop. The bare readings must come before the effects, since the reported extras
 * are differences from them.
 */
#include <benchmark/benchmark.h>

#include "engine/gfx/device/graphics_device.h"
#include "render/builtin/bloom_feature.h"
#include "render/builtin/grab.h"
#include "render/builtin/height_fog.h"
#include "render/builtin/masks.h"
#include "render/builtin/radial_light.h"
#include "render/builtin/ssao.h"
#include "render/post/post_components.h"
#include "render/settings/culling_setting.h"
#include "support/client/effect_test.h"
#include "support/engine/allocations.h"

namespace tavrine {
namespace {

class Stage : public EffectScene {
 public:
  Stage() { AddUICamera(); }

  void AddEffects(bool isOn) {
    // Off adds the same components as On and differs only in their values, so both variants carry
    // the same profile entries.
    profile->Add<Bloom>()->intensity.Override(isOn);
    profile->Add<MotionBlur>()->waveStrength.Override(isOn);
    profile->Add<Distortion>()->mode.Override(isOn ? DistortionMode::Wave : DistortionMode::Off);
    asset->cullingSetting->hiz.useHiz = isOn;
    const Ref<SSAO> ssao = New<SSAO>();
    ssao->useSSAO = isOn;
    asset->renderFeatures.emplace_back(ssao);
    asset->MarkDirty();

    const Ref<RadialLightSetting> shafts = AddDisabled<RadialLightSetting>();
    shafts->sun = AddSun({0, 180, 0});
    shafts->blitMaterial = CopyMaterial("radial_light.mat");
    const Ref<AreaGradientRTSetting> capture = AddDisabled<AreaGradientRTSetting>();
    capture->GetSceneObject()->AddComponent<AreaGradientBlendSetting>();
    const Ref<Behaviour> features[] = {shafts,
                                       capture,
                                       AddDisabled<BloomFeature>(),
                                       AddDisabled<DistortSetting>(),
                                       AddDisabled<UIMaskSetting>(),
                                       AddDisabled<SrpMatHeightFog>()};
    // Enabling comes last, when the shafts have their sun and material and the capture its blend
    // component.
    for (const Ref<Behaviour>& feature : features) feature->SetEnabled(isOn);
  }

 private:
  void TestBody() override {}
};

/// The counters are what the effects add to the same scene without them.
void FrameWithEffects(benchmark::State& state, bool isOn) {
  Stage stage;
  // Declarators are initialised from left to right, so the draw counter is read after the textures
  // have been counted.
  const int bareTextures = stage.CountRenderTextures(), bareDraws = GraphicsDevice::GetCounters().drawCalls;
  stage.AddEffects(isOn);
  stage.asset->enableLimitFrameRate = false;
  state.counters["extra textures"] = stage.CountRenderTextures() - bareTextures;
  stage.RunFrames(5);
  int64_t allocations = 0;
  for (auto _ : state) {
    // Finish stands outside the allocation count but inside the timed iteration, so a frame's time
    // includes the wait for its drawing.
    allocations += AllocationsOf([&] { stage.RunFrames(); });
    GraphicsDevice::Finish();
  }
  // A plain counter: the sum over all iterations, not a mean per frame.
  state.counters["allocations"] = allocations;
  state.counters["extra draws"] = GraphicsDevice::GetCounters().drawCalls - bareDraws;
}
BENCHMARK_CAPTURE(FrameWithEffects, Off, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FrameWithEffects, On, true)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavrine
