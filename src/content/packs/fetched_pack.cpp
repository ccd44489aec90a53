/*
 * Carries one pack from its fetched file to its unpacked body, with one buffer member that holds
 * first the former, then the latter. The constructor reads the header, and callers check that
 * result before they go on. Unpack swaps the target in for the file and fills it from the host's
 * copy or by decoding; from then on reading, offering to the host and releasing all act on the
 * target.
 */
#include "content/packs/fetched_pack.h"

#include "content/cache/webgl_load_cache.h"
#include "content/download/webgl_load.h"
#include "content/download/webgl_load_utility.h"
#include "engine/base/clock.h"

namespace tavrine {

// Members initialize in the order of their declaration, so the buffer, the header and the length
// are ready when the last check uses them.
FetchedPack::FetchedPack(std::string lzmaName, std::string md5, Buffer file, std::string filePath)
    : lzmaName_(std::move(lzmaName)),
      md5_(std::move(md5)),
      filePath_(std::move(filePath)),
      buffer_(std::move(file)),
      fileLength_(buffer_->length),
      startTime_(Time::GetRealtimeSinceStartup()),
      isHeaderValid_(MemoryStreamUtility::TryReadLzmaHeader(*buffer_, header_) && header_.bytesSize == fileLength_) {}

FetchedPack::Buffer FetchedPack::AllocateBody(WebGLSharedBuffers::BufferSizeType sizeType, bool fitExactly) const {
  const int size = header_.decompressSize;
  const std::string name = "Decompress_" + lzmaName_;
  // A body larger than the shared size gets a buffer of its own even when no exact fit was asked
  // for.
  if (fitExactly || size > WebGLSharedBuffers::GetBufferSize(sizeType)) return WebGLSharedBuffers::Allocate(size, name);
  return WebGLSharedBuffers::Allocate(sizeType, name);
}

void FetchedPack::Unpack(Buffer target, bool useHostCache) {
  // The swap comes first, so if decoding throws, Discard releases the target.
  const Buffer file = std::exchange(buffer_, std::move(target));
  // Nothing else can take the file from the pool before this returns.
  WebGLSharedBuffers::Release(file, WebGLSharedBuffers::DestroyType::Delay);

  isUnpacked_ = true;
  isFromHostCache_ = useHostCache && header_.useCompress && ReadHostCopy(*buffer_);
  // The decoder takes the expected output size from this length, so it must be set before the
  // call.
  buffer_->length = header_.decompressSize;
  if (!isFromHostCache_) MemoryStreamUtility::DeCompressToFixStreamInBrotli(*file, *buffer_);
}

ByteView FetchedPack::GetBody() const {
  return buffer_->GetUsedBytes().subspan(isUnpacked_ ? 0 : MemoryStreamUtility::LzmaHeadByteSize);
}

void FetchedPack::OfferToHostCache() const {
  IWebGLLoad* host = WebGLLoadUtility::iWebglLoad;
  if (host && isUnpacked_ && !isFromHostCache_) host->WriteDecompressLzmaBytesInWxCache(lzmaName_, md5_, *buffer_);
}

void FetchedPack::Discard() {
  Release(WebGLSharedBuffers::DestroyType::Immediate);
  DeleteCachedFile();
}

void FetchedPack::DeleteCachedFile() const { WebGLLoadCache::DeleteCacheFile(filePath_); }

float FetchedPack::GetElapsedSeconds() const { return Time::GetRealtimeSinceStartup() - startTime_; }

bool FetchedPack::ReadHostCopy(WebGLSharedBuffers::SharedBuffer& target) const {
  IWebGLLoad* host = WebGLLoadUtility::iWebglLoad;
  int size = 0;
  // The size is compared before loading, so a copy of another size is never read into the target,
  // and again afterwards to catch a short read.
  return host && host->IsExistLzmaDecompressInWxCache(Format("{0}_{1}", lzmaName_, md5_), size) &&
         size == header_.decompressSize && host->TryLoadLzmaDecompressInWxCache(filePath_, target) == size;
}

}  // namespace tavrine
