/*
 * Kills a child process in three ways and reads, from the parent, the report that the child left
 * on disk. Crash sets up reporting in the child before it runs the fault, so nothing of that setup
 * stays in the parent.
 */
#include "engine/base/crash_report.h"

#include <csignal>

#include "support/engine/engine_test.h"

namespace tavrine {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using CrashReportDeathTest = EngineTest;

void Crash(void (*fault)()) {
  CrashReport::Configure("1001", "2.0", "");
  CrashReport::Initialize("0123456789");
  CrashReport::EnableExceptionHandler();
  CrashReport::SetUserId("u7");
  CrashReport::SetSceneId(2001);
  fault();
}

template <class Thrown>
void ThrowThroughEverything(Thrown thrown) {
  try {
    throw thrown;
  } catch (...) {
    // Called inside the handler, where the exception is still current and a terminate handler can
    // look at it.
    std::terminate();
  }
}

TEST_F(CrashReportDeathTest, LeavesTheFactsAndTheCauseAndStillDies) {
  const std::tuple<void (*)(), int, std::string> cases[] = {
      {[] { std::raise(SIGILL); }, SIGILL, "SIGILL"},
      {[] { ThrowThroughEverything(Error("nobody caught this")); }, SIGABRT, "nobody caught this"},
      {[] { ThrowThroughEverything(7); }, SIGABRT, "an exception of no standard type"}};
  const Path folder = dataFolder / "crashes";
  for (const auto& [fault, number, cause] : cases) {
    EXPECT_EXIT(Crash(fault), testing::KilledBySignal(number), "");
    EXPECT_THAT(
        ReadTextFile(folder / ListFiles(folder).at(0)).value(),
        AllOf(HasSubstr("channel: 1001\nversion: 2.0\n"), HasSubstr("scene: 2001\nuser: u7\ncause: " + cause + "\n")));
    // The next case takes the first file in the folder, which must be its own report.
    std::filesystem::remove_all(folder);
  }
}

}  // namespace
}  // namespace tavrine
