/*
 * Keeps the index of asset packs and turns a fetched pack into cached bundles. Both ways of
 * reading go through Open, LoadNextBundle and Complete: one runs them in a single call, the other
 * queues the opened pack for Update, which works on the head of the queue. OnGameStop empties both
 * the index and the queue. The main index has to be read before the one for UI pictures, because
 * reading it clears all records.
 */
#include "content/packs/webgl_lzma_bundles.h"

#include "content/cache/webgl_bundle_cache.h"
#include "content/download/webgl_update_url.h"
#include "content/packs/fetched_pack.h"
#include "content/packs/webgl_asset_bundle_manifest.h"
#include "core/profiling/webgl_profiles.h"
#include "core/webgl_login_log.h"
#include "engine/base/log.h"

namespace tavrine {
namespace {

using Buffers = WebGLSharedBuffers;
using LzmaItem = WebGLLzmaBundles::LzmaItem;

// Counts calls of LoadNextBundle, not packs: if the head needs one more call, the other two go to
// the next pack in the queue.
constexpr int kBundlesPerFrame = 3;
constexpr int kKeepSeconds = 300;

/// An unpacked pack whose bundles are being loaded.
struct LoadABItem {
  struct Entry {
    std::string_view bundleName;
    ByteView bytes;
  };

  FetchedPack pack;
  /// They point into the pack's buffer.
  std::vector<Entry> entries;
  size_t next = 0;
  Action callback;
};

bool isInitialized = false;
StringMap<std::shared_ptr<LzmaItem>> lzmaDic;
std::deque<std::shared_ptr<LoadABItem>> loadABQueue;

LzmaItem* FindPack(std::string_view lzmaName) {
  const auto* item = FindValue(lzmaDic, lzmaName);
  return item ? item->get() : nullptr;
}

std::shared_ptr<LzmaItem> ReadIndexRecord(ByteReader& reader) {
  auto item = std::make_shared<LzmaItem>();
  item->lzmaName = reader.ReadText<int16_t>();
  item->md5 = reader.ReadText<int16_t>();
  item->size = MemoryStreamUtility::ReadPackSize(reader);
  item->abNameList.resize(reader.ReadCount(sizeof(int16_t)));
  for (std::string& name : item->abNameList) name = reader.ReadText<int16_t>();
  item->valid = item->size > 0;
  // try_emplace leaves the earlier record in place, so a repeated name throws instead of replacing
  // it. That holds across both indexes, since they fill the same map.
  if (!lzmaDic.try_emplace(item->lzmaName, item).second) throw DataError("pack {0} is listed twice", item->lzmaName);
  return item;
}

// The body is a four-byte directory length, the directory, then the files, with offsets counted
// from the first file byte. With a directory of 40 bytes the files begin at 44, so offset 100 and
// size 50 mean body bytes 144 to 193.
std::vector<LoadABItem::Entry> ReadDirectory(ByteView body) {
  ByteReader reader(body);
  ByteReader directory(reader.ReadBytes(reader.Read<int32_t>()));
  const ByteReader files(reader.ReadBytes(reader.GetRemaining()));
  std::vector<LoadABItem::Entry> entries;
  int largest = 0;
  while (directory.GetRemaining() > 0) {
    const std::string_view name = directory.ReadText<int16_t>();
    const int offset = directory.Read<int32_t>();
    const int size = directory.Read<int32_t>();
    entries.push_back({name, files.Slice(offset, size)});
    largest = std::max(largest, size);
  }
  // Only logged: the oversized bundle stays in the entries and is loaded like the rest.
  if (largest >= Buffers::GetBufferSize(Buffers::BufferSizeType::AssetBundle)) {
    Log::Error(Format("[WebGLLzmaBundles] 解压后的的AB文件过大，检查是否有问题！{0}", largest));
  }
  return entries;
}

std::shared_ptr<LoadABItem> Open(FetchedPack pack) {
  if (!pack.IsHeaderValid()) {
    Log::Error(Format("[WebGLLzmaBundles] ReadLzmaAndLoadAB Fail, 大小不一致， {0}, {1}", pack.GetFileLength(),
                      pack.GetHeader().bytesSize));
    pack.Discard();
    return nullptr;
  }
  try {
    if (pack.GetHeader().useCompress) pack.Unpack(pack.AllocateBody(Buffers::BufferSizeType::ABDecompressBr), true);
    auto entries = ReadDirectory(pack.GetBody());
    // The entries view the pack's bytes, so moving the pack must leave its buffer where it is.
    return std::make_shared<LoadABItem>(LoadABItem{std::move(pack), std::move(entries)});
  } catch (const DataError& error) {
    Log::Error(Format("[WebGLLzmaBundles] ReadLzmaAndLoadAB Fail, {0}, {1}", pack.GetName(), error.what()));
    pack.Discard();
    return nullptr;
  }
}

/// Loads the next bundle that the cache lacks, and says whether the directory is done.
bool LoadNextBundle(LoadABItem& item) {
  // Cached bundles are passed over within one call, while a load, good or failed, ends it. With
  // five entries of which the first two are cached, three calls load the third, fourth and fifth,
  // and the last returns true. An empty directory is done at once.
  while (item.next < item.entries.size()) {
    const auto [name, bytes] = item.entries[item.next++];
    if (WebGLBundleCache::IsExistsBundle(name)) continue;

    if (const Ref<Bundle> bundle = Bundle::LoadFromMemory(bytes)) {
      WebGLBundleCache::CacheAssetBundle(name, bundle, static_cast<int>(bytes.size()));
      WebGLProfiles::OnUnCompressLzma(item.pack.GetName(), name, std::ssize(bytes));
      if (WebGLBundleCache::GetAssetBundle(name)) WebGLBundleCache::DelayReleaseAssetBundle(name, kKeepSeconds, true);
    } else {
      Log::Error(Format("[WebGLLzmaBundles] ReadLzmaAndLoadAB Fail, {0}, {1} is no bundle", item.pack.GetName(), name));
      item.pack.DeleteCachedFile();
    }
    break;
  }
  return item.next == item.entries.size();
}

void Complete(LoadABItem& item) {
  if (!isInitialized) return;
  FetchedPack& pack = item.pack;
  WebGLLoginLog::LogStep(
      Format("[WebGLLzmaBundles] ReadLzmaAndLoadAB complete，{0},  解压大小：{1}m => {2}m, cost: {3}s", pack.GetName(),
             pack.GetPackedMegabytes(), pack.GetUnpackedMegabytes(), pack.GetElapsedSeconds()));
  // Has to come before Release gives up the buffer.
  pack.OfferToHostCache();
  WebGLLzmaBundles::InvalidLzmaItem(pack.GetName());
  pack.Release(Buffers::DestroyType::Delay);
  // Last, so that the caller finds the pack already marked as unpacked.
  item.callback();
}

}  // namespace

void WebGLLzmaBundles::Initialize() { isInitialized = true; }

void WebGLLzmaBundles::Update() {
  // The flag and the queue are tested at each step because the callback run by Complete may stop
  // the game.
  for (int step = 0; step < kBundlesPerFrame && isInitialized && !loadABQueue.empty(); ++step) {
    const auto item = loadABQueue.front();
    if (!LoadNextBundle(*item)) continue;
    // Removed before Complete, whose callback may queue packs or clear the queue; the local
    // shared_ptr keeps the item alive meanwhile.
    loadABQueue.pop_front();
    Complete(*item);
  }
}

void WebGLLzmaBundles::OnGameStop() {
  isInitialized = false;
  lzmaDic.clear();
  loadABQueue.clear();
}

void WebGLLzmaBundles::ReadLzmaInfoInBuffer(ByteView section) {
  lzmaDic.clear();
  ByteReader reader(section);
  // The records up to the end are what counts.
  reader.Read<int32_t>();
  int largest = 0;
  while (reader.GetRemaining() > 0) {
    const auto item = ReadIndexRecord(reader);
    WebGLAssetBundleManifest::AddLzma(item);
    largest = std::max(largest, item->size);
  }
  // Sized for the largest listed pack: sizes 300, 900 and 500 give 900.
  Buffers::SetBufferSize(Buffers::BufferSizeType::CompressBr, largest);
}

void WebGLLzmaBundles::ReadUILodLzmaInfoInBuffer(ByteView index) {
  ByteReader reader(index);
  // Here the leading count decides, unlike in the main index, so bytes after the last record are
  // ignored.
  for (int count = reader.ReadCount(1); count > 0; --count) ReadIndexRecord(reader);
}

bool WebGLLzmaBundles::ReadLzmaAndLoadAB(const std::string& lzmaName, const std::string& md5,
                                         Buffers::Buffer sharedBuffer, const std::string& filePath) {
  const auto item = Open({lzmaName, md5, std::move(sharedBuffer), filePath});
  if (!item) return false;
  while (!LoadNextBundle(*item)) {
  }
  Complete(*item);
  return true;
}

// True says only that the pack opened and is queued. Its bundles load once Update runs, and
// OnGameStop drops it without calling back.
bool WebGLLzmaBundles::AsyncReadLzmaAndLoadAB(const std::string& lzmaName, const std::string& md5,
                                              Buffers::Buffer sharedBuffer, const std::string& filePath,
                                              Action readCompleteCallback) {
  const auto item = Open({lzmaName, md5, std::move(sharedBuffer), filePath});
  if (!item) return false;
  item->callback = std::move(readCompleteCallback);
  loadABQueue.push_back(item);
  return true;
}

std::string WebGLLzmaBundles::GetLzmaMd5(std::string_view lzmaName) {
  if (lzmaName == initResLzma) return WebGLUpdateUrl::GetAssetVersion();
  const LzmaItem* item = FindPack(lzmaName);
  return item ? item->md5 : "";
}

std::string WebGLLzmaBundles::GetFirstABName(std::string_view lzmaName) {
  const auto* names = GetAllABName(lzmaName);
  return names && !names->empty() ? names->front() : "";
}

const std::vector<std::string>* WebGLLzmaBundles::GetAllABName(std::string_view lzmaName) {
  const LzmaItem* item = FindPack(lzmaName);
  // Points into the index, so it must not be kept across a new reading of it or OnGameStop.
  return item ? &item->abNameList : nullptr;
}

bool WebGLLzmaBundles::IsValid(std::string_view lzmaName) {
  const LzmaItem* item = FindPack(lzmaName);
  return !lzmaName.empty() && item && item->valid;
}

void WebGLLzmaBundles::InvalidLzmaItem(std::string_view lzmaName) {
  if (LzmaItem* item = FindPack(lzmaName)) item->valid = false;
}

}  // namespace tavrine
