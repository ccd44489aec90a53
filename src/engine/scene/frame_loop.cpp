#include "engine/scene/frame_loop.h"

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/preferences.h"
#include "engine/scene/scenes.h"

namespace tavrine {
namespace {

std::vector<void (*)()>& GetSteps(FramePhase phase) {
  static std::array<std::vector<void (*)()>, static_cast<size_t>(FramePhase::Shutdown) + 1> steps;
  return steps[static_cast<size_t>(phase)];
}

void Run(FramePhase phase) {
  for (const auto step : GetSteps(phase)) Guarded(step);
}

template <class Call>
void Broadcast(Call call) {
  for (const Ref<Behaviour>& behaviour : Scenes::FindComponents<Behaviour>()) {
    if (behaviour) Guarded([&] { call(*behaviour); });
  }
}

}  // namespace

FrameHook::FrameHook(FramePhase phase, void (*step)()) { GetSteps(phase).push_back(step); }

void FrameLoop::RunFrame() {
  Time::BeginFrame();
  Run(FramePhase::Loading);
  Run(FramePhase::Input);
  Run(FramePhase::UIEvents);
  Behaviour::RunSteps(Behaviour::kStart);
  while (Time::TakeFixedStep()) {
    Behaviour::RunSteps(Behaviour::kFixed);
    Run(FramePhase::Physics);
  }
  Behaviour::RunSteps(Behaviour::kFrame);
  Behaviour::RunRoutines(false);
  Run(FramePhase::Tweens);
  Run(FramePhase::Animation);
  Behaviour::RunSteps(Behaviour::kLate);
  Run(FramePhase::Effects);
  Run(FramePhase::Canvas);
  Run(FramePhase::Render);
  Behaviour::RunRoutines(true);
  FinishDestruction();
}

void FrameLoop::SetFocus(bool hasFocus) {
  Broadcast([&](Behaviour& behaviour) { behaviour.OnFocus(hasFocus); });
}

void FrameLoop::SetPaused(bool isPaused) {
  Broadcast([&](Behaviour& behaviour) { behaviour.OnPause(isPaused); });
  if (isPaused) Preferences::Save();
}

void FrameLoop::Shutdown() {
  Broadcast([](Behaviour& behaviour) { behaviour.OnQuit(); });
  // A destroy callback may make new objects. Scenes go first, while the assets they use still exist.
  for (int round = 0; round < 8 && !GetAllObjects().empty(); ++round) {
    for (const Ref<SceneObject>& root : Scenes::GetAllRoots()) DestroyImmediate(root);
    for (const Ref<Object>& object : GetAllObjects()) {
      if (!object.As<Component>()) DestroyImmediate(object);
    }
    FinishDestruction();
  }
  Run(FramePhase::Shutdown);
  FinishDestruction();
  Preferences::Close();
  Time::Reset();
}

}  // namespace tavrine
