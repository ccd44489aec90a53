/*
 * Drives a frame as a walk over a table of function pointers, one row for each FrameStep. The
 * table starts as a copy of the engine's rows; Connect and Disconnect change the others, and Run
 * calls what a section's rows hold, skipping empty ones. A row may itself walk another section, as
 * the fixed steps do. Shutdown destroys the objects before it walks the process end's rows.
 */
#include "engine/scene/frame_loop.h"

#include <cstdio>
#include <cstdlib>

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/preferences.h"
#include "engine/scene/scenes.h"

namespace tavrine {
namespace {

using Call = void (*)();
using Kind = Behaviour::Step;

constexpr size_t kRowCount = static_cast<size_t>(FrameStep::Count);

FrameStep current = FrameStep::Count;

void RunFixedSteps() {
  while (Time::TakeFixedStep()) FrameLoop::Run(kFixedStep);
}

template <Kind kind, StepPlace... places>
void RunBehaviours() {
  Behaviour::RunSteps(kind, {places...});
}

/// What fills each row before anything connects: the behaviours' rows, the clock and the modules of the engine.
std::array<Call, kRowCount> MakeEngineRows() {
  using enum FrameStep;
  using enum StepPlace;
  namespace steps = engine_steps;
  // Value initialisation makes the rows null, so one that no fill below reaches, such as UIEvents,
  // is skipped by Run until something connects.
  std::array<Call, kRowCount> rows{};
  const auto fill = [&](FrameStep step, Call call) { rows[static_cast<size_t>(step)] = call; };
  // A weak function that no linked module defines has a null address, which leaves its row empty.
  // The order of these calls is free: the enum's value picks the row.
  fill(PollWindow, &steps::PollWindow);
  fill(BeginFrame, &Time::BeginFrame);
  fill(FinishedLoads, &steps::FinishedLoads);
  fill(AssetSweep, &steps::AssetSweep);
  fill(SoundCatchUp, &steps::SoundCatchUp);
  fill(Input, &steps::Input);
  fill(StartSteps, &RunBehaviours<Kind::kStart>);
  fill(FixedSteps, &RunFixedSteps);
  fill(FrameSteps, &RunBehaviours<Kind::kFrame, RiderSeats, ScriptBeats, Shared, CameraRigs>);
  fill(FrameRoutines, [] { Behaviour::RunRoutines(false); });
  fill(Tweens, &steps::Tweens);
  fill(Animation, &steps::Animation);
  fill(LateRiderSeats, &RunBehaviours<Kind::kLate, RiderSeats>);
  fill(LateScriptBeats, &RunBehaviours<Kind::kLate, ScriptBeats>);
  fill(LateSteps, &RunBehaviours<Kind::kLate, Shared>);
  fill(LateCameraRigs, &RunBehaviours<Kind::kLate, CameraRigs>);
  fill(Trails, &steps::Trails);
  fill(Particles, &steps::Particles);
  fill(Sounds, &steps::Sounds);
  fill(Canvases, &steps::Canvases);
  fill(Gui, &steps::Gui);
  fill(Render, &steps::Render);
  fill(EndOfFrameRoutines, [] { Behaviour::RunRoutines(true); });
  fill(Destruction, &FinishDestruction);
  fill(Present, &steps::Present);
  fill(FixedScriptBeats, &RunBehaviours<Kind::kFixed, ScriptBeats>);
  // ScriptBeats is left out because the FixedScriptBeats row has already run it in the same fixed
  // step; naming it here would run those behaviours twice.
  fill(FixedBehaviours, &RunBehaviours<Kind::kFixed, RiderSeats, Shared, CameraRigs>);
  fill(Triggers, &steps::Triggers);
  fill(Triggers2D, &steps::Triggers2D);
  fill(DropLoads, &steps::DropLoads);
  fill(ForgetScenes, &steps::ForgetScenes);
  fill(UnmountAssets, &steps::UnmountAssets);
  fill(ResetGraphics, &steps::ResetGraphics);
  fill(ResetInput, &steps::ResetInput);
  fill(ResetGui, &steps::ResetGui);
  fill(ForgetColliders, &steps::ForgetColliders);
  fill(StopSounds, &steps::StopSounds);
  fill(KillTweens, &steps::KillTweens);
  return rows;
}

/// The engine's rows, which nothing may connect over.
const std::array<Call, kRowCount> engineRows = MakeEngineRows();
std::array<Call, kRowCount> rows = engineRows;

Call& RowOf(FrameStep step) { return rows[static_cast<size_t>(step)]; }

template <class Visit>
void Broadcast(Visit visit) {
  // The list holds Refs, so a behaviour that an earlier visit destroyed tests false and is passed
  // over.
  for (const Ref<Behaviour>& behaviour : Scenes::FindComponents<Behaviour>()) {
    if (behaviour) Guarded([&] { visit(*behaviour); });
  }
}

}  // namespace

void FrameLoop::RunFrame() { Run(kFrame); }

void FrameLoop::Run(FrameSection section) {
  // Walks nest: during FixedSteps the inner one sets the current step to FixedScriptBeats and
  // onwards, and its end puts FixedSteps back.
  const FrameStep outer = std::exchange(current, section.first);
  for (auto step = static_cast<size_t>(section.first); step <= static_cast<size_t>(section.last); ++step) {
    // Read as it is reached: a step may empty a later row.
    if (const Call call = rows[step]) {
      current = static_cast<FrameStep>(step);
      Guarded(call);
    }
  }
  current = outer;
}

FrameStep FrameLoop::GetCurrentStep() { return current; }

void FrameLoop::SetFocus(bool hasFocus) {
  Broadcast([&](Behaviour& behaviour) { behaviour.OnFocus(hasFocus); });
}

void FrameLoop::SetPaused(bool isPaused) {
  Broadcast([&](Behaviour& behaviour) { behaviour.OnPause(isPaused); });
  // Comes after the callbacks so that preferences set in OnPause are saved too.
  if (isPaused) Preferences::Save();
}

void FrameLoop::Shutdown() {
  Broadcast([](Behaviour& behaviour) { behaviour.OnQuit(); });
  // A destroy callback may make new objects. Scenes go first, while the assets they use still exist.
  for (int round = 0; round < 8 && !GetAllObjects().empty(); ++round) {
    for (const Ref<SceneObject>& root : Scenes::GetAllRoots()) DestroyImmediate(root);
    for (const Ref<Object>& object : GetAllObjects()) {
      // A Ref whose target went earlier in this loop gives none for As and reaches
      // DestroyImmediate, which ignores it.
      if (!object.As<Component>()) DestroyImmediate(object);
    }
    FinishDestruction();
  }
  Run(kProcessEnd);
  // Reclaims what the rows above destroyed; it compares due times with the clock, so it comes
  // before Time::Reset.
  FinishDestruction();
  Preferences::Close();
  Time::Reset();
}

bool FrameLoop::IsFilled(FrameStep step) { return RowOf(step) != nullptr; }

void FrameLoop::Connect(FrameStep step, void (*call)()) {
  Call& row = RowOf(step);
  if (row == call) return;
  if (row || engineRows[static_cast<size_t>(step)]) {
    std::fprintf(stderr, "frame row %d is filled twice\n", static_cast<int>(step));
    std::abort();
  }
  row = call;
}

void FrameLoop::Disconnect(FrameStep step, void (*call)()) {
  Call& row = RowOf(step);
  // A call that does not match the row leaves it alone, so one owner cannot empty another's step.
  if (row == call && !engineRows[static_cast<size_t>(step)]) row = nullptr;
}

}  // namespace tavrine
