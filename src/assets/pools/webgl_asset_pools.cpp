/*
 * Loads the assets of one type out of downloaded bundles, hands them out by reference count and
 * unloads them after they have been idle. A request makes a record for the asset and, if needed,
 * for its bundle; the bundle waits in the download list of its priority, the asset in the load
 * list, until FinishLoad adds it to the totals. Update first gives memory back, then moves
 * downloads, loads and retries along. Requests that are served at once run the same download and
 * load steps themselves. Initialize has to come first, and Destroy drops every record.
 */
#include "assets/pools/webgl_asset_pools.h"

#include "assets/webgl_base_res.h"
#include "content/cache/webgl_bundle_cache.h"
#include "content/packs/webgl_asset_bundle_manifest.h"
#include "core/profiling/webgl_profiles.h"
#include "core/srp_time.h"
#include "core/webgl_logs.h"
#include "engine/base/log.h"
#include "engine/gfx/resources/sprite.h"
#include "engine/scene/scene_object.h"

namespace tavrine {
namespace {

using AssetUnloadPolicy = WebGLMemory::AssetUnloadPolicy;
using LoadResult = WebGLLoadUtility::LoadResult;

// Counted over all pools together, while the limits in Setting are counted by each pool for
// itself.
constexpr int maxTotalPoolsLoadCountInFrame = 20;
// The count is never set back while the record lives. A bundle that keeps failing thus pauses for
// at least 30 * 0.1 = 3 seconds if urgent, or 30 * 1 = 30 seconds otherwise, before it is given
// up.
constexpr int maxDownloadRetryCount = 30;
constexpr float kUrgentRetrySeconds = 0.1f, kRetrySeconds = 1;
/// By memory class.
constexpr LifeTimes kLifeTimes[] = {{240, 380, 700, 1000}, {180, 240, 300, 360}, {120, 180, 240, 300}};
/// An asset whose tag is over its warning size lives no longer than this.
constexpr float kWarnedLifeSeconds = 60;
/// On a device with little memory, a bundle's file is unloaded this long after its last load.
constexpr float autoUnloadFalseInOverTime = 60;

// What a frame may spend on each of the two searches for idle things, and what their steps cost.
constexpr int kScanBudget = 21;
// An unload with a hook costs 1 + 5 + 5 = 11 of the 21, one without a hook 1 + 5 = 6, and a mere
// look 1.
constexpr int kVisitCost = 1, kHookCost = 5, kUnloadCost = 5;

bool IsInLoginAttachPack(std::string_view bundleName) {
  const auto info = WebGLAssetBundleManifest::TryGetInfo(bundleName);
  return info && info->lzmaName == WebGLLzmaBundles::loginAttachresLzma;
}

}  // namespace

/// Holds its reference in the bundle cache while LoadSucc.
struct WebGLAssetPools::DepAbItem {
  std::string bundleName;
  LoadState loadState = LoadState::WaitLoad;
};

// One bundle as this pool sees it. assetBundle is set exactly while loadState is LoadSucc. Once
// the file has been unloaded the state is LoadSuccButUnloadFlase, and the record stays on for the
// assets that still live.
struct WebGLAssetPools::AssetBundleItem : std::enable_shared_from_this<AssetBundleItem> {
  bool HasDependencies() const { return !depAbItems.empty(); }
  bool IsPending() const { return loadState == LoadState::WaitLoad || loadState == LoadState::Loading; }
  bool IsAnyDependency(LoadState state) const {
    return std::ranges::any_of(depAbItems, [&](const auto& dependency) { return dependency->loadState == state; });
  }

  void RequestDependencies() const {
    for (const std::shared_ptr<DepAbItem>& dependency : depAbItems) {
      // UpdateDownload calls this each time it looks at the bundle, so only dependencies that were
      // not asked for yet are started.
      if (dependency->loadState != LoadState::WaitLoad) continue;
      // Set before the download is asked for, so that an answer that comes during the call is not
      // overwritten.
      dependency->loadState = LoadState::Loading;
      const auto arrived = [weak = std::weak_ptr(dependency), name = dependency->bundleName](Ref<Bundle> loaded,
                                                                                             LoadResult) {
        // The bundle may have been forgotten, or have let its dependencies go, while this one was
        // on its way. Nobody would then give the new reference back, so it is returned here.
        if (const auto waiting = weak.lock()) {
          waiting->loadState = loaded ? LoadState::LoadSucc : LoadState::LoadFail;
        } else if (loaded) {
          WebGLBundleCache::ReleaseAssetBundle(name);
        }
      };
      WebGLLoadUtility::DownloadAssetBundle(dependency->bundleName, arrived, loadPriority, LoadRequester::Dependence);
    }
  }

  /// Those still on their way are given back when they arrive.
  void ReleaseDependencies() {
    // Emptying the list also makes HasDependencies false, so the next QueueDownload takes the
    // names from the manifest again.
    for (const auto& dependency : std::exchange(depAbItems, {})) {
      if (dependency->loadState == LoadState::LoadSucc) WebGLBundleCache::ReleaseAssetBundle(dependency->bundleName);
    }
  }

