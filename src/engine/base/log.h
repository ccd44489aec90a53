#pragma once

#include <exception>
#include <string_view>

#include "engine/base/callback.h"
#include "engine/base/format.h"

namespace tavrine {

enum class LogLevel { Info, Warning, Error, Exception };

/// The engine log: on standard error, a line for each line of an entry, each marked with its level. Any thread may
/// write.
class Log {
 public:
  using Sink = Callback<void(LogLevel, std::string_view)>;

  static void Write(LogLevel level, std::string_view text);
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Exception(const std::exception& error) { Write(LogLevel::Exception, error.what()); }

  static void SetEnabled(bool enabled);
  /// Entries below `level` are dropped.
  static void SetFilter(LogLevel level);
  /// Sends entries to `sink` in place of standard error; none restores that. Returns the previous sink.
  static Sink SetSink(Sink sink);

  /// Hears every entry that passes the filter, besides the sink, on the thread that added the first listener: an
  /// entry written on another thread waits there for that thread's next entry or DeliverPending. Returns the handle
  /// that removes it. A listener must not write to the log itself.
  static uint64_t AddListener(Sink listener);
  static void RemoveListener(uint64_t handle);
  /// On the listeners' thread: hands them the entries that other threads wrote meanwhile.
  static void DeliverPending();
};

/// Runs `action`; an exception ends it and is logged.
template <class Action>
void Guarded(Action&& action) {
  try {
    action();
  } catch (const std::exception& error) {
    Log::Exception(error);
  }
}

}  // namespace tavrine
