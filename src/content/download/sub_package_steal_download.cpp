/*
 * Downloads a list of bundles in the background, one at a time, once the player's level is high
 * enough. Start allows it, OnRoleLevelChange moves it to WaitLoad, and Update then skips cached
 * names until it finds one to request. OnDownloadComplete returns it to WaitLoad after a pause, or
 * to Loaded at the end of the list. ReadDataInBuffer has to supply the list and the limits first.
 */
#include "content/download/sub_package_steal_download.h"

#include "content/download/webgl_load_utility.h"
#include "content/packs/webgl_asset_bundle_manifest.h"
#include "core/game_state.h"
#include "core/srp_time.h"
#include "core/system_infos.h"

namespace tavrine {

SubPackageStealDownload::State SubPackageStealDownload::state;

namespace {

constexpr float kMinPause = 0.05f;
constexpr float kMaxPause = 5;
/// Each look into the cache touches the disk.
constexpr int kMaxCachedPerFrame = 10;
constexpr float kCachedPause = 0.01f;

}  // namespace

void SubPackageStealDownload::ReadDataInBuffer(ByteView section) {
  ByteReader reader(section);
  state.limitLevel = reader.Read<int32_t>();
  state.limitDownloadSpeed = reader.Read<int32_t>();
  state.bundleNameStrs.resize(reader.ReadCount(sizeof(int16_t)));
  for (std::string& name : state.bundleNameStrs) name = reader.ReadText<int16_t>();
}

void SubPackageStealDownload::Start() {
  if (state.steaLoadState != LoadState::None || !SystemInfos::GetIsAssetBundle()) return;
  state.allowedDonwload = true;
  OnRoleLevelChange(GameState::roleLevel);
}

// A running download is not stopped; its completion finds allowedDonwload false and leaves the
// state at None.
void SubPackageStealDownload::Stop() {
  state.allowedDonwload = false;
  state.steaLoadState = LoadState::None;
}

void SubPackageStealDownload::OnRoleLevelChange(int level) {
  if (state.allowedDonwload && level >= state.limitLevel && state.steaLoadState == LoadState::None)
    state.steaLoadState = LoadState::WaitLoad;
}

void SubPackageStealDownload::Update() {
  if (!state.allowedDonwload || state.steaLoadState != LoadState::WaitLoad) return;
  if (state.nextDownloadTime > 0 && SRPTime::GetFrameTime() <= state.nextDownloadTime) return;

  for (int cachedCount = 0; state.stealDownloadIndex < std::ssize(state.bundleNameStrs);) {
    // The name is copied because the completion may clear the list. The index moves on first, so a
    // failed bundle is not tried again.
    const std::string name = state.bundleNameStrs[state.stealDownloadIndex++];
    if (!WebGLLoadUtility::IsInCache(name)) {
      // Set before the request, so that it cannot overwrite the state that the completion sets.
      state.steaLoadState = LoadState::Loading;
      if (WebGLLoadUtility::StealDownloadLow(name, &OnDownloadComplete)) return;
    } else if (++cachedCount > kMaxCachedPerFrame) {
      // Reached at the eleventh cached name, after which the search goes on in a later frame.
      state.nextDownloadTime = SRPTime::GetFrameTime() + kCachedPause;
      return;
    }
  }
}

void SubPackageStealDownload::Clear() { state = {}; }

void SubPackageStealDownload::OnDownloadComplete(const std::string& bundleName, bool isSucc) {
  const int size = WebGLAssetBundleManifest::TryGetABSize(bundleName);
  if (isSucc) state.stealDownloadSize += size;
  if (state.stealDownloadIndex >= std::ssize(state.bundleNameStrs)) {
    state.bundleNameStrs.clear();
    state.steaLoadState = LoadState::Loaded;
    return;
  }
  state.steaLoadState = state.allowedDonwload ? LoadState::WaitLoad : LoadState::None;
  if (isSucc) return CalcNextDownloadTime(size);
  state.nextDownloadTime = SRPTime::GetFrameTime() + kMaxPause;
}

void SubPackageStealDownload::CalcNextDownloadTime(int size) {
  // The limit is in KB per second: 307200 bytes at a limit of 100 give a pause of 3 seconds.
  // Without a limit the longest pause applies, which also avoids dividing by zero.
  const float pause = state.limitDownloadSpeed > 0 ? size / 1024.f / state.limitDownloadSpeed : kMaxPause;
  state.nextDownloadTime = SRPTime::GetFrameTime() + std::clamp(pause, kMinPause, kMaxPause);
}

}  // namespace tavrine
