#pragma once

#include <array>

namespace tavrine {

/// The process-wide run-mode flags and what the device can do.
class SystemInfos {
 public:
  /// Content comes from downloaded bundles.
  static bool GetIsAssetBundle() { return s_isAssetBundle; }
  /// The host settings ask for it, or profiling is open.
  static bool GetIsDebugMode() { return s_isOpenProfile || s_DebugMode; }
  static bool GetIsMobileDevice() { return s_IsMobileDevice; }
  static int GetTargetFrameRate() { return 0; }
  static float GetDevicePixelRatio() { return s_devicePixelRatio; }
  static int GetBatteryLevel() { return 0; }
  /// The query service lies in the developers' network.
  static bool GetIsInsideNetWork() { return s_isInsideNetWork; }
  static bool GetIsIosWeb() { return s_isIosWeb; }

  static void SetIsAssetBundle(bool value) { s_isAssetBundle = value; }
  static void SetIsDebugMode(bool value) { s_DebugMode = value; }
  static void SetIsMobileDevice(bool value) { s_IsMobileDevice = value; }
  static void SetDevicePixelRatio(float value) { s_devicePixelRatio = value; }
  static void SetIsInsideNetWork(bool value) { s_isInsideNetWork = value; }
  static void SetIsIosWeb(bool value) { s_isIosWeb = value; }
  static void SetIsOpenProfile(bool value) { s_isOpenProfile = value; }

  static bool IsSupportComputeShader();
  static bool IsSupportsAsyncCompute();
  /// The largest work group along x, y and z, and in all.
  static std::array<int, 4> GetMaxComputeGroup();
  static bool IsSupportComputeGroupSize(int groupX, int groupY, int groupZ);
  static bool IsUseLoadSoreActions();
  /// Every device that the engine runs on draws instanced.
  static bool IsSupportsInstancing() { return true; }
  static bool IsSupportsDynamicScale() { return false; }

 private:
  static inline bool s_isAssetBundle = false;
  static inline bool s_DebugMode = false;
  static inline bool s_IsMobileDevice = false;
  static inline float s_devicePixelRatio = 1;
  static inline bool s_isInsideNetWork = false;
  static inline bool s_isIosWeb = false;
  static inline bool s_isOpenProfile = false;
};

}  // namespace tavrine
