/*
 * Loads audio clips by path, counts their users and unloads them after they have been idle.
 * GetOrLoadAudioClip queues a clip that is not there yet, and UpdateDownloadAudioClip starts a
 * routine for it while fewer than five are running. The routine reads the disk cache or the
 * server, decodes on another thread and ends in Keep or Retry. ReleaseAudioClip stamps the time
 * when the last user leaves, which UpdateUnloadAudioClip later compares with the idle limits.
 * Clear raises a counter by which routines still under way notice that their result is no longer
 * wanted.
 */
#include "audio/backends/web_clip_store.h"

#include <future>

#include "content/download/webgl_load_utility.h"
#include "content/download/webgl_update_url.h"
#include "core/profiling/webgl_profiles.h"
#include "core/scheduling/srp_scheduler.h"
#include "core/srp_time.h"
#include "engine/base/application.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/math/math.h"
#include "engine/net/web_request.h"

namespace tavrine {
namespace {

constexpr int maxDownloadingCount = 5;
constexpr int kMaxTries = 9, kTimeoutSeconds = 60;
constexpr int kShortIdleSeconds = 5, kLongIdleSeconds = 900;
/// Below this total, only clips that ask for it are unloaded.
constexpr int64_t kComfortableSize = 32 << 20;

int GetWholeSeconds() { return Saturate(SRPTime::GetFrameTime()); }

// Empty if the file name would lead out of the cache folder. The clip is then downloaded on each
// load and not written to disk.
std::optional<Path> GetCachePath(const std::string& fileName) {
  const Path cacheRootPath = Application::persistentDataPath / "Assets";
  const std::optional<Path> path = PathInside(cacheRootPath, fileName);
  if (!path) Log::Error(Format("[WebGLWebAudio] {0} would lie outside the cache and is not cached", fileName));
  return path;
}

bool IsCached(const Path& path, int size) {
  std::error_code error;
  // With an error code the call does not throw; it returns a huge value for a missing file, and
  // the error is checked after it. Only the size is compared, not the content.
  return std::cmp_equal(std::filesystem::file_size(path, error), size) && !error;
}

// A failed write is logged and goes no further, since the clip itself is in memory by then and
// only the next load loses by it.
void TryCacheAudioToFile(const Path& path, ByteView data, int size) {
  try {
    if (IsCached(path, size)) return;
    MakeWayForFile(path);
    WriteFile(path, data);
  } catch (const std::exception& error) {
    Log::Error(Format("音频写入本地失败,path:{0} error:{1}", path.string(), error.what()));
  }
}

// Undecodable data becomes an empty result, which RoutineDownload treats as a failed try.
std::optional<SoundSamples> TryDecode(ByteView file, SoundFormat format) {
  try {
    return SoundSamples::Decode(file, format);
  } catch (const DataError&) {
    return {};
  }
}

}  // namespace

// Answers an empty reference until the clip has loaded. The count goes up on every call, even
// then, so each call needs its own ReleaseAudioClip.
Ref<AudioClip> WebClipStore::GetOrLoadAudioClip(const std::string& path) {
  Item& item = audioClipItemDic_[path];
  if (!item) item = std::make_shared<AudioClipItem>(path);
  // Only a new item is in this state, so a path is not queued twice however many callers ask while
  // it loads.
  if (item->loadState == DownLoadState::WaitDownload) {
    item->loadState = DownLoadState::Downloading;
    waitDownloadAudioClipQueue_.push_back(item);
  }
  ++item->refCount;
  // Zero means in use, which calls off an unload that was pending.
  item->lastReleaseTimeStamp = 0;
  return item->audioClip;
}

void WebClipStore::ReleaseAudioClip(const std::string& path) {
  const Item* found = FindValue(audioClipItemDic_, path);
  if (!found) return Log::Error(Format("[WebGLWebAudio] ReleaseAudioClip Error, 释放不存在的Clip, {0}", path));
  AudioClipItem& item = **found;
  if (--item.refCount < 0) {
    Log::Error(Format("[WebGLWebAudio] ReleaseAudioClip BigBug!!!!, 引用计数小于0,  {0}  {1}", path, item.refCount));
  }
  // The idle time runs from the moment when the last user leaves.
  if (item.refCount == 0) item.lastReleaseTimeStamp = GetWholeSeconds();
}

const WebClipStore::AudioClipItem* WebClipStore::Find(const std::string& path) const {
  const Item* found = FindValue(audioClipItemDic_, path);
  return found ? found->get() : nullptr;
}

void WebClipStore::UpdateDownloadAudioClip() {
  while (!waitDownloadAudioClipQueue_.empty() && downloadingCount_ < maxDownloadingCount) {
    const Item item = waitDownloadAudioClipQueue_.front();
    waitDownloadAudioClipQueue_.pop_front();
    if (const auto* record = tables_.Find(item->path)) SRPScheduler::RunRoutine(RoutineDownload(item, *record));
  }
}

// Removes at most one item per call, which spreads the work over frames and lets the search end at
// the first hit.
void WebClipStore::UpdateUnloadAudioClip() {
  const auto due = std::ranges::find_if(audioClipItemDic_, [&](const auto& entry) {
    return IsDueForUnload(*entry.second) ||
           (entry.second->loadState == DownLoadState::DownloadFail && entry.second->refCount <= 0);
  });
  if (due == audioClipItemDic_.end()) return;
  // This copy keeps the item alive once its entry is erased, as its path and clip are still
  // needed.
  const Item item = due->second;
  audioClipItemDic_.erase(item->path);
  // A failed item has no clip and was never added to the totals. With its entry gone, the next
  // request starts over with a fresh count of tries.
  if (item->loadState == DownLoadState::DownloadFail) return;
  DestroyImmediate(item->audioClip);
  --totalAudioClipCount;
  // The record exists, because IsDueForUnload accepts no clip without one.
  totalAudioClipSize -= tables_.Find(item->path)->size;
}

void WebClipStore::Clear() {
  ++timesCleared_;
  audioRootUrl_.clear();
  downloadingCount_ = 0;
  waitDownloadAudioClipQueue_.clear();
  totalAudioClipCount = totalDownloadAudioClipCount = 0;
  totalAudioClipSize = totalDownloadAudioClipSize = 0;
  for (const auto& [path, item] : audioClipItemDic_) DestroyImmediate(item->audioClip);
  audioClipItemDic_.clear();
}

const std::string& WebClipStore::GetAudioRootUrl() {
  if (!audioRootUrl_.empty()) return audioRootUrl_;
  std::string base = WebGLUpdateUrl::GetUpdateUrl();
  // Cuts the platform folders out of the update address: a base that ends in
  // "/StreamingAssets/Android" loses both parts before "/Assets" is added. The result is kept
  // until Clear.
  for (const char* part : {"/StreamingAssets", "/Web/PC", "/Web/Mobile", "/Android", "/IOS", "/Windows"}) {
    base = Replace(base, part, "");
  }
  return audioRootUrl_ = base + "/Assets";
}

// Both parameters are taken by value, since the routine outlives the call that started it and
// references could dangle across its waits.
Routine WebClipStore::RoutineDownload(Item item, AudioTables::Record record) {
  const int timesCleared = timesCleared_;
  const std::optional<Path> cachePath = GetCachePath(record.GetFileName());
  // A cached file whose size differs from the record counts as missing and is downloaded anew.
  const bool loadFromFile = cachePath && IsCached(*cachePath, record.size);
  const std::string url =
      loadFromFile ? "file://" + cachePath->string() : GetAudioRootUrl() + "/" + record.GetFileName();
  const auto request = loadFromFile ? WebRequest::GetFile(*cachePath) : WebRequest::Get(url, kTimeoutSeconds);
  if (!loadFromFile)
    WebGLProfiles::OnDownloadStart(item->path, 0, static_cast<int>(WebGLLoadUtility::LoadPriority::Normal));
  ++downloadingCount_;
  co_await Until([&] { return request->IsDone(); });

  std::optional<SoundSamples> samples;
  // A body of the wrong length is not decoded at all and counts as a failed try.
  if (request->IsSuccess() && std::ssize(request->GetBytes()) == record.size) {
    // A piece of music takes many frames' time to decode.
    const SoundFormat format = record.ext == ".wav" ? SoundFormat::Wav : SoundFormat::Detect;
    auto decoding = std::async(std::launch::async, TryDecode, request->GetBytes(), format);
    // Polling with a zero wait keeps the frame running. The request stays in this routine's frame,
    // so its bytes outlast the decoding thread.
    co_await Until([&] { return decoding.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    samples = decoding.get();
  }
  // Clear has already set downloadingCount_ to 0. Lowering it here as well would make it negative
  // and let more than five downloads run.
  if (timesCleared != timesCleared_) co_return;
  --downloadingCount_;

  if (samples) {
    if (!loadFromFile) WebGLProfiles::OnDownloadComplete(item->path, record.size);
    Keep(*item, std::move(*samples), record.size);
    if (cachePath && !loadFromFile) TryCacheAudioToFile(*cachePath, request->GetBytes(), record.size);
    co_return;
  }
  // A request that succeeded but ends up here had the wrong size or could not be decoded, so the
  // sizes are logged.
  if (request->IsSuccess()) {
    Log::Error(Format("[WebGLWebAudio] 下载音频失败 {0}，下载大小{1}/{2}, 尝试次数: {3}", url,
                      request->GetBytes().size(), record.size, item->retryCount));
  } else {
    Log::Error(Format("[WebGLWebAudio] 下载音频失败 {0}", url));
  }
  Retry(item);
}

// The size is that of the file in the record, the same figure that is subtracted on unload. The
// download totals also count clips read from the cache, and unloading does not lower them.
void WebClipStore::Keep(AudioClipItem& item, SoundSamples samples, int size) {
  item.audioClip = AudioClip::Create(std::move(samples));
  item.audioClip->SetName(item.path);
  item.loadState = DownLoadState::DownLoadSucc;
  ++totalAudioClipCount;
  ++totalDownloadAudioClipCount;
  totalAudioClipSize += size;
  totalDownloadAudioClipSize += size;
}

void WebClipStore::Retry(const Item& item) {
  // The first eight failures queue the item again; the ninth marks it as failed.
  if (++item->retryCount < kMaxTries) {
    waitDownloadAudioClipQueue_.push_back(item);
  } else {
    item->loadState = DownLoadState::DownloadFail;
  }
}

// An ordinary clip released at second 100 is due at second 1000, and only while the clips total at
// least 32 MiB. One marked isUnloadNow is due at second 105, whatever the total.
bool WebClipStore::IsDueForUnload(const AudioClipItem& item) const {
  if (item.lastReleaseTimeStamp <= 0 || !item.audioClip) return false;
  const auto* record = tables_.Find(item.path);
  if (!record || (!record->isUnloadNow && totalAudioClipSize < kComfortableSize)) return false;
  return GetWholeSeconds() - item.lastReleaseTimeStamp >= (record->isUnloadNow ? kShortIdleSeconds : kLongIdleSeconds);
}

}  // namespace tavrine
