/*
 * Prepares a crash report's text and paths while the program runs normally, so that the signal and
 * terminate handlers only have to write them out. The setters rebuild the heading after each
 * change. Initialize fills in the paths, so it must run after the persistent data path is set;
 * until then no report can be opened.
 */
#include "engine/base/crash_report.h"

#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <csignal>

#include "engine/base/application.h"
#include "engine/base/clock.h"

namespace tavrine {
namespace {

constexpr std::pair<int, const char*> kFatalSignals[] = {
    {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"}, {SIGFPE, "SIGFPE"}, {SIGILL, "SIGILL"}, {SIGABRT, "SIGABRT"}};

struct {
  std::string applicationId, channel, version, userId;
  int sceneId = 0;
} facts;

// A signal handler may not allocate, so everything that it writes is made beforehand.
char folder[PATH_MAX], file[PATH_MAX], heading[2048];
/// A stack overflow leaves no room on the thread's own stack.
char handlerStack[64 * 1024];
std::terminate_handler previousTerminate = nullptr;

// Longer text is cut to leave room for the closing zero: 3000 bytes for the heading become 2047.
void Store(std::span<char> buffer, const std::string& text) { buffer[text.copy(buffer.data(), buffer.size() - 1)] = 0; }

void UpdateHeading() {
  Store(heading, Format("application: {0}\nchannel: {1}\nversion: {2}\nsystem: {3}\nscene: {4}\nuser: {5}\n",
                        facts.applicationId, facts.channel, facts.version, Device::GetOperatingSystem(), facts.sceneId,
                        facts.userId));
}

void WriteReport(const char* cause) {
  // An uncaught exception goes on to abort; the first cause is the true one.
  static std::atomic_flag isWritten;
  // Both handlers write to the same file name, so a second report would truncate the first.
  if (isWritten.test_and_set()) return;
  mkdir(folder, 0700);
  const int report = open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (report < 0) return;
  for (const std::string_view text : std::initializer_list<std::string_view>{heading, "cause: ", cause, "\n\n"}) {
    if (write(report, text.data(), text.size()) < 0) break;
  }
  void* frames[64];
  // This variant writes straight to the descriptor, where backtrace_symbols would allocate its
  // result.
  backtrace_symbols_fd(frames, backtrace(frames, std::size(frames)), report);
  close(report);
}

void OnSignal(int number) {
  for (const auto& [fatal, name] : kFatalSignals) {
    if (fatal == number) WriteReport(name);
  }
  // With the default action back, the raised signal ends the process as it would have without this
  // handler. It is blocked while the handler runs, so it strikes on return.
  std::signal(number, SIG_DFL);
  std::raise(number);
}

void OnTerminate() {
  try {
    // Terminate can also be called with no exception pending. Nothing is written here then, and an
    // abort that follows is reported as SIGABRT.
    if (const auto pending = std::current_exception()) std::rethrow_exception(pending);
  } catch (const std::exception& error) {
    WriteReport(error.what());
  } catch (...) {
    // A Lua error unwinds as one of these; it would otherwise leave the abort that follows as the cause.
    WriteReport("an exception of no standard type");
  }
  previousTerminate();
}

}  // namespace

void CrashReport::Configure(std::string channel, std::string version, std::string userId) {
  facts.channel = std::move(channel);
  facts.version = std::move(version);
  SetUserId(std::move(userId));
}

void CrashReport::Initialize(std::string applicationId) {
  facts.applicationId = std::move(applicationId);
  UpdateHeading();
  const Path crashes = Application::persistentDataPath / "crashes";
  Store(folder, crashes);
  Store(file, crashes / Format("{0}-{1}.txt", static_cast<int64_t>(Clock::GetUnixSeconds()), getpid()));
}

void CrashReport::EnableExceptionHandler() {
  // A second installation would store OnTerminate as its own predecessor, and it would call itself
  // forever.
  if (previousTerminate) return;
  previousTerminate = std::set_terminate(&OnTerminate);
  // The first call loads the unwinder, which allocates.
  void* frame;
  backtrace(&frame, 1);

  stack_t stack{};
  sigaltstack(nullptr, &stack);
  // An alternate stack that the thread already has is kept.
  if (stack.ss_flags & SS_DISABLE) {
    stack = {.ss_sp = handlerStack, .ss_size = sizeof handlerStack};
    sigaltstack(&stack, nullptr);
  }
  for (const auto& [number, name] : kFatalSignals) {
    struct sigaction action {};
    sigaction(number, nullptr, &action);
    if (action.sa_handler != SIG_DFL) continue;
    action.sa_handler = &OnSignal;
    action.sa_flags = SA_ONSTACK;
    sigaction(number, &action, nullptr);
  }
}

void CrashReport::SetUserId(std::string userId) {
  facts.userId = std::move(userId);
  UpdateHeading();
}

void CrashReport::SetSceneId(int sceneId) {
  facts.sceneId = sceneId;
  UpdateHeading();
}

}  // namespace tavrine
