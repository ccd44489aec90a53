/*
 * Walks a list of bundles sorted by role level and fetches those due soon, one record at a time.
 * ReadDataInBuffer has to fill the list before StartStealXinshou finds the first record for the
 * current level. MoveWindow sets how far the walk may go, Update starts the next download, and
 * OnDownloadComplete returns the state to WaitLoad or ends the run.
 */
#include "content/download/webgl_steal_download.h"

#include "content/download/webgl_load_utility.h"
#include "content/packs/string_pool.h"
#include "content/packs/webgl_asset_bundle_manifest.h"
#include "core/game_state.h"
#include "core/srp_time.h"
#include "core/system_infos.h"
#include "core/webgl_memory.h"

namespace tavrine {

WebGLStealDownload::State WebGLStealDownload::state;

namespace {

constexpr float kPauseSeconds = 0.05f;
/// By memory class.
constexpr std::array kCacheSeconds = {480, 180, 60};

}  // namespace

void WebGLStealDownload::ReadDataInBuffer(ByteView section) {
  ByteReader reader(section);
  const int count = reader.ReadCount(sizeof(LoadAbItem));
  const int lowMemoryCount = reader.ReadCount(sizeof(LoadAbItem));
  // The list for low memory follows the full one, so the full one is skipped: 100 records of 8
  // bytes are 800 bytes. The product is taken in 64 bits so that it cannot overflow.
  if (WebGLMemory::IsLowCapacity()) reader.ReadBytes(int64_t{count} * sizeof(LoadAbItem));
  state.abList.resize(WebGLMemory::IsLowCapacity() ? lowMemoryCount : count);
  for (LoadAbItem& item : state.abList) item = reader.Read<LoadAbItem>();
}

void WebGLStealDownload::StartStealXinshou() {
  if (state.steaLoadState != LoadState::None || !SystemInfos::GetIsAssetBundle()) return;
  // As the list is sorted, a last record below the role's level means that nothing is left to
  // fetch. Past this check the search below always finds a record.
  if (state.abList.empty() || state.abList.back().level < GameState::roleLevel) return;
  const auto first =
      std::ranges::find_if(state.abList, [](LoadAbItem item) { return item.level >= GameState::roleLevel; });
  state.stealDownloadIndex = static_cast<int>(first - state.abList.begin());
  // Nothing is due until a record comes inside the window, also when the first one lies beyond it.
  state.targetDownloadIndex = state.stealDownloadIndex - 1;
  state.steaLoadState = LoadState::WaitLoad;
  MoveWindow();
}

void WebGLStealDownload::OnRoleLevelChange() {
  if (state.steaLoadState == LoadState::WaitLoad || state.steaLoadState == LoadState::Loading) MoveWindow();
}

void WebGLStealDownload::Update() {
  if (state.steaLoadState != LoadState::WaitLoad) return;
  if (state.nextDownloadTime > 0 && SRPTime::GetFrameTime() <= state.nextDownloadTime) return;

  const int cacheTime = kCacheSeconds.at(static_cast<size_t>(WebGLMemory::memoryCapacity));
  // The index and the state change before the call because the callback may run inside it and
  // reads the one and sets the other. When StealDownload returns false, the callback has already
  // run and the loop goes on without a pause.
  while (state.stealDownloadIndex <= state.targetDownloadIndex && state.stealDownloadIndex < std::ssize(state.abList)) {
    const std::string& name = StringPool::GetString(state.abList[state.stealDownloadIndex++].nameStrId);
    state.steaLoadState = LoadState::Loading;
    if (WebGLLoadUtility::StealDownload(name, true, &OnDownloadComplete, cacheTime)) return;
  }
}

void WebGLStealDownload::Clear() { state = {}; }

void WebGLStealDownload::MoveWindow() {
  const int64_t level = GameState::roleLevel;
  // At level 50 a device with little memory looks ahead to level 51, and at 49 to 59. Other
  // devices always look 10 levels ahead.
  const int64_t lastLevel = level + (WebGLMemory::IsLowCapacity() && level >= 50 ? 1 : 10);
  for (int at = state.stealDownloadIndex; at < std::ssize(state.abList) && state.abList[at].level <= lastLevel; ++at) {
    state.targetDownloadIndex = at;
  }
}

// The index has already moved on, so a failed bundle is not tried again. The size counts the named
// bundle without its dependencies.
void WebGLStealDownload::OnDownloadComplete(const std::string& bundleName, bool isSucc) {
  if (isSucc) state.stealDownloadSize += WebGLAssetBundleManifest::TryGetABSize(bundleName);
  if (state.stealDownloadIndex < std::ssize(state.abList)) {
    state.steaLoadState = LoadState::WaitLoad;
    state.nextDownloadTime = SRPTime::GetFrameTime() + kPauseSeconds;
  } else {
    state.abList.clear();
    state.steaLoadState = LoadState::Loaded;
  }
}

}  // namespace tavrine
