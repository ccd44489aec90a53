/*
 * Passes each entry that is enabled and not filtered out to the sink, or to standard error, and
 * then queues it for the listeners. The queue is emptied only on the listeners' thread, by its
 * next Write or by DeliverPending; other threads just add to it. One mutex guards all the state,
 * and listeners are called from copies after it is released.
 */
#include "engine/base/log.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/base/text.h"

namespace tavrine {
namespace {

// Recursive because a sink runs with it held: one that calls SetFilter, say, would otherwise block
// itself.
std::recursive_mutex mutex;
bool isEnabled = true;
LogLevel filter = LogLevel::Info;
Log::Sink currentSink;

struct Listener {
  uint64_t handle;
  Log::Sink hear;
};
std::vector<Listener> listeners;
std::thread::id listenersThread;
uint64_t lastHandle = 0;
std::vector<std::pair<LogLevel, std::string>> pending;

/// Outside the lock, so that a listener may take locks of its own; a listener removed meanwhile still hears this one.
void Deliver(const std::vector<Listener>& heard, const std::vector<std::pair<LogLevel, std::string>>& entries) {
  for (const auto& [level, text] : entries) {
    for (const Listener& listener : heard) listener.hear(level, text);
  }
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  std::vector<Listener> heard;
  std::vector<std::pair<LogLevel, std::string>> entries;
  {
    const std::lock_guard lock(mutex);
    // Levels compare in the order of their declaration. A dropped entry reaches neither sink nor
    // listeners.
    if (!isEnabled || level < filter) return;
    if (currentSink) {
      currentSink(level, text);
    } else {
      // Each line of an entry, such as each step of a traceback, is a line of its own that says the entry's level.
      const std::string escaped = Replace(text, "\r", "\\r");
      std::string lines;
      for (const std::string_view line : Split(escaped, '\n')) lines += Format("{0}: {1}\n", level, line);
      // One call for the whole entry: "a\nb" as a warning goes out as "Warning: a\nWarning: b\n".
      std::fwrite(lines.data(), 1, lines.size(), stderr);
    }
    if (listeners.empty()) return;
    pending.emplace_back(level, std::string(text));
    // On another thread the entry stays queued. On the listeners' thread the swap takes older
    // entries along, ahead of this one, so the order of writing is kept.
    if (std::this_thread::get_id() != listenersThread) return;
    heard = listeners;
    entries.swap(pending);
  }
  Deliver(heard, entries);
}

uint64_t Log::AddListener(Sink listener) {
  const std::lock_guard lock(mutex);
  // Later listeners join this thread wherever they are added; it is chosen anew only once the list
  // has been empty.
  if (listeners.empty()) listenersThread = std::this_thread::get_id();
  listeners.push_back({++lastHandle, std::move(listener)});
  return lastHandle;
}

void Log::RemoveListener(uint64_t handle) {
  const std::lock_guard lock(mutex);
  std::erase_if(listeners, [handle](const Listener& listener) { return listener.handle == handle; });
  // Entries still queued have nobody left to hear them, and must not reach a listener added later.
  if (listeners.empty()) pending.clear();
}

void Log::DeliverPending() {
  std::vector<Listener> heard;
  std::vector<std::pair<LogLevel, std::string>> entries;
  {
    const std::lock_guard lock(mutex);
    if (pending.empty() || std::this_thread::get_id() != listenersThread) return;
    heard = listeners;
    entries.swap(pending);
  }
  Deliver(heard, entries);
}

void Log::SetEnabled(bool enabled) {
  const std::lock_guard lock(mutex);
  isEnabled = enabled;
}

void Log::SetFilter(LogLevel level) {
  const std::lock_guard lock(mutex);
  filter = level;
}

Log::Sink Log::SetSink(Sink sink) {
  const std::lock_guard lock(mutex);
  return std::exchange(currentSink, std::move(sink));
}

}  // namespace tavrine
