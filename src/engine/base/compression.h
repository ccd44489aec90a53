#pragma once

#include "engine/base/bytes.h"

namespace tavrine {

/// The same bytes and quality (0 to 11) always give the same stream.
Bytes BrotliCompress(ByteView bytes, int quality = 9);

/// False unless `stream` is complete and decodes to exactly as many bytes as `output` holds.
bool BrotliDecompress(ByteView stream, std::span<uint8_t> output);

}  // namespace tavrine
