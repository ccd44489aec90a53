#include "boot/loader/decode_utility.h"

#include "core/webgl_logs.h"
#include "engine/base/containers.h"
#include "engine/base/encoding.h"
#include "engine/base/text.h"

namespace tavrine {

std::string DecodeUtility::DecodeBase64(std::string_view text, std::string_view key) {
  std::u16string units = ToUtf16(AsText(FromBase64(text).value_or(Bytes())));
  const std::u16string keyUnits = ToUtf16(key);
  if (units.empty() || keyUnits.empty()) return "";
  if (units[0] < u'0' || units[0] > u'9') {
    WebGLLogs::LogError(Format("Base64Decode fail:{0}", FromUtf16(units.substr(0, 1))));
    return "";
  }
  units.erase(0, units[0] - u'0' + 1);
  for (size_t i = 0; i < units.size(); ++i) units[i] ^= keyUnits[i % keyUnits.size()];
  return FromUtf16(units);
}

std::string DecodeUtility::UrlDecode(std::string_view text) {
  OrderedMap<std::string_view, char32_t> replaceDic;
  for (size_t at = text.find('%'); at != text.npos && at + 3 <= text.size(); at = text.find('%', at + 1)) {
    const std::string_view escape = text.substr(at, 3);
    uint8_t code = 0;
    if (std::from_chars(escape.begin() + 1, escape.end(), code, 16).ptr == escape.end()) replaceDic[escape] = code;
  }
  std::string decoded(text);
  for (const auto& [escape, code] : replaceDic) decoded = Replace(decoded, escape, EncodeUtf8({&code, 1}));
  return decoded;
}

}  // namespace tavrine
