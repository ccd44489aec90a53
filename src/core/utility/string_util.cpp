/*
 * Measures, encodes and hashes text with the engine's helpers, working on the raw bytes for base64
 * and MD5.
 */
#include "core/utility/string_util.h"

#include "engine/base/encoding.h"
#include "engine/base/files.h"
#include "engine/base/text.h"

namespace tavrine {

int StringUtil::GetCharacterCount(std::string_view text) { return Utf16Length(text); }

std::string StringUtil::ToBase64Str(std::string_view text) { return ToBase64(AsBytes(text)); }

std::string ConstStringPool::GetTimeIntern(int time) {
  // Only 0 to 9 are padded: 7 gives "07", while 12 and -5 stay as they are.
  return (time >= 0 && time < 10 ? "0" : "") + std::to_string(time);
}

uint32_t MD5::GetMD5FromString(std::string_view data) { return ByteReader(Md5(AsBytes(data))).Read<uint32_t>(); }

uint32_t MD5::GetMD5FromFile(std::string_view filePath) {
  const auto bytes = ReadFile(filePath);
  if (!bytes) throw Error("GetMD5FromFile fail:cannot read {0}", filePath);
  // Hashing the contents as text makes a file and a string of the same bytes give the same number.
  return GetMD5FromString(AsText(*bytes));
}

std::string MD52::GetMD5(std::string_view data) { return Md5Hex(AsBytes(data)); }

}  // namespace tavrine
