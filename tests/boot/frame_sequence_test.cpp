/*
 * Checks at which row of a frame each kind of work runs, and in what order. Probes, scheduled
 * tasks, routines and script beats all report through one function, which appends their name and
 * the frame loop's current step to a shared list. The main test boots, runs a warm-up frame,
 * empties the list, queues one item of each kind, runs a single frame and compares the whole list
 * with the expected one.
 */
#include <gmock/gmock.h>

#include "core/scheduling/scheduler.h"
#include "core/scheduling/srp_scheduler.h"
#include "engine/base/clock.h"
#include "engine/lua/lua_state.h"
#include "engine/scene/declaration.h"
#include "engine/scene/frame_loop.h"
#include "host/bridge/sdk_scheduler.h"
#include "support/client/client_test.h"

namespace tavrine {
namespace {

using testing::ElementsAreArray;
using enum FrameStep;

/// What ran at which row of the frame, in the order it ran.
struct Seen {
  std::string what;
  FrameStep step;
  bool operator==(const Seen&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Seen& seen) {
    return out << seen.what << " at row " << static_cast<int>(seen.step);
  }
};

std::vector<Seen> seen;

// The row is read at the moment of the call, so this must be called from inside the work being
// observed.
void Note(std::string what) { seen.push_back({std::move(what), FrameLoop::GetCurrentStep()}); }

/// Notes its steps; the classes below put it at each place.
class StepProbe : public Behaviour {
  TAVRINE_OBJECT(StepProbe, Behaviour)

 protected:
  void OnFixedStep() override { Note(GetName() + " fixed"); }
  void OnFrame() override { Note(GetName() + " frame"); }
  void OnLateFrame() override { Note(GetName() + " late"); }
};

class RiderProbe final : public StepProbe {
  TAVRINE_OBJECT(RiderProbe, StepProbe)
};
class RigProbe final : public StepProbe {
  TAVRINE_OBJECT(RigProbe, StepProbe)
};

// No place is set here, unlike the two probes below; the expected order puts these probes between
// the rider and the rig.
TAVRINE_DEFINE(StepProbe, "Test.StepProbe") {}
TAVRINE_DEFINE(RiderProbe, "Test.RiderProbe") { type.StepOrder(StepPlace::RiderSeats); }
TAVRINE_DEFINE(RigProbe, "Test.RigProbe") { type.StepOrder(StepPlace::CameraRigs); }

template <class Probe>
Ref<Probe> AddProbe(std::string_view name) {
  return SceneObject::Create(name)->AddComponent<Probe>();
}

// The text is taken by value because the coroutine keeps its own copy while suspended; a reference
// to the caller's temporary would dangle.
Routine NoteNextFrame(std::string what) {
  co_await NextFrame();
  Note(std::move(what));
}

Routine NoteAtTheEnd() {
  co_await EndOfFrame();
  Note("an end-of-frame routine");
}

using FrameSequence = ClientTest;

TEST_F(FrameSequence, EveryRowIsFilledOnceTheClientRuns) {
  Boot();
  // Relies on the rows being numbered from 0 without gaps, with Count last.
  for (int step = 0; step < static_cast<int>(FrameStep::Count); ++step) {
    EXPECT_TRUE(FrameLoop::IsFilled(static_cast<FrameStep>(step))) << "row " << step << " has no step";
  }
}

TEST_F(FrameSequence, EveryStepRunsAtItsRowAndTheRowsInTheirOrder) {
  Boot({{kStartup, R"(
    function NoteStep() end
    local function note(what) return setmetatable({}, {__call = function() NoteStep(what) end}) end
    UpdateBeat, LateUpdateBeat, FixedUpdateBeat = note('UpdateBeat'), note('LateUpdateBeat'), note('FixedUpdateBeat')
    function GameUpdate() NoteStep('GameUpdate') end)"}});
  // Replaces the script's empty NoteStep, which lets GameUpdate run during boot. The beats look
  // the global up at each call, so they reach this function too.
  GameRoot::Instance->GetLuaState()->SetGlobalFunction("NoteStep", [](LuaStack& stack) {
    Note(std::string(stack.ToText(1)));
    return 0;
  });
  // Made in the order opposite to their places, and the first of one place enabled after the second, so that neither
  // the order of making nor that of enabling decides.
  AddProbe<RigProbe>("rig");
  const Ref<StepProbe> first = AddProbe<StepProbe>("first");
  AddProbe<StepProbe>("second");
  AddProbe<RiderProbe>("rider");
  first->SetEnabled(false);
  first->SetEnabled(true);
  RunFrames(1);

  seen.clear();
  SRPScheduler::Instance().Delay([] { Note("an engine task"); });
  Scheduler::Delay([] { Note("a framework task"); });
  SdkScheduler::Delay([] { Note("a Java answer"); });
  SRPScheduler::RunRoutine(NoteNextFrame("an engine routine"));
  first->StartRoutine(NoteNextFrame("a routine"));
  first->StartRoutine(NoteAtTheEnd());
  RunFrames(1, 3 * Time::fixedDeltaTime);

  std::vector<Seen> expected;
  const auto expect = [&](std::vector<std::string> whats, FrameStep step) {
    for (std::string& what : whats) expected.push_back({std::move(what), step});
  };
  // The count comes from the record, not from the 3 periods requested. At least 2 are needed to
  // show that beat and behaviours alternate in each fixed step, rather than all beats running
  // first.
  const auto fixedSteps = std::ranges::count(seen, Seen{"FixedUpdateBeat", FixedScriptBeats});
  ASSERT_GE(fixedSteps, 2);
  for (int i = 0; i < fixedSteps; ++i) {
    expect({"FixedUpdateBeat"}, FixedScriptBeats);
    expect({"rider fixed", "first fixed", "second fixed", "rig fixed"}, FixedBehaviours);
  }
  expect({"a Java answer"}, JavaAnswers);
  expect({"an engine task"}, EngineScheduler);
  expect({"an engine routine"}, EngineRoutines);
  expect({"UpdateBeat", "GameUpdate"}, GameScripts);
  expect({"a framework task"}, FrameworkScheduler);
  expect({"rider frame", "first frame", "second frame", "rig frame"}, FrameSteps);
  expect({"a routine"}, FrameRoutines);
  // Late steps have a separate row for each place, whereas fixed and frame steps share one row and
  // are only ordered within it.
  expect({"rider late"}, LateRiderSeats);
  expect({"LateUpdateBeat"}, LateScriptBeats);
  expect({"first late", "second late"}, LateSteps);
  expect({"rig late"}, LateCameraRigs);
  expect({"an end-of-frame routine"}, EndOfFrameRoutines);
  // Compares the full sequence, so a missing, extra or repeated note fails as well.
  EXPECT_THAT(seen, ElementsAreArray(expected));
}

}  // namespace
}  // namespace tavrine
