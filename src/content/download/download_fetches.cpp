// How the download queue fetches the file of one record.

#include "content/cache/webgl_bundle_cache.h"
#include "content/cache/webgl_load_cache.h"
#include "content/download/download_queue.h"
#include "content/download/web_requests.h"
#include "content/download/webgl_update_url.h"
#include "content/packs/webgl_lzma_bundles.h"
#include "core/profiling/webgl_profiles.h"
#include "core/srp_time.h"
#include "core/webgl_login_log.h"
#include "engine/base/log.h"

namespace tavrine {
namespace {

using LoadResult = WebGLLoadUtility::LoadResult;

std::string GetAddress(std::string_view fileName) {
  return Format("{0}/{1}", WebGLUpdateUrl::GetUpdateUrl(), fileName);
}

// A size of zero or less means that the size is unknown, and then nothing counts as a mismatch.
// With a size of 500, both 499 and 501 received bytes do.
bool IsSizeMismatch(const LoadItem& item, int64_t received) { return item.size > 0 && received != item.size; }

template <class Last>
void LogFailure(std::string_view line, const std::string& url, const LoadItem& item, const WebRequest& request,
                const Last& last) {
  Log::Error(Format(line, url, item.size, request.GetBytes().size(), item.retryCount, request.GetResult(), last));
}

/// Why a fetch into memory gave no usable bundle.
LoadResult JudgeMemoryFetch(const LoadItem& item, const std::string& url, const WebRequest& request, bool hasBundle) {
  // Tells a wrong file from a bad connection by comparing two attempts. Say 1000 bytes are
  // expected and 900 arrive that still load as a bundle: the first time lastDownloadedBytes is 0,
  // so the result is BadError and a retry follows. If the next attempt also brings 900, the file
  // itself is taken to be wrong and ErrorFile ends the retries.
  const int64_t received = std::ssize(request.GetBytes());
  const bool isMismatch = IsSizeMismatch(item, received);
  if (isMismatch && hasBundle && received == item.lastDownloadedBytes) {
    LogFailure(
        "[WebGLLoadUtility] RoutineDownloadInWeb 下载失败, 可能出Bug，文件大小对不上， {0} {1} {2}, 尝试次数：{3}, "
        "错误code:{4}, clientIP: {5}",
        url, item, request, DownloadQueue::ipAddress);
    return LoadResult::ErrorFile;
  }
  // An empty body counts as a network failure even after a successful request, which also covers
  // records of unknown size.
  if (isMismatch || (request.IsSuccess() && received == 0)) {
    LogFailure(
        "[WebGLLoadUtility] RoutineDownloadInWeb 下载失败, 可能网络不好， {0} {1} {2}, 尝试次数：{3}, 错误code:{4}  "
        "超时时间:{5}",
        url, item, request, item.timeout);
    return LoadResult::BadError;
  }
  // What remains is a fetch whose size fits or is unknown but which gave no bundle.
  LogFailure(
      "[WebGLLoadUtility] RoutineDownloadInWeb 文件大小对得上，但是Engine却告知downloadAssetBundle失败，"
      "下次启动绕过缓存重新下载 {0} {1} {2}, 尝试次数：{3}, 错误code:{4}, clientIP: {5}",
      url, item, request, DownloadQueue::ipAddress);
  return LoadResult::ExceptionFile;
}

void LogPackFailure(const LoadItem& item, const std::string& url, int received) {
  const std::string_view line =
      WebGLLoadCache::IsUseCache()
          ? "[WebGLLoadUtility] InternalDownloadLzmaBundleInFileSystem 下载失败, 可能网络不好， {0} {1} {2} timeout:{3}"
          : "[WebGLLoadUtility] InternalDownloadLzmaBundleInWeb 下载失败, 可能网络不好， {0} {1} {2}";
  Log::Error(Format(line, url, item.size, received, item.timeout));
}

void NoteDownloadStart(const LoadItem& item) {
  WebGLProfiles::OnDownloadStart(item.bundleName, Time::GetFrameCount() - item.frameOnAddQueue,
                                 static_cast<int>(item.loadPriority));
}

}  // namespace

void DownloadQueue::FetchIntoFileCache(const Item& item) {
  const std::string url = GetAddress(item->GetBundleFileName());
  NoteDownloadStart(*item);
  // Ends both paths, the failed request and the cache write. Without a bundle the record goes back
  // to its queue until retryCount has reached 15, so the sixteenth failed attempt is the one that
  // reports to the receivers.
  const auto finish = [item, url](Ref<Bundle> bundle, LoadResult result) {
    if (bundle || item->retryCount >= maxRetryCount) return OnDownloadComplete(item, bundle, result);
    OnDownloadFail(item, url);
  };

  WhenRequestDone(WebRequest::Get(url, item->timeout), [item, url, finish](WebRequest& request) {
    // Clear also zeroes the counts in state_, so ending the flight of a record that it dropped
    // would push them below zero.
    if (!IsLive(item)) return;
    EndFlight(*item);
    const int64_t received = std::ssize(request.GetBytes());
    // The length is measured before TakeBytes gives the bytes away, and only a complete file may
    // reach the cache. The flight has already ended, so the write holds no download slot.
    if (request.IsSuccess() && received > 0 && !IsSizeMismatch(*item, received)) {
      return WebGLLoadCache::TryWriteCache(item, request.TakeBytes(), finish, item->loadPriority >= LoadPriority::High);
    }
    LogFailure(
        "[WebGLLoadUtility] RoutineDownloadInFileSystem 下载失败, 可能网络不好， {0} {1} {2}, 尝试次数：{3}, "
        "错误code:{4}, clientIP:{5}",
        url, *item, request, ipAddress);
    finish(nullptr, LoadResult::BadError);
  });
}

void DownloadQueue::FetchIntoMemory(const Item& item) {
  std::string url = GetAddress(item->GetBundleFileName());
  // The changing query makes the address new to any HTTP cache, so the bad copy is not served
  // again. When the host can delete its cached file, the plain address is kept, because
  // OnMemoryFetchFailed has asked for that deletion.
  if (item->skipDiskCache && !delDiskCacheFileAction) {
    url = Format("{0}?v={1}", url, SRPTime::GetFrameTime());
    Log::Error(
        Format("[WebGLLoadUtility] InternalDownloadAssetBundleInWeb 下载异常，跳过缓存开启强制重新下载 {0}", url));
  }
  WebGLLoginLog::LogReqDownload(item->bundleName, item->size);
  NoteDownloadStart(*item);

  WhenRequestDone(WebRequest::Get(url, item->timeout), [item, url](WebRequest& request) {
    if (!IsLive(item)) return;
    WebGLLoginLog::LogDownloadComplete(item->bundleName, item->size);
    EndFlight(*item);
    const ByteView bytes = request.GetBytes();
    const Ref<Bundle> bundle = request.IsSuccess() ? Bundle::LoadFromMemory(bytes) : nullptr;
    // A file can load as a bundle and still have the wrong length, so both checks must pass.
    if (bundle && !IsSizeMismatch(*item, std::ssize(bytes))) return OnDownloadComplete(item, bundle, LoadResult::Succ);

    const LoadResult result = JudgeMemoryFetch(*item, url, request, static_cast<bool>(bundle));
    // Must follow the judging, which compares this attempt with the length of the one before.
    item->lastDownloadedBytes = std::ssize(bytes);
    // The rejected bundle never enters the bundle cache, so it is unloaded here before another
    // attempt loads the same file.
    if (bundle) bundle->Unload(true);
    OnMemoryFetchFailed(item, url, result);
  });
}

void DownloadQueue::OnMemoryFetchFailed(const Item& item, const std::string& url, LoadResult result) {
  if (result == LoadResult::ErrorFile || item->retryCount >= maxRetryCount) {
    return OnDownloadComplete(item, nullptr, result);
  }
  // This only puts the record back in its queue. The next attempt starts in a later pump, so
  // setting skipDiskCache afterwards is still in time.
  OnDownloadFail(item, url);
  if (result != LoadResult::ExceptionFile) return;

  // A cache on the way holds a bad copy.
  item->skipDiskCache = true;
  if (!delDiskCacheFileAction) return;
  const std::string name = item->GetBundleFileName();
  Log::Error(Format("[WebGLLoadUtility] InternalDownloadAssetBundleInWeb 下载异常，调用宿主的删除缓存文件 {0}", name));
  delDiskCacheFileAction(name);
}

// Lets all records of one pack share a single request. If three bundles of a pack come up, the
// first keeps its download slot and sends the request, while the other two join the list and give
// their slots back.
void DownloadQueue::FetchPack(const Item& item) {
  // Another record's pack may have brought this bundle since it was queued. Attempt has already
  // begun a flight, which has to end on this path too.
  if (const auto bundle = WebGLBundleCache::PeekAssetBundle(item->bundleName)) {
    EndFlight(*item);
    return OnDownloadComplete(item, bundle, LoadResult::Succ);
  }
  auto& waiting = state_.loadingLzmaDic[item->lzmaName];
  waiting.push_back(item);
  if (waiting.size() > 1) return EndFlight(*item);
  RequestPack(item, false);
}

// Sends at most two requests, without using retryCount: after the first failure the update address
// is switched and the call repeats with lastTimeIsFail set, which builds the url anew. A second
// failure is reported to every waiting record.
void DownloadQueue::RequestPack(const Item& item, bool lastTimeIsFail) {
  const std::string fileName = Format("{0}_{1}", item->lzmaName, item->md5);
  const std::string url = GetAddress(fileName);
  // The reader takes over the buffer, so for a dropped record it must give it back itself. It
  // returns true because there is nothing to retry; the completion then stops at its own IsLive
  // check.
  const auto read = [item, fileName](WebGLSharedBuffers::Buffer file) {
    if (IsLive(item)) return WebGLLzmaBundles::ReadLzmaAndLoadAB(item->lzmaName, item->md5, file, fileName);
    WebGLSharedBuffers::Release(file, WebGLSharedBuffers::DestroyType::Immediate);
    return true;
  };
  const auto complete = [item, url, lastTimeIsFail](bool ok, WebGLSharedBuffers::Buffer file) {
    if (!IsLive(item)) return;
    if (!ok && !lastTimeIsFail) {
      WebGLUpdateUrl::SwitchUpdateUrl(url);
      return RequestPack(item, true);
    }
    if (!ok) LogPackFailure(*item, url, file->length);
    CompletePack(item, ok);
  };
  PackRequest{.url = url, .read = read, .complete = complete, .timeout = item->timeout}.Send();
}

void DownloadQueue::CompletePack(const Item& item, bool ok) {
  EndFlight(*item);
  // The list leaves the map before any completion runs. A script that asks for the same pack again
  // thus starts a new list and a new request, and cannot change the one being walked.
  const std::vector<Item> records = std::move(state_.loadingLzmaDic.extract(item->lzmaName).mapped());
  for (const Item& record : records) {
    // The completion of an earlier record may have cleared the queue.
    if (!IsLive(record)) continue;
    const Ref<Bundle> bundle = WebGLBundleCache::PeekAssetBundle(record->bundleName);
    // A pack can be read correctly and still lack the bundle, which gives ExceptionFile.
    const LoadResult result = !ok ? LoadResult::BadError : bundle ? LoadResult::Succ : LoadResult::ExceptionFile;
    OnDownloadComplete(record, bundle, result);
  }
}

}  // namespace tavrine
