#pragma once

#include <string>

#include "engine/base/files.h"

namespace tavrine {

/// Reads packaged files that are stored scrambled with a repeating key. Without a key the protection is off and both
/// readers answer with nothing.
class EncryptMgr {
 public:
  /// The key is a list of decimal bytes such as "12,200,7"; this product ships without one. Throws Error for any other
  /// text.
  static void InitEncryptKey(std::string_view keyText = {});
  static Bytes CalcEncryptKey(std::string_view keyText);
  static bool IsEncryptAsset() { return !encryptKey_.empty(); }

  /// The plain text of a packaged file; empty when there is none.
  static std::string ReadEncryptFile(const Path& path);
  /// The path of a packaged file's plain copy in the data folder, which is made once; empty when there is none.
  static Path DecryptAgentAssets(const Path& path);

 private:
  static std::optional<Bytes> ReadPlainBytes(const Path& path);

  static inline Bytes encryptKey_;
};

}  // namespace tavrine
