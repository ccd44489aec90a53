#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavrine {

/// Values by key that outlive the process, kept in the persistent data folder. A key holds one value of one type; a
/// read as another type gives the fallback. The frame loop saves on pause and on quit.
class Preferences {
 public:
  static int GetInt(std::string_view key, int fallback = 0);
  static float GetFloat(std::string_view key, float fallback = 0);
  static std::string GetString(std::string_view key, std::string_view fallback = {});
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);

  /// Writes the changes, if any. A failure is logged and tried again at the next save.
  static void Save();
  /// Saves and forgets; the next use reads the file again.
  static void Close();
};

}  // namespace tavrine
