/*
 * Starts asset loads through AssetLoadPools, counts their answers, and keeps the returned ids
 * until a deadline has passed, when Update releases them. Both ways in create an item with Begin
 * and meet in OnMainAssetLoaded, which sets the deadline and may add loads for attached assets.
 * Membership in waitUnloadList is what keeps an item live: an answer that arrives after the list
 * was cleared finds its entry gone and does nothing.
 */
#include "assets/loading/webgl_pre_load.h"

#include "assets/loading/asset_load_pools.h"
#include "assets/loading/referenced_assets.h"
#include "core/srp_time.h"
#include "core/system_infos.h"
#include "engine/base/safe_list.h"
#include "engine/scene/scene_object.h"

namespace tavrine {
namespace {

struct PreloadItem {
  Action loadComplete;
  LoadPriority loadPriority;
  int keepAliveTime;
  float releaseTime = 0;
  /// The loads that have not been answered yet, and the ids of those that have.
  size_t loadingCount = 1;
  std::vector<int, PooledAllocator<int>> assetIds;
  /// Stale once a restart has dropped the preload.
  ListHandle entry;
};
using Item = std::shared_ptr<PreloadItem>;

bool isInitialized = false;
SafeList<Item> waitUnloadList;

Item Begin(Action loadComplete, LoadPriority loadPriority, int keepAliveTime) {
  WebGLLoadUtility::CheckPriority(loadPriority);
  const auto item = MakePooled<PreloadItem>(PreloadItem{std::move(loadComplete), loadPriority, keepAliveTime});
  if (isInitialized) item->entry = waitUnloadList.Add(item);
  return item;
}

void OnAnswered(const Item& item, int assetId) {
  if (!waitUnloadList.Contains(item->entry)) return;
  item->assetIds.push_back(assetId);
  // The completion is moved out of the item before it runs, so it cannot run twice for one
  // preload.
  if (--item->loadingCount == 0) std::exchange(item->loadComplete, {})();
}

/// `loaded` is none when the attached assets are not wanted.
void OnMainAssetLoaded(const Item& item, int assetId, const Ref<SceneObject>& loaded) {
  // The deadline counts from the main asset's answer: 120 seconds of keep-alive with an answer at
  // 50 gives 170. Attached assets that arrive later do not move it.
  item->releaseTime = SRPTime::GetFrameTime() + item->keepAliveTime;
  if (loaded && SystemInfos::GetIsAssetBundle()) {
    for (const auto& [bundleName, assetName, type] : ListReferencedAssets(*loaded, true)) {
      if (!waitUnloadList.Contains(item->entry)) return;
      // Raised before the load starts, because the answer may come inside the call. The main
      // asset's own count of 1 stays open until the end of this method, so the total cannot reach
      // 0 between two attachments.
      ++item->loadingCount;
      AssetLoadPools::LoadAsset(
          *bundleName, *assetName, *type, [item](int id, Ref<Object>) { OnAnswered(item, id); }, item->loadPriority,
          false);
    }
  }
  OnAnswered(item, assetId);
}

}  // namespace

void WebGLPreLoad::Initialize() { isInitialized = true; }

void WebGLPreLoad::Update() {
  if (waitUnloadList.IsEmpty()) return;
  waitUnloadList.ForEach([now = SRPTime::GetFrameTime()](const Item& item) {
    // The count is tested as well as the time, since releaseTime is still 0 until the main asset
    // has answered.
    if (item->loadingCount > 0 || now < item->releaseTime) return;
    waitUnloadList.Remove(item->entry);
    for (const int id : item->assetIds) AssetLoadPools::Release(id);
  });
}

void WebGLPreLoad::OnGameStop() {
  isInitialized = false;
  waitUnloadList.Clear();
}

void WebGLPreLoad::LoadAsset(const std::string& bundleName, const std::string& assetName, const TypeInfo& type,
                             Action loadComplete, LoadPriority loadPriority, int keepAliveTime,
                             bool isIncludeAttachAssets) {
  const Item item = Begin(std::move(loadComplete), loadPriority, keepAliveTime);
  if (!isInitialized) return;
  const auto loaded = [item, isIncludeAttachAssets](int id, Ref<Object> asset) {
    OnMainAssetLoaded(item, id, isIncludeAttachAssets ? asset.As<SceneObject>() : nullptr);
  };
  AssetLoadPools::LoadAsset(bundleName, assetName, type, loaded, loadPriority, false);
}

void WebGLPreLoad::LoadAttachAsset(const Ref<SceneObject>& loaded, Action loadComplete, LoadPriority loadPriority,
                                   int keepAliveTime) {
  // Scripts can stop the preloader, and the requests that wait for it must still get on.
  if (!isInitialized) return loadComplete();
  // The template was loaded elsewhere, so id 0 takes the place of its load id and settles the
  // initial count of 1.
  OnMainAssetLoaded(Begin(std::move(loadComplete), loadPriority, keepAliveTime), 0, loaded);
}

}  // namespace tavrine
