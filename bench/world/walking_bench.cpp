#include <benchmark/benchmark.h>

#include "actors/moveable_object.h"
#include "core/game_layers.h"
#include "engine/base/clock.h"
#include "engine/base/compression.h"
#include "engine/base/encoding.h"
#include "engine/math/random.h"
#include "engine/physics/collider.h"
#include "engine/scene/frame_loop.h"
#include "support/allocations.h"
#include "support/engine/terrain.h"
#include "world/walking/grid_find_way.h"

namespace tavrine {
namespace {

void SearchCornerToCorner(benchmark::State& state) {
  constexpr int kSide = 900, kCells = kSide * kSide;
  GridFindWay grid(kSide, kSide, kCells);
  grid.LoadData(kSide, kSide, ToBase64(LzmaCompress(Bytes(kCells, 1))), kCells);
  const auto search = [&] {
    if (!grid.FindWay(0, 0, kSide - 1, kSide - 1, false, false)) state.SkipWithError("no way");
    grid.GenerateInflexPoints(0);
  };
  search();
  const int64_t before = AllocationCount();
  for (auto _ : state) search();
  const int64_t allocations = AllocationCount() - before;
  state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(SearchCornerToCorner)->Unit(benchmark::kMillisecond);

/// 200 characters that test for water and turn as they go, on 100,000 triangles.
void WalkingCharacters(benchmark::State& state) {
  constexpr int kSide = 224;
  const auto ground = SceneObject::Create("Ground");
  ground->SetLayer(GameLayers::Walkable());
  ground->AddComponent<MeshCollider>()->SetMesh(Terrain::MakeMesh(kSide));
  const auto anywhere = [] { return Vector3(Random::Value(), 0, Random::Value()) * static_cast<float>(kSide); };
  for (int i = 0; i < 200; ++i) {
    const auto walker = SceneObject::Create("Walker")->AddComponent<MoveableObject>();
    walker->SetCheckWater(true);
    walker->SetPosition(anywhere());
    walker->SetMoveCallback([=](int) {
      const Vector3 target = anywhere();
      walker->MoveTo(target, 5);
      walker->RotateTo(target, 1);
    });
    walker->StopMove();
  }
  Time::forcedDeltaTime = 1.f / 60;
  for (auto _ : state) FrameLoop::RunFrame();
  FrameLoop::Shutdown();
}
BENCHMARK(WalkingCharacters)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavrine
