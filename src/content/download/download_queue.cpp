/*
 * Holds the waiting downloads in one list per priority and starts them within limits on count,
 * group and bytes. Pump walks the lists from the highest priority down; each record is first
 * looked for in a cache, and only then begins a flight and goes to one of the fetches. A fetch
 * ends its flight and then either completes the record, which caches the bundle and calls the
 * receivers, or puts it back for a retry. loadingDic holds a record through all of this, while its
 * wait list holds it only between attempts.
 */
#include "content/download/download_queue.h"

#include "content/cache/webgl_bundle_cache.h"
#include "content/cache/webgl_load_cache.h"
#include "content/download/webgl_load.h"
#include "content/download/webgl_update_url.h"
#include "content/packs/webgl_asset_bundle_manifest.h"
#include "core/game_state.h"
#include "core/profiling/webgl_profiles.h"
#include "engine/base/log.h"

namespace tavrine {

DownloadQueue::State DownloadQueue::state_;

namespace {

/// By LimitCountGroup.
constexpr std::array maxDownloadingCountInFrames = {1, 4, 6, 8, 12};

}  // namespace

void DownloadQueue::Add(const Item& item) {
  state_.loadingDic[item->bundleName] = item;
  Enqueue(item);
}

DownloadQueue::Item DownloadQueue::Find(std::string_view bundleName) {
  const Item* item = FindValue(state_.loadingDic, bundleName);
  return item ? *item : nullptr;
}

// Dequeue finds the list by loadPriority, so the record has to leave before the priority changes.
// A record in flight is in no list; it only takes the new priority, which a retry will then use.
void DownloadQueue::RaisePriority(const Item& item, LoadPriority priority) {
  if (priority <= item->loadPriority) return;
  const bool wasWaiting = Dequeue(item);
  item->loadPriority = priority;
  if (wasWaiting) Enqueue(item);
}

void DownloadQueue::Pump() {
  state_.syncLoadCountOnce = 0;
  for (int priority = WebGLLoadUtility::kMaxPriorityCount - 1; priority >= 0; --priority) {
    // Scripts may set two of these to anything.
    const int64_t busy = int64_t{state_.syncLoadCountOnce} + WebGLLoadUtility::downloadingCount;
    // Full download slots alone do not stop the pump, since host cache reads can still serve
    // records. With a limit of 8 and 10 such reads allowed, it stops at a sum of 18. The check
    // runs before each priority, not before each record.
    if (busy >= int64_t{WebGLLoadUtility::GetLimitMaxDownloadCount()} + settings.maxSyncLoadingCountOnce) return;
    Serve(static_cast<LoadPriority>(priority));
  }
}

void DownloadQueue::Serve(LoadPriority priority) {
  state_.waitLoadPriorityQueues[static_cast<int>(priority)].ForEach([](const Item& item) {
    // A record whose requesters have all withdrawn is cancelled when its turn comes.
    if (item->loadRequesterFlag == 0) return OnDownloadCancel(item);
    Attempt(item);
  });
}

// Drops the records without calling their receivers. The settings and ipAddress stay.
void DownloadQueue::Clear() {
  isInitialized = false;
  delDiskCacheFileAction = nullptr;
  state_ = {};
}

void DownloadQueue::Enqueue(const Item& item) {
  item->queuePlace = state_.waitLoadPriorityQueues[static_cast<int>(item->loadPriority)].Add(item);
}

bool DownloadQueue::Dequeue(const Item& item) {
  return state_.waitLoadPriorityQueues[static_cast<int>(item->loadPriority)].Remove(item->queuePlace);
}

void DownloadQueue::Attempt(const Item& item) {
  if (WebGLLoadCache::IsUseCache() ? TryFileCache(item) : TryHostCache(item)) return;
  // Without a free slot the record stays in its list and is tried again by a later pump.
  if (!TryBeginFlight(*item)) return;

  Dequeue(item);
  if (!item->lzmaName.empty()) return FetchPack(item);
  if (WebGLLoadCache::IsUseCache()) return FetchIntoFileCache(item);
  FetchIntoMemory(item);
}

// Looks once per attempt: a miss is remembered until OnDownloadFail clears it.
bool DownloadQueue::TryFileCache(const Item& item) {
  if (item->hasMissedFileCache) return false;
  const Ref<Bundle> bundle = WebGLLoadCache::TryReadCache(*item);
  item->hasMissedFileCache = !bundle;
  if (bundle) OnDownloadComplete(item, bundle, LoadResult::Succ);
  return !item->hasMissedFileCache;
}

/// True when the host's cache has served the record, or will in a later pump.
bool DownloadQueue::TryHostCache(const Item& item) {
  IWebGLLoad* host = WebGLLoadUtility::iWebglLoad;
  // UIRenderSync records may read from the host cache only behind a full-screen view and when the
  // network is busy, by default from 11 running downloads on.
  const bool isStarved = item->loadPriority == LoadPriority::UIRenderSync && GameState::isInFullScreenView &&
                         WebGLLoadUtility::downloadingCount > settings.busyQueueDownloadingCount;
  if (!host || !settings.isUseSyncLoadFromWxCache || !(item->loadPriority == LoadPriority::WxSync || isStarved))
    return false;
  // Once this pump has used up its reads, a file that the host has keeps its record waiting for
  // the next pump instead of being downloaded; others go on to the network.
  if (state_.syncLoadCountOnce >= settings.maxSyncLoadingCountOnce)
    return host->IsExistABInWxCache(item->bundleName, item->md5);

  const Ref<Bundle> bundle = host->TryLoadABInWxCache(item->bundleName, item->md5, "", false, item->size);
  if (!bundle) return false;
  ++state_.syncLoadCountOnce;
  OnDownloadComplete(item, bundle, LoadResult::Succ);
  return true;
}

// Checks every limit before it changes any count, so a refusal leaves nothing to undo. The new
// file's size is not part of the check, so the bytes in flight may pass the limit by one file.
bool DownloadQueue::TryBeginFlight(LoadItem& item) {
  item.CalcLimitCountGroupIndex();
  int& groupCount = state_.curDownloadingCountInFrames[item.limitCountGroupIndex];
  if (WebGLLoadUtility::downloadingCount >= WebGLLoadUtility::GetLimitMaxDownloadCount() ||
      groupCount >= maxDownloadingCountInFrames[item.limitCountGroupIndex] ||
      state_.downloadingByteSize >= WebGLLoadUtility::GetLimitMaxDownloadByteSize()) {
    return false;
  }
  ++groupCount;
  ++WebGLLoadUtility::downloadingCount;
  ++WebGLLoadUtility::totaDownloadCount;
  state_.downloadingByteSize += item.size;
  return true;
}

void DownloadQueue::EndFlight(const LoadItem& item) {
  // Uses the group stored when the flight began, since the priority may have been raised
  // meanwhile. The flight must therefore end before another attempt recalculates the group.
  --state_.curDownloadingCountInFrames[item.limitCountGroupIndex];
  WebGLLoadUtility::downloadingCount = std::max(WebGLLoadUtility::downloadingCount, 1) - 1;
  state_.downloadingByteSize -= item.size;
}

void DownloadQueue::OnDownloadComplete(const Item& item, Ref<Bundle> bundle, LoadResult result) {
  WebGLLoadUtility::totalDownloadedAssetBundleSize += item->size;
  if (bundle) WebGLProfiles::OnDownloadComplete(item->bundleName, item->size);
  // The bundles of a pack that was unpacked are there already.
  if (bundle && WebGLBundleCache::PeekAssetBundle(item->bundleName) != bundle) {
    const int size = WebGLAssetBundleManifest::TryGetABSize(item->bundleName);
    WebGLBundleCache::CacheAssetBundle(item->bundleName, bundle, size);
  }
  Dequeue(item);
  // The record is gone before the receivers run, so a script that asks for the bundle again gets a
  // new record instead of joining a finished one.
  state_.loadingDic.erase(item->bundleName);

  // Every reference is taken first, so that one receiver's release cannot unload the bundle under the next.
  const auto completes = std::move(item->completes);
  for (size_t count = completes.size(); count > 0; --count) bundle = WebGLBundleCache::GetAssetBundle(item->bundleName);
  for (const auto& complete : completes) {
    // Asked before each call, because an earlier receiver may have cleared the queue.
    if (isInitialized) Guarded([&] { complete(bundle, result); });
  }
}

void DownloadQueue::OnDownloadFail(const Item& item, const std::string& url) {
  item->hasMissedFileCache = false;
  Enqueue(item);
  // 15 / 2 is 7, so the address is switched at the seventh failure, once per record.
  if (++item->retryCount == maxRetryCount / 2) WebGLUpdateUrl::SwitchUpdateUrl(url);
}

void DownloadQueue::OnDownloadCancel(const Item& item) {
  Dequeue(item);
  state_.loadingDic.erase(item->bundleName);
  for (const auto& complete : std::exchange(item->completes, {})) {
    if (isInitialized) Guarded([&] { complete(nullptr, LoadResult::Cancel); });
  }
}

}  // namespace tavrine
