#include "engine/scene/frame_loop.h"

#include <cstdio>
#include <cstdlib>

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/preferences.h"
#include "engine/scene/scenes.h"

namespace tavrine {
namespace {

using Step = void (*)();

/// A phase runs its slots in the table's order, so the table must list each phase's slots together and in turn.
consteval bool SlotsFollowThePhases() {
  for (int slot = 1; slot < static_cast<int>(FrameSlot::Count); ++slot) {
    if (PhaseOf(static_cast<FrameSlot>(slot)) < PhaseOf(static_cast<FrameSlot>(slot - 1))) return false;
  }
  return true;
}
static_assert(SlotsFollowThePhases());

std::array<Step, static_cast<size_t>(FrameSlot::Count)>& GetSteps() {
  // Filled during static initialisation, so it must exist before the first hook does.
  static std::array<Step, static_cast<size_t>(FrameSlot::Count)> steps{};
  return steps;
}

void Run(FramePhase phase) {
  for (size_t slot = 0; slot < GetSteps().size(); ++slot) {
    const Step step = GetSteps()[slot];
    if (step && PhaseOf(static_cast<FrameSlot>(slot)) == phase) Guarded(step);
  }
}

template <class Call>
void Broadcast(Call call) {
  for (const Ref<Behaviour>& behaviour : Scenes::FindComponents<Behaviour>()) {
    if (behaviour) Guarded([&] { call(*behaviour); });
  }
}

void Claim(FrameSlot slot, Step step) {
  Step& place = GetSteps()[static_cast<size_t>(slot)];
  if (place) {
    std::fprintf(stderr, "frame slot %d is claimed twice\n", static_cast<int>(slot));
    std::abort();
  }
  place = step;
}

}  // namespace

FrameHook::FrameHook(FrameSlot slot, void (*step)()) { Claim(slot, step); }

bool FrameLoop::IsClaimed(FrameSlot slot) { return GetSteps()[static_cast<size_t>(slot)] != nullptr; }

void FrameLoop::Connect(FrameSlot slot, void (*step)()) {
  if (GetSteps()[static_cast<size_t>(slot)] != step) Claim(slot, step);
}

void FrameLoop::Disconnect(FrameSlot slot, void (*step)()) {
  Step& place = GetSteps()[static_cast<size_t>(slot)];
  if (place == step) place = nullptr;
}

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
