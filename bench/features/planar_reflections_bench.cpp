/*
 * Measures what a planar reflection adds to a frame, in CPU time and in draw calls. Pond builds
 * the houses, the water surface and an inactive reflection component. Each iteration of
 * PlanarReflection then times the same scene with that component's object switched off and on, so
 * both sides share the iteration's conditions.
 */
#include <benchmark/benchmark.h>

#include "assets/materials/material_datas.h"
#include "engine/gfx/device/graphics_device.h"
#include "features/reflections/planar_reflections.h"
#include "support/client/pipeline_test.h"
#include "support/client/pooled_content.h"
#include "support/cpu_time.h"

namespace tavrine {
namespace {

constexpr int kHouses = 2000, kFrames = 20;

/// A pond among houses, all of which appear in the reflection.
class Pond : public PipelineTest {
 public:
  // The body uses the camera, which its member initialiser has already made by then, after the
  // pooled content declared above it.
  Pond() {
    SetScreenSize(256, 256);
    camera->GetTransform()->SetPosition({0, 3, -3});
    camera->GetTransform()->LookAt({0, 0, 0});
    camera->orthographicSize = 3;
    AllowFeature<SRPSceneReflectionSetting>("SrpEngine.SRPScenePlanarReflections")->useReflectionTex.Set(true);
    const Ref<Material> walls = MakeUnlit(Color(0.8f, 0.6f, 0.4f));
    for (int i = 0; i < kHouses; ++i) {
      // A grid of 50 by 40: x runs from -2.5 to 2.4 and z from 0 to 3.9, as house 1,999 has column
      // 49 and row 39.
      const Ref<MeshRenderer> house =
          AddMesh(Mesh::GetCube(), walls, {i % 50 * 0.1f - 2.5f, 0.2f, i / 50 * 0.1f}, Vector3(0.05f));
      house->renderingLayerMask |= static_cast<uint32_t>(RenderingLayerMask::Reflection);
    }
    const Ref<MeshRenderer> surface =
        AddMesh(Mesh::GetQuad(), MaterialDatas::GetSharedMaterial(1), {0, 0, 0}, Vector3(6));
    surface->GetTransform()->SetRotation(FromEuler({90, 0, 0}));
    const Ref<SceneObject> holder = SceneObject::Create("Reflections");
    // Kept inactive while its planars are filled in; the benchmark switches it on.
    holder->SetActive(false);
    reflections = holder->AddComponent<SRPScenePlanarReflections>();
    reflections->planars = {surface->GetSceneObject()};
  }

  double CpuSecondsPerFrame() {
    // These frames follow a switch of the reflection and stay outside the measured time.
    RunFrames(3);
    return CpuSecondsOf([&] { RunFrames(kFrames); }) / kFrames;
  }

  PooledContent content{{{"water/all.template", R"({"components": [{"type": "Engine.MeshRenderer",
    "materials": ["water/water.mat"]}]})"},
                         {"water/water.mat", R"({"shader": "packaged/render/unlit.shader"})"}}};
  Ref<Camera> camera = AddCamera();
  Ref<SRPScenePlanarReflections> reflections;

 private:
  void TestBody() override {}
};

/// The frame without the reflection is the floor.
void PlanarReflection(benchmark::State& state) {
  Pond pond;
  double plain = 0, reflected = 0;
  int plainDraws = 0, reflectedDraws = 0;
  for (auto _ : state) {
    pond.reflections->GetSceneObject()->SetActive(false);
    plain += pond.CpuSecondsPerFrame();
    // Overwritten in each iteration, so the counters report the last one, while the times are
    // summed.
    plainDraws = GraphicsDevice::GetCounters().drawCalls;
    pond.reflections->GetSceneObject()->SetActive(true);
    reflected += pond.CpuSecondsPerFrame();
    reflectedDraws = GraphicsDevice::GetCounters().drawCalls;
  }
  state.counters["plain_draws"] = plainDraws;
  state.counters["reflected_draws"] = reflectedDraws;
  state.counters["plain_ms"] = plain / state.iterations() * 1000;
  state.counters["reflected_ms"] = reflected / state.iterations() * 1000;
  // Both sums cover the same iterations, so their ratio needs no division by the count.
  state.counters["times_the_plain_frame"] = reflected / plain;
}
BENCHMARK(PlanarReflection)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavrine
