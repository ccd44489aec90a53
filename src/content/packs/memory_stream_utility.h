#pragma once

#include "content/cache/webgl_shared_buffers.h"

namespace tavrine {

/// The container that all packs share: a header of three little-endian int32, then a Brotli stream or stored bytes.
class MemoryStreamUtility {
 public:
  using SharedBuffer = WebGLSharedBuffers::SharedBuffer;

  static constexpr int LzmaHeadByteSize = 12;
  /// Every pack unpacks to less than this.
  static constexpr int kSizeLimit = 100 << 20;

  struct Header {
    /// Of the whole file.
    int bytesSize = 0;
    bool useCompress = false;
    int decompressSize = 0;
  };

  /// After a failure `header` holds what was read before it.
  static bool TryReadLzmaHeader(const SharedBuffer& file, Header& header);
  /// Whether the header reads and gives the file's own length.
  static bool CheckVaildLzmaBytes(const SharedBuffer& file);
  /// Decodes the body into the start of `decompressBuffer`. Throws DataError unless it yields exactly
  /// `decompressBuffer.length` bytes.
  static void DeCompressToFixStreamInBrotli(const SharedBuffer& file, SharedBuffer& decompressBuffer);

  /// The size of a pack, packed or unpacked, as an index lists it. Buffers are made to these sizes, so one that no pack
  /// can have throws DataError.
  static int ReadPackSize(ByteReader& reader);
};

}  // namespace tavrine
