#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "content/download/load_item.h"
#include "engine/base/containers.h"

namespace tavrine {

/// When the queue reads from the host's own cache. Scripts set these, and they outlast a soft restart.
struct HostCacheSettings {
  bool isUseSyncLoadFromWxCache = true;
  int busyQueueDownloadingCount = 10;
  int maxSyncLoadingCountOnce = 10;
};

/// The inside of WebGLLoadUtility, shared by its requests, its pump and its fetches. Completions run scripts, which may
/// change or clear the queue, so whoever comes back from one asks IsLive before touching a record.
class DownloadQueue {
 public:
  using Item = std::shared_ptr<LoadItem>;
  using LoadResult = WebGLLoadUtility::LoadResult;

  static constexpr int maxRetryCount = 15;

  static inline bool isInitialized = false;
  static inline std::string ipAddress;
  static inline HostCacheSettings settings;
  static inline Callback<void(const std::string&)> delDiskCacheFileAction;

  static void Add(const Item& item);
  /// The record of a bundle that is waiting or in flight, or null.
  static Item Find(std::string_view bundleName);
  static bool IsLive(const Item& item) { return Find(item->bundleName) == item; }
  static void RaisePriority(const Item& item, LoadPriority priority);
  static void Pump();
  static void Serve(LoadPriority priority);
  static void Clear();

 private:
  static void Enqueue(const Item& item);
  static bool Dequeue(const Item& item);
  static void Attempt(const Item& item);
  static bool TryFileCache(const Item& item);
  static bool TryHostCache(const Item& item);
  static bool TryBeginFlight(LoadItem& item);
  static void EndFlight(const LoadItem& item);

  static void OnDownloadComplete(const Item& item, Ref<Bundle> bundle, LoadResult result);
  static void OnDownloadFail(const Item& item, const std::string& url);
  static void OnDownloadCancel(const Item& item);

  // Each fetch ends its record's flight exactly once.
  static void FetchIntoFileCache(const Item& item);
  static void FetchIntoMemory(const Item& item);
  static void OnMemoryFetchFailed(const Item& item, const std::string& url, LoadResult result);
  static void FetchPack(const Item& item);
  static void RequestPack(const Item& item, bool lastTimeIsFail);
  static void CompletePack(const Item& item, bool ok);

  /// The queue of a run; Clear rebuilds it.
  struct State {
    std::array<SafeList<Item>, WebGLLoadUtility::kMaxPriorityCount> waitLoadPriorityQueues;
    StringMap<Item> loadingDic;
    /// By pack, the records that wait for its one running fetch.
    StringMap<std::vector<Item>> loadingLzmaDic;
    std::array<int, static_cast<int>(WebGLLoadUtility::LimitCountGroup::Max)> curDownloadingCountInFrames{};
    int64_t downloadingByteSize = 0;
    int syncLoadCountOnce = 0;
  };
  static State state_;
};

}  // namespace tavrine
