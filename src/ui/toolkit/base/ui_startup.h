#pragma once

#include "engine/base/callback.h"
#include "engine/scene/ref.h"

namespace tavrine {

class Canvas;

/// The toolkit's part in start and restart.
class UIStartup {
 public:
  /// Also lets the host's touch ends release the event system's swipe stop.
  static void Initialize(bool isLowMemDevice, bool isAssetBundle);
  static void OnGameStop();
  /// Also forgets the mode, the override canvas callback and the spare meshes, as at launch.
  static void Reset();
  static void SetCreateOverrideCanvasCallback(Callback<void(Ref<Canvas>)> callback);

  /// Content-package mode: drawables read their data table, and keep their meshes while disabled.
  static inline bool s_IsAssetBunlde = true;
};

}  // namespace tavrine
