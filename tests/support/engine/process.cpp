#include "support/engine/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "engine/base/format.h"
#include "engine/base/text.h"

namespace tavrine {
namespace {

/// How long a command has to end when asked, before it is killed.
constexpr int kEndMilliseconds = 5'000;

/// Waits up to `milliseconds` for the process to end, and leaves it unreaped.
void AwaitEnd(int id, int milliseconds) {
  const int handle = static_cast<int>(syscall(SYS_pidfd_open, id, 0));
  if (handle < 0) return;
  pollfd ending{.fd = handle, .events = POLLIN};
  poll(&ending, 1, milliseconds);
  close(handle);
}

}  // namespace

std::string GetProgram(std::string_view name) {
  return std::filesystem::read_symlink("/proc/self/exe").replace_filename(name);
}

Process::Process(const std::string& command) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) throw Error("no pipe for {0}", command);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (const int output : {STDOUT_FILENO, STDERR_FILENO}) posix_spawn_file_actions_adddup2(&actions, ends[1], output);
  // A group of its own, led by the shell, so that the end takes whatever the command started with it: a `timeout`
  // killed alone would leave its program running.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  const char* arguments[] = {"bash", "-c", command.c_str(), nullptr};
  const int failure = posix_spawnp(&id_, "bash", &actions, &attributes, const_cast<char**>(arguments), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(ends[1]);
  pipe_ = ends[0];
  if (failure) throw Error("cannot start {0}", command);
}

Process::~Process() {
  // Asked first, a display server removes its socket and lock; whatever is left of the group is killed, while the
  // unreaped shell still holds the group's number.
  if (id_ != 0 && kill(-id_, SIGTERM) == 0) {
    AwaitEnd(id_, kEndMilliseconds);
    kill(-id_, SIGKILL);
    waitpid(id_, nullptr, 0);
  }
  close(pipe_);
}

const std::string& Process::ReadUntil(std::string_view text) {
  while (!Contains(output_, text) && ReadLine()) continue;
  return output_;
}

std::string Process::ReadUntilNext(std::string_view text, double seconds) {
  const size_t from = output_.size();
  ReadUntilFrom(from, text, seconds);
  return output_.substr(from);
}

size_t Process::ReadUntilFrom(size_t from, std::string_view text, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  size_t found = output_.find(text, from);
  while (found == std::string::npos &&
         Await(std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count())) {
    // Only the new line can hold it now.
    const size_t searched = std::max(from, output_.size());
    const bool isRunning = ReadLine();
    found = output_.find(text, searched);
    if (!isRunning) break;
  }
  if (found == std::string::npos) return found;
  const size_t lineEnd = output_.find('\n', found);
  return lineEnd == std::string::npos ? output_.size() : lineEnd + 1;
}

std::string Process::Finish() {
  while (ReadLine()) continue;
  int status = 0;
  waitpid(std::exchange(id_, 0), &status, 0);
  return Format("exit {0}\n{1}", WIFEXITED(status) ? WEXITSTATUS(status) : -1, output_);
}

bool Process::Await(double seconds) const {
  pollfd waiting{.fd = pipe_, .events = POLLIN};
  return seconds > 0 && poll(&waiting, 1, static_cast<int>(seconds * 1000)) > 0;
}

bool Process::ReadLine() {
  for (char next = 0; read(pipe_, &next, 1) == 1;) {
    output_ += next;
    if (next == '\n') return true;
  }
  return false;
}

}  // namespace tavrine
