#pragma once

#include <array>
#include <optional>
#include <string>

#include "engine/base/bytes.h"

namespace tavrine {

std::array<uint8_t, 16> Md5(ByteView bytes);
/// 32 lower-case hexadecimal digits.
std::string Md5Hex(ByteView bytes);
uint32_t Crc32(ByteView bytes);

std::string ToBase64(ByteView bytes);
/// White space is skipped; none for any other fault.
std::optional<Bytes> FromBase64(std::string_view text);

}  // namespace tavrine
