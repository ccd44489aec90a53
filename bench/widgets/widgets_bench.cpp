#include <benchmark/benchmark.h>

#include "engine/base/application.h"
#include "engine/base/clock.h"
#include "engine/gfx/resources/bitmap.h"
#include "engine/input/input.h"
#include "engine/scene/frame_loop.h"
#include "render/cameras.h"
#include "support/builder/sources.h"
#include "support/client/connected_client.h"
#include "support/cpu_time.h"
#include "support/engine/allocations.h"
#include "widgets/effects/erase_handler.h"
#include "widgets/follow/ui_follow.h"

namespace tavrine {
namespace {

constexpr int kFloorFrames = 200;

/// The cost of `frames` frames, per frame, in milliseconds.
double MillisecondsPerFrame(int frames, const Action& beforeEach) {
  return CpuSecondsOf([&] {
           for (int i = 0; i < frames; ++i) beforeEach(), FrameLoop::RunFrame();
         }) *
         1000 / frames;
}

/// 100 name plates on an overlay canvas, each following a walking character and shrinking with its distance. The floor
/// is the same frame with the plates' components switched off.
void FollowingNamePlates(benchmark::State& state) {
  const ConnectedClient connected;
  Screen::width = 1280;
  Screen::height = 720;
  Time::forcedDeltaTime = 1.f / 60;
  const auto camera = SceneObject::Create("Camera");
  camera->SetTag("MainCamera");
  camera->GetTransform()->SetPosition({0, 10, -20});
  const Ref<Camera> eye = camera->AddComponent<Camera>();
  Cameras::SetCameras(std::vector{eye});
  const auto hud = InstantiateSource(R"({"name": "Hud", "components": [{"type": "Engine.Canvas"}]})");
  std::vector<Ref<Transform>> walkers;
  std::vector<Ref<Behaviour>> parts;
  for (int i = 0; i < 100; ++i) {
    const auto walker = SceneObject::Create("Walker")->GetTransform();
    walker->SetPosition({static_cast<float>(i % 10) * 3 - 15, 0, static_cast<float>(i / 10) * 3});
    const auto plate = InstantiateSource(R"({"name": "Plate", "components": [
      {"type": "Engine.RectTransform", "sizeDelta": [80, 20]}, {"type": "Engine.Canvas"},
      {"type": "Tavrine.UIFollowTarget"}, {"type": "Tavrine.UIFollowDistance", "minDistance": 10, "maxDistance": 60}]})",
                                         hud->GetTransform());
    const auto follow = plate->GetComponent<UIFollowTarget>();
    follow->target = walker;
    follow->canvas = hud->GetComponent<Canvas>();
    plate->GetComponent<UIFollowDistance>()->SetTargetTransform(walker);
    parts.push_back(follow);
    parts.push_back(plate->GetComponent<UIFollowDistance>());
    walkers.push_back(walker);
  }
  float step = 0;
  const auto walk = [&] {
    step += 0.01f;
    for (const Ref<Transform>& walker : walkers)
      walker->SetPosition(walker->GetPosition() + Vector3(std::sin(step), 0, 0.01f));
  };
  for (int i = 0; i < 20; ++i) walk(), FrameLoop::RunFrame();
  // The floor: placing each plate at its walker's screen point by hand.
  const double floor =
      CpuSecondsOf([&] {
        for (int frame = 0; frame < kFloorFrames; ++frame) {
          walk();
          for (size_t i = 0; i < walkers.size(); ++i) {
            parts[2 * i]->GetTransform()->SetPosition(eye->WorldToScreenPoint(walkers[i]->GetPosition()));
          }
        }
      }) *
      1000 / kFloorFrames;
  double total = 0;
  int64_t frames = 0, allocations = 0;
  for (auto _ : state) {
    walk();
    // A frame's work of the plates: each follows its walker, and one of them measures its distance. The count of
    // allocations is taken inside, since wrapping the work for the clock allocates.
    total += CpuSecondsOf([&] {
               const int64_t before = AllocationCount();
               for (size_t i = 0; i < walkers.size(); ++i) parts[2 * i].As<UIFollowTarget>()->SyncPosition();
               parts[2 * (frames % 100) + 1].As<UIFollowDistance>()->UpdateDistance();
               allocations += AllocationCount() - before;
             }) *
             1000;
    ++frames;
    // The rest of the frame, uncounted: it settles what the plates changed.
    FrameLoop::RunFrame();
  }
  state.counters["floorMs"] = floor;
  state.counters["platesMs"] = total / static_cast<double>(frames);
  state.counters["ratioToFloor"] = total / static_cast<double>(frames) / floor;
  state.counters["allocationsPerFrame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  FrameLoop::Shutdown();
  Time::forcedDeltaTime = 0;
}
BENCHMARK(FollowingNamePlates)->Unit(benchmark::kMillisecond)->Iterations(600);

