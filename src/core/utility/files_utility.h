#pragma once

#include "engine/base/files.h"

namespace tavrine {

struct FilesUtility {
  /// Makes the folder that `filePath` lies in. Throws when it cannot.
  static void InsureDirectory(const Path& filePath);
  static bool IsFileExists(const Path& filePath);
  /// In whole "kb", in fractional "mb", or else in bytes; 0 for a missing file.
  static float GetFileSize(const Path& filePath, std::string_view unit);
  /// Throws Error when it cannot.
  static void WriteAllText(const Path& path, std::string_view contents) { WriteFile(path, contents); }
};

}  // namespace tavrine
