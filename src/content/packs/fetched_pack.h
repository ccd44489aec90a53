#pragma once

#include <string>

#include "content/packs/memory_stream_utility.h"

namespace tavrine {

/// A pack on its way through one of the readers: first the fetched file, then its unpacked body.
class FetchedPack {
 public:
  using Buffer = WebGLSharedBuffers::Buffer;

  /// Takes over `file`. `filePath` is its name on the content network.
  FetchedPack(std::string lzmaName, std::string md5, Buffer file, std::string filePath);

  const std::string& GetName() const { return lzmaName_; }
  const MemoryStreamUtility::Header& GetHeader() const { return header_; }
  bool IsHeaderValid() const { return isHeaderValid_; }
  int GetFileLength() const { return fileLength_; }

  /// A buffer for Unpack: of the shared size if the body fits in that and no exact fit is asked for.
  Buffer AllocateBody(WebGLSharedBuffers::BufferSizeType sizeType, bool fitExactly = false) const;
  /// Fills `target`, which must be large enough, from the host's unpacked copy if it may and can, else by decoding, and
  /// exchanges the file for it. Throws DataError.
  void Unpack(Buffer target, bool useHostCache);
  /// The unpacked body; before Unpack, the stored one.
  ByteView GetBody() const;
  /// Lets the host keep the unpacked body, unless that is where it came from.
  void OfferToHostCache() const;

  void Release(WebGLSharedBuffers::DestroyType destroyType) {
    WebGLSharedBuffers::Release(std::move(buffer_), destroyType);
  }
  /// Gives up a damaged pack: releases it and deletes its cached file.
  void Discard();
  void DeleteCachedFile() const;

  // For the start-up timeline.
  float GetPackedMegabytes() const { return fileLength_ / 1024.f / 1024.f; }
  float GetUnpackedMegabytes() const { return header_.decompressSize / 1024.f / 1024.f; }
  float GetElapsedSeconds() const;

 private:
  bool ReadHostCopy(WebGLSharedBuffers::SharedBuffer& target) const;

  std::string lzmaName_, md5_, filePath_;
  Buffer buffer_;
  MemoryStreamUtility::Header header_;
  int fileLength_;
  float startTime_;
  bool isHeaderValid_;
  bool isUnpacked_ = false, isFromHostCache_ = false;
};

}  // namespace tavrine
