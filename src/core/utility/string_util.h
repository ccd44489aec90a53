#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tavrine {

struct StringUtil {
  /// In UTF-16 units.
  static int GetCharacterCount(std::string_view text);
  static std::string ToBase64Str(std::string_view text);
};

struct ConstStringPool {
  /// At least two digits for 0 to 99. Short enough never to allocate.
  static std::string GetTimeIntern(int time);
};

/// The first four bytes of a digest, as a little-endian number.
struct MD5 {
  static uint32_t GetMD5FromString(std::string_view data);
  /// Throws Error when the file cannot be read.
  static uint32_t GetMD5FromFile(std::string_view filePath);
};

struct MD52 {
  /// 32 lower-case hexadecimal digits.
  static std::string GetMD5(std::string_view data);
};

}  // namespace tavrine
