#include <benchmark/benchmark.h>

#include "engine/app/window.h"
#include "engine/gfx/components/mesh_renderer.h"
#include "engine/gfx/device/graphics_device.h"
#include "engine/gfx/drawing/graphics.h"
#include "engine/gfx/drawing/render_context.h"
#include "engine/math/random.h"
#include "engine/scene/frame_loop.h"
#include "support/allocations.h"
#include "support/draw_floor.h"

namespace tavrine {
namespace {

constexpr int kMaterialCount = 20;

/// Cubes scattered in front of a camera, all of them within `halfWidth` of its axis.
struct CubeField {
  CubeField(int count, float halfWidth) {
    Window::Open({64, 64, true});
    Random::Seed(1);
    const auto shader = Shader::Find("Engine/Unlit");
    std::vector<Ref<Material>> materials;
    for (int i = 0; i < kMaterialCount; ++i) {
      materials.push_back(Material::Create(shader));
      materials.back()->SetColor("_Color", {Random::Value(), Random::Value(), Random::Value()});
    }
    for (int i = 0; i < count; ++i) {
      const auto object = SceneObject::Create("Cube");
      object->GetTransform()->SetPosition(
          {Random::Range(-halfWidth, halfWidth), Random::Range(-10.f, 10.f), Random::Range(50.f, 500.f)});
      object->AddComponent<MeshFilter>()->mesh = Mesh::GetCube();
      object->AddComponent<MeshRenderer>()->SetSharedMaterial(materials[i % kMaterialCount]);
    }
    camera = SceneObject::Create("Camera")->AddComponent<Camera>();
    FrameLoop::RunFrame();
    GraphicsDevice::Finish();
  }
  ~CubeField() { FrameLoop::Shutdown(); }

  Ref<Camera> camera;
};

/// The argument is the field's half width: at 20 all cubes are in view, at 500 a third.
void CullAndSort10000(benchmark::State& state) {
  const CubeField field(10000, state.range(0));
  CullingResults results;
  std::vector<const CullingResults::Item*> sorted;
  for (auto _ : state) {
    results.Cull(CullingParameters(*field.camera));
    results.Select({kOpaqueQueues}, SortFlags::CommonOpaque, sorted);
  }
  state.counters["visible"] = sorted.size();
}
BENCHMARK(CullAndSort10000)->Arg(20)->Arg(500)->Unit(benchmark::kMillisecond);

void Submit2000(benchmark::State& state) {
  const CubeField field(2000, 20);
  const PassTag tag = "SRPDefaultUnlit";
  RenderContext context;
  context.BeginCamera(*field.camera);
  CompareWithBareDraws(state, context, context.Cull(CullingParameters(*field.camera)), {.tags = {&tag, 1}});
  context.EndCamera();
}
BENCHMARK(Submit2000)->Unit(benchmark::kMillisecond);

void SteadyFrame2000(benchmark::State& state) {
  const CubeField field(2000, 20);
  FrameLoop::RunFrame();
  int64_t allocations = 0;
  for (auto _ : state) {
    allocations += AllocationsOf([] {
      FrameLoop::RunFrame();
      Window::Present();
    });
  }
  state.counters["allocations"] = allocations;
}
BENCHMARK(SteadyFrame2000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavrine
