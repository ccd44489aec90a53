#pragma once

#include <cstdint>
#include <string>

#include "engine/assets/bundle.h"
#include "engine/base/containers.h"

namespace tavrine {

/// The one place where loaded bundles live, shared by reference count. Only GetAssetBundle takes a reference, and each
/// is given back exactly once; the last release unloads the bundle with its objects. Misuse is logged, never raised.
class WebGLBundleCache {
 public:
  /// What the cache holds, for the statistics; the restart sets them to 0 with the cache.
  struct Totals {
    int totalAbCount = 0;
    int64_t totalABMemSize = 0;
    int64_t totalDelayUnloadAbMemSize = 0;
    /// Of the bundles held resident.
    int64_t totalABSizeInMemPolicy = 0;
  };
  static Totals totals;

  static void Initialize();
  /// Performs the delayed releases that are due.
  static void Update();
  static void OnGameStop();

  /// Enters a bundle, without a reference. The cache owns it from then on: one that it refuses is unloaded.
  static void CacheAssetBundle(std::string_view bundleName, Ref<Bundle> bundle, int size);
  static bool IsExistsBundle(std::string_view bundleName);
  static Ref<Bundle> PeekAssetBundle(std::string_view bundleName);
  static Ref<Bundle> GetAssetBundle(std::string_view bundleName);

  static void ReleaseAssetBundle(std::string_view bundleName);
  /// Gives a reference back and leaves the bundle loaded even if it was the last.
  static void TryDecAssetBundleRef(std::string_view bundleName);
  /// Takes over a reference and gives it back after `cacheTime` seconds. With `isOnlyTryUnloadTrue` it is no fault if
  /// the bundle is gone by then.
  static void DelayReleaseAssetBundle(std::string_view bundleName, int cacheTime, bool isOnlyTryUnloadTrue);
  /// If the caller holds the only reference, gives it back and unloads the file while its loaded objects live on.
  static bool TryAssetBundleUnloadFalse(std::string_view bundleName);

  /// From now until the restart these bundles, loaded already or later, stay resident and ignore releases.
  static void OnBaseResInitialize(StringSet residentBundleNames);
  static bool IsBundleDontDestory(std::string_view bundleName);
};

}  // namespace tavrine
