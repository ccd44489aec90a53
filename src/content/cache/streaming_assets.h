#pragma once

#include <string>

#include "engine/base/containers.h"

namespace tavrine {

/// Reads the files that ship with the program, by paths that cannot leave the packaged folder.
class StreamingAssets {
 public:
  /// As ASCII: any other byte reads as "?". Empty when the file cannot be read.
  static std::string ReadAllText(std::string_view filePath);
  static bool Existed(std::string_view filePath);
  /// The names in a folder, listed once and kept.
  static const StringSet& GetFilesInDir(std::string_view dir);
};

}  // namespace tavrine
