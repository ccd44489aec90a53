#include <benchmark/benchmark.h>

#include <ctime>

#include "engine/app/window.h"
#include "engine/gfx/components/mesh_renderer.h"
#include "engine/gfx/device/gl_state.h"
#include "engine/gfx/drawing/graphics.h"
#include "engine/gfx/drawing/render_context.h"
#include "engine/math/random.h"
#include "engine/scene/frame_loop.h"
#include "support/allocations.h"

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

/// This thread's time only, and without the wait: the software driver fills pixels on others.
template <class Work>
double MeasureSubmission(Work work) {
  const auto now = [] {
    timespec time;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return time.tv_sec + time.tv_nsec * 1e-9;
  };
  gl::Clear(kBlack, 1.f);
  const double start = now();
  work();
  const double seconds = now() - start;
  GraphicsDevice::Finish();
  return seconds;
}

/// The floor makes the same draws in the same order with nothing but the calls that they need.
void Submit2000(benchmark::State& state) {
  const CubeField field(2000, 20);
  const PassTag tag = "SRPDefaultUnlit";
  RenderContext context;
  context.BeginCamera(*field.camera);
  const CullingResults& results = context.Cull(CullingParameters(*field.camera));
  const auto drawWithEngine = [&] { context.DrawRenderers(results, {.tags = {&tag, 1}}, {}); };
  drawWithEngine();

  std::vector<const CullingResults::Item*> sorted;
  results.Select({}, SortFlags::CommonOpaque, sorted);
  std::vector<std::pair<Matrix4, Color>> draws;
  for (const auto* item : sorted)
    draws.emplace_back(item->renderer->GetDrawMatrix(), item->piece.material->GetColor("_Color"));
  GLint program;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  const GLint matrixAt = glGetUniformLocation(program, "engine_ObjectToWorld"),
              colorAt = glGetUniformLocation(program, "_Color");
  const int indexCount = Mesh::GetCube()->GetSubMesh(0).count;
  const auto drawBare = [&] {
    Color held;
    for (const auto& [matrix, color] : draws) {
      if (std::exchange(held, color) != color) glUniform4fv(colorAt, 1, &color.r);
      glUniformMatrix4fv(matrixAt, 1, GL_FALSE, &matrix[0].x);
      glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
    }
  };

  double engine = 0, bare = 0;
  for (auto _ : state) {
    engine += MeasureSubmission(drawWithEngine);
    bare += MeasureSubmission(drawBare);
  }
  context.EndCamera();
  state.counters["draws"] = draws.size();
  state.counters["engine_ms"] = engine * 1000 / state.iterations();
  state.counters["ratio"] = engine / bare;
}
BENCHMARK(Submit2000)->Unit(benchmark::kMillisecond);

void SteadyFrame2000(benchmark::State& state) {
  const CubeField field(2000, 20);
  FrameLoop::RunFrame();
  int64_t allocations = 0;
  for (auto _ : state) {
    const int64_t before = AllocationCount();
    FrameLoop::RunFrame();
    Window::Present();
    allocations += AllocationCount() - before;
  }
  state.counters["allocations"] = allocations;
}
BENCHMARK(SteadyFrame2000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavrine
