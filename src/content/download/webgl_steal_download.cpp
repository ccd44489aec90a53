#include "content/download/webgl_steal_download.h"

#include "content/download/webgl_load_utility.h"
#include "content/packs/string_pool.h"
#include "content/packs/webgl_asset_bundle_manifest.h"
#include "core/game_state.h"
#include "core/srp_time.h"
#include "core/system_infos.h"
#include "core/webgl_memory.h"

namespace tavrine {
namespace {

constexpr float kPauseSeconds = 0.05f;
/// By memory class.
constexpr std::array kCacheSeconds = {480, 180, 60};

bool IsLowMemory() { return WebGLMemory::memoryCapacity == WebGLMemory::MemoryCapacity::Low; }

}  // namespace

void WebGLStealDownload::ReadDataInBuffer(ByteView section) {
  ByteReader reader(section);
  const int count = reader.ReadCount(sizeof(LoadAbItem));
  const int lowMemoryCount = reader.ReadCount(sizeof(LoadAbItem));
  if (IsLowMemory()) reader.ReadBytes(int64_t{count} * sizeof(LoadAbItem));
  abList_.resize(IsLowMemory() ? lowMemoryCount : count);
  for (LoadAbItem& item : abList_) item = reader.Read<LoadAbItem>();
}

void WebGLStealDownload::StartStealXinshou() {
  if (steaLoadState != LoadState::None || !SystemInfos::GetIsAssetBundle()) return;
  if (abList_.empty() || abList_.back().level < GameState::roleLevel) return;
  const auto first = std::ranges::find_if(abList_, [](LoadAbItem item) { return item.level >= GameState::roleLevel; });
  stealDownloadIndex = static_cast<int>(first - abList_.begin());
  steaLoadState = LoadState::WaitLoad;
  MoveWindow();
}

void WebGLStealDownload::OnRoleLevelChange() {
  if (steaLoadState == LoadState::WaitLoad || steaLoadState == LoadState::Loading) MoveWindow();
}

void WebGLStealDownload::Update() {
  if (steaLoadState != LoadState::WaitLoad) return;
  if (nextDownloadTime_ > 0 && SRPTime::GetFrameTime() <= nextDownloadTime_) return;

  const int cacheTime = kCacheSeconds.at(static_cast<size_t>(WebGLMemory::memoryCapacity));
  while (stealDownloadIndex <= targetDownloadIndex && stealDownloadIndex < std::ssize(abList_)) {
    const std::string& name = StringPool::GetString(abList_[stealDownloadIndex++].nameStrId);
    steaLoadState = LoadState::Loading;
    if (WebGLLoadUtility::StealDownload(name, true, &OnDownloadComplete, cacheTime)) return;
  }
}

void WebGLStealDownload::Clear() {
  abList_ = {};
  steaLoadState = LoadState::None;
  stealDownloadIndex = targetDownloadIndex = 0;
  stealDownloadSize = 0;
  nextDownloadTime_ = 0;
}

void WebGLStealDownload::MoveWindow() {
  const int64_t level = GameState::roleLevel;
  const int64_t lastLevel = level + (IsLowMemory() && level >= 50 ? 1 : 10);
  for (int at = stealDownloadIndex; at < std::ssize(abList_) && abList_[at].level <= lastLevel; ++at) {
    targetDownloadIndex = at;
  }
}

void WebGLStealDownload::OnDownloadComplete(const std::string& bundleName, bool isSucc) {
  if (isSucc) stealDownloadSize += WebGLAssetBundleManifest::TryGetABSize(bundleName);
  if (stealDownloadIndex < std::ssize(abList_)) {
    steaLoadState = LoadState::WaitLoad;
    nextDownloadTime_ = SRPTime::GetFrameTime() + kPauseSeconds;
  } else {
    abList_.clear();
    steaLoadState = LoadState::Loaded;
  }
}

}  // namespace tavrine
