#pragma once

#include <string>

#include "engine/base/bytes.h"
#include "engine/base/containers.h"

namespace tavrine {

/// The new names that a content build gave to the scripts' identifiers, which the host's members must take too.
class WebGLLuaConfuse {
 public:
  /// A pair of these separates the normal table from the one for profiling builds of the scripts.
  static constexpr std::string_view openProfileConfuseSplitFlag = "----openprofile----";

  static inline bool isReadLuaInAssetBundle = true;
  static inline bool isOpenProfile = false;

  /// Throws DataError.
  static void ReadDataInBuffer(ByteView section);
  static std::string TryGetNewName(std::string_view oldName);

 private:
  static inline StringMap<std::string> oldNewDic_, oldNewInProfileDic_;
};

}  // namespace tavrine
