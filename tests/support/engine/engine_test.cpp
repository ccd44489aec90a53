/*
 * Gives each test an engine with a known start: a clock that reads `now_`, a fixed random seed, an
 * empty data folder and a log kept in `log_`. RunFrames moves the clock and steps the frame loop,
 * and RunUntil repeats that while other threads work. TakeLog empties the log, and the destructor
 * judges what is left in it.
 */
#include "support/engine/engine_test.h"

#include <chrono>
#include <iostream>
#include <thread>

#include "engine/base/application.h"
#include "engine/base/clock.h"
#include "engine/math/random.h"
#include "engine/scene/frame_loop.h"

namespace tavrine {

TempFolder::TempFolder() {
  std::string pattern = std::filesystem::temp_directory_path() / "tavrine-XXXXXX";
  // Writes the real name over the X's in place, so `pattern` is the folder's path only after this.
  if (!mkdtemp(pattern.data())) throw Error("cannot make {0}", pattern);
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // Without the error code a failed removal would throw out of a destructor and end the program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

EngineTest::EngineTest() {
  Clock::Replace([this] { return now_; });
  Time::Reset();
  Random::Seed(1);
  Application::persistentDataPath = dataFolder.GetPath();
  Log::SetFilter(LogLevel::Info);
  Log::SetSink([this](LogLevel level, std::string_view text) {
    // Other threads may log while the test reads.
    const std::lock_guard lock(logMutex_);
    log_.emplace_back(level, text);
  });
}

EngineTest::~EngineTest() {
  // Shuts down while the sink is still set, so an exception logged on the way is found below. The
  // sink and the clock capture this object and are cleared next.
  FrameLoop::Shutdown();
  Log::SetSink({});
  Clock::Replace({});
  Memory::reservedReplacement = {};
  for (const auto& [level, text] : log_) {
    if (level == LogLevel::Exception) ADD_FAILURE() << "logged exception: " << text;
  }
  if (!HasFailure()) return;
  for (const auto& [level, text] : std::span(log_).last(std::min<size_t>(log_.size(), 40))) {
    std::cerr << Format("{0}: {1}\n", level, text);
  }
}

void EngineTest::RunFrames(int count, double secondsEach) {
  for (; count > 0; --count) {
    now_ += secondsEach;
    FrameLoop::RunFrame();
  }
}

bool EngineTest::RunUntil(const Callback<bool()>& isDone, double secondsEach) {
  using namespace std::chrono;
  // Real time, because the game clock moves only with the frames run here. If `isDone` holds at
  // the start, no frame runs.
  const auto deadline = steady_clock::now() + seconds(60);
  while (!isDone()) {
    if (steady_clock::now() > deadline) return false;
    RunFrames(1, secondsEach);
    // Leaves the processor to the threads being waited for, and keeps game time from racing far ahead of them.
    std::this_thread::sleep_for(milliseconds(1));
  }
  return true;
}

std::vector<std::string> EngineTest::TakeLog(LogLevel level) {
  const std::lock_guard lock(logMutex_);
  std::vector<std::string> lines;
  // Takes out every entry, whatever its level, so exceptions logged before this call no longer
  // fail the test.
  for (auto& [entryLevel, text] : std::exchange(log_, {})) {
    if (entryLevel >= level) lines.push_back(std::move(text));
  }
  return lines;
}

}  // namespace tavrine
