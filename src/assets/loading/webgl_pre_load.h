#pragma once

#include <string>

#include "content/download/webgl_load_utility.h"

namespace tavrine {

class SceneObject;

/// Loads assets before anybody needs them and holds them for a while, so that the real request finds them in the
/// pools. A preload completes also when its loads fail, and possibly inside the call that starts it.
class WebGLPreLoad {
 public:
  static void Initialize();
  /// Lets go of the preloads whose time is up.
  static void Update();
  /// Outstanding preloads end without their completions.
  static void OnGameStop();

  /// `keepAliveTime` is in seconds from the asset's arrival. The attached assets are the textures, meshes and timeline
  /// clips that the attach components on a template's root stand for.
  static void LoadAsset(const std::string& bundleName, const std::string& assetName, const TypeInfo& type,
                        Action loadComplete, LoadPriority loadPriority, int keepAliveTime, bool isIncludeAttachAssets);
  /// The attached assets alone, of a template that is loaded already.
  static void LoadAttachAsset(const Ref<SceneObject>& loaded, Action loadComplete, LoadPriority loadPriority,
                              int keepAliveTime);
};

}  // namespace tavrine
