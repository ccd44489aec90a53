#pragma once

#include <string>
#include <vector>

#include "core/webgl_memory.h"
#include "engine/assets/asset.h"
#include "engine/base/callback.h"

namespace tavrine {

class SceneObject;

/// What stays in memory longer than usual. A policy list may name bundles as well as assets.
class WebGLBaseResSetting : public SettingsAsset {
  TAVRINE_OBJECT(WebGLBaseResSetting, SettingsAsset)

 public:
  /// Bundles that stay resident.
  std::vector<std::string> cacheAbNames;
  std::vector<std::string> unloadInMemWarmNames, unloadInMemDangerousNames, notUnloadNames;
  std::vector<std::string> destoryInMemWarmNames, destoryInMemDangerousNames, notDestoryNames;
  /// "bundle,asset" for every role, or "profession_sex,bundle,asset".
  std::vector<std::string> enterBornScenePreloadAsset;
};

/// Tells the pools how long to hold on to an asset or an instance. Policies only grow until the restart, and a name
/// keeps the first that it gets.
class WebGLBaseRes {
 public:
  using AssetUnloadPolicy = WebGLMemory::AssetUnloadPolicy;
  using GoDestroyPolicy = WebGLMemory::GoDestroyPolicy;
  using PolicyListener = Callback<void(const std::string& bundleName, const std::string& assetName, AssetUnloadPolicy)>;

  /// Also tells the bundle cache which bundles are resident.
  static void Initialize(const WebGLBaseResSetting& setting);
  /// Forgets the listeners too.
  static void Dispose();

  /// The bundle's policy, else the asset's, else Normal.
  static AssetUnloadPolicy GetAssetUnloadPolicy(std::string_view bundleName, std::string_view assetName);
  static GoDestroyPolicy GetGoDestroyPolicy(std::string_view bundleName, std::string_view assetName);

  /// Adds a listener for policies that are raised at run time.
  static void SetAssetPolicyChangeAction(PolicyListener listener);
  static void NotifyAssetChangePolicy(const std::string& bundleName, const std::string& assetName,
                                      AssetUnloadPolicy policy);

  /// Pins a template, now or once it has loaded: it is never unloaded, nor are its textures and meshes, and its
  /// instances are never destroyed.
  static void SetDonotDestroyGoAndAttach(const std::string& bundleName, const std::string& assetName);
  /// For the template pool, when a template has loaded.
  static void TryChangeDestroyPolicy(const std::string& assetName, const Ref<SceneObject>& loaded);

  /// Chooses, once a boot, the templates that a new role will meet in its first scene.
  static void TryAddBornScenePreloadAsset(int prof, int sex);
  /// From now on Update preloads them, one after the other.
  static void StartLoadEnterGameSceneRes();
  static void Update();
};

}  // namespace tavrine
