#pragma once

#include <string>
#include <string_view>

namespace tavrine {

/// Unscrambles the audit query service's answer: UrlDecode(DecodeBase64(text, key)).
struct DecodeUtility {
  /// Behind the Base64 come a digit, that many fillers, and text XORed with the repeating key. Empty for anything else.
  static std::string DecodeBase64(std::string_view text, std::string_view key);
  /// Each "%xx" becomes the code point of that value. Escapes are replaced one kind at a time, in the order of their
  /// first occurrence, so a decoded percent sign can begin an escape that comes later.
  static std::string UrlDecode(std::string_view text);
};

}  // namespace tavrine
