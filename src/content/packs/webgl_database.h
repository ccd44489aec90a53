#pragma once

#include <string>

#include "engine/base/bytes.h"

namespace tavrine {

/// Finds an asset by the string-table id of its guid, which is how templates and tables refer to it.
class WebGLDatabase {
 public:
  /// Throws DataError.
  static void ReadDataInBuffer(ByteView section);
  /// False, with empty names, for an id that the table lacks; each such id is logged once per process.
  static bool GuidToPath(int guidStrId, std::string& abName, std::string& assetName);
  /// Back to the state at launch.
  static void Reset();
};

}  // namespace tavrine
