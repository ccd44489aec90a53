/*
 * Ties one asset's bundle and asset names to the reference a pool hands out, and tracks whether
 * that load is idle, running or done. Resolve fills the names and must come before Load, which
 * callers repeat until it returns true.
 */
#include "assets/attach/asset_slot.h"

#include "assets/pools/webgl_asset_pools.h"
#include "content/packs/webgl_database.h"

namespace tavrine {

bool AssetSlot::Resolve(int guidStrId) { return WebGLDatabase::GuidToPath(guidStrId, abName_, assetName_); }

bool AssetSlot::Load(WebGLAssetPools& pools, LoadPriority loadPriority, bool isRetryDownloadAgain,
                     WebGLMemory::MemoryTag memoryTag) {
  // Without this return, a repeated call would ask the pool again for an asset the slot already
  // holds.
  if (IsLoaded()) return true;
  asset_ = pools.TryGetOrLoadAsset(abName_, assetName_, loadPriority, isRetryDownloadAgain, memoryTag);
  loadState_ = asset_ ? LoadState::Loaded : LoadState::Loading;
  return IsLoaded();
}

void AssetSlot::RaisePriority(WebGLAssetPools& pools, LoadPriority loadPriority) const {
  if (loadState_ == LoadState::Loading) pools.TryChangeLoadPriority(abName_, assetName_, loadPriority);
}

void AssetSlot::Release() {
  asset_.Release();
  // The names stay, so the slot can load again without another Resolve.
  loadState_ = LoadState::None;
}

void AssetSlot::CancelOrRelease(WebGLAssetPools& pools) {
  if (loadState_ == LoadState::Loading) pools.TryCancleLoadAsset(abName_, assetName_);
  Release();
}

void AddBundleOfGuid(int guidStrId, StringSet& abNames) {
  AssetSlot slot;
  if (slot.Resolve(guidStrId)) abNames.insert(slot.GetBundleName());
}

}  // namespace tavrine
