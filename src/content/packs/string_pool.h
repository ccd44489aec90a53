#pragma once

#include <string>

#include "engine/base/bytes.h"

namespace tavrine {

/// Two separate ways to pass a string as an integer: the table of the init configuration, whose ids the content build
/// fixes, and a ring through which scripts hand names to the methods that end in "InId".
class StringPool {
 public:
  static constexpr int maxLuaStrCount = 2000;

  /// Empties the ring.
  static void Initialize();
  /// Drops the table too.
  static void Reset();
  /// Replaces the table and empties the ring. Throws DataError.
  static void ReadDataInBuffer(ByteView section);
  /// Empty for an id outside the table. The reference lasts until the table is replaced.
  static const std::string& GetString(int index);

  /// The id lasts for 2000 further conversions; -1 for an empty string.
  static int LuaStringToId(std::string_view str);
  /// Empty for an id outside the ring. The reference lasts until the id is given again.
  static const std::string& LuaStringById(int id);
};

}  // namespace tavrine