/// A 512 x 512 card rubbed with one pointer event a frame, against the same frames over a plain picture.
void ScratchingACard(benchmark::State& state) {
  const ConnectedClient connected;
  Screen::width = 1280;
  Screen::height = 720;
  Time::forcedDeltaTime = 1.f / 60;
  const auto cameraObject = SceneObject::Create("UICamera");
  cameraObject->GetTransform()->SetPosition({0, 0, -10});
  const Ref<Camera> camera = cameraObject->AddComponent<Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 360;
  const auto ui =
      InstantiateSource(R"({"name": "Ui", "components": [{"type": "Engine.Canvas", "renderMode": "ScreenSpaceCamera"},
    {"type": "Engine.UI.GraphicRaycaster"}], "children": [
    {"name": "Events", "components": [{"type": "Engine.UI.StandaloneInputModule"}]},
    {"name": "Card", "components": [{"type": "Engine.RectTransform", "sizeDelta": [512, 512]}, {"type": "Engine.UI.RawImage"}]}]})");
  ui->GetComponent<Canvas>()->SetWorldCamera(camera);
  Bitmap gold{512, 512};
  gold.pixels.assign(512 * 512, Color32(230, 180, 40, 255));
  const auto card = ui->GetTransform()->Find("Card")->GetSceneObject();
  card->GetComponent<RawImage>()->SetTexture(Texture2D::FromBitmap(gold));
  const auto handler = card->AddComponent<EraseHandler>();
  handler->mainCamera = camera;
  handler->brushRadius = 30;
  handler->finishPercent = 2;  // Never finished, so that every frame erases.
  FrameLoop::RunFrame();
  int frame = 0;
  // Back and forth over the card, 12 pixels a frame, on rows that move down so that fresh pixels keep coming.
  const auto rub = [&] {
    const int x = frame % 80, row = frame / 80 % 40;
    ++frame;
    Input::PushMouseMove({640 - 240 + (row % 2 ? 80 - x : x) * 6.f, 360 - 240 + row * 12.f});
  };
  const auto press = [](bool isDown) {
    Input::PushMouseMove({400, 120});
    Input::PushMouseButton(MouseButton::Left, isDown);
    FrameLoop::RunFrame();
  };
  // The floor drags over the card while it has no handler.
  handler->SetEnabled(false);
  press(true);
  MillisecondsPerFrame(20, rub);
  const double floor = MillisecondsPerFrame(kFloorFrames, rub);
  press(false);
  handler->SetEnabled(true);
  press(true);
  double total = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    rub();
    total += CpuSecondsOf([] { FrameLoop::RunFrame(); }) * 1000;
    ++frames;
  }
  state.counters["floorMs"] = floor;
  state.counters["scratchMs"] = total / static_cast<double>(frames) - floor;
  state.counters["ratioToFloor"] = total / static_cast<double>(frames) / floor;
  state.counters["erasedShare"] = handler->GetPercent();
  FrameLoop::Shutdown();
  Time::forcedDeltaTime = 0;
}
BENCHMARK(ScratchingACard)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
}  // namespace tavrine
