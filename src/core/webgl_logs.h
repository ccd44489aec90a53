#pragma once

#include <exception>
#include <string_view>

#include "engine/base/format.h"

namespace tavrine {

enum class WebGLLogType {
  Error,       ///< Always printed.
  Error_One,   ///< Printed the first time for each tag.
  Error_More,  ///< Printed the first ten times for each tag.
};

/// The client's logging front. It keeps release builds quiet and stops a repeating error from flooding the log. A line
/// that must appear in every build is written as an error. Main thread only.
class WebGLLogs {
 public:
  static void Initialize();
  static void OnGameStop();

  static void Log(std::string_view log);
  static void LogWarning(std::string_view log);
  /// An empty tag stands for the line itself.
  static void LogError(WebGLLogType logType, std::string_view log, std::string_view tag = {});
  static void LogError(std::string_view log) { LogError(WebGLLogType::Error, log); }

  /// Prints the first few errors of each tag, then only a notice now and then.
  static void LogLuaError(std::string_view log, std::string_view tag, bool isExceptionLog);
  /// Counts the exception against its tag and throws it.
  [[noreturn]] static void ThrowLuaException(std::exception_ptr exception, std::string_view tag);
  /// Only the first exception of a tag is worth a stack trace.
  static bool IsCanThrowDetailLuaException(std::string_view tag);
  /// Whether the total of detailed exceptions allows another.
  static bool IsCanThrowDetailLuaException();
  static void IncThrowDetailLuaExceptionCount();
  static void SetIsUseLuaLogLimit(bool value);
};

}  // namespace tavrine
