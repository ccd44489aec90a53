/*
 * Stores downloads below the data folder and finds them again. TryWriteCache checks a bundle's
 * size and then writes it at once or queues it for Update; both ways end in WriteCache, which
 * answers through the item's completion. TryReadCache looks in the data folder, then in
 * keptInMemory, then among the shipped files. Initialize has to come first, because cache paths
 * cannot be formed while cacheRootDir is empty.
 */
#include "content/cache/webgl_load_cache.h"

#include "content/cache/encrypt_mgr.h"
#include "content/cache/streaming_assets.h"
#include "content/download/download_queue.h"
#include "engine/base/application.h"
#include "engine/base/containers.h"
#include "engine/base/log.h"
#include "engine/base/text.h"

namespace tavrine {
namespace {

using LoadResult = WebGLLoadUtility::LoadResult;

constexpr int maxWritingCount = 10;
constexpr size_t maxWritingSize = 3 << 20;

struct WriteCacheItem {
  std::shared_ptr<const LoadItem> loadItem;
  Bytes bytes;
  WebGLLoadUtility::Completion writeComplete;
};

std::deque<WriteCacheItem> waitCacheQueue;
Path cacheRootDir;
StringSet streamingAssetsSet;
/// A larger bundle than this draws a complaint, and raises it.
size_t largestExpectedWrite = 8 << 20;
/// Bundle files that the folder would not take, by cache name, so that this run downloads each of them once.
StringMap<Bytes> keptInMemory;
bool hasToldOfFullDisk = false;
bool hasSwept = false;

// None before Initialize has set the root, and none for a name that would leave it.
std::optional<Path> GetCachePath(std::string_view relativePath) {
  return cacheRootDir.empty() ? std::nullopt : PathInside(cacheRootDir, relativePath);
}

// Serves as the existence test too: a missing file gives an error and therefore none.
std::optional<int64_t> GetFileSize(const Path& path) {
  std::error_code error;
  const int64_t size = std::filesystem::file_size(path, error);
  return error ? std::nullopt : std::optional(size);
}

void ReadStreamingAssets() {
  constexpr std::string_view kFileList = "file_list.txt";
  // With a key set, the list itself is stored scrambled. The key must therefore be in place before
  // Initialize reads the list.
  const std::string list = EncryptMgr::IsEncryptAsset()
                               ? EncryptMgr::ReadEncryptFile(Application::GetPackagedPath() / kFileList)
                               : StreamingAssets::ReadAllText(kFileList);
  for (const std::string_view line : Split(list, '\n')) {
    if (!line.empty()) streamingAssetsSet.emplace(line);
  }
}

/// True for a full or read-only disk, which is told of once a run, since every later write fails the same way.
bool TellOfFullDisk(const WriteError& error) {
  if (!error.IsRefusedByDisk()) return false;
  if (!std::exchange(hasToldOfFullDisk, true)) {
    Log::Error(
        Format("[WebGLLoadCache] the data folder takes no more files, so this run keeps what it downloads in "
               "memory: {0}",
               error.what()));
  }
  return true;
}

/// None once the file is written.
std::optional<WriteError> WriteBundleFile(const Path& path, ByteView bytes) {
  if (GetFileSize(path)) {
    Log::Error(Format("[WebGLLoadCache] WriteCache BigBugg!!! Write File Repeat {0}", path.native()));
  }
  if (bytes.size() > largestExpectedWrite) {
    Log::Error(Format("[WebGLLOadCache] WriteCache, file over big!!!! {0}  {1}", path.native(), bytes.size()));
    // Raised so that only a new record is logged: after one file of 9 MiB, a second of 9 MiB
    // passes quietly and one of 10 MiB is logged.
    largestExpectedWrite = bytes.size();
  }
  try {
    // A folder, say, where a file belongs is as damaged as a cut file, and goes the same way.
    MakeWayForFile(path);
    WriteFile(path, bytes);
    return std::nullopt;
  } catch (const WriteError& error) {
    if (!TellOfFullDisk(error)) Log::Warning(error.what());
    // The error is handed back instead of thrown, so that WriteCache can choose between another
    // try and memory.
    return error;
  }
}

/// For a bundle that the folder did not take after all, and will not: used from memory for the rest of the run. One
/// that was only to be stored is left for the network.
void KeepInMemory(const std::string& name, const WriteCacheItem& item) {
  if (item.loadItem->loadPriority == LoadPriority::StealLow) return item.writeComplete(nullptr, LoadResult::Succ);
  const Ref<Bundle> bundle = Bundle::LoadFromMemory(item.bytes);
  if (!bundle) return item.writeComplete(nullptr, LoadResult::ExceptionFile);
  // Reached only after the bytes have loaded as a bundle, so damaged data is not kept for later
  // reads.
  keptInMemory.insert_or_assign(name, item.bytes);
  item.writeComplete(bundle, LoadResult::Succ);
}

// Each path through here calls the completion once. ErrorFile means that the file was not stored,
// ExceptionFile that the bundle could not be loaded from its bytes.
void WriteCache(const WriteCacheItem& item) {
  const std::string name = item.loadItem->GetBundleFileName();
  const auto path = GetCachePath(name);
  if (!path) return item.writeComplete(nullptr, LoadResult::ErrorFile);
  if (const auto failure = WriteBundleFile(*path, item.bytes)) {
    // Another try may find room, unless the disk itself refuses.
    const bool isLastTry = item.loadItem->retryCount >= DownloadQueue::maxRetryCount;
    if (failure->IsRefusedByDisk() || isLastTry) return KeepInMemory(name, item);
    return item.writeComplete(nullptr, LoadResult::ErrorFile);
  }
  // The file on disk now serves later reads, so the copy in memory can go.
  keptInMemory.erase(name);
  // Success without a bundle: the completion must not take the null for a failure here.
  if (item.loadItem->loadPriority == LoadPriority::StealLow) return item.writeComplete(nullptr, LoadResult::Succ);

  const Ref<Bundle> bundle = Bundle::LoadFromFile(*path);
  item.writeComplete(bundle, bundle ? LoadResult::Succ : LoadResult::ExceptionFile);
}

void CacheNewFile(std::string_view relativePath, ByteView bytes, std::string_view failureLine) {
  const auto path = GetCachePath(relativePath);
  // An existing file, a cache that is off or a name outside the folder ends the call without a log
  // line.
  if (!WebGLLoadCache::IsUseCache() || !path || GetFileSize(*path)) return;
  try {
    MakeWayForFile(*path);
    WriteFile(*path, bytes);
  } catch (const WriteError& error) {
    if (!TellOfFullDisk(error)) Log::Error(Format(failureLine, path->native(), error.what()));
  }
}

}  // namespace

void WebGLLoadCache::Initialize() {
  isUseCache = true;
  cacheRootDir = Application::persistentDataPath;
  // Only a run that was stopped leaves them, so once a process is enough.
  if (!std::exchange(hasSwept, true)) RemoveUnfinishedWrites(cacheRootDir);
  ReadStreamingAssets();
}

void WebGLLoadCache::Update() {
  size_t written = 0;
  // Both limits are tested before an item is taken, so the one that crosses 3 MiB is still written
  // whole. Of items of 2, 2 and 1 MiB, the first two are written and the third waits for the next
  // frame.
  for (int count = 0; count < maxWritingCount && written < maxWritingSize && !waitCacheQueue.empty(); ++count) {
    // Moved out and removed before the write, because the completion may queue more bundles or
    // clear the queue.
    const WriteCacheItem item = std::move(waitCacheQueue.front());
    waitCacheQueue.pop_front();
    written += item.bytes.size();
    WriteCache(item);
  }
}

void WebGLLoadCache::Clear() {
  waitCacheQueue.clear();
  // Until Initialize reads the list again, no path counts as shipped.
  streamingAssetsSet.clear();
}

void WebGLLoadCache::Reset() {
  Clear();
  isUseCache = false;
  keptInMemory.clear();
  hasToldOfFullDisk = false;
  hasSwept = false;
}

bool WebGLLoadCache::IsInStreamingAssets(std::string_view path) {
  return isUseCache && streamingAssetsSet.contains(path);
}

Path WebGLLoadCache::GetStreamingAssetPath(std::string_view relativePath) {
  // The list names bundles with their folder, so "a/b" is looked up as "AssetBundle/a/b".
  const std::string key = std::string("AssetBundle/").append(relativePath);
  if (!IsInStreamingAssets(key)) return {};
  const auto path = PathInside(Application::GetPackagedPath(), key);
  if (!path) return {};
  // Loading needs a readable file, so with a key set the path is that of the plain copy, which may
  // be made during this call.
  return EncryptMgr::IsEncryptAsset() ? EncryptMgr::DecryptAgentAssets(*path) : *path;
}

Path WebGLLoadCache::TryGetCacheFilePath(std::string_view relativePath) {
  const auto path = GetCachePath(relativePath);
  return path && GetFileSize(*path) ? *path : Path();
}

Ref<Bundle> WebGLLoadCache::TryReadCache(const LoadItem& item) {
  const std::string name = item.GetBundleFileName();
  if (const Path cached = TryGetCacheFilePath(name); !cached.empty()) {
    // A stored file whose size differs from the record is a miss, and the search ends here without
    // trying memory or the shipped files.
    return GetFileSize(cached) == item.size ? Bundle::LoadFromFile(cached) : nullptr;
  }
  if (const auto kept = keptInMemory.find(name); kept != keptInMemory.end())
    return Bundle::LoadFromMemory(kept->second);
  const Path shipped = GetStreamingAssetPath(name);
  return shipped.empty() ? nullptr : Bundle::LoadFromFile(shipped);
}

void WebGLLoadCache::TryWriteCache(std::shared_ptr<const LoadItem> item, Bytes bytes,
                                   WebGLLoadUtility::Completion writeComplete, bool isSync) {
  // Checked before queueing, so a cut or wrong download never reaches the disk. The completion
  // then runs before this method returns, even when isSync is false.
  if (std::ssize(bytes) != item->size) {
    Log::Error(Format("[WebGLLoadCache] TryWriteCache 失败, 大小不一致, {0} {1} {2} {3}", item->bundleName, item->md5,
                      bytes.size(), item->size));
    return writeComplete(nullptr, LoadResult::ErrorFile);
  }
  WriteCacheItem write{std::move(item), std::move(bytes), std::move(writeComplete)};
  // A synchronous write also completes before the return; a queued one completes in a later
  // Update, or not at all if Clear comes first.
  if (isSync) return WriteCache(write);
  waitCacheQueue.push_back(std::move(write));
}

void WebGLLoadCache::TryCacheTextToFile(std::string_view relativePath, std::string_view text) {
  CacheNewFile(relativePath, AsBytes(text), "数据写入本地失败,path:{0}   error:{1}");
}

void WebGLLoadCache::TryCacheBytesToFile(std::string_view relativePath, ByteView bytes) {
  CacheNewFile(relativePath, bytes, "数据写入本地失败,path:{0} error:{1}");
}

void WebGLLoadCache::DeleteCacheFile(std::string_view relativePath) {
  std::error_code ignored;
  // A missing file or a name outside the folder gives an empty path, and nothing is removed.
  if (const Path path = TryGetCacheFilePath(relativePath); !path.empty()) std::filesystem::remove(path, ignored);
}

}  // namespace tavrine
