#pragma once

#include <array>

namespace tavrine {

/// The process-wide run-mode flags and what the device can do.
class SystemInfos {
 public:
  /// Content comes from downloaded bundles.
  static bool GetIsAssetBundle() { return isAssetBundle_; }
  /// The host settings ask for it, or profiling is open.
  static bool GetIsDebugMode() { return isOpenProfile_ || debugMode_; }
  static bool GetIsMobileDevice() { return isMobileDevice_; }
  static int GetTargetFrameRate() { return 0; }
  static float GetDevicePixelRatio() { return devicePixelRatio_; }
  static int GetBatteryLevel() { return 0; }
  /// The query service lies in the developers' network.
  static bool GetIsInsideNetWork() { return isInsideNetWork_; }
  static bool GetIsIosWeb() { return isIosWeb_; }

  static void SetIsAssetBundle(bool value) { isAssetBundle_ = value; }
  static void SetIsDebugMode(bool value) { debugMode_ = value; }
  static void SetIsMobileDevice(bool value) { isMobileDevice_ = value; }
  static void SetDevicePixelRatio(float value) { devicePixelRatio_ = value; }
  static void SetIsInsideNetWork(bool value) { isInsideNetWork_ = value; }
  static void SetIsIosWeb(bool value) { isIosWeb_ = value; }
  static void SetIsOpenProfile(bool value) { isOpenProfile_ = value; }

  static bool IsSupportComputeShader();
  static bool IsSupportsAsyncCompute();
  /// The largest work group along x, y and z, and in all.
  static std::array<int, 4> GetMaxComputeGroup();
  static bool IsSupportComputeGroupSize(int groupX, int groupY, int groupZ);
  static bool IsUseLoadSoreActions();
  static bool IsSupportsInstancing();
  static bool IsSupportsDynamicScale() { return false; }

 private:
  static inline bool isAssetBundle_ = false;
  static inline bool debugMode_ = false;
  static inline bool isMobileDevice_ = false;
  static inline float devicePixelRatio_ = 1;
  static inline bool isInsideNetWork_ = false;
  static inline bool isIosWeb_ = false;
  static inline bool isOpenProfile_ = false;
};

}  // namespace tavrine
