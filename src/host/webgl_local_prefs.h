#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tavrine {

/// The client's small persistent values. An application keeps them in the engine's preferences. The page's and WeChat's
/// storage lie outside this program, so there nothing is stored: on a page a read gives its default, on WeChat zero or
/// the empty text. Main thread only.
class WebGLLocalPrefs {
 public:
  /// Puts this store behind SRPLocalPrefs.
  static void Initialize();

  static void SetInt(const std::string& key, int value);
  static int GetInt(const std::string& key, int defaultValue);
  static void SetFloat(const std::string& key, float value);
  static float GetFloat(const std::string& key, float defaultValue);
  static void SetString(const std::string& key, const std::string& value);
  static std::string GetString(const std::string& key, const std::string& defaultValue) {
    return *FindString(key, defaultValue);
  }
  /// GetString for a default that may be none.
  static std::optional<std::string> FindString(const std::string& key, std::optional<std::string> defaultValue);
  static void DeleteKey(const std::string& key);
  static bool HasKey(const std::string& key);
  /// Writes pending changes at once.
  static void Save();

  /// For the statistics overlay, and never reset: the calls, and 4 for each number or the UTF-16 length of each text.
  static inline int64_t totalTimes = 0, totalSize = 0;
};

}  // namespace tavrine
