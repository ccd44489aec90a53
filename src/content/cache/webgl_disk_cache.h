#pragma once

#include "engine/base/callback.h"

namespace tavrine {

/// Chooses what the host's own disk cache keeps, and tells the host when that changes.
class WebGLDiskCache {
 public:
  enum class CacheMode {
    AllSave,
    AllDonotSave,
    DonotSave_AllUI_Actor_Effect,
    DonotSave_UIIcon_Actor_Effect,
    DonotSave_Actor_Effect,
    DonotSave_Effect
  };

  static inline Callback<void(int mode, int interval)> setDiskCacheMode;

  static void OnRoleLevelChange() { UpdateCacheMode(); }
  static void OnEnterGameScene() { UpdateCacheMode(); }
  static void UpdateCacheMode();
  static CacheMode CaclCacheMode();
  /// Back to the state at launch.
  static void Reset();

 private:
  static constexpr int kCacheInterval = 0;
  static inline CacheMode curCacheMode_ = CacheMode::AllSave;
};

}  // namespace tavrine
