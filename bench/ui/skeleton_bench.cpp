/*
 * Times a frame of an animated skeleton graphic, once playing and once paused, so that the
 * difference is the cost of the animation. The fixture packs a picture, a skeleton and a template
 * into a bundle, instantiates the template and runs it in before anything is measured.
 */
#include <benchmark/benchmark.h>

#include "engine/canvas/canvas.h"
#include "engine/gfx/resources/bitmap.h"
#include "support/builder/sources.h"
#include "support/client/connected_client.h"
#include "support/engine/allocations.h"
#include "support/engine/engine_test.h"
#include "ui/skeleton/skeleton_graphic.h"

namespace tavrine {
namespace {

/// The sample's mascot playing in a canvas of its own, as the bag shows it.
class Mascot : public EngineTest {
 public:
  ConnectedClient connected;

  Mascot() {
    // A plain one-coloured picture encoded in memory; only the skeleton is read from the sample's
    // files.
    const Bytes picture = Bitmap{128, 64, std::vector<Color32>(128 * 64, Color32(255, 160, 80, 255))}.EncodePng();
    const auto bundle =
        LoadBundles(
            {{"bag/mascot.png", std::string(picture.begin(), picture.end())},
             {"bag/mascot.skeleton", *ReadTextFile(GetProjectFolder() / "sample/content/uis/view/bag/mascot.skeleton")},
             {"bag/mascot.template", R"({"components": [{"type": "Engine.Canvas"},
                       {"type": "Skeleton.Engine.SkeletonGraphic", "skeletonDataAsset": "mascot.skeleton",
                        "animation": "idle", "loop": true}]})"}})
            .at("bag");
    graphic = Instantiate(bundle->LoadAsset<SceneObject>("mascot.template"))->GetComponent<SkeletonGraphic>();
    // Asked for besides the looping idle that the template names.
    graphic->GetAnimationState()->Play(1, "blink", true);
    // A second's worth of frames at 60 a second, so that first-time work stays out of the
    // allocation count.
    RunFrames(60);
  }
  void Frame() { RunFrames(); }

  Ref<SkeletonGraphic> graphic;

 private:
  void TestBody() override {}
};

void MascotPlays(benchmark::State& state) {
  Mascot mascot;
  int64_t allocations = 0;
  for (auto _ : state) allocations += AllocationsOf([&] { mascot.Frame(); });
  state.counters["allocations"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
}

/// The floor: the same frames with the pose held, so that nothing is posed or rebuilt.
void MascotHeld(benchmark::State& state) {
  Mascot mascot;
  mascot.graphic->paused = true;
  // One untimed frame after pausing, so that work left over from playing is not measured.
  mascot.Frame();
  for (auto _ : state) mascot.Frame();
}

BENCHMARK(MascotPlays)->Unit(benchmark::kMicrosecond);
BENCHMARK(MascotHeld)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavrine
