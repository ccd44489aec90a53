// The sample's frame drawn with its crowd as copies of one draw and with every member drawn alone, at High and Low, by
// day and by night: the pictures must be the same to the pixel.

#include <benchmark/benchmark.h>

#include "boot/game_root.h"
#include "engine/app/app.h"
#include "engine/app/window.h"
#include "engine/base/text.h"
#include "engine/gfx/components/renderer.h"
#include "engine/gfx/device/graphics_device.h"
#include "engine/gfx/drawing/graphics.h"
#include "engine/gfx/drawing/painter.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/scenes.h"
#include "features/quality/quality_config.h"
#include "host/webgl_channel_agent.h"
#include "support/client/sample.h"
#include "support/engine/engine_test.h"
#include "support/engine/process.h"

namespace tavrine {
namespace {

constexpr int kHighQuality = 0, kLowQuality = 1;
/// The meadow's day begins in the morning and turns an hour in five seconds, at 30 frames a second.
constexpr int kMorningFrames = 400, kEveningFrames = 1650, kSettlingFrames = 30;

void PlayFrames(int count) {
  for (int frame = 0; frame < count; ++frame) {
    Window::PumpEvents();
    FrameLoop::RunFrame();
    Window::Present();
  }
}

/// The materials of the crowd that the meadow has once it is there; none before.
std::vector<Ref<Material>> FindCrowdMaterials() {
  std::vector<Ref<Material>> found;
  for (const Ref<SceneObject>& root : Scenes::GetAllRoots()) {
    for (const Ref<Renderer>& renderer : root->GetComponentsInChildren<Renderer>(true)) {
      for (const Ref<Material>& material : renderer->GetSharedMaterials()) {
        if (material && ShaderOf(*material).GetName() == "Tavrine/GPUSkin" && !std::ranges::count(found, material)) {
          found.push_back(material);
        }
      }
    }
  }
  return found;
}

int CountDiffering(const Bitmap& one, const Bitmap& other) {
  int differing = 0;
  for (size_t i = 0; i < one.pixels.size(); ++i) differing += !(one.pixels[i] == other.pixels[i]);
  return differing;
}

struct Comparison {
  int differing = 0, singleDraws = 0, copyDraws = 0;
};

/// Draws the frame as it stands four times, with time held still: the crowd drawn singly, as copies, singly and as
/// copies again. Leaves the materials as they were.
Comparison CompareFrame(std::span<const Ref<Material>> crowd, const std::string& name) {
  const bool wasInstanced = crowd.front()->enableInstancing;
  std::vector<Bitmap> pictures;
  Comparison result;
  for (const bool isInstanced : {false, true, false, true}) {
    for (const Ref<Material>& material : crowd) material->enableInstancing = isInstanced;
    Graphics::RenderFrame();
    (isInstanced ? result.copyDraws : result.singleDraws) = GraphicsDevice::GetCounters().drawCalls;
    pictures.push_back(Graphics::TakeScreenshot());
  }
  for (const Ref<Material>& material : crowd) material->enableInstancing = wasInstanced;
  for (size_t i = 1; i < pictures.size(); ++i) {
    result.differing = std::max(result.differing, CountDiffering(pictures[0], pictures[i]));
  }
  if (const char* folder = std::getenv("TAVRINE_SCREENSHOTS")) {
    WriteFile(Path(folder) / Format("sample_{0}_single.png", name), pictures[0].EncodePng());
    WriteFile(Path(folder) / Format("sample_{0}_copies.png", name), pictures[1].EncodePng());
  }
  return result;
}

/// The sample offline, headless at 1334 x 750 with a fixed step of 1/30 s. Reports, for each picture, the pixels in
/// which any of the four draws differs from the first, and the draws of the frame singly and as copies.
/// `TAVRINE_SCREENSHOTS=<folder>` keeps a single and a copied picture of each.
void SampleCopies(benchmark::State& state) {
  const TempFolder folder;
  BuildSample(folder / "tree");
  // The first line names the query address; the rest of the server's log is not kept.
  Process server(Format("'{0}' serve {1} --port 0 2>&1 | (read -r line; echo \"$line\"; cat >/dev/null)",
                        GetProgram("tavrine-content"), (folder / "tree").native()));
  const std::string queryUrl(Trim(server.ReadUntil("/query")));
  WebGLChannelAgent::adjustSetting = [&](WebGLPlatSetting& setting) { setting.queryUrl = queryUrl; };
  const App app({.dataDir = folder / "data", .headless = true, .width = 1334, .height = 750, .fixedStep = 1.f / 30});
  GameRoot::Launch();
  std::vector<Ref<Material>> crowd;
  for (int tries = 0; tries < 200 && crowd.empty(); ++tries) {
    PlayFrames(30);
    crowd = FindCrowdMaterials();
  }
  if (crowd.empty()) {
    FrameLoop::Shutdown();
    WebGLChannelAgent::adjustSetting = {};
    return state.SkipWithError("the meadow's crowd never came");
  }

  for (auto _ : state) {
    PlayFrames(kMorningFrames);
    const auto compare = [&](int level, const char* name) {
      if (QualityConfig::GetQualityLevel() != level) QualityConfig::SetQualityLevel(level);
      PlayFrames(kSettlingFrames);
      const Comparison result = CompareFrame(crowd, name);
      state.counters[Format("{0}_differing", name)] = result.differing;
      state.counters[Format("{0}_single_draws", name)] = result.singleDraws;
      state.counters[Format("{0}_copy_draws", name)] = result.copyDraws;
    };
    compare(kHighQuality, "high_day");
    compare(kLowQuality, "low_day");
    PlayFrames(kEveningFrames);
    compare(kLowQuality, "low_night");
    compare(kHighQuality, "high_night");
  }
  FrameLoop::Shutdown();
  WebGLChannelAgent::adjustSetting = {};
}
BENCHMARK(SampleCopies)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavrine
