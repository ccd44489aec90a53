/*
 * Packs and unpacks whole buffers in one call each, with Brotli or with raw LZMA behind a short
 * property header. The compressors allocate for the worst case, shrink to the length used and
 * throw on failure. The decompressors write into the caller's buffer and report failure by their
 * result.
 */
#include "engine/base/compression.h"

#include <brotli/decode.h>
#include <brotli/encode.h>
#include <lzma.h>

namespace tavrine {
namespace {

constexpr size_t kLzmaPropertiesSize = 5;
constexpr uint32_t kLzmaDictionarySize = 1 << 20;

}  // namespace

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
  // Success alone would also accept a stream that fills only part of the output, so the written
  // size is compared too.
  return result == BROTLI_DECODER_RESULT_SUCCESS && size == output.size();
}

Bytes LzmaCompress(ByteView bytes) {
  lzma_options_lzma options;
  lzma_lzma_preset(&options, LZMA_PRESET_DEFAULT);
  options.dict_size = kLzmaDictionarySize;
  const lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN}};

  // The format has no stored blocks, so noise grows a little.
  Bytes stream(bytes.size() + bytes.size() / 8 + 256);
  // The encoder appends at this position and moves it on, so it starts behind the properties and
  // ends as the whole stream's length.
  size_t size = kLzmaPropertiesSize;
  if (lzma_properties_encode(filters, stream.data()) != LZMA_OK ||
      lzma_raw_buffer_encode(filters, nullptr, bytes.data(), bytes.size(), stream.data(), &size, stream.size()) !=
          LZMA_OK) {
    throw Error("{0} bytes could not be compressed", bytes.size());
  }
  stream.resize(size);
  return stream;
}

std::optional<size_t> LzmaDecompress(ByteView stream, std::span<uint8_t> output) {
  if (stream.size() <= kLzmaPropertiesSize) return std::nullopt;
  // The first byte is (pb * 5 + lp) * 9 + lc.
  lzma_options_lzma options{
      .dict_size = kLzmaDictionarySize, .lc = stream[0] % 9u, .lp = stream[0] / 9u % 5, .pb = stream[0] / 45u};
  // A first byte of 93 gives lc 3, lp 0 and pb 2, since 93 = (2 * 5 + 0) * 9 + 3.
  const lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN}};

  lzma_stream decoder = LZMA_STREAM_INIT;
  if (lzma_raw_decoder(&decoder, filters) != LZMA_OK) return std::nullopt;
  decoder.next_in = stream.data() + kLzmaPropertiesSize;
  decoder.avail_in = stream.size() - kLzmaPropertiesSize;
  decoder.next_out = output.data();
  decoder.avail_out = output.size();
  // The end is reached only at the end marker: input that is cut short or output that is too small
  // gives another code.
  const bool isComplete = lzma_code(&decoder, LZMA_FINISH) == LZMA_STREAM_END;
  lzma_end(&decoder);
  return isComplete ? std::optional(output.size() - decoder.avail_out) : std::nullopt;
}

}  // namespace tavrine
