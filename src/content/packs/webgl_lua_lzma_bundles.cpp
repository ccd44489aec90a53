/*
 * Unpacks a Lua pack and serves its files as views into one buffer, which shrinks as files are
 * consumed. The body starts with a directory of names, offsets and sizes, checked in full when the
 * bundle is built. Each file can be loaded once; its bytes then count as spent, and a compaction
 * moves the unspent files into a smaller buffer. The clear state decides which of the two
 * compaction calls may act, and Dispose ends both.
 */
#include "content/packs/webgl_lua_lzma_bundles.h"

#include "content/packs/fetched_pack.h"
#include "core/webgl_login_log.h"
#include "engine/base/log.h"

namespace tavrine {
namespace {

using Buffers = WebGLSharedBuffers;
using LuaLzmaBundle = WebGLLuaLzmaBundles::LuaLzmaBundle;

/// Less than this is not worth a new buffer.
constexpr int kCompactionThreshold = 5120;

}  // namespace

LuaLzmaBundle::LuaLzmaBundle(std::string name, Buffers::Buffer body, ClearState clearState)
    : name_(std::move(name)), clearState_(clearState), sharedBuffer_(std::move(body)) {
  ByteReader reader(sharedBuffer_->GetUsedBytes());
  ByteReader directory(reader.ReadBytes(reader.Read<int32_t>()));
  // File offsets count from here: a directory of 200 bytes puts this at 204, after its own 4-byte
  // length.
  headEndPos_ = static_cast<int>(reader.GetPosition());
  const ByteReader files(reader.ReadBytes(reader.GetRemaining()));
  while (directory.GetRemaining() > 0) {
    const std::string& luaName = luaNames_.emplace_back(directory.ReadText<int32_t>());
    const Header header{directory.Read<int32_t>(), directory.Read<int32_t>()};
    // The slice is taken to check the range, so that LoadLuaBytes can cut its view without
    // checking again.
    totalSize_ += static_cast<int>(files.Slice(header.offset, header.size).size());
    // Entries may share bytes, which a compaction would multiply.
    if (totalSize_ >= MemoryStreamUtility::kSizeLimit) throw DataError("its files are too large");
    if (!headerDic_.try_emplace(luaName, header).second) throw DataError("{0} is listed twice", luaName);
  }
}

std::optional<ByteView> LuaLzmaBundle::LoadLuaBytes(std::string_view luaName) {
  Header* header = FindValue(headerDic_, luaName);
  if (!header) {
    Log::Error(Format("[WebGLLuaLzmaBundles] LoadLuaBytes Error，{0} 不在{1}包里", luaName, name_));
    return std::nullopt;
  }
  // A second load is refused because a compaction may already have dropped the bytes. The entry
  // stays listed, so this differs in the log from an unknown name.
  if (std::exchange(header->loaded, true)) {
    Log::Error(Format("[WebGLLuaLzmaBundles] BigBug！！！重复加载lua文件，{0}", luaName));
    return std::nullopt;
  }
  costSize_ += header->size;
  // The view points into the current buffer, so it must be used up before the next compaction or
  // Dispose.
  return sharedBuffer_->GetUsedBytes().subspan(headEndPos_ + header->offset, header->size);
}

// Acts once, whatever the amount loaded, to replace the first buffer, which may be of the larger
// shared size, by one that fits. From then on TryCompactionBuffer takes over.
void LuaLzmaBundle::ReleaseLoadedBuffer(DestroyType destroyType) {
  if (clearState_ != ClearState::WaitRelease) return;
  clearState_ = ClearState::WaitCompaction;
  ClearLoadedBuffer(destroyType, "ReleaseLoadedBuffer");
}

void LuaLzmaBundle::TryCompactionBuffer() {
  // More than half must be spent. With 10000 bytes in total, 5000 loaded do nothing and 6000
  // compact; the 4000 left are under the threshold and stay as they are.
  if (clearState_ == ClearState::WaitCompaction && totalSize_ > kCompactionThreshold && 2 * costSize_ > totalSize_) {
    ClearLoadedBuffer(DestroyType::Immediate, "TryCompactionBuffer");
  }
}

void LuaLzmaBundle::Dispose(DestroyType destroyType) {
  // With this state and no entries, later calls do nothing or report a missing file, and do not
  // touch the released buffer.
  clearState_ = ClearState::Destroy;
  headerDic_.clear();
  Buffers::Release(std::move(sharedBuffer_), destroyType);
}

void LuaLzmaBundle::ClearLoadedBuffer(DestroyType destroyType, std::string_view reason) {
  // A head of 204 bytes and 10000 bytes of files with 6000 spent need 4204.
  const int newSize = headEndPos_ + totalSize_ - costSize_;
  const Buffers::Buffer old = std::exchange(sharedBuffer_, Buffers::Allocate(newSize, "LuaBuffer_" + name_));
  const auto oldFiles = old->bytes.begin() + headEndPos_;
  const auto newFiles = std::copy(old->bytes.begin(), oldFiles, sharedBuffer_->bytes.begin());
  totalSize_ = costSize_ = 0;
  for (const std::string& luaName : luaNames_) {
    Header& header = headerDic_.at(luaName);
    if (header.loaded) continue;
    // Copies from the old offset before the next line overwrites it with the new one.
    std::copy_n(oldFiles + header.offset, header.size, newFiles + totalSize_);
    header.offset = totalSize_;
    totalSize_ += header.size;
  }
  Buffers::addMemoryLog(Format("[WebGLLuaLzmaBundles] ClearLoadedBuffer， {0} # {1}:  {2}kb=>{3}kb，内存节省{4}m",
                               reason, name_, old->length / 1024, newSize / 1024, (old->length - newSize) / (1 << 20)));
  // Released last, since the copying and the log line still read it.
  Buffers::Release(old, destroyType);
}

std::shared_ptr<LuaLzmaBundle> WebGLLuaLzmaBundles::ReadLzma(const std::string& lzmaName, const std::string& md5,
                                                             Buffers::Buffer sharedBuffer, const std::string& filePath,
                                                             bool useFixedDecompressSize, bool cacheable) {
  FetchedPack pack(lzmaName, md5, std::move(sharedBuffer), filePath);
  if (!pack.IsHeaderValid()) {
    Log::Error(Format("[WebGLLuaLzmaBundles] ReadLzma Fail, 大小不一致， {0}, {1}, {2}", lzmaName, pack.GetFileLength(),
                      pack.GetHeader().bytesSize));
    pack.Discard();
    return nullptr;
  }

  try {
    // An exact fit has no spare room to give back, so such a bundle starts in WaitCompaction and
    // skips the first release.
    const Buffers::Buffer body = pack.AllocateBody(Buffers::BufferSizeType::LuaDecompressBr, useFixedDecompressSize);
    pack.Unpack(body, cacheable);
    using ClearState = LuaLzmaBundle::ClearState;
    const auto bundle = std::make_shared<LuaLzmaBundle>(
        lzmaName, body, useFixedDecompressSize ? ClearState::WaitCompaction : ClearState::WaitRelease);
    WebGLLoginLog::LogStep(Format("[WebGLLuaLzmaBundles] ReadLzma，{0},  解压大小：{1}m => {2}m, Cost: {3}s ", lzmaName,
                                  pack.GetPackedMegabytes(), pack.GetUnpackedMegabytes(), pack.GetElapsedSeconds()));
    if (cacheable) pack.OfferToHostCache();
    // The pack is not released here: the bundle holds the same buffer and gives it back itself.
    return bundle;
  } catch (const DataError& error) {
    Log::Error(Format("[WebGLLuaLzmaBundles] ReadLzma Fail, {0}, {1}", lzmaName, error.what()));
    pack.Discard();
    return nullptr;
  }
}

}  // namespace tavrine
