/*
 * Compares the renderer's culling, sorting and drawing with minimal hand-made floors, and counts
 * the allocations of a steady frame. Each benchmark begins with a `CubeField`, which opens the
 * window, fills the scene and draws it once; its destructor shuts the frame loop down, so the
 * field must outlive whatever uses its camera or renderers. `SphereCulling` copies the bounds when
 * it is built and does not notice cubes that move later.
 */
#include <benchmark/benchmark.h>

#include <bit>

#include "engine/app/window.h"
#include "engine/gfx/components/mesh_renderer.h"
#include "engine/gfx/device/graphics_device.h"
#include "engine/gfx/drawing/graphics.h"
#include "engine/gfx/drawing/render_context.h"
#include "engine/math/random.h"
#include "engine/scene/frame_loop.h"
#include "support/cpu_time.h"
#include "support/draw_floor.h"
#include "support/engine/allocations.h"

namespace tavrine {
namespace {

constexpr int kMaterialCount = 20;

/// Cubes scattered in front of a camera, all of them within `halfWidth` of its axis.
struct CubeField {
  CubeField(int count, float halfWidth) {
    Window::Open({64, 64, true});
    // The fixed seed gives every run the same colours and places, so results can be compared.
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
      object->AddComponent<MeshFilter>()->SetMesh(Mesh::GetCube());
      renderers.push_back(object->AddComponent<MeshRenderer>());
      renderers.back()->SetSharedMaterial(materials[i % kMaterialCount]);
    }
    camera = SceneObject::Create("Camera")->AddComponent<Camera>();
    // Drawing one frame and waiting for the device to finish keeps first-use work out of what is
    // measured next.
    FrameLoop::RunFrame();
    GraphicsDevice::Finish();
  }
  // The body runs before the members are destroyed, so the shutdown happens while the field still
  // holds its references.
  ~CubeField() { FrameLoop::Shutdown(); }

  Ref<Camera> camera;
  std::vector<Ref<MeshRenderer>> renderers;
};

/// The least that culling and sorting the same renderers takes: a loop of sphere tests against the camera's planes
/// over bounds gathered beforehand, and a sort of the visible ones by material and distance as one key.
class SphereCulling {
 public:
  explicit SphereCulling(const CubeField& field) : camera_(field.camera) {
    for (size_t i = 0; i < field.renderers.size(); ++i) {
      const Bounds bounds = field.renderers[i]->GetBounds();
      // The sphere encloses the box: extents of 0.5 on each axis give a radius of about 0.87. It
      // can therefore pass a cube whose box is just out of view. The material's number repeats the
      // field's own assignment.
      spheres_.push_back({bounds.center, glm::length(bounds.extents), static_cast<uint32_t>(i % kMaterialCount)});
    }
    // No more spheres can be visible than there are, so `Run` never has to grow the vector.
    visible_.reserve(spheres_.size());
  }

  size_t Run() {
    const Frustum planes = camera_->GetFrustum();
    const Vector3 eye = camera_->GetTransform()->GetPosition();
    visible_.clear();
    for (uint32_t i = 0; i < spheres_.size(); ++i) {
      const Sphere& sphere = spheres_[i];
      // A sphere is outside only when its centre lies more than a radius behind a plane; one that
      // touches the plane counts as visible.
      const auto outside = [&](const Plane& plane) { return plane.GetDistanceTo(sphere.center) < -sphere.radius; };
      if (std::ranges::any_of(planes, outside)) continue;
      const float distance = glm::distance(eye, sphere.center);
      // The material fills the high 32 bits and the distance's bits the low ones. Bits of
      // non-negative floats sort as their values do: 1.0 is 0x3F800000 and 2.0 is 0x40000000. So
      // material 2 at any distance comes before material 3, and within a material the nearer cube
      // comes first.
      visible_.emplace_back(uint64_t{sphere.material} << 32 | std::bit_cast<uint32_t>(distance), i);
    }
    std::ranges::sort(visible_);
    return visible_.size();
  }

 private:
  struct Sphere {
    Vector3 center;
    float radius;
    uint32_t material;
  };

  Ref<Camera> camera_;
  std::vector<Sphere> spheres_;
  std::vector<std::pair<uint64_t, uint32_t>> visible_;
};

/// The arguments are the number of renderers and the field's half width: at 20 all cubes are in view, at 500 a third.
void CullAndSort(benchmark::State& state) {
  const CubeField field(static_cast<int>(state.range(0)), static_cast<float>(state.range(1)));
  CullingResults results;
  std::vector<const CullingResults::Item*> sorted;
  // The bounds are gathered here, outside the timing, which keeps the floor to testing and
  // sorting.
  SphereCulling floor(field);
  const FloorComparison compared = CompareWithFloor(
      state,
      [&] {
        results.Cull(CullingParameters(*field.camera));
        results.Select({kOpaqueQueues}, SortFlags::CommonOpaque, sorted);
      },
      [&] { benchmark::DoNotOptimize(floor.Run()); });
  ReportRatio(state, compared);
  state.counters["visible"] = sorted.size();
  // One more untimed run gives the floor's count, to set beside the renderer's own.
  state.counters["floor_visible"] = floor.Run();
}
BENCHMARK(CullAndSort)
    ->Args({1000, 500})
    ->Args({10000, 500})
    ->Args({100000, 500})
    ->Args({10000, 20})
    ->Unit(benchmark::kMillisecond);

void Submit2000(benchmark::State& state) {
  const CubeField field(2000, 20);
  const PassTag tag = "SRPDefaultUnlit";
  RenderContext context;
  context.BeginCamera(*field.camera);
  // Culling happens once, while the arguments are worked out, so the comparison covers only the
  // drawing. At a half width of 20 all 2000 cubes are in view.
  CompareWithBareDraws(state, context, context.Cull(CullingParameters(*field.camera)), {.tags = {&tag, 1}});
  context.EndCamera();
}
BENCHMARK(Submit2000)->Unit(benchmark::kMillisecond);

void SteadyFrame2000(benchmark::State& state) {
  const CubeField field(2000, 20);
  // The field has already drawn one frame; this second one lets buffers reach their lasting size
  // before the counting starts.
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
