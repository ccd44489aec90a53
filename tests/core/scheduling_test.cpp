/*
 * Drives the schedulers, jobs, time stamps and signals, mostly frame by frame, and has the
 * callbacks add marks to a string, so that one comparison shows both what ran and in what order.
 * The fixture installs the core's modules and starts the engine over the simulated frames of
 * EngineTest. SRPScheduler belongs to that engine and loses its work when the engine is disposed,
 * while Scheduler belongs to the framework beneath and keeps running.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "core/core_modules.h"
#include "core/scheduling/scheduler.h"
#include "core/scheduling/signal.h"
#include "core/scheduling/srp_scheduler.h"
#include "core/scheduling/webgl_jobs.h"
#include "core/srp_engine.h"
#include "core/srp_time.h"
#include "core/utility/string_util.h"
#include "support/engine/engine_test.h"

namespace tavrine {
namespace {

using testing::EndsWith;

class Scheduling : public EngineTest {
 protected:
  // Members are built before this body runs, so the module hooks of CoreEngineModules are already
  // set when the first scene starts the engine.
  Scheduling() { SRPEngine::OnFirstSceneLoaded(); }

  Action Note(char mark) {
    return [this, mark] { trace += mark; };
  }
  /// What ran in one more frame.
  std::string Step(double seconds = kFrameSeconds) {
    RunFrames(1, seconds);
    return std::exchange(trace, {});
  }

  CoreEngineModules modules;
  SRPScheduler& scheduler = SRPScheduler::Instance();
  std::string trace;
};

TEST_F(Scheduling, RunsListenersThenPostedThenNextFrameThenDueTasksInQueuingOrder) {
  scheduler.Delay(Note('2'), 2);
  scheduler.Delay(Note('1'), 1);
  scheduler.Delay(Note('9'), 9);
  scheduler.Delay([&] { trace += 'n', scheduler.Delay(Note('N')); });
  std::thread([&] { scheduler.PostTask(Note('p')); }).join();
  const ListHandle listener = scheduler.AddFrameListener([&] { trace += 'l', scheduler.Delay(Note('L')); });

  // L is queued by a listener, before the next-frame tasks run, and so makes this frame; N is
  // queued by one of those tasks and waits. Both timed tasks are due after 3 s and run as queued,
  // 2 before 1.
  EXPECT_EQ(Step(3), "lpnL21");
  scheduler.RemoveFrameListener(listener);
  EXPECT_EQ(Step(), "N");
  // The steps of 3 s, one frame and 6 s together pass the delay of 9 s.
  EXPECT_EQ(Step(6), "9");
}

TEST_F(Scheduling, AFailingListenerIsLoggedTenTimesAndKeepsRunning) {
  scheduler.AddFrameListener([&] {
    trace += 'x';
    throw Error("broken");
  });
  RunFrames(12);
  EXPECT_EQ(trace.size(), 12u);
  EXPECT_EQ(TakeErrors(), std::vector<std::string>(10, "broken"));
}

TEST_F(Scheduling, WhatIsRemovedOrClearedDuringAStepDoesNotRun) {
  ListHandle second;
  // The lambda reads second by reference when it runs, by which time the next statement has filled
  // it in.
  Scheduler::AddFrameListener([&] { trace += 'a', Scheduler::RemoveFrameListener(second); });
  second = Scheduler::AddFrameListener(Note('b'));
  Scheduler::Delay([] { throw Error("broken"); });
  // The failing task before this one does not stop the step. Clear drops d and the listener a, but
  // e, queued after it, survives to the next frame.
  Scheduler::Delay([&] { trace += 'c', Scheduler::Clear(), Scheduler::Delay(Note('e')); });
  Scheduler::Delay(Note('d'));
  EXPECT_EQ(Step(), "") << "queuing does not make the scheduler's object";

  Scheduler::Instance();
  EXPECT_EQ(Step(), "ac");
  EXPECT_EQ(Step(), "e");
}

// The note is taken by value, so the coroutine's frame holds it across the wait.
Routine NoteNextFrame(Action note) {
  co_await NextFrame();
  note();
}

TEST_F(Scheduling, DisposingTheEngineDropsItsWorkAndStopsItsClockButNotTheFrameworks) {
  Scheduler::RunRoutine(NoteNextFrame(Note('F')));
  Scheduler::Delay(Note('f'));
  SRPScheduler::RunRoutine(NoteNextFrame(Note('E')));
  scheduler.Delay(Note('e'));
  const float time = SRPTime::GetFrameTime();
  SRPEngine::DisposeEngine();
  EXPECT_EQ(Step(1), "fF");
  EXPECT_EQ(SRPTime::GetFrameTime(), time);

  SRPEngine::StartUpEngine();
  EXPECT_EQ(Step(1), "");
  // The clock catches up on restart: the second passed while disposed and the one just run make 2.
  EXPECT_EQ(SRPTime::GetFrameTime(), time + 2);
}

TEST_F(Scheduling, TheLogStampIsTakenOncePerEngineFrameWithPaddedParts) {
  const std::string stamp = SRPTime::GetLogerTimeStr();
  AdvanceClock(0.5);
  EXPECT_EQ(SRPTime::GetLogerTimeStr(), stamp);
  Step();
  EXPECT_NE(SRPTime::GetLogerTimeStr(), stamp);
  EXPECT_THAT(SRPTime::GetLogerTimeStr(), EndsWith(Format("-{0}】", SRPTime::GetFrameCount() % 999)));

  for (const auto& [time, text] : {std::pair(0, "00"), {7, "07"}, {99, "99"}, {100, "100"}, {-1, "-1"}}) {
    EXPECT_EQ(ConstStringPool::GetTimeIntern(time), text);
  }
}

TEST_F(Scheduling, AJobRunsASliceEachFrame) {
  struct Digits : IWebGLJobParallelFor {
    explicit Digits(std::string& to) : text(to) {}
    void Execute(int index) override { text += std::to_string(index); }
    std::string& text;
  };
  WebGLJobs::Instance().Add(
      {.webGLJobParallelFor = std::make_shared<Digits>(trace), .length = 5, .loopCountInFrame = 3});
  // Five indices at three a frame run as 0 to 2 and then 3 to 4, after which the job is finished.
  EXPECT_EQ(Step(), "012");
  EXPECT_EQ(Step(), "34");
  EXPECT_EQ(Step(), "");
}

TEST(Signal, SubscribersMayDisposeHandlesAndHandlesOutliveTheSignal) {
  auto signal = std::make_unique<Signal<char>>();
  std::string trace;
  std::shared_ptr<SignalHandle> first, second;
  // Disposing second during the call keeps it from running even for the value being sent, so a
  // gives "a." and b only the third subscriber's dot.
  first = signal->Add([&](char c) { trace += c, first->Dispose(), second->Dispose(); });
  second = signal->Add([&](char) { trace += '!'; });
  const auto third = signal->Add([&](char) { trace += '.'; });
  signal->Invoke('a');
  signal->Invoke('b');
  EXPECT_EQ(trace, "a..");
  signal.reset();
  // The handle must not reach into the destroyed signal.
  third->Dispose();
}

}  // namespace
}  // namespace tavrine
