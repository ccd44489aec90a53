/*
 * Decides how a bundle request is answered, and works out the limits and timeouts of downloads.
 * DownloadAssetBundle consults the manifest, the bundle cache and the running downloads in turn,
 * and adds a new item to DownloadQueue only when none of them settles the request; Update then
 * drives that queue. The steal functions build on it: they give the loaded bundles back to the
 * bundle cache and report a single result. Initialize has to come first, since bundle requests are
 * dropped until then.
 */
#include "content/download/webgl_load_utility.h"

#include "content/cache/webgl_bundle_cache.h"
#include "content/cache/webgl_load_cache.h"
#include "content/download/download_queue.h"
#include "content/packs/webgl_asset_bundle_manifest.h"
#include "core/game_state.h"
#include "core/webgl_logs.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/math/math.h"

namespace tavrine {
namespace {

constexpr int maxDownloadingCount = 20;
constexpr int maxDownloadingByteSize = 10 << 20;
constexpr int kMinTimeout = 15;
constexpr int kMinBytesPerSecond = 70000;

// A name enters when its bundle is queued, not when it arrives, and a failed download does not
// take it out. Only Clear empties the set.
StringSet downloadedAbNameSet;
float downloadSpeedRatio = 1;

// Adds a requester to a download that is already queued or running. The flag is a set of bits, not
// a count: Scene (1024) and Steal (2048) give 3072, but a second Steal leaves it unchanged, and
// one withdrawal then clears the bit for both. Such a repeat is logged, yet its completion is
// still added.
void JoinDownload(const DownloadQueue::Item& item, WebGLLoadUtility::Completion complete, LoadPriority priority,
                  LoadRequester requester) {
  DownloadQueue::RaisePriority(item, priority);
  if (item->loadRequesterFlag & static_cast<int>(requester)) {
    Log::Error(Format("[WebGLLoadUtility] BigBug!!!, 同个模块在请求相同的资源加载 {0}, {1}, {2}", item->bundleName,
                      item->loadRequesterFlag, requester));
  }
  item->loadRequesterFlag |= static_cast<int>(requester);
  item->completes.push_back(std::move(complete));
}

// False for a bundle that the manifest places in a pack, and also for one that it does not know.
bool IsFileOfItsOwn(std::string_view bundleName) {
  const auto info = WebGLAssetBundleManifest::TryGetInfo(bundleName);
  return info && info->lzmaName.empty();
}

}  // namespace

// Compares against the two ends of the enum, so StealLow must stay its first value and WxSync its
// last.
void WebGLLoadUtility::CheckPriority(LoadPriority priority) {
  if (priority < LoadPriority::StealLow || priority > LoadPriority::WxSync) {
    throw Error("{0} is not a load priority", priority);
  }
}

void WebGLLoadUtility::Initialize(std::string ipAddress) {
  DownloadQueue::ipAddress = std::move(ipAddress);
  DownloadQueue::isInitialized = true;
  Bundle::backgroundLoadingPriority = Bundle::LoadingPriority::High;
}

void WebGLLoadUtility::Update() {
  if (DownloadQueue::isInitialized) DownloadQueue::Pump();
}

void WebGLLoadUtility::Clear() {
  if (!DownloadQueue::isInitialized) return;
  DownloadQueue::Clear();
  downloadingCount = totaDownloadCount = downloadedAsstetBundleCount = 0;
  downloadedAssetBundleSize = totalDownloadedAssetBundleSize = 0;
  downloadSpeedRatio = 1;
  // Once the names are forgotten, the steal functions will fetch these bundles again.
  downloadedAbNameSet.clear();
}

// Unknown bundles and those in the bundle cache are answered before this returns, so a caller must
// be ready for `complete` to run inside the call. The priority is checked first and throws even
// before Initialize.
void WebGLLoadUtility::DownloadAssetBundle(const std::string& bundleName, Completion complete,
                                           LoadPriority loadPriority, LoadRequester loadRequester) {
  CheckPriority(loadPriority);
  if (!DownloadQueue::isInitialized) return;
  auto info = WebGLAssetBundleManifest::TryGetInfo(bundleName);
  if (!info) return complete(nullptr, LoadResult::NotExists);
  if (bundleName.empty() || info->md5.empty()) {
    WebGLLogs::LogError(
        WebGLLogType::Error_One,
        Format("[WebGLLoadUtility] DownloadAssetBundle失败，加载的bundle不在manifest中 bundleName={0}, md5={1}",
               bundleName, info->md5));
    return complete(nullptr, LoadResult::NotExists);
  }
  if (const auto bundle = WebGLBundleCache::GetAssetBundle(bundleName)) return complete(bundle, LoadResult::Succ);
  if (const auto item = DownloadQueue::Find(bundleName)) {
    return JoinDownload(item, std::move(complete), loadPriority, loadRequester);
  }

  // Counts each bundle once between two Clears: one of 2 MB that is queued again after a failure
  // still adds 2 MB in total.
  if (downloadedAbNameSet.insert(bundleName).second) {
    downloadedAssetBundleSize += info->size;
    ++downloadedAsstetBundleCount;
  }
  DownloadQueue::Add(std::make_shared<LoadItem>(LoadItem{.bundleName = bundleName,
                                                         .lzmaName = std::move(info->lzmaName),
                                                         .md5 = std::move(info->md5),
                                                         .size = info->size,
                                                         .timeout = CalTimeoutBySize(info->size),
                                                         .loadPriority = loadPriority,
                                                         .loadRequesterFlag = static_cast<int>(loadRequester),
                                                         .frameOnAddQueue = Time::GetFrameCount(),
                                                         .completes = {std::move(complete)}}));
}

// Clears only the requester's bit; its completion stays in the item's list. With Scene and Steal
// both waiting, 3072 becomes 1024 when Steal withdraws, and the download goes on for Scene.
void WebGLLoadUtility::CancleDownload(std::string_view bundleName, LoadRequester loadRequester) {
  if (const auto item = DownloadQueue::Find(bundleName)) item->loadRequesterFlag &= ~static_cast<int>(loadRequester);
}

void WebGLLoadUtility::TryChangeDownloadPriority(std::string_view bundleName, LoadPriority newLoadPriority) {
  CheckPriority(newLoadPriority);
  if (const auto item = DownloadQueue::Find(bundleName)) DownloadQueue::RaisePriority(item, newLoadPriority);
}

void WebGLLoadUtility::FlushWxSyncReqDownload() { DownloadQueue::Serve(LoadPriority::WxSync); }

// Fetches the bundle, and on request its dependencies, and calls back once for the whole group. A
// bundle that is unknown or lies in a pack is reported as failed at once.
bool WebGLLoadUtility::StealDownload(const std::string& bundleName, bool includeDeps, StealCompletion callback,
                                     int cacheTime) {
  if (!IsFileOfItsOwn(bundleName)) {
    callback(bundleName, false);
    return false;
  }
  std::vector<std::string> names;
  if (includeDeps) names = WebGLAssetBundleManifest::GetABDepList(bundleName);
  names.insert(names.begin(), bundleName);
  std::erase_if(names, IsDownloaded);
  // Everything was queued before, which counts as success here even if some of it is still on its
  // way.
  if (names.empty()) {
    callback(bundleName, true);
    return false;
  }

  struct Progress {
    size_t remaining;
    bool isSucc = true;
  };
  // The full count is set before the loop because a completion may run inside DownloadAssetBundle.
  // With three names, one answered from the bundle cache at once leaves 2, so the callback still
  // waits for the others.
  const auto progress = std::make_shared<Progress>(Progress{names.size()});
  for (const std::string& name : names) {
    const auto complete = [=](Ref<Bundle> bundle, LoadResult result) {
      // One failure marks the whole group as failed, but the remaining downloads go on.
      progress->isSucc &= result == LoadResult::Succ;
      // The reference that came with the bundle has to be given back, whatever the result: after
      // `cacheTime` seconds, or at once when that is zero or less.
      if (bundle && cacheTime > 0) WebGLBundleCache::DelayReleaseAssetBundle(name, cacheTime, false);
      if (bundle && cacheTime <= 0) WebGLBundleCache::ReleaseAssetBundle(name);
      if (--progress->remaining == 0) callback(bundleName, progress->isSucc);
    };
    DownloadAssetBundle(name, complete, LoadPriority::Steal, LoadRequester::Steal);
  }
  return true;
}

// Takes the bundle alone, without its dependencies, and releases it as soon as it arrives. Unlike
// StealDownload, it reports a bundle that was queued before as false.
bool WebGLLoadUtility::StealDownloadLow(const std::string& bundleName, StealCompletion callback) {
  if (!IsFileOfItsOwn(bundleName) || IsDownloaded(bundleName)) {
    callback(bundleName, false);
    return false;
  }
  const auto complete = [=](Ref<Bundle> bundle, LoadResult result) {
    if (bundle) WebGLBundleCache::ReleaseAssetBundle(bundleName);
    callback(bundleName, result == LoadResult::Succ);
  };
  DownloadAssetBundle(bundleName, complete, LoadPriority::StealLow, LoadRequester::Steal);
  return true;
}

bool WebGLLoadUtility::IsInCache(std::string_view bundleName) {
  const auto info = WebGLAssetBundleManifest::TryGetInfo(bundleName);
  if (!info) return false;
  // The digest is part of the file name, so a cached file of another version of the bundle does
  // not count.
  const std::string name = Format("{0}_{1}", bundleName, info->md5);
  return !WebGLLoadCache::GetStreamingAssetPath(name).empty() || !WebGLLoadCache::TryGetCacheFilePath(name).empty();
}

bool WebGLLoadUtility::IsDownloaded(std::string_view bundleName) { return downloadedAbNameSet.contains(bundleName); }

void WebGLLoadUtility::SetDoloadSpeedRatio(float ratio) { downloadSpeedRatio = ratio; }

void WebGLLoadUtility::SetBusyQueueDownloadingCount(int count) {
  DownloadQueue::settings.busyQueueDownloadingCount = count;
}

void WebGLLoadUtility::SetMaxSynLoadCountOnce(int count) { DownloadQueue::settings.maxSyncLoadingCountOnce = count; }

void WebGLLoadUtility::SetIsUseSyncLoadFromWxCache(bool isUse) {
  DownloadQueue::settings.isUseSyncLoadFromWxCache = isUse;
}

void WebGLLoadUtility::SetDelDiskCacheFileAction(Callback<void(const std::string&)> action) {
  DownloadQueue::delDiskCacheFileAction = std::move(action);
}

void WebGLLoadUtility::DelDiskCacheFile(const std::string& name) { DownloadQueue::delDiskCacheFileAction(name); }

// A ratio of 0.25 gives 5 downloads, and a ratio of 0 still gives 1, so the queue cannot stall.
// Below role level 10 the result is capped at 10, even for a ratio of 2, which would give 40.
int WebGLLoadUtility::GetLimitMaxDownloadCount() {
  const int count = std::max(Saturate<int>(downloadSpeedRatio * maxDownloadingCount), 1);
  return GameState::roleLevel >= 10 ? count : std::min(count, 10);
}

// A ratio of 0.5 gives 5 MiB. A ratio of zero or less falls back to 100 KiB.
int WebGLLoadUtility::GetLimitMaxDownloadByteSize() {
  const int size = Saturate<int>(downloadSpeedRatio * maxDownloadingByteSize);
  return size < 1 ? 100 << 10 : size;
}

// A size of 7,000,000 bytes gives 100 seconds. Up to 1,119,999 bytes the minimum of 15 applies.
int WebGLLoadUtility::CalTimeoutBySize(int size) { return std::max(kMinTimeout, size / kMinBytesPerSecond); }

// Below role level 4 the priority is High whatever the view. From then on a full-screen view gives
// Normal, and otherwise loading yields with Low.
void WebGLLoadUtility::CalcBackgroundLoadingPriority() {
  Bundle::backgroundLoadingPriority = GameState::roleLevel < 4        ? Bundle::LoadingPriority::High
                                      : GameState::isInFullScreenView ? Bundle::LoadingPriority::Normal
                                                                      : Bundle::LoadingPriority::Low;
}

}  // namespace tavrine