  std::string bundleName;
  /// Set while the record holds a reference in the bundle cache.
  Ref<Bundle> assetBundle;
  LoadState loadState = LoadState::None;
  LoadPriority loadPriority = LoadPriority::Steal;
  int downloadRetryCount = 0;
  float downloadNextRetryTime = 0;
  StringMap<AssetPtr> assets;
  std::vector<std::shared_ptr<DepAbItem>> depAbItems;
  /// Templates that the pool has let go. The bundle would hand them out again, so they last as long as its file.
  std::vector<Ref<Object>> delayDestorys;
  // The assets the manifest lists, those loaded and not yet unloaded, and those waiting or
  // loading. With 3 in the bundle, 2 loaded and 1 queued they read 3, 2 and 1, and the last one
  // keeps the file from being unloaded.
  int abAssetCount = 0, loadedAssetCount = 0, pendingAssetCount = 0;
  /// 0 when nothing has loaded since the last request.
  float lastLoadAssetEndTime = 0;
  /// The engine frame of the last successful download, for the load profile's waits.
  int downloadedFrame = -1;
  // The places in the download list of loadPriority, the retry list and the idle list. waitEntry
  // belongs to the list that loadPriority names, so the two have to change together.
  ListHandle waitEntry, retryEntry, scanEntry;
};

// One asset of a bundle. LoadSucc means that it is counted in the totals, even if the object
// itself has been destroyed since, and whoever leaves that state has to take it off with Account.
struct WebGLAssetPools::AssetItem : std::enable_shared_from_this<AssetItem> {
  bool IsPending() const { return loadState == LoadState::WaitLoad || loadState == LoadState::Loading; }

  // The caller must have seen that the asset is set. Each call has to be matched by one
  // ReleaseAsset, which the lease made in HandOut takes care of.
  Ref<Object> Take() {
    ++refCount;
    life.CountUse();
    return asset;
  }

