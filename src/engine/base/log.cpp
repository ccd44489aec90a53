#include "engine/base/log.h"

#include <cstdio>
#include <mutex>

#include "engine/base/text.h"

namespace tavrine {
namespace {

std::recursive_mutex mutex;
bool isEnabled = true;
LogLevel filter = LogLevel::Info;
Log::Sink currentSink;

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  const std::lock_guard lock(mutex);
  if (!isEnabled || level < filter) return;
  if (currentSink) return currentSink(level, text);
  const std::string line = Format("{0}: {1}\n", level, Replace(Replace(text, "\n", "\\n"), "\r", "\\r"));
  std::fwrite(line.data(), 1, line.size(), stderr);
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
