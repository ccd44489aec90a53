#pragma once

#include <cstdint>
#include <string>

#include "engine/base/callback.h"
#include "engine/scene/scenes.h"

namespace tavrine {

/// Loads scenes out of bundles, and decides by the device's memory class how long their bundles stay. Single-mode loads
/// are served one at a time, in order; additive ones start at once.
class SceneLoads {
 public:
  static void Initialize();
  static void Update();
  static void OnGameStop();

  /// Completes with true once the scene is open, in a later frame. A scene that is being loaded or is open additively
  /// cannot be added again.
  static void LoadScene(const std::string& bundleName, const std::string& sceneName, LoadSceneMode loadSceneMode,
                        Callback<void(bool)> loadComplete);

  /// Scenes opened in this run, and the sizes of their own bundles as the manifest gives them, for the statistics.
  static int GetLoadSceneTimes();
  static int64_t GetLoadSceneSize();
};

}  // namespace tavrine
