#pragma once

#include <optional>

#include "engine/base/bytes.h"

namespace tavrine {

/// The same bytes and quality (0 to 11) always give the same stream.
Bytes BrotliCompress(ByteView bytes, int quality = 9);

/// False unless `stream` is complete and decodes to exactly as many bytes as `output` holds.
bool BrotliDecompress(ByteView stream, std::span<uint8_t> output);

/// Five property bytes, then a raw LZMA stream with a dictionary of 1 MiB and an end marker. It has no size field.
Bytes LzmaCompress(ByteView bytes);

/// Decodes that form into the start of `output`, whatever dictionary size it states, and gives the number of bytes.
/// None when the stream is damaged or holds more than fits.
std::optional<size_t> LzmaDecompress(ByteView stream, std::span<uint8_t> output);

}  // namespace tavrine
