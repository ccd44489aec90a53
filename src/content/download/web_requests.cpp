/*
 * Fetches packs and texts for the content layer, with checks and retries. A pack travels as a
 * PackRequest value: Send tries the host's cache, then a local file or else the network, and
 * OnResponse checks the file and either completes or sends a changed copy of the request. A file
 * that arrives intact from a content base goes into the file cache under its relative address,
 * where later pack requests look for it. Text requests fill that cache too, but do not read from
 * it.
 */
#include "content/download/web_requests.h"

#include "content/cache/webgl_load_cache.h"
#include "content/download/download_queue.h"
#include "content/download/webgl_load.h"
#include "content/download/webgl_update_url.h"
#include "content/packs/memory_stream_utility.h"
#include "core/profiling/webgl_profiles.h"
#include "core/scheduling/srp_scheduler.h"
#include "core/webgl_login_log.h"
#include "engine/base/encoding.h"
#include "engine/base/text.h"
#include "engine/scene/routine.h"

namespace tavrine {
namespace {

using Buffers = WebGLSharedBuffers;

// Both parameters are taken by value so that they live in the coroutine's frame until the request
// ends. `onDone` gets a reference that it must not keep.
Routine AwaitRequest(std::shared_ptr<WebRequest> request, Callback<void(WebRequest&)> onDone) {
  co_await Until([&] { return request->IsDone(); });
  onDone(*request);
}

/// The name under which the caches know an address; empty for one that is not on a content base, which the caches
/// do not keep.
std::string GetRelativeName(std::string_view url) {
  // The base may change between the tries of one request.
  for (const std::string& base :
       {WebGLUpdateUrl::GetUpdateUrl(), WebGLUpdateUrl::UpdateUrl1(), WebGLUpdateUrl::UpdateUrl2()}) {
    // The slash keeps a base from matching a longer sibling: with the base "cdn/a", "cdn/a/lua/x"
    // gives "lua/x", while "cdn/ab/x" does not match.
    if (!base.empty() && url.starts_with(base + "/")) return std::string(url.substr(base.size() + 1));
  }
  return "";
}

// An empty result sends the request to the network. A shipped file wins over a cached one.
Path FindLocalCopy(std::string_view name) {
  if (name.empty() || !WebGLLoadCache::IsUseCache()) return {};
  const Path shipped = WebGLLoadCache::GetStreamingAssetPath(name);
  return shipped.empty() ? WebGLLoadCache::TryGetCacheFilePath(name) : shipped;
}

bool IsMd5(std::string_view text) {
  return text.size() == 32 && text.find_first_not_of("0123456789abcdefABCDEF") == text.npos;
}

}  // namespace

void WhenRequestDone(std::shared_ptr<WebRequest> request, Callback<void(WebRequest&)> onDone) {
  SRPScheduler::RunRoutine(AwaitRequest(std::move(request), std::move(onDone)));
}

void PackRequest::Send() const {
  WebGLLoginLog::LogReqDownload(url, 0);
  WebGLProfiles::OnDownloadStart(url, 0, static_cast<int>(WebGLLoadUtility::LoadPriority::Normal));
  if (useHostCache && TryHostCache()) return;

  const std::string name = GetRelativeName(url);
  const Path local = useLocalCopy ? FindLocalCopy(name) : Path();
  const bool isLocal = !local.empty();
  // The callback holds a copy of the request, because the callers build it as a temporary that is
  // gone before the answer comes.
  WhenRequestDone(isLocal ? WebRequest::GetFile(local) : WebRequest::Get(url, timeout),
                  [*this, name, isLocal](WebRequest& request) { OnResponse(request, name, isLocal); });
}

// Runs wholly inside Send, so on a hit `complete` is called before Send returns. False means that
// the next source has to be tried.
bool PackRequest::TryHostCache() const {
  constexpr std::string_view kFolder = "/StreamingAssets/";
  IWebGLLoad* host = WebGLLoadUtility::iWebglLoad;
  const size_t at = url.find(kFolder);
  if (!host || !DownloadQueue::settings.isUseSyncLoadFromWxCache || at == url.npos) return false;
  const std::string name = url.substr(at + kFolder.size());
  if (name.empty() || Contains(name, kFolder)) return false;

  const auto file = Buffers::Allocate(Buffers::BufferSizeType::CompressBr, Format("RequestGet_LoadBytes_{0}", name));
  file->length = host->TryLoadBytesInWxCache(name, *file);
  if (!IsIntact(*file)) {
    Buffers::Release(file, Buffers::DestroyType::Delay);
    return false;
  }
  WebGLLoadUtility::totalDownloadedAssetBundleSize += file->length;
  // The reader owns the buffer from here on, even if it refuses it, so this path does not release
  // it.
  if (read && !read(file)) return false;
  complete(true, file);
  return true;
}

void PackRequest::OnResponse(WebRequest& request, const std::string& name, bool isLocal) const {
  const auto file =
      Buffers::Allocate(Buffers::BufferSizeType::Zero, Format("RequestGet_WWW_{0}", Path(url).filename().native()));
  file->bytes = request.TakeBytes();
  file->length = static_cast<int>(std::min<size_t>(file->bytes.size(), INT_MAX));

  const bool isIntact = request.IsSuccess() && IsIntact(*file);
  // Only a network answer can be the last try. A `tryCount` of 0 still gives one network attempt.
  const bool isLastTry = !isLocal && tryCount <= 1;
  if (isIntact || isLastTry) {
    WebGLLoginLog::LogDownloadComplete(url, file->length);
    WebGLLoadUtility::totalDownloadedAssetBundleSize += file->length;
  }
  if (isIntact) WebGLProfiles::OnDownloadComplete(url, file->length);
  // Stored before the reader runs, since the reader takes the buffer over. If it refuses the file,
  // the stored copy is deleted below.
  if (isIntact && !isLocal && !name.empty()) WebGLLoadCache::TryCacheBytesToFile(name, file->bytes);
  if (isIntact && (!read || read(file))) return complete(true, file);

  // Reached with a file that the reader refused or that failed the checks. A damaged network
  // answer was never stored, so it leaves nothing to delete.
  if ((isIntact || isLocal) && !name.empty()) WebGLLoadCache::DeleteCacheFile(name);
  // An intact file that gets here already belongs to the reader. A damaged one is released here,
  // except on the last try without a reader, when it goes to `complete` and its receiver releases
  // it.
  if (!isIntact && (read || !isLastTry)) Buffers::Release(file, Buffers::DestroyType::Immediate);
  if (isLastTry) return complete(false, file);

  // A shipped file cannot be deleted, and neither can one in a read-only folder.
  PackRequest next = *this;
  next.useLocalCopy = false;
  // With `tryCount` 3 and a damaged local copy, the network still gets three attempts, at 3, 2 and
  // 1.
  if (!isLocal) --next.tryCount;
  next.Send();
}

bool PackRequest::IsIntact(const Buffers::SharedBuffer& file) const {
  return MemoryStreamUtility::CheckVaildLzmaBytes(file) && (md5.empty() || Md5Hex(file.GetUsedBytes()) == md5);
}

void WebGLLoadUtility::RequestGet(std::string url, TextCompletion complete, int tryCount, int timeout,
                                  size_t maxBytes) {
  WhenRequestDone(WebRequest::GetAtMost(url, timeout, maxBytes), [=](WebRequest& request) {
    // Each try is a new request with one try less, so a `tryCount` of 3 makes at most three
    // requests. The last one reports its text even when it failed.
    if (!request.IsSuccess() && tryCount > 1) return RequestGet(url, complete, tryCount - 1, timeout, maxBytes);
    const std::string text = request.GetText();
    // A query makes every address a new name, and may say who is asking.
    const std::string name = Contains(url, "?") ? "" : GetRelativeName(url);
    if (request.IsSuccess() && !name.empty()) WebGLLoadCache::TryCacheTextToFile(name, text);
    complete(request.IsSuccess(), text);
  });
}

void WebGLLoadUtility::RequestGetLzma(std::string url, PackCompletion complete, int tryCount, int timeout,
                                      bool isTryUseSyncLoadFromWxCache, std::string_view md5) {
  // The profiling builds of the Lua packs go by the digests of the normal ones.
  const bool isChecked = IsMd5(md5) && !Contains(url, "/lzmas/profile/");
  PackRequest{.url = std::move(url),
              .complete = std::move(complete),
              .tryCount = tryCount,
              .timeout = timeout,
              .md5 = isChecked ? ToLower(md5) : "",
              .useHostCache = isTryUseSyncLoadFromWxCache}
      .Send();
}

// `complete` can drop its buffer: the reader has taken it over, or OnResponse has released it. No
// digest is given, so only the header check and the reader judge the file.
void WebGLLoadUtility::RequestAndReadLzma(std::string url, PackReader read, Callback<void(bool)> complete, int tryCount,
                                          int timeout) {
  PackRequest{.url = std::move(url),
              .read = std::move(read),
              .complete = [complete](bool ok, Buffers::Buffer) { complete(ok); },
              .tryCount = tryCount,
              .timeout = timeout}
      .Send();
}

}  // namespace tavrine
