/*
 * Checks the header that starts a pack and decodes the body behind it. Decoding relies on a header
 * check made before, since it subtracts the header size without looking at the length itself.
 * Sizes listed in an index go through the same range check, but throw instead of returning false.
 */
#include "content/packs/memory_stream_utility.h"

#include "engine/base/compression.h"

namespace tavrine {
namespace {

// The limit is exclusive: 104857599 passes and 104857600 does not.
bool IsPackSize(int size) { return size >= 0 && size < MemoryStreamUtility::kSizeLimit; }

}  // namespace

bool MemoryStreamUtility::TryReadLzmaHeader(const SharedBuffer& file, Header& header) {
  // Starts from zeros, so callers that log the header of a file under 12 bytes print 0.
  header = {};
  if (file.length < LzmaHeadByteSize) return false;
  ByteReader reader(file.GetUsedBytes());
  header.bytesSize = reader.Read<int32_t>();
  const int flag = reader.Read<int32_t>();
  if (flag != 0 && flag != 1) return false;
  header.useCompress = flag == 1;
  header.decompressSize = reader.Read<int32_t>();
  return IsPackSize(header.decompressSize);
}

bool MemoryStreamUtility::CheckVaildLzmaBytes(const SharedBuffer& file) {
  Header header;
  return TryReadLzmaHeader(file, header) && header.bytesSize == file.length;
}

void MemoryStreamUtility::DeCompressToFixStreamInBrotli(const SharedBuffer& file, SharedBuffer& decompressBuffer) {
  // A file of 1012 bytes has a body of 1000.
  const ByteView body = ByteReader(file.bytes).Slice(LzmaHeadByteSize, file.length - LzmaHeadByteSize);
  if (!BrotliDecompress(body, {decompressBuffer.bytes.data(), decompressBuffer.GetUsedBytes().size()})) {
    throw DataError("the body does not decode to {0} bytes", decompressBuffer.length);
  }
}

int MemoryStreamUtility::ReadPackSize(ByteReader& reader) {
  const int size = reader.Read<int32_t>();
  if (!IsPackSize(size)) throw DataError("a pack cannot have {0} bytes", size);
  return size;
}

}  // namespace tavrine
