/*
 * Times path finding over an open grid against a plain flood of the same cells, and a crowd of
 * characters walking on a mesh. The search is compared with its floor in one benchmark, while the
 * crowd keeps itself going through move callbacks as whole frames are timed.
 */
#include <benchmark/benchmark.h>

#include "actors/moveable_object.h"
#include "core/game_layers.h"
#include "engine/base/clock.h"
#include "engine/base/compression.h"
#include "engine/base/encoding.h"
#include "engine/math/random.h"
#include "engine/physics/collider.h"
#include "engine/scene/frame_loop.h"
#include "support/cpu_time.h"
#include "support/engine/allocations.h"
#include "support/engine/terrain.h"
#include "world/walking/grid_find_way.h"

namespace tavrine {
namespace {

/// A breadth-first flood of every cell from one corner, with a queue and a visited flag per cell: no search that
/// answers for every cell can do less.
class Flood {
 public:
  // Keeps a reference to the map, which must outlive the flood. Each cell is queued at most once,
  // so the reserved room suffices and Run need not allocate.
  Flood(int side, const std::vector<uint8_t>& walkable) : side_(side), walkable_(walkable), seen_(walkable.size()) {
    queue_.reserve(walkable.size());
  }

  int Run() {
    std::ranges::fill(seen_, 0);
    queue_.assign(1, 0);
    seen_[0] = 1;
    // Nothing is popped: `next` is the head of the queue, and the cells before it stay, so the
    // final size is the number of cells reached.
    for (size_t next = 0; next < queue_.size(); ++next) {
      const int cell = queue_[next], x = cell % side_, y = cell / side_;
      for (const auto& [dx, dy] : {std::pair(1, 0), std::pair(-1, 0), std::pair(0, 1), std::pair(0, -1)}) {
        const int nx = x + dx, ny = y + dy, neighbour = ny * side_ + nx;
        // The bounds must be tested before the lookups. With a side of 900, stepping right from
        // cell 899 gives 900, a valid index but the first cell of the next row; only nx >= side_
        // rejects it.
        if (nx < 0 || ny < 0 || nx >= side_ || ny >= side_ || seen_[neighbour] || !walkable_[neighbour]) continue;
        seen_[neighbour] = 1;
        queue_.push_back(neighbour);
      }
    }
    return static_cast<int>(queue_.size());
  }

 private:
  int side_;
  const std::vector<uint8_t>& walkable_;
  std::vector<uint8_t> seen_;
  std::vector<int> queue_;
};

void SearchCornerToCorner(benchmark::State& state) {
  constexpr int kSide = 900, kCells = kSide * kSide;
  GridFindWay grid(kSide, kSide, kCells);
  const std::vector<uint8_t> walkable(kCells, 1);
  grid.LoadData(kSide, kSide, ToBase64(LzmaCompress(Bytes(kCells, 1))), kCells);
  Flood flood(kSide, walkable);
  const auto search = [&] {
    if (!grid.FindWay(0, 0, kSide - 1, kSide - 1, false, false)) state.SkipWithError("no way");
    grid.GenerateInflexPoints(0);
  };
  // An untimed search first, so that what it allocates only once is not counted.
  search();
  const int64_t before = AllocationCount();
  const FloorComparison compared = CompareWithFloor(state, search, [&] { benchmark::DoNotOptimize(flood.Run()); });
  const int64_t allocations = AllocationCount() - before;
  // A total over the whole comparison, floods included, not an average for each search.
  state.counters["allocations"] = static_cast<double>(allocations);
  ReportRatio(state, compared);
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
    // Captures the walker by value, since the callback outlives this pass of the loop. The only
    // MoveTo is in here, so a character sets off once its callback has run, and each call picks a
    // new target.
    walker->SetMoveCallback([=](int) {
      const Vector3 target = anywhere();
      walker->MoveTo(target, 5);
      walker->RotateTo(target, 1);
    });
    walker->StopMove();
  }
  // A fixed step keeps the distance walked in a frame independent of how fast the machine is.
  Time::forcedDeltaTime = 1.f / 60;
  for (auto _ : state) FrameLoop::RunFrame();
  FrameLoop::Shutdown();
}
BENCHMARK(WalkingCharacters)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavrine
