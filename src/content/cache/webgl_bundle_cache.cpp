/*
 * Holds loaded bundles by name and unloads one when its reference count returns to zero. A bundle
 * enters through CacheAssetBundle with count 0, GetAssetBundle raises the count, and the release
 * methods lower it at once or through a delayed list that Update works off. The totals move
 * together with the records. Resident bundles stay until OnGameStop.
 */
#include "content/cache/webgl_bundle_cache.h"

#include "content/packs/webgl_asset_bundle_manifest.h"
#include "core/profiling/webgl_profiles.h"
#include "core/srp_time.h"
#include "engine/base/log.h"

namespace tavrine {

WebGLBundleCache::Totals WebGLBundleCache::totals;

namespace {

struct AssetBundleItem {
  Ref<Bundle> assetBundle;
  int size = 0;
  int refCount = 0;
  bool isResident = false;
};

struct DelayReleaseItem {
  std::string bundleName;
  float unloadTime;
  // Copied when the release is queued, so that the total later falls by exactly the amount it
  // rose.
  int size;
  bool isOnlyTryUnloadTrue;
};

/// The bundles of a run; the restart rebuilds it.
struct State {
  // While false, new bundles are refused and releases are ignored.
  bool isInitialized = false;
  StringMap<AssetBundleItem> abDic;
  std::vector<DelayReleaseItem> delayReleaseList;
  // Kept apart from the records, because a resident bundle may be named before it is loaded.
  StringSet residentNames;
} state;

void HoldIfResident(std::string_view bundleName, AssetBundleItem& item) {
  // The first test keeps a bundle's size from being added to the resident total twice.
  if (item.isResident || !state.residentNames.contains(bundleName)) return;
  item.isResident = true;
  WebGLBundleCache::totals.totalABSizeInMemPolicy += item.size;
}

// The record and its bundle must exist, which the callers check. Their pointer to the record
// dangles after this call.
void Unload(std::string_view bundleName, bool withObjects) {
  // Destroying the objects may come back to the cache, so the record leaves it first.
  const AssetBundleItem item = state.abDic.extract(state.abDic.find(bundleName)).mapped();
  WebGLBundleCache::totals.totalABMemSize -= item.size;
  --WebGLBundleCache::totals.totalAbCount;
  WebGLProfiles::OnUnloadAssetBundle(bundleName);
  item.assetBundle->Unload(withObjects);
}

/// The record that a release may change: none for a resident bundle.
AssetBundleItem* FindForRelease(std::string_view bundleName) {
  // After a restart, late releases from the previous run end here without the complaint about an
  // unknown bundle.
  if (!state.isInitialized) return nullptr;
  AssetBundleItem* item = FindValue(state.abDic, bundleName);
  if (!item) Log::Error(Format("[WebGLBundleCache] BigBug!!! ReleaseAssetBundle 释放一个不存在的AB, {0}", bundleName));
  return item && !item->isResident ? item : nullptr;
}

void ReleaseQuietly(std::string_view bundleName) {
  AssetBundleItem* item = FindValue(state.abDic, bundleName);
  if (!item || item->isResident || !item->assetBundle) return;
  // Below 1 rather than equal to 0, so a bundle that nobody holds is unloaded too.
  if (--item->refCount < 1) Unload(bundleName, true);
}

}  // namespace

void WebGLBundleCache::Initialize() { state.isInitialized = true; }

void WebGLBundleCache::Update() {
  for (size_t at = state.delayReleaseList.size(); at-- > 0;) {
    // The index is checked again on each pass because a release can run code that shortens the
    // list.
    if (at >= state.delayReleaseList.size() || SRPTime::GetFrameTime() < state.delayReleaseList[at].unloadTime)
      continue;
    // Taken out of the list before the release, which may change the list and would invalidate a
    // reference into it.
    const DelayReleaseItem due = std::move(state.delayReleaseList[at]);
    state.delayReleaseList.erase(state.delayReleaseList.begin() + at);
    totals.totalDelayUnloadAbMemSize -= due.size;
    if (due.isOnlyTryUnloadTrue) {
      ReleaseQuietly(due.bundleName);
    } else {
      ReleaseAssetBundle(due.bundleName);
    }
  }
}

void WebGLBundleCache::OnGameStop() {
  // Destroying the objects may come back to the cache, which by then is empty and refuses everything.
  const State ended = std::exchange(state, {});
  totals = {};
  for (const auto& [name, item] : ended.abDic) {
    if (item.assetBundle) item.assetBundle->Unload(true);
  }
}

void WebGLBundleCache::CacheAssetBundle(std::string_view bundleName, Ref<Bundle> bundle, int size) {
  const AssetBundleItem* cached = FindValue(state.abDic, bundleName);
  if (cached) Log::Error(Format("[WebGLBundleCache] BigBug!!! CacheAssetBundle 重复Cache, {0}", bundleName));
  if (cached || !state.isInitialized) {
    // When the same bundle object is cached twice, it must stay loaded, because the existing
    // record still uses it. A different object under the same name is unloaded.
    if (bundle && !(cached && cached->assetBundle == bundle)) bundle->Unload(true);
    return;
  }
  totals.totalABMemSize += size;
  ++totals.totalAbCount;
  // The record starts with no references, and is marked resident at once if its name was announced
  // earlier.
  HoldIfResident(bundleName, state.abDic[std::string(bundleName)] = {bundle, size});
  WebGLProfiles::OnCacheAssetBundle(bundleName, size);
}

bool WebGLBundleCache::IsExistsBundle(std::string_view bundleName) {
  return static_cast<bool>(PeekAssetBundle(bundleName));
}

// The result is not counted as a reference, so another holder's release can unload the bundle
// while the caller still has it.
Ref<Bundle> WebGLBundleCache::PeekAssetBundle(std::string_view bundleName) {
  const AssetBundleItem* item = FindValue(state.abDic, bundleName);
  return item ? item->assetBundle : nullptr;
}

Ref<Bundle> WebGLBundleCache::GetAssetBundle(std::string_view bundleName) {
  AssetBundleItem* item = FindValue(state.abDic, bundleName);
  // An unknown name is an ordinary miss and is not logged, unlike a record that has lost its
  // bundle.
  if (!item) return nullptr;
  if (!item->assetBundle) {
    Log::Error(Format("[WebGLBundleCache] BigBug!!! GetAssetBundle, AssetBundle已被其他地方非法释放, {0}", bundleName));
    return nullptr;
  }
  ++item->refCount;
  WebGLProfiles::OnUseBundle(bundleName);
  return item->assetBundle;
}

void WebGLBundleCache::ReleaseAssetBundle(std::string_view bundleName) {
  AssetBundleItem* item = FindForRelease(bundleName);
  if (!item) return;
  // From 2 to 1 the bundle stays loaded; from 1 to 0 it is unloaded with its objects.
  const int count = --item->refCount;
  if (count < 0) {
    Log::Error(Format("[WebGLBundleCache] BigBug!!! ReleaseAssetBundle 释放引用小于0， {0}, {1}", bundleName, count));
  } else if (!item->assetBundle) {
    Log::Error(
        Format("[WebGLBundleCache] BigBug!!! ReleaseAssetBundle， AssetBunle被非法释放了 {0}, {1}", bundleName, count));
  } else if (count == 0) {
    Unload(bundleName, true);
  }
}

void WebGLBundleCache::TryDecAssetBundleRef(std::string_view bundleName) {
  AssetBundleItem* item = FindValue(state.abDic, bundleName);
  // Does not go through FindForRelease, so the count of a resident bundle falls as well and an
  // unknown name is passed over quietly.
  if (!item || !item->assetBundle || --item->refCount >= 0) return;
  Log::Error(
      Format("[WebGLBundleCache] BigBug!!! TryDefAssetBundle 释放引用小于0， {0}, {1}", bundleName, item->refCount));
}

void WebGLBundleCache::DelayReleaseAssetBundle(std::string_view bundleName, int cacheTime, bool isOnlyTryUnloadTrue) {
  const int size = WebGLAssetBundleManifest::TryGetABSize(bundleName);
  state.delayReleaseList.push_back(
      {std::string(bundleName), SRPTime::GetFrameTime() + cacheTime, size, isOnlyTryUnloadTrue});
  totals.totalDelayUnloadAbMemSize += size;
}

bool WebGLBundleCache::TryAssetBundleUnloadFalse(std::string_view bundleName) {
  const AssetBundleItem* item = FindForRelease(bundleName);
  // With a count of 2, someone else still needs the file, so nothing changes and the caller keeps
  // its reference.
  if (!item || !item->assetBundle || item->refCount != 1) return false;
  Unload(bundleName, false);
  return true;
}

void WebGLBundleCache::OnBaseResInitialize(StringSet residentBundleNames) {
  state.residentNames = std::move(residentBundleNames);
  // Covers the bundles already loaded; CacheAssetBundle does the same for later ones.
  for (auto& [name, item] : state.abDic) HoldIfResident(name, item);
}

bool WebGLBundleCache::IsBundleDontDestory(std::string_view bundleName) {
  return state.residentNames.contains(bundleName);
}

}  // namespace tavrine
