#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/files.h"
#include "engine/base/log.h"

namespace tavrine {

/// A folder that is removed with everything in it.
class TempFolder {
 public:
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  ~TempFolder();

  const Path& GetPath() const { return path_; }
  Path operator/(const Path& name) const { return path_ / name; }

 private:
  Path path_;
};

/// A fresh engine with a clock that moves only when told to, a data folder of its own and a captured log. A logged
/// exception that the test did not take fails it.
class EngineTest : public testing::Test {
 protected:
  static constexpr double kFrameSeconds = 1.0 / 60;

  EngineTest();
  ~EngineTest() override;

  void AdvanceClock(double seconds) { now_ += seconds; }
  /// Each frame advances the clock first.
  void RunFrames(int count = 1, double secondsEach = kFrameSeconds);
  /// For work on other threads: runs frames until `isDone`, and is false after a long real time without.
  [[nodiscard]] bool RunUntil(const Callback<bool()>& isDone, double secondsEach = kFrameSeconds);

  /// The lines of at least that level since the last call; the others are dropped.
  std::vector<std::string> TakeLog(LogLevel level = LogLevel::Info);
  std::vector<std::string> TakeErrors() { return TakeLog(LogLevel::Error); }

  TempFolder dataFolder;

 private:
  double now_ = 0;
  std::mutex logMutex_;
  std::vector<std::pair<LogLevel, std::string>> log_;
};

}  // namespace tavrine
