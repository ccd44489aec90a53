#include "content/download/sub_package_steal_download.h"

#include "content/download/webgl_load_utility.h"
#include "content/packs/webgl_asset_bundle_manifest.h"
#include "core/game_state.h"
#include "core/srp_time.h"
#include "core/system_infos.h"

namespace tavrine {
namespace {

constexpr float kMinPause = 0.05f;
constexpr float kMaxPause = 5;
/// Each look into the cache touches the disk.
constexpr int kMaxCachedPerFrame = 10;
constexpr float kCachedPause = 0.01f;

}  // namespace

void SubPackageStealDownload::ReadDataInBuffer(ByteView section) {
  ByteReader reader(section);
  limitLevel_ = reader.Read<int32_t>();
  limitDownloadSpeed_ = reader.Read<int32_t>();
  bundleNameStrs_.resize(reader.ReadCount(sizeof(int16_t)));
  for (std::string& name : bundleNameStrs_) name = reader.ReadText<int16_t>();
}

void SubPackageStealDownload::Start() {
  if (steaLoadState != LoadState::None || !SystemInfos::GetIsAssetBundle()) return;
  allowedDonwload_ = true;
  OnRoleLevelChange(GameState::roleLevel);
}

void SubPackageStealDownload::Stop() {
  allowedDonwload_ = false;
  steaLoadState = LoadState::None;
}

void SubPackageStealDownload::OnRoleLevelChange(int level) {
  if (allowedDonwload_ && level >= limitLevel_ && steaLoadState == LoadState::None) steaLoadState = LoadState::WaitLoad;
}

void SubPackageStealDownload::Update() {
  if (!allowedDonwload_ || steaLoadState != LoadState::WaitLoad) return;
  if (nextDownloadTime_ > 0 && SRPTime::GetFrameTime() <= nextDownloadTime_) return;

  for (int cachedCount = 0; stealDownloadIndex < std::ssize(bundleNameStrs_);) {
    const std::string name = bundleNameStrs_[stealDownloadIndex++];
    if (!WebGLLoadUtility::IsInCache(name)) {
      steaLoadState = LoadState::Loading;
      if (WebGLLoadUtility::StealDownloadLow(name, &OnDownloadComplete)) return;
    } else if (++cachedCount > kMaxCachedPerFrame) {
      nextDownloadTime_ = SRPTime::GetFrameTime() + kCachedPause;
      return;
    }
  }
}

void SubPackageStealDownload::Clear() {
  Stop();
  limitLevel_ = kDefaultLevel;
  limitDownloadSpeed_ = kDefaultSpeed;
  bundleNameStrs_.clear();
  stealDownloadIndex = 0;
  stealDownloadSize = 0;
  nextDownloadTime_ = 0;
}

void SubPackageStealDownload::OnDownloadComplete(const std::string& bundleName, bool isSucc) {
  const int size = WebGLAssetBundleManifest::TryGetABSize(bundleName);
  if (isSucc) stealDownloadSize += size;
  if (stealDownloadIndex >= std::ssize(bundleNameStrs_)) {
    bundleNameStrs_.clear();
    steaLoadState = LoadState::Loaded;
    return;
  }
  steaLoadState = allowedDonwload_ ? LoadState::WaitLoad : LoadState::None;
  if (isSucc) return CalcNextDownloadTime(size);
  nextDownloadTime_ = SRPTime::GetFrameTime() + kMaxPause;
}

void SubPackageStealDownload::CalcNextDownloadTime(int size) {
  const float pause = limitDownloadSpeed_ > 0 ? size / 1024.f / limitDownloadSpeed_ : kMaxPause;
  nextDownloadTime_ = SRPTime::GetFrameTime() + std::clamp(pause, kMinPause, kMaxPause);
}

}  // namespace tavrine
