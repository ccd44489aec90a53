/*
 * Serves asset requests through reference-counted items, one for each pair of bundle and asset
 * name. A request finds or adds its item and queues it in the wait list of its priority. Update
 * walks the lists from the highest priority, polls each item's pool until there is an asset or a
 * failure, then unlists the item and runs its callbacks. The last release drops the asset, or
 * marks a queued item as cancelled for the next walk to remove. All of this state lives in
 * `loader`.
 */
#include "assets/loading/asset_load_pools.h"

#include "assets/loading/webgl_pre_load.h"
#include "assets/pools/webgl_asset_pools.h"
#include "content/packs/string_pool.h"
#include "content/packs/webgl_asset_bundle_manifest.h"
#include "core/utility/object_pool.h"
#include "core/webgl_logs.h"
#include "engine/base/pooled.h"
#include "engine/base/text.h"
#include "engine/scene/scene_object.h"

namespace tavrine {
namespace {

using Completion = AssetLoadPools::Completion;

constexpr int kAttachKeepAliveSeconds = 1;

// The order matters: Release takes everything from LoadSucc on to be holding an asset. Items that
// are waiting, loading, cancelled or busy with attachments still have a wait list entry; those in
// LoadSucc or LoadFail leave the list in the walk that finds them so.
enum class State {
  None,
  WaitLoad,
  Loading,
  LoadFail,
  LoadCancel,
  LoadSucc,
  LoadSuccAndPreLoadingAttachAsset,
  LoadSuccAndPreLoadedAttachAsset
};

/// Interned, so that finding an item copies no text.
struct AssetNames {
  const std::string* bundleName = nullptr;
  const std::string* assetName = nullptr;

  bool operator==(const AssetNames&) const = default;
};

struct AssetNamesHash {
  size_t operator()(const AssetNames& names) const {
    return std::hash<const void*>()(names.bundleName) * 397 ^ std::hash<const void*>()(names.assetName);
  }
};

using Completes = std::vector<Completion, PooledAllocator<Completion>>;

// Items, their map entries and their callbacks come and go with requests made during play, so their storage is
// pooled.
struct AssetItem {
  int id = 0;
  AssetNames name;
  /// Held from LoadSucc on.
  AssetLease<Object> asset;
  LoadPriority loadPriority = LoadPriority::Steal;
  bool isRetryDownloadAgain = false, isPreloadAttach = false;
  WebGLAssetPools* pools = nullptr;
  Completes completes;
  State state = State::None;
  int refCount = 0;
  // Belongs to the wait list of loadPriority, so the two may only change together, as in Enqueue.
  ListHandle waitEntry;
};
using Item = std::shared_ptr<AssetItem>;

/// The callbacks leave the item when its load ends, so that a request made meanwhile is not given this answer.
struct Answer {
  Item item;
  Ref<Object> asset;
  Completes completes;
};

struct Loader {
  bool isInitialized = false;
  int assetItemIncId = 0;
  ByPriority<SafeList<Item>> waitLists;
  PooledMap<int, Item> assetItemIdDic;
  PooledMap<AssetNames, Item, AssetNamesHash> abAssetDic;
  PooledMap<Ref<Object>, Item> usingAssetDic;
  std::unordered_map<const TypeInfo*, WebGLAssetPools*> assetPoolsDic;
  SafeList<std::shared_ptr<WebGLAssetPools>> dynamicAssetPools;
} loader;

// A type without a registered pool gets one on its first request. dynamicAssetPools owns it, while
// assetPoolsDic and the items hold bare pointers.
WebGLAssetPools* GetPools(const TypeInfo& type) {
  WebGLAssetPools*& pools = loader.assetPoolsDic[&type];
  if (pools) return pools;
  const auto made = std::make_shared<WebGLAssetPools>();
  made->Initialize(type, {});
  loader.dynamicAssetPools.Add(made);
  return pools = made.get();
}

void Enqueue(const Item& item, LoadPriority priority) {
  loader.waitLists[item->loadPriority].Remove(item->waitEntry);
  item->state = State::WaitLoad;
  item->loadPriority = priority;
  item->waitEntry = loader.waitLists[priority].Add(item);
}

void Forget(AssetItem& item) {
  item.state = State::None;
  loader.assetItemIdDic.erase(item.id);
}

void AskPool(const Item& item) {
  const std::string &bundleName = *item->name.bundleName, &assetName = *item->name.assetName;
  // A failure counts only from the second poll on. The first finds WaitLoad and goes straight to
  // the pool, so a new try after LoadFail asks again before an earlier failure can end it.
  if (std::exchange(item->state, State::Loading) == State::Loading &&
      item->pools->IsLoadAssetFail(bundleName, assetName)) {
    item->state = State::LoadFail;
    return WebGLLogs::LogError(
        WebGLLogType::Error_One,
        Format("[AssetLoadPool] UpdateLoadAsset, 加载资源失败： {0}, {1}", bundleName, assetName));
  }
  item->asset = item->pools->TryGetOrLoadAsset(bundleName, assetName, item->loadPriority, item->isRetryDownloadAgain);
  if (!item->asset) return;
  item->state = item->isPreloadAttach ? State::LoadSuccAndPreLoadingAttachAsset : State::LoadSucc;
  // If another item already brought the same object, that item keeps the entry, and Release checks
  // for this.
  loader.usingAssetDic.try_emplace(item->asset.Get(), item);
}

void PreloadAttachments(const Item& item) {
  // The item may have been released since the walk collected it, for example by the callback of an
  // earlier preload.
  if (item->state != State::LoadSuccAndPreLoadingAttachAsset) return;
  const auto done = [item] {
    // The captured item stays alive until this runs, but by then it may be cancelled or reset. The
    // check keeps it from coming back to life.
    if (item->state == State::LoadSuccAndPreLoadingAttachAsset) item->state = State::LoadSuccAndPreLoadedAttachAsset;
  };
  WebGLPreLoad::LoadAttachAsset(item->asset.Get().As<SceneObject>(), done, item->loadPriority, kAttachKeepAliveSeconds);
}

void UpdateLoadAsset(LoadPriority priority) {
  SafeList<Item>& list = loader.waitLists[priority];
  if (list.IsEmpty()) return;
  const ListPool<Item>::Lease preloads;
  const ListPool<Answer>::Lease answers;
  // The walk only collects. Preloads and callbacks run after it because they may load and release,
  // which changes the lists and maps.
  list.ForEach([&](const Item& item, ListHandle entry) {
    if (item->state == State::WaitLoad || item->state == State::Loading) {
      AskPool(item);
      if (item->state == State::LoadSuccAndPreLoadingAttachAsset) preloads->push_back(item);
    }
    // Set by the preload's callback between walks. Turning it into LoadSucc here lets the branch
    // below answer in the same step.
    if (item->state == State::LoadSuccAndPreLoadedAttachAsset) item->state = State::LoadSucc;
    if (item->state == State::LoadCancel) {
      list.Remove(entry);
      Forget(*item);
    } else if (item->state == State::LoadSucc || item->state == State::LoadFail) {
      list.Remove(entry);
      answers->push_back({item, item->asset.Get(), std::exchange(item->completes, {})});
    }
  });

  for (const Item& item : *preloads) PreloadAttachments(item);
  for (const auto& [item, asset, completes] : *answers) {
    for (const Completion& complete : completes) {
      // Checked before each callback, since an earlier one may release. With two requests, one
      // release leaves a count of 1 and the second callback still runs; two releases leave 0 and
      // it is skipped.
      if (item->refCount > 0) Guarded([&] { complete(item->id, asset); });
    }
  }
}

Item FindOrAdd(const AssetNames& name, const TypeInfo& type, bool isRetryDownloadAgain) {
  Item& item = loader.abAssetDic[name];
  if (item) return item;
  // Ids start at 1, which leaves 0 free to mean a refused request.
  item = MakePooled<AssetItem>(AssetItem{.id = ++loader.assetItemIncId,
                                         .name = name,
                                         .isRetryDownloadAgain = isRetryDownloadAgain,
                                         .pools = GetPools(type)});
  return loader.assetItemIdDic[item->id] = item;
}

int Load(std::string_view bundleName, std::string_view assetName, const TypeInfo& type, Completion complete,
         LoadPriority priority, bool isRetryDownloadAgain, bool isPreloadAttach) {
  WebGLLoadUtility::CheckPriority(priority);
  const bool isListed = !bundleName.empty() && !assetName.empty() && WebGLAssetBundleManifest::IsExists(bundleName);
  if (!isListed) {
    WebGLLogs::LogError(WebGLLogType::Error_One,
                        Format("[AssetLoadPools] LoadAsset失败, 资源不在manifest中 {0}, {1}", bundleName, assetName));
  }
  if (!isListed || !loader.isInitialized) {
    complete(0, nullptr);
    return 0;
  }

  const Item item = FindOrAdd({&Intern(bundleName), &Intern(assetName)}, type, isRetryDownloadAgain);
  // The item is shared, so once one request wants the attachments, other requests still waiting
  // for the load wait for them as well.
  item->isPreloadAttach |= isPreloadAttach;
  ++item->refCount;
  if (item->state == State::LoadSucc) {
    // A failing callback must not keep the caller from learning the id that it has to release.
    Guarded([&] { complete(item->id, item->asset.Get()); });
    return item->id;
  }
  if (complete) item->completes.push_back(std::move(complete));
  // A failed item is queued again under its old id, and only a new request causes this.
  if (item->state == State::None || item->state == State::LoadFail) {
    Enqueue(item, priority);
    if (IsServedAtOnce(priority)) UpdateLoadAsset(priority);
  } else if (item->state == State::WaitLoad && priority > item->loadPriority) {
    Enqueue(item, priority);
  }
  return item->id;
}

}  // namespace

void AssetLoadPools::Initialize() { loader.isInitialized = true; }

void AssetLoadPools::Update() {
  FromHighestPriority(&UpdateLoadAsset);
  // Only the pools made by GetPools are updated here, after the items have been polled.
  loader.dynamicAssetPools.ForEach([](const auto& pools) { pools->Update(); });
}

// The fresh loader is in place before the items are emptied, so a release from here on is ignored
// until Initialize runs again. Emptying sets refCount to 0, which also stops callbacks that a walk
// has still to run. Registered pools are forgotten too and have to be added again.
void AssetLoadPools::OnGameStop() {
  // A walk that is under way, and the preloads, still hold some of the items.
  for (const auto& [id, item] : std::exchange(loader, {}).assetItemIdDic) *item = {};
}

void AssetLoadPools::AddBuiltinAssetPool(const TypeInfo& poolType, WebGLAssetPools& pools) {
  loader.assetPoolsDic[&poolType] = &pools;
}

int AssetLoadPools::LoadAsset(const std::string& bundleName, const std::string& assetName, const TypeInfo& type,
                              Completion complete, LoadPriority loadPriority, bool isRetryDownloadAgain) {
  return Load(bundleName, assetName, type, std::move(complete), loadPriority, isRetryDownloadAgain, false);
}

int AssetLoadPools::LoadAssetInId(int bundleNameId, int assetNameId, const TypeInfo& type, Completion complete,
                                  LoadPriority loadPriority, bool isRetryDownloadAgain) {
  return Load(StringPool::LuaStringById(bundleNameId), StringPool::LuaStringById(assetNameId), type,
              std::move(complete), loadPriority, isRetryDownloadAgain, false);
}

int AssetLoadPools::LoadAssetAttachInId(int bundleNameId, int assetNameId, const TypeInfo& type, Completion complete,
                                        LoadPriority loadPriority, bool isRetryDownloadAgain) {
  return Load(StringPool::LuaStringById(bundleNameId), StringPool::LuaStringById(assetNameId), type,
              std::move(complete), loadPriority, isRetryDownloadAgain, true);
}

Ref<Object> AssetLoadPools::TryGetAssetInId(int bundleNameId, int assetNameId, const TypeInfo& type) {
  const std::string &bundleName = StringPool::LuaStringById(bundleNameId),
                    &assetName = StringPool::LuaStringById(assetNameId);
  // Works only if the request is served inside Load. A hit keeps the reference for the caller, and
  // a miss gives it back. A refused request has id 0, which finds no item and which Release
  // ignores.
  const int id = Load(bundleName, assetName, type, {}, LoadPriority::LogicSync, false, false);
  if (const Item* item = FindValue(loader.assetItemIdDic, id); item && (*item)->asset) return (*item)->asset.Get();
  Release(id);
  Log::Error(Format("[AssetLoadPool] TryGetAsset 失败，AB包资源可能未在池中！ {0}, {1}, {2}", bundleName, assetName,
                    type.name));
  return nullptr;
}

void AssetLoadPools::Release(int assetItemId) {
  if (assetItemId <= 0 || !loader.isInitialized) return;
  const Item* known = FindValue(loader.assetItemIdDic, assetItemId);
  if (!known) return Log::Error(Format("[AssetLoadPools] Release, BigBug，找不到对应的AssetItem: {0}", assetItemId));
  // A copy, because Forget erases the map entry that `known` points to while the item is still in
  // use.
  const Item item = *known;
  if (item->refCount == 0) {
    return Log::Error(Format("[AssetLoadPool] Release，引用计数小于0！ {0}, {1}, {2}", *item->name.bundleName,
                             *item->name.assetName, -1));
  }
  // A failed item keeps its id for the next try.
  if (--item->refCount > 0 || item->state == State::LoadFail) return;

  // The name goes at once, so a new request gets a new item and id even while the cancelled one
  // still waits in its list.
  loader.abAssetDic.erase(item->name);
  if (item->state >= State::LoadSucc) {
    const Item* user = FindValue(loader.usingAssetDic, item->asset.Get());
    if (user && *user == item) loader.usingAssetDic.erase(item->asset.Get());
    item->asset.Release();
  }
  // A LoadSucc item is in no wait list, so it is forgotten here. Any other still has an entry, and
  // the next walk of that list removes it and forgets the id.
  if (std::exchange(item->state, State::LoadCancel) == State::LoadSucc) Forget(*item);
}

bool AssetLoadPools::ReleaseInObj(const Ref<Object>& asset) {
  if (!loader.isInitialized || !asset) return false;
  const Item* item = FindValue(loader.usingAssetDic, asset);
  if (!item) {
    Log::Error(Format("[AssetLoadPools] ReleaseInOb, assetItem未在使用中 {0}, {1}, {2}", "", "", asset->GetName()));
    return false;
  }
  // Gives back one reference, on the item that first brought this object.
  Release((*item)->id);
  return true;
}

// Counted by name, so failed items are included, while cancelled ones waiting to be removed are
// not.
int AssetLoadPools::GetAssetCount() { return static_cast<int>(loader.abAssetDic.size()); }

}  // namespace tavrine
