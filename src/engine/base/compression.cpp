#include "engine/base/compression.h"

#include <brotli/decode.h>
#include <brotli/encode.h>

namespace tavrine {

Bytes BrotliCompress(ByteView bytes, int quality) {
  size_t size = BrotliEncoderMaxCompressedSize(bytes.size());
  Bytes stream(size);
  if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(), bytes.data(), &size,
                             stream.data())) {
    throw Error("{0} bytes could not be compressed", bytes.size());
  }
  stream.resize(size);
  return stream;
}

bool BrotliDecompress(ByteView stream, std::span<uint8_t> output) {
  size_t size = output.size();
  const auto result = BrotliDecoderDecompress(stream.size(), stream.data(), &size, output.data());
  return result == BROTLI_DECODER_RESULT_SUCCESS && size == output.size();
}

}  // namespace tavrine
