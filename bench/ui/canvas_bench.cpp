/*
 * Measures what updating a large UI canvas costs after different kinds of change. Each benchmark
 * builds an inventory and hands Measure a callable that makes one change; Measure warms up, times
 * the change together with the forced canvas update, and reports mesh edits, merges and
 * allocations per iteration. Afterwards it runs idle frames to read their allocations and draw
 * calls.
 */
#include <benchmark/benchmark.h>

#include "engine/gfx/device/graphics_device.h"
#include "support/client/canvas_test.h"
#include "support/engine/allocations.h"
#include "ui/toolkit/events/event_system.h"
#include "ui/toolkit/events/graphic_raycaster.h"
#include "ui/toolkit/events/input_module.h"

namespace tavrine {
namespace {

/// An inventory of 1,000 drawables on one atlas and one font: 250 cells of frame, icon, badge and count.
class Inventory : public CanvasTest {
 public:
  Inventory() {
    SetScreenSize(1334, 750);
    const auto atlas = Texture2D::Create(128, 32);
    const auto sprite = [&](float x) { return Sprite::Create(atlas, {x, 0, 32, 32}, {0.5f, 0.5f}, 100, Vector4(4)); };
    const Ref<Sprite> frame = sprite(0), icon = sprite(32), badge = sprite(64);
    for (int i = 0; i < 250; ++i) {
      // Ten rows of 25 cells: cell 26 is in column 1 of row 1, at x 52 and y 72. The last, 249,
      // starts at 1248 and 648, so the grid fits the 1334 by 750 screen.
      const auto cell = AddImage(canvas, {i % 25 * 52.f, i / 25 * 72.f, 48, 64});
      cell->SetSprite(frame);
      cell->SetImageType(Image::Type::Sliced);
      AddImage(cell, {4, 20, 40, 40})->SetSprite(icon);
      // Overwritten on each pass, so it ends as the text of the last cell, the one that
      // OneTextChanges edits.
      count = AddText(cell, {2, 0, 44, 24}, Format("剑{0}", i), 14);
      AddImage(cell, {30, 10, 16, 16})->SetSprite(badge);
    }
    RunFrames(2);
  }

  /// Times the canvas update after each `change`, without the drawing, which a software device would dominate.
  template <class Change>
  void Measure(benchmark::State& state, Change change) {
    // Two rounds, so that a change which alternates between two states has been through both
    // before the counts start.
    for (int warmUp = 0; warmUp < 2; ++warmUp) change(), Canvas::ForceUpdateCanvases();
    const int64_t edits = CountMeshEdits(), merges = canvas->GetMergeCount();
    int64_t allocations = 0;
    for (auto _ : state) {
      const int64_t before = AllocationCount();
      change();
      Canvas::ForceUpdateCanvases();
      allocations += AllocationCount() - before;
    }
    const auto each = [](int64_t total) { return benchmark::Counter(total, benchmark::Counter::kAvgIterations); };
    state.counters = {{"meshes", each(CountMeshEdits() - edits)},
                      {"merges", each(canvas->GetMergeCount() - merges)},
                      {"allocations", each(allocations)}};

    // The first run takes up what the last change left pending; only the second, with nothing
    // changed, is counted.
    RunFrames();
    const int64_t before = AllocationCount();
    RunFrames();
    const int64_t inIdleFrame = AllocationCount() - before;
    state.counters["idleFrameAllocations"] = inIdleFrame;
    state.counters["drawCalls"] = GraphicsDevice::GetCounters().drawCalls;
  }

  using CanvasTest::canvas;
  Ref<Text> count;

 private:
  void TestBody() override {}
  int64_t CountMeshEdits() {
    int64_t edits = 0;
    // A sum of version numbers, which means something only as the difference between two calls
    // over the same graphics.
    for (const auto& graphic : canvas->GetComponentsInChildren<Graphic>())
      edits += graphic->GetWorkerMesh()->GetVersion();
    return edits;
  }
};

void UnchangedCanvas(benchmark::State& state) {
  // The temporary inventory lives until the full statement ends, so throughout the measurement.
  Inventory().Measure(state, [] {});
}

void OneTextChanges(benchmark::State& state) {
  Inventory inventory;
  const std::string texts[] = {"剑1", "剑2"};
  int turn = 0;
  // The turn is raised before use, so the texts run 剑2, 剑1, 剑2, and no set repeats the one before.
  inventory.Measure(state, [&] { inventory.count->SetText(texts[++turn % 2]); });
}

void CanvasIsHiddenAndShown(benchmark::State& state) {
  Inventory inventory;
  inventory.Measure(state, [&] {
    // Both switches happen before the one canvas update that follows, which therefore finds the
    // canvas active again.
    for (const bool active : {false, true}) inventory.canvas->GetSceneObject()->SetActive(active);
  });
}

/// What the two above would cost if nothing were kept.
void EverythingIsRebuilt(benchmark::State& state) {
  Inventory inventory;
  const auto graphics = inventory.canvas->GetComponentsInChildren<Graphic>();
  float alpha = 1;
  inventory.Measure(state, [&] {
    // Alternates between 0.5 and 1, both exact in binary, so the colour differs each time and
    // never drifts.
    alpha = 1.5f - alpha;
    for (const auto& graphic : graphics) graphic->SetColor(kWhite.WithAlpha(alpha));
  });
}

void APointerRestsOnTheCanvas(benchmark::State& state) {
  Inventory inventory;
  inventory.canvas->GetSceneObject()->AddComponent<GraphicRaycaster>();
  inventory.canvas->GetSceneObject()->AddComponent<StandaloneInputModule>();
  // The pointer is placed once, before measuring; the timed loop pushes no further input and only
  // processes events again.
  Input::PushMouseMove({20, 30});
  Input::BeginFrame();
  inventory.Measure(state, &EventSystem::ProcessCurrent);
}

BENCHMARK(UnchangedCanvas)->Unit(benchmark::kMicrosecond);
BENCHMARK(APointerRestsOnTheCanvas)->Unit(benchmark::kMicrosecond);
BENCHMARK(OneTextChanges)->Unit(benchmark::kMicrosecond);
BENCHMARK(CanvasIsHiddenAndShown)->Unit(benchmark::kMicrosecond);
BENCHMARK(EverythingIsRebuilt)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavrine
