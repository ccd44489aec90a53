/*
 * Digests, a checksum and Base64 text for byte views, computed by OpenSSL and libdeflate.
 */
#include "engine/base/encoding.h"

#include <libdeflate.h>
#include <openssl/evp.h>

#include "engine/base/text.h"

namespace tavrine {

std::array<uint8_t, 16> Md5(ByteView bytes) {
  std::array<uint8_t, 16> digest;
  if (!EVP_Digest(bytes.data(), bytes.size(), digest.data(), nullptr, EVP_md5(), nullptr)) throw Error("MD5 failed");
  return digest;
}

std::string Md5Hex(ByteView bytes) {
  std::string text;
  for (const uint8_t byte : Md5(bytes)) text += Format("{0:x2}", byte);
  return text;
}

uint32_t Crc32(ByteView bytes) { return libdeflate_crc32(0, bytes.data(), bytes.size()); }

std::string ToBase64(ByteView bytes) {
  // EVP_EncodeBlock ends its text with a NUL that its result does not count, hence the extra byte:
  // 4 bytes need 9, and the resize leaves 8.
  Bytes text((bytes.size() + 2) / 3 * 4 + 1);
  text.resize(EVP_EncodeBlock(text.data(), bytes.data(), static_cast<int>(bytes.size())));
  return std::string(AsText(text));
}

std::optional<Bytes> FromBase64(std::string_view text) {
  std::string digits(text);
  std::erase_if(digits, [](char c) { return Contains(" \t\r\n", {&c, 1}); });
  // Counted from the first "=" to the end, so a stray one shows: "Q=Q=" gives 3 and is refused.
  const size_t padding = digits.size() - std::min(digits.find('='), digits.size());
  if (digits.size() % 4 != 0 || padding > 2 || (padding > 0 && digits.back() != '=')) return std::nullopt;
  if (digits.empty()) return Bytes();

  Bytes bytes(digits.size() / 4 * 3);
  const int size = EVP_DecodeBlock(bytes.data(), AsBytes(digits).data(), static_cast<int>(digits.size()));
  if (size != std::ssize(bytes)) return std::nullopt;
  // Padding decodes to zero bytes that the size includes: "QQ==" gives 3, of which 1 stays.
  bytes.resize(size - padding);
  return bytes;
}

}  // namespace tavrine
