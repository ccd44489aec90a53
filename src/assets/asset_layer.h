#pragma once

namespace tavrine {

/// The stretches of the boot object's start, frame and restart lists that belong to the pools.
class AssetLayer {
 public:
  static void Initialize();
  /// The loaders, which ask the pools for what their callers wait for.
  static void UpdateRequests();
  /// The pools, later in the frame and before the download pump.
  static void UpdatePools();
  static void OnGameStop();
  /// Before and after OnGameStop.
  static void StopMaterials();
  static void ForgetRenderers();
};

}  // namespace tavrine
