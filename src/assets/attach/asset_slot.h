#pragma once

#include <string>

#include "assets/pools/asset_lease.h"
#include "content/download/webgl_load_utility.h"
#include "core/webgl_memory.h"
#include "engine/base/containers.h"
#include "engine/scene/object.h"

namespace tavrine {

class WebGLAssetPools;

/// One asset that a component names by guid and asks a pool for, frame after frame, until it has it. It holds its
/// reference until it is released or destroyed.
class AssetSlot {
 public:
  /// False, with empty names, for a guid that the table lacks.
  bool Resolve(int guidStrId);
  /// True once it is there; from then on it holds one reference.
  bool Load(WebGLAssetPools& pools, LoadPriority loadPriority, bool isRetryDownloadAgain,
            WebGLMemory::MemoryTag memoryTag = WebGLMemory::MemoryTag::Defualt);
  /// Only for a load that is under way.
  void RaisePriority(WebGLAssetPools& pools, LoadPriority loadPriority) const;
  /// Gives its reference back. A load that is under way goes on.
  void Release();
  void CancelOrRelease(WebGLAssetPools& pools);

  bool IsLoaded() const { return loadState_ == LoadState::Loaded; }
  const std::string& GetBundleName() const { return abName_; }
  template <class T>
  Ref<T> Get() const {
    return asset_.Get().As<T>();
  }

 private:
  enum class LoadState { None, Loading, Loaded };

  std::string abName_, assetName_;
  LoadState loadState_ = LoadState::None;
  AssetLease<Object> asset_;
};

/// Adds the bundle of a guid, if the table knows it.
void AddBundleOfGuid(int guidStrId, StringSet& abNames);

}  // namespace tavrine