  /// A bundle record is only forgotten once it has no asset records.
  AssetBundleItem* ownABItem = nullptr;
  std::string assetName;
  Ref<Object> asset;
  std::shared_ptr<AssetRequest> assetBundleRequest;
  LoadState loadState = LoadState::None;
  LoadPriority loadPriority = LoadPriority::Steal;
  MemoryTag memoryTag = MemoryTag::Defualt;
  AssetUnloadPolicy unloadPolicy = AssetUnloadPolicy::Normal;
  int refCount = 0;
  float lastReleaseTime = 0;
  Life life;
  int64_t mem = 0;
  bool isAsyncLoad = false, isLoadTemplateLod = false;
  /// The engine frame of the request that made the record.
  int requestFrame = 0;
  ListHandle waitEntry, scanEntry;
};

WebGLAssetPools::ViewHooks& WebGLAssetPools::GetViewHooks() {
  static ViewHooks hooks;
  return hooks;
}

void WebGLAssetPools::DestroyGlobalPoolData() {
  isUseBudgetLimit = true;
  curTotalPoolsLoadCountInFrame_ = totalAssetMemPolicyCount = totalPoolLoadAssetTimes = 0;
  totalPoolLoadAssetSize = 0;
}

void WebGLAssetPools::Initialize(const TypeInfo& assetType, const Setting& setting) {
  self_ = std::make_shared<const LeaseRun>(BindMethod(this, &WebGLAssetPools::ReleaseAsset));
  assetType_ = &assetType;
  setting_ = setting;
  lifeTimes_ = kLifeTimes[static_cast<int>(WebGLMemory::memoryCapacity)];
  // The callback can outlive this run of the pool, and does nothing once the run is gone.
  WebGLBaseRes::SetAssetPolicyChangeAction([this, weak = std::weak_ptr(self_)](const auto&... change) {
    if (weak.lock()) OnAssetDestroyPolicyChange(change...);
  });
}

// Dropping the records is also what tells a download on its way to give its bundle back: its weak
// pointer finds nothing when it arrives. Requests are refused and Update does nothing until the
// next Initialize.
void WebGLAssetPools::Destroy() {
  self_ = nullptr;
  waitDownloadList_ = {};
  waitLoadLists_ = {};
  downloadFailList_ = {};
  waitUnloadAssetList_ = {};
  waitUnloadABList_ = {};
  waitDelayDestroyList_.clear();
  abDic_.clear();
  // The totals of all loads since launch are left as they are.
  assetSize = assetCount = curTotalLoadCount_ = 0;
}

void WebGLAssetPools::Update() {
  if (!self_) return;
  waitUnloadAssetList_.Scan(kScanBudget, [this](const AssetPtr& item) { return VisitIdleAsset(*item); });
  waitUnloadABList_.Scan(kScanBudget, [this](const BundlePtr& bundle) { return VisitIdleBundle(*bundle); });
  // One template in each update, so 10 that wait are gone after 10 updates.
  if (!waitDelayDestroyList_.empty()) {
    DestroyImmediate(waitDelayDestroyList_.back());
    waitDelayDestroyList_.pop_back();
  }
  FromHighestPriority([this](LoadPriority priority) { UpdateDownload(priority); });
  // Loads that requests or the downloads above have set off are dropped from the count here, so
  // they take none of the room that this pool has for the coming walk.
  curTotalLoadCount_ = 0;
  FromHighestPriority([this](LoadPriority priority) { UpdateLoadAsset(priority); });
  UpdateRetries();
}

// Requests

WebGLAssetPools::AssetItem* WebGLAssetPools::Find(std::string_view bundleName, std::string_view assetName) const {
  const BundlePtr* bundle = FindValue(abDic_, bundleName);
  const AssetPtr* item = bundle ? FindValue((*bundle)->assets, assetName) : nullptr;
  return item ? item->get() : nullptr;
}

bool WebGLAssetPools::TryLoadAsset(std::string_view bundleName, std::string_view assetName, LoadPriority loadPriority,
                                   bool isRetryDownloadAgain, MemoryTag memoryTag) {
  return Request(Find(bundleName, assetName), bundleName, assetName, loadPriority, isRetryDownloadAgain, memoryTag);
}

// Answers with an empty lease if there is no record or no object yet. Otherwise Take counts the
// reference that the lease gives back through self_. Without kObserved the profiler is not told of
// the use.
template <bool kObserved>
AssetLease<Object> WebGLAssetPools::HandOut(AssetItem* item, std::string_view bundleName, std::string_view assetName) {
  if (!item || !item->asset) return nullptr;
  if constexpr (kObserved) WebGLProfiles::OnUseAsset(bundleName, assetName);
  return {item->Take(), self_, bundleName, assetName};
}

AssetLease<Object> WebGLAssetPools::TryGetAsset(std::string_view bundleName, std::string_view assetName) {
  return HandOut<true>(Find(bundleName, assetName), bundleName, assetName);
}

AssetLease<Object> WebGLAssetPools::TryGetAssetUnobserved(std::string_view bundleName, std::string_view assetName) {
  return HandOut<false>(Find(bundleName, assetName), bundleName, assetName);
}

AssetLease<Object> WebGLAssetPools::TryGetOrLoadAsset(std::string_view bundleName, std::string_view assetName,
                                                      LoadPriority loadPriority, bool isRetryDownloadAgain,
                                                      MemoryTag memoryTag) {
  AssetItem* item = Find(bundleName, assetName);
  if (item && item->asset) {
    // The last asker's tag carries the asset's bytes.
    WebGLMemory::DecMemoryTagSize(std::exchange(item->memoryTag, memoryTag), item->mem);
    WebGLMemory::IncMemoryTagSize(memoryTag, item->mem);
    return HandOut<true>(item, bundleName, assetName);
  }
  const bool mayHaveLoaded = Request(item, bundleName, assetName, loadPriority, isRetryDownloadAgain, memoryTag);
  // True from Request means only that something was queued or tried, so the asset is looked up
  // afresh; on a first request there was no record before the call.
  return mayHaveLoaded ? TryGetAsset(bundleName, assetName) : nullptr;
}

// Gets an asset on its way and returns true if it queued something or the priority is served at
// once. A second request for an asset that still waits returns false unless it is served at once.
// An asset that is already there also gives false, since there is nothing to load.
bool WebGLAssetPools::Request(AssetItem* known, std::string_view bundleName, std::string_view assetName,
                              LoadPriority priority, bool isRetryDownloadAgain, MemoryTag memoryTag) {
  WebGLLoadUtility::CheckPriority(priority);
  if (!self_ || bundleName.empty() || assetName.empty() || (known && known->asset)) return false;
  if (WebGLLoadUtility::isOffDownloadLoginAttachLzma && IsInLoginAttachPack(bundleName)) return false;

  AssetItem& item = known ? *known : AddAsset(bundleName, assetName, priority, memoryTag);
  AssetBundleItem& bundle = *item.ownABItem;
  bool hasQueued = !known;
  if (item.loadState == LoadState::LoadSucc) {
    // The object was destroyed under the pool, for one by a pool of another type that had it too.
    Account(item, -1);
    // CountLoad will add the asset again when it is back, which is why it was just taken off.
    // References that are still out stay counted.
    QueueLoad(item, priority);
    hasQueued = true;
  }
  // An asset that was not loaded before the file was unloaded needs the file again, while its
  // neighbours from the earlier load live on.
  const bool needsFile = bundle.loadState == LoadState::LoadSuccButUnloadFlase && item.IsPending();
  if (needsFile || (bundle.loadState == LoadState::LoadFail && isRetryDownloadAgain)) {
    QueueDownload(bundle, priority);
    hasQueued = true;
  }
  RaisePriority(bundle, priority);
  RaisePriority(item, priority);
  // Comes after the priorities were raised, so the LOD is asked for at the priority the item ends
  // up with.
  if (hasQueued && item.isLoadTemplateLod) {
    GetViewHooks().tryLoadTemplateLod(bundle.bundleName, item.assetName, item.loadPriority);
  }

  if (!IsServedAtOnce(priority)) return hasQueued;
  // Works through the whole list of this priority and not just this bundle. A bundle that is
  // cached gets loaded from within this call.
  UpdateDownload(priority);
  // Everyone who waits asks in every frame, and without the bundle a walk of the list could not help this one.
  if (bundle.assetBundle) UpdateLoadAsset(priority);
  return true;
}

WebGLAssetPools::AssetItem& WebGLAssetPools::AddAsset(std::string_view bundleName, std::string_view assetName,
                                                      LoadPriority priority, MemoryTag memoryTag) {
  BundlePtr& bundle = abDic_[std::string(bundleName)];
  if (!bundle) {
    bundle = std::make_shared<AssetBundleItem>();
    bundle->bundleName = bundleName;
    bundle->abAssetCount = WebGLAssetBundleManifest::GetABAssetCount(bundleName);
    // Only a new bundle is queued here. For one whose file is gone or whose download failed,
    // Request decides.
    QueueDownload(*bundle, priority);
  }

  const AssetPtr item = bundle->assets[std::string(assetName)] = std::make_shared<AssetItem>();
  item->ownABItem = bundle.get();
  item->assetName = assetName;
  item->memoryTag = memoryTag;
  item->unloadPolicy = WebGLBaseRes::GetAssetUnloadPolicy(bundleName, assetName);
  // In the template pool everything up to Normal may load asynchronously, in the other pools only
  // Steal. A later raise to a priority that is served at once takes this back.
  const bool canWait = priority == LoadPriority::Steal || (setting_.isSceneObject && priority <= LoadPriority::Normal);
  item->isAsyncLoad = canWait && !WebGLBundleCache::IsBundleDontDestory(bundleName);
  item->scanEntry = waitUnloadAssetList_.Add(item);
  item->requestFrame = Time::GetFrameCount();
  QueueLoad(*item, priority);
  WebGLProfiles::OnLoadStart(bundleName, assetName, static_cast<int>(priority), item->isAsyncLoad);

  if (setting_.isSceneObject) {
    const ViewHooks& views = GetViewHooks();
    // A template with an LOD is held up in UpdateLoadAsset until the LOD is there, which a
    // LogicSync request cannot wait for.
    item->isLoadTemplateLod =
        priority != LoadPriority::LogicSync && views.isNeedLoadTemplateLod(bundle->bundleName, item->assetName);
    if (priority >= LoadPriority::Sync) views.onViewLoad(bundle->bundleName, item->assetName);
  }
  return *item;
}

void WebGLAssetPools::ReleaseAsset(std::string_view bundleName, std::string_view assetName) {
  AssetItem* item = Find(bundleName, assetName);
  // A release by name may come after the record was forgotten, and then has nothing to do.
  if (!item) return;
  if (item->refCount > 0) {
    --item->refCount;
    // Written on each release, but it matters only when the count reaches 0: idle time runs from
    // the last one.
    item->lastReleaseTime = SRPTime::GetFrameTime();
  } else if (item->asset) {
    Log::Error(Format("[WebGLAssetPools] BigBug!!! {0} {1}，引用小于0", bundleName, assetName));
  }
}

void WebGLAssetPools::TryCancleLoadAsset(std::string_view bundleName, std::string_view assetName) {
  AssetItem* item = Find(bundleName, assetName);
  // Only an asset that nobody holds and whose load has not begun asynchronously can be cancelled.
  // A pending item can have references if its object was destroyed elsewhere and Request queued it
  // again.
  if (!item || !item->IsPending() || item->isAsyncLoad || item->assetBundleRequest || item->refCount > 0) return;
  AssetBundleItem& bundle = *item->ownABItem;
  // ForgetAsset leaves this count alone, so it has to be lowered here, or the bundle's file could
  // never be unloaded.
  --bundle.pendingAssetCount;
  ForgetAsset(*item);
  // A bundle with dependencies, or one that has arrived already, is left to VisitIdleBundle, which
  // forgets it when it finds it empty.
  if (bundle.assets.empty() && bundle.IsPending() && !bundle.HasDependencies()) ForgetBundle(bundle);
}

void WebGLAssetPools::TryChangeLoadPriority(std::string_view bundleName, std::string_view assetName,
                                            LoadPriority newLoadPriority) {
  WebGLLoadUtility::CheckPriority(newLoadPriority);
  // Only raises: an equal or lower priority changes nothing.
  if (const BundlePtr* bundle = FindValue(abDic_, bundleName)) RaisePriority(**bundle, newLoadPriority);
  if (AssetItem* item = Find(bundleName, assetName)) RaisePriority(*item, newLoadPriority);
}

Ref<Object> WebGLAssetPools::DetectionAsset(std::string_view bundleName, std::string_view assetName) const {
  const AssetItem* item = Find(bundleName, assetName);
  return item && item->asset ? item->asset : nullptr;
}

bool WebGLAssetPools::IsLoadAssetFail(std::string_view bundleName, std::string_view assetName) const {
  const BundlePtr* bundle = FindValue(abDic_, bundleName);
  if (!bundle) return false;
  const AssetPtr* item = FindValue((*bundle)->assets, assetName);
  // A failed bundle fails for any asset name, even one that was never asked for. It stands at
  // LoadFail during the pause before a retry too.
  return (*bundle)->loadState == LoadState::LoadFail || (item && (*item)->loadState == LoadState::LoadFail);
}

int WebGLAssetPools::GetRefCount(std::string_view bundleName, std::string_view assetName) const {
  const AssetItem* item = Find(bundleName, assetName);
  return item ? item->refCount : 0;
}

void WebGLAssetPools::OnAssetDestroyPolicyChange(std::string_view bundleName, std::string_view assetName,
                                                 AssetUnloadPolicy policy) {
  AssetItem* item = Find(bundleName, assetName);
  if (!item) return;
  const bool isCounted = item->loadState == LoadState::LoadSucc;
  // Account counts assets with a policy other than Normal, so the asset is taken off under the old
  // policy and added under the new. From Normal to another the policy count goes up by 1, while
  // bytes and asset count come out unchanged.
  if (isCounted) Account(*item, -1);
  item->unloadPolicy = policy;
  if (isCounted) Account(*item, 1);
}

// Downloads

void WebGLAssetPools::QueueDownload(AssetBundleItem& bundle, LoadPriority priority) {
  // On a retry the dependencies are still held from the first attempt, so they are not fetched
  // again.
  if (!bundle.HasDependencies()) {
    for (const std::string& name : WebGLAssetBundleManifest::GetABDepList(bundle.bundleName)) {
      bundle.depAbItems.push_back(std::make_shared<DepAbItem>(DepAbItem{name}));
    }
  }
  downloadFailList_.Remove(bundle.retryEntry);
  // Has to come before loadPriority changes, since the old value names the list that the entry is
  // in.
  waitDownloadList_[bundle.loadPriority].Remove(bundle.waitEntry);
  bundle.loadState = LoadState::WaitLoad;
  bundle.loadPriority = priority;
  bundle.waitEntry = waitDownloadList_[priority].Add(bundle.shared_from_this());
  // A bundle that is queued again is usually still on the idle list and must not be added twice.
  if (!waitUnloadABList_.Contains(bundle.scanEntry))
    bundle.scanEntry = waitUnloadABList_.Add(bundle.shared_from_this());
}

void WebGLAssetPools::RaisePriority(AssetBundleItem& bundle, LoadPriority priority) {
  // A bundle with dependencies keeps the priority it was queued with.
  if (priority <= bundle.loadPriority || bundle.HasDependencies()) return;
  if (bundle.loadState == LoadState::WaitLoad) QueueDownload(bundle, priority);
  if (bundle.loadState == LoadState::Loading) WebGLLoadUtility::TryChangeDownloadPriority(bundle.bundleName, priority);
}

void WebGLAssetPools::UpdateDownload(LoadPriority priority) {
  SafeList<BundlePtr>& list = waitDownloadList_[priority];
  if (list.IsEmpty()) return;
  for (ListHandle cursor; const auto head = list.Next(cursor);) {
    AssetBundleItem& bundle = **head;
    bundle.RequestDependencies();
    // Returns instead of going on to the next: while the head waits for a dependency, the bundles
    // behind it at this priority wait too.
    if (bundle.IsAnyDependency(LoadState::Loading)) return;
    // Off the list before it starts, since a cached bundle loads its assets within the call and
    // their hooks may ask for more and walk this list again.
    list.Remove(cursor);
    // One failed dependency fails the bundle, and those that did arrive are given back. It is not
    // put on the retry list, so only a request that asks for a retry queues it again.
    if (bundle.IsAnyDependency(LoadState::LoadFail)) {
      bundle.ReleaseDependencies();
      bundle.loadState = LoadState::LoadFail;
    } else {
      StartDownload(*head);
    }
  }
}

void WebGLAssetPools::StartDownload(const BundlePtr& bundle) {
  if (const Ref<Bundle> cached = WebGLBundleCache::GetAssetBundle(bundle->bundleName)) {
    return OnDownloaded(*bundle, cached, LoadResult::Succ);
  }
  // Set before the call for the same reason as for dependencies: the answer may come during it.
  bundle->loadState = LoadState::Loading;
  // Only the pool owns its records, so the pool is there for as long as the record is.
  const auto arrived = [this, weak = std::weak_ptr(bundle), name = bundle->bundleName](Ref<Bundle> loaded,
                                                                                       LoadResult result) {
    if (const BundlePtr waiting = weak.lock()) return OnDownloaded(*waiting, loaded, result);
    if (loaded) WebGLBundleCache::ReleaseAssetBundle(name);
  };
  WebGLLoadUtility::DownloadAssetBundle(bundle->bundleName, arrived, bundle->loadPriority, setting_.loadRequester);
}

void WebGLAssetPools::OnDownloaded(AssetBundleItem& bundle, Ref<Bundle> loaded, LoadResult result) {
  bundle.loadState = loaded ? LoadState::LoadSucc : LoadState::LoadFail;
  if (loaded) {
    bundle.assetBundle = std::move(loaded);
    bundle.downloadedFrame = Time::GetFrameCount();
    // Requests at such a priority do not wait for the next update, so their assets are loaded as
    // soon as the bundle is there.
    if (IsServedAtOnce(bundle.loadPriority)) UpdateLoadAsset(bundle.loadPriority);
    return;
  }
  // Only BadError is tried again. The dependencies are kept during the pause and given back once
  // the bundle is given up.
  if (result == LoadResult::BadError && bundle.downloadRetryCount < maxDownloadRetryCount) {
    ++bundle.downloadRetryCount;
    const float pause = bundle.loadPriority >= LoadPriority::High ? kUrgentRetrySeconds : kRetrySeconds;
    bundle.downloadNextRetryTime = SRPTime::GetFrameTime() + pause;
    bundle.retryEntry = downloadFailList_.Add(bundle.shared_from_this());
    return;
  }
  bundle.ReleaseDependencies();
  if (result != LoadResult::BadError) return;
  Log::Error(
      Format("[WebGLAssetPools] UpdateDownloading 下载失败 {0} {1}", bundle.bundleName, bundle.downloadRetryCount));
}

void WebGLAssetPools::UpdateRetries() {
  downloadFailList_.ForEach([this](const BundlePtr& bundle) {
    // QueueDownload takes the bundle off this list itself. As this is checked once per update, the
    // pause can last somewhat longer than set.
    if (SRPTime::GetFrameTime() >= bundle->downloadNextRetryTime) QueueDownload(*bundle, bundle->loadPriority);
  });
}

// Loads

void WebGLAssetPools::QueueLoad(AssetItem& item, LoadPriority priority) {
  waitLoadLists_[item.loadPriority].Remove(item.waitEntry);
  // An item that only moves to another list is counted already, so one waiting asset stays 1
  // however often its priority is raised.
  if (!item.IsPending()) ++item.ownABItem->pendingAssetCount;
  item.loadState = LoadState::WaitLoad;
  item.loadPriority = priority;
  item.waitEntry = waitLoadLists_[priority].Add(item.shared_from_this());
  // Stops the clock by which VisitIdleBundle would find the bundle's file overdue.
  item.ownABItem->lastLoadAssetEndTime = 0;
}

void WebGLAssetPools::RaisePriority(AssetItem& item, LoadPriority priority) {
  if (priority <= item.loadPriority) return;
  if (IsServedAtOnce(priority)) item.isAsyncLoad = false;
  if (item.loadState != LoadState::WaitLoad) return;
  QueueLoad(item, priority);
  WebGLProfiles::ChangeLoadPriority(item.ownABItem->bundleName, item.assetName, static_cast<int>(priority));
}

void WebGLAssetPools::UpdateLoadAsset(LoadPriority priority) {
  if (waitLoadLists_[priority].IsEmpty()) return;
  const bool isLimited = isUseBudgetLimit && IsBudgeted(priority);
  int groupRoom = setting_.maxLoadCountInFrames.Get(priority);
  bool isHeldUp = false;
  waitLoadLists_[priority].ForEach([&](const AssetPtr& item) {
    // Once set, it stays set for the rest of the walk, so later items cannot overtake the one that
    // was held up. An item whose bundle is not there yet is merely skipped and holds up no one.
    isHeldUp |= isLimited && (groupRoom <= 0 || curTotalLoadCount_ >= setting_.maxTotalLoadCountInFrame ||
                              curTotalPoolsLoadCountInFrame_ >= maxTotalPoolsLoadCountInFrame);
    AssetBundleItem& bundle = *item->ownABItem;
    if (isHeldUp || !bundle.assetBundle) return;
    // Only the step from WaitLoad to Loading uses up room. An asynchronous load that is looked at
    // again in later frames costs nothing more.
    if (std::exchange(item->loadState, LoadState::Loading) == LoadState::WaitLoad) {
      --groupRoom;
      ++curTotalLoadCount_;
      ++curTotalPoolsLoadCountInFrame_;
    }
    isHeldUp = item->isLoadTemplateLod && !GetViewHooks().isTemplateLodLoadComplete(bundle.bundleName, item->assetName);
    if (isHeldUp) return;
    if (item->isAsyncLoad && !item->assetBundleRequest) {
      item->assetBundleRequest = bundle.assetBundle->LoadAssetAsync(item->assetName, *assetType_);
    }
    if (!item->isAsyncLoad || item->assetBundleRequest->isDone) FinishLoad(*item);
  });
}

void WebGLAssetPools::FinishLoad(AssetItem& item) {
  AssetBundleItem& bundle = *item.ownABItem;
  // First, since the hook may ask for more and so walk this list again.
  waitLoadLists_[item.loadPriority].Remove(item.waitEntry);
  const auto request = std::exchange(item.assetBundleRequest, {});
  --bundle.pendingAssetCount;
  // A load that began asynchronously may have been raised to a priority that is served at once
  // before its request was done. It then has no asset to offer, and the bundle is asked directly.
  item.asset = request && request->asset ? request->asset : bundle.assetBundle->LoadAsset(item.assetName, *assetType_);
  item.loadState = item.asset ? LoadState::LoadSucc : LoadState::LoadFail;
  // An asset that nobody ever takes is idle from the moment it was loaded.
  item.lastReleaseTime = bundle.lastLoadAssetEndTime = SRPTime::GetFrameTime();
  if (!item.asset) {
    // The record stays, at LoadFail, so that IsLoadAssetFail can answer and a new request does not
    // load the asset again.
    waitUnloadAssetList_.Remove(item.scanEntry);
    return WebGLLogs::LogError(
        WebGLLogType::Error_One,
        Format("[WebGLAssetPools] UpdateLoadAsset 加载失败 {0}, {1}, {2}, {3}", bundle.bundleName, item.assetName,
               bundle.assetBundle->GetName(), assetType_->name));
  }

  CountLoad(item);
  WebGLProfiles::OnLoadAsset(bundle.bundleName, item.assetName, *item.asset, item.mem);
  const int waited = Time::GetFrameCount() - item.requestFrame;
  // Splits the wait in two. Asked for in frame 100, downloaded in 130 and loaded in 134 gives 30
  // frames for the download and 4 for the load. If the bundle was there before the request, the
  // download's share is 0.
  const int waitDownload = std::clamp(bundle.downloadedFrame - item.requestFrame, 0, std::max(waited, 0));
  WebGLProfiles::OnLoadComplete(bundle.bundleName, item.assetName, waitDownload, waited - waitDownload);
  if (setting_.assetPool) setting_.assetPool->OnLoadAsset(bundle.bundleName, item.assetName, *item.asset);
  // After the hook, which is what tells a template's materials their textures.
  if (setting_.isSceneObject) WebGLBaseRes::TryChangeDestroyPolicy(item.assetName, item.asset.As<SceneObject>());
  if (bundle.loadedAssetCount >= bundle.abAssetCount) TryUnloadFile(bundle);
}

void WebGLAssetPools::CountLoad(AssetItem& item) {
  AssetBundleItem& bundle = *item.ownABItem;
  // The bundle hands out the same template again, so it has to leave the list of those to be
  // destroyed, or it would be destroyed while in use.
  std::erase(bundle.delayDestorys, item.asset);
  // Measured once and kept, so that the same number of bytes is taken off later as was added here.
  item.mem = WebGLMemory::CalcAssetMemSize(item.asset.Get());
  Account(item, 1);
  ++totalLoadAssetTimes;
  ++totalPoolLoadAssetTimes;
  totalLoadAssetSize += item.mem;
  totalPoolLoadAssetSize += item.mem;
  if (bundle.loadedAssetCount > bundle.abAssetCount) {
    Log::Error(Format("[WebGLAssetPools] BigBug!!!, UpdateLoadAsset 加载的Asset数量超出记录的大小 {0}, {1}, {2}, {3}",
                      bundle.bundleName, item.assetName, bundle.loadedAssetCount, bundle.abAssetCount));
  }
}

/// Adds a loaded asset to every total, or with a sign of -1 takes it off.
void WebGLAssetPools::Account(const AssetItem& item, int sign) {
  // An asset must be taken off with the same size, policy and tag with which it was added.
  // TryGetOrLoadAsset, which changes the tag of a loaded asset, moves the bytes itself.
  item.ownABItem->loadedAssetCount += sign;
  assetCount += sign;
  assetSize += sign * item.mem;
  if (item.unloadPolicy != AssetUnloadPolicy::Normal) totalAssetMemPolicyCount += sign;
  WebGLMemory::graphicMem += sign * item.mem;
  WebGLMemory::IncMemoryTagSize(item.memoryTag, sign * item.mem);
}

// Giving memory back

int WebGLAssetPools::VisitIdleAsset(AssetItem& item) {
  if (item.loadState != LoadState::LoadSucc || item.refCount > 0) return kVisitCost;
  IAssetPool* hook = setting_.assetPool;
  // A refusal costs the whole budget of the search, as much as looking at 21 assets in use.
  if (hook && !hook->CanUnloadAsset(item.ownABItem->bundleName, item.assetName)) return kScanBudget;

  const float idle = SRPTime::GetFrameTime() - item.lastReleaseTime;
  // Under a tag that is over its warning size, 60 idle seconds are enough, although the shortest
  // time in kLifeTimes is 120. The unload policy has to agree in either case.
  const bool isSpent = item.life.IsSpent(lifeTimes_, idle) ||
                       (idle >= kWarnedLifeSeconds && WebGLMemory::IsMemoryTagWarming(item.memoryTag));
  if (!isSpent || !WebGLMemory::IsNeedUnloadAsset(item.unloadPolicy)) return kVisitCost;
  UnloadAsset(item);
  return kVisitCost + kUnloadCost + (hook ? kHookCost : 0);
}

void WebGLAssetPools::UnloadAsset(AssetItem& item) {
  AssetBundleItem& bundle = *item.ownABItem;
  WebGLProfiles::OnUnloadAsset(bundle.bundleName, item.assetName);
  // The hook needs the object whole, so it runs before anything is destroyed.
  if (setting_.assetPool) setting_.assetPool->OnUnloadAsset(bundle.bundleName, item.assetName, item.asset);
  if (!item.asset) {
    Log::Error(Format("[WebGLAssetPools] BigBug!!!, UpdateUnloadAsset, 资源已被其他地方释放或者加载失败？: {0} {1} {2}",
                      bundle.bundleName, waitUnloadAssetList_.GetCount(), item.assetName));
  } else if (item.asset.As<SceneObject>() && bundle.loadState != LoadState::LoadSuccButUnloadFlase) {
    // Kept until the bundle's file goes. If the file is gone already, the template is destroyed at
    // once below.
    bundle.delayDestorys.push_back(item.asset);
  } else {
    // Goes before the sprite, through which the texture is reached.
    if (const auto sprite = item.asset.As<Sprite>()) DestroyImmediate(sprite->texture);
    DestroyImmediate(item.asset);
  }
  // Needs the record and its bundle, so it comes before the record is forgotten.
  Account(item, -1);
  ForgetAsset(item);
}

void WebGLAssetPools::ForgetAsset(AssetItem& item) {
  // The map holds the record and the erase below takes its key from it, so it must not die on the
  // way.
  const AssetPtr held = item.shared_from_this();
  waitLoadLists_[item.loadPriority].Remove(item.waitEntry);
  waitUnloadAssetList_.Remove(item.scanEntry);
  item.ownABItem->assets.erase(item.assetName);
}

int WebGLAssetPools::VisitIdleBundle(AssetBundleItem& bundle) {
  if (bundle.assets.empty()) {
    ForgetBundle(bundle);
    return kVisitCost + kUnloadCost;
  }
  // Every asset the manifest lists is loaded, so the file has nothing more to give. A count of 0
  // does not qualify.
  const bool isExhausted = bundle.abAssetCount > 0 && bundle.loadedAssetCount >= bundle.abAssetCount;
  // With the last load at 100 seconds the file is overdue at 160. The time is 0 while a queued
  // load has not finished, which rules this out.
  const bool isOverdue = WebGLMemory::IsLowCapacity() && bundle.lastLoadAssetEndTime > 0 &&
                         SRPTime::GetFrameTime() - bundle.lastLoadAssetEndTime >= autoUnloadFalseInOverTime;
  return (isExhausted || isOverdue) && TryUnloadFile(bundle) ? kVisitCost + kUnloadCost : kVisitCost;
}

/// Unloads the bundle while the assets that were loaded from it live on. Not while a request waits, which would
/// otherwise fetch the file again and again and never get its turn.
bool WebGLAssetPools::TryUnloadFile(AssetBundleItem& bundle) {
  if (bundle.loadState != LoadState::LoadSucc || bundle.HasDependencies() || bundle.pendingAssetCount > 0 ||
      !WebGLBundleCache::TryAssetBundleUnloadFalse(bundle.bundleName)) {
    return false;
  }
  // The record holds no reference in the bundle cache from here on, and this state keeps
  // ForgetBundle from giving one back.
  bundle.loadState = LoadState::LoadSuccButUnloadFlase;
  bundle.assetBundle = nullptr;
  bundle.lastLoadAssetEndTime = 0;
  DestroyTemplatesLater(bundle);
  return true;
}

void WebGLAssetPools::ForgetBundle(AssetBundleItem& bundle) {
  // The map may hold the last reference to the record, which is still read after the erase.
  const BundlePtr held = bundle.shared_from_this();
  waitDownloadList_[bundle.loadPriority].Remove(bundle.waitEntry);
  downloadFailList_.Remove(bundle.retryEntry);
  waitUnloadABList_.Remove(bundle.scanEntry);
  abDic_.erase(bundle.bundleName);

  if (bundle.loadState == LoadState::Loading)
    WebGLLoadUtility::CancleDownload(bundle.bundleName, setting_.loadRequester);
  // Only in this state does the record hold a reference in the cache. A download on its way is
  // cancelled above instead.
  if (bundle.loadState == LoadState::LoadSucc) WebGLBundleCache::ReleaseAssetBundle(bundle.bundleName);
  bundle.ReleaseDependencies();
  // Those from an earlier load of the file did not go with it.
  if (!bundle.assetBundle) DestroyTemplatesLater(bundle);
}

void WebGLAssetPools::DestroyTemplatesLater(AssetBundleItem& bundle) {
  for (const Ref<Object>& unloaded : std::exchange(bundle.delayDestorys, {})) {
    // A template may have been destroyed elsewhere in the meantime. The others go one by one in
    // Update.
    if (unloaded) waitDelayDestroyList_.push_back(unloaded);
  }
}

// Bundles that are downloading or pausing before a retry have left these lists and are not
// counted.
int WebGLAssetPools::GetWaitDownloadCount() {
  size_t count = 0;
  FromHighestPriority([&](LoadPriority priority) { count += waitDownloadList_[priority].GetCount(); });
  return static_cast<int>(count);
}

// Assets that are loading are counted too, since an item stays on its list until it has finished
// or is forgotten.
int WebGLAssetPools::GetWaitLoadCount() {
  size_t count = 0;
  FromHighestPriority([&](LoadPriority priority) { count += waitLoadLists_[priority].GetCount(); });
  return static_cast<int>(count);
}

}  // namespace tavrine
