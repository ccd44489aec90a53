/*
 * Times frames of two UI scenes: a long recycled list, scrolled or standing still, and a window
 * whose canvas sorting is left alone or forced. Each benchmark builds its scene in a fixture's
 * constructor, outside the timed loop, and then times whole frames. The list hands its cells back
 * through delegates, so the fixture can count how many are asked for. Allocation and refresh
 * counters are reported as differences from a start value, which keeps set-up work out of them.
 */
#include <benchmark/benchmark.h>

#include "core/scheduling/scheduler.h"
#include "support/builder/sources.h"
#include "support/client/connected_client.h"
#include "support/engine/allocations.h"
#include "support/engine/engine_test.h"
#include "ui/lists/list_view.h"
#include "ui/ordering/ui_3d_model.h"

namespace tavrine {
namespace {

/// Frames of a scene, with the frame of the same scene left alone as the floor.
class Frames : public EngineTest {
 public:
  void Frame() { RunFrames(); }

 private:
  // GoogleTest leaves this pure virtual; the empty body lets a benchmark construct the fixture
  // directly.
  void TestBody() override {}

  ConnectedClient connected_;
};

/// A column of 10,000 cells, 50 high in a view 200 high, whose data source keeps the cells it is given back.
class LongList : public Frames {
 public:
  LongList() {
    root = InstantiateSource(R"({"components": [
      {"type": "Engine.RectTransform", "sizeDelta": [100, 200]},
      {"type": "Engine.UI.ScrollRect", "viewport": "#./View", "content": "#./View/Content",
       "movementType": "Unrestricted", "inertia": false},
      {"type": "Tavrine.GridView", "scrollDirection": "Vertical", "cellSize": [100, 50]}
    ], "children": [{"name": "View", "components": [
      {"type": "Engine.RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
      "children": [{"name": "Content", "components": [{"type": "Engine.RectTransform"}]}]}]})");
    const auto list = root->GetComponent<GridView>();
    // Room for 16 returned cells, so that the vector itself need not grow, and be counted as
    // allocating, in a measured frame.
    spare.reserve(16);
    list->CellCountDel = [] { return 10000; };
    list->GetCellDel = [this](int) -> SceneObject* {
      // Counts fresh and reused cells alike; a cell is created only when no spare one is left.
      ++asked;
      if (spare.empty()) return RectTransform::Create("Cell")->GetSceneObject().Get();
      SceneObject* cell = spare.back();
      spare.pop_back();
      return cell;
    };
    list->RecycleCellDel = [this](int, SceneObject* cell) { spare.push_back(cell); };
    list->Reload(nullptr);
    RunFrames(2);
    scroll = root->GetComponent<ScrollRect>();
  }

  /// One screen further down, turning back at the end.
  void Scroll() {
    // The content is 10,000 * 50 = 500,000 high, which leaves 499,800 to scroll in a view of 200.
    // Position 1 is the top: screen 1 gives 1 - 200 / 499,800, and screen 1999 about 0.2, after
    // which the next call jumps back to the top.
    screen = (screen + 1) % 2000;
    scroll->SetVerticalNormalizedPosition(1 - screen * 200.f / (500000 - 200));
  }

  Ref<SceneObject> root;
  Ref<ScrollRect> scroll;
  std::vector<SceneObject*> spare;
  int screen = 0;
  int64_t asked = 0;
};

void ListScrollsAScreenAFrame(benchmark::State& state) {
  LongList list;
  // Lets the pool of spare cells fill first, so that creating them is not counted.
  for (int warmUp = 0; warmUp < 50; ++warmUp) list.Scroll(), list.Frame();
  int64_t allocations = 0;
  const int64_t asked = list.asked;
  for (auto _ : state) {
    allocations += AllocationsOf([&] {
      list.Scroll();
      list.Frame();
    });
  }
  state.counters["allocations"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
  // Four cells of 50 make up the 200 scrolled in a frame, which is the figure to hold this average
  // against.
  state.counters["cellsTaken"] = benchmark::Counter(list.asked - asked, benchmark::Counter::kAvgIterations);
}

void ListStandsStill(benchmark::State& state) {
  LongList list;
  for (auto _ : state) list.Frame();
}

/// A window with a model and two effects under one group canvas.
class Window : public Frames {
 public:
  Window() {
    Scheduler::Instance();
    // The manager is a singleton that outlives the window, so this start is paired with the stop
    // in the destructor.
    groups.OnGameStartup();
    root = InstantiateSource(R"({"components": [{"type": "Engine.Canvas", "sortingOrder": 100},
      {"type": "Engine.UI.CanvasScaler"}], "children": [
      {"name": "Spark", "components": [{"type": "Tavrine.UIEffect"}], "children": [
        {"name": "Glow", "components": [{"type": "Engine.ParticleSystem"}, {"type": "Engine.ParticleRenderer"}]}]},
      {"name": "Model", "components": [{"type": "Tavrine.UI3DModel"}], "children": [
        {"name": "Body", "components": [{"type": "Engine.MeshRenderer"}]}]},
      {"name": "Flash", "components": [{"type": "Tavrine.UIEffect"}], "children": [
        {"name": "Glow", "components": [{"type": "Engine.ParticleSystem"}, {"type": "Engine.ParticleRenderer"}]}]}]})");
    RunFrames(5);
  }
  // Runs before the members are destroyed, so the groups stop while the window's root is still
  // held.
  ~Window() override { groups.OnGameStop(); }

  OverrideOrderGroupMgr& groups = OverrideOrderGroupMgr::Instance();
  Ref<SceneObject> root;
};

void UnchangedWindowWithAModelAndTwoEffects(benchmark::State& state) {
  Window window;
  const int refreshes = window.groups.GetRefreshCount();
  int64_t allocations = 0;
  for (auto _ : state) allocations += AllocationsOf([&] { window.Frame(); });
  // A total over the run, not an average: 0 means that no frame sorted the window again.
  state.counters["resorts"] = benchmark::Counter(window.groups.GetRefreshCount() - refreshes);
  state.counters["allocations"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
}

/// The floor: the same frames with the window's sorting forced every time.
void WindowResortedEveryFrame(benchmark::State& state) {
  Window window;
  const Ref<Canvas> canvas = window.root->GetComponent<Canvas>();
  for (auto _ : state) {
    // Marked again before each frame, and timed together with it.
    window.groups.SetGroupCanvasDirty(canvas);
    window.Frame();
  }
}

BENCHMARK(ListScrollsAScreenAFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(ListStandsStill)->Unit(benchmark::kMicrosecond);
BENCHMARK(UnchangedWindowWithAModelAndTwoEffects)->Unit(benchmark::kMicrosecond);
BENCHMARK(WindowResortedEveryFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavrine
