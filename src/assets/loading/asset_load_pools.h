#pragma once

#include <string>

#include "content/download/webgl_load_utility.h"

namespace tavrine {

class WebGLAssetPools;

/// Loads an asset of any type and calls back. All requests for one asset share one id, and each counts a reference on
/// it that Release gives back, after a failure too. Callbacks may load and release. Main thread only.
class AssetLoadPools {
 public:
  /// The asset is none after a failure; the id is 0 when the request was refused.
  using Completion = Callback<void(int id, Ref<Object> asset)>;

  static void Initialize();
  static void Update();
  /// Outstanding requests end without their callbacks, and ids begin at 1 again.
  static void OnGameStop();
  /// Any other type gets a pool of its own, until the restart.
  static void AddBuiltinAssetPool(const TypeInfo& poolType, WebGLAssetPools& pools);

  /// `complete` may run before the id is returned. The first request for an asset decides its type and the retry flag.
  /// Throws Error for a priority outside the scale.
  static int LoadAsset(const std::string& bundleName, const std::string& assetName, const TypeInfo& type,
                       Completion complete, LoadPriority loadPriority, bool isRetryDownloadAgain);
  /// With names from StringPool::LuaStringToId. The second answers only once a template's attached assets are loaded.
  static int LoadAssetInId(int bundleNameId, int assetNameId, const TypeInfo& type, Completion complete,
                           LoadPriority loadPriority, bool isRetryDownloadAgain);
  static int LoadAssetAttachInId(int bundleNameId, int assetNameId, const TypeInfo& type, Completion complete,
                                 LoadPriority loadPriority, bool isRetryDownloadAgain);
  /// The asset, if its bundle is at hand, with a reference for ReleaseInObj.
  static Ref<Object> TryGetAssetInId(int bundleNameId, int assetNameId, const TypeInfo& type);

  /// The last release of an id that is still loading prevents its callbacks.
  static void Release(int assetItemId);
  static bool ReleaseInObj(const Ref<Object>& asset);

  /// The assets that have an id.
  static int GetAssetCount();
};

}  // namespace tavrine
