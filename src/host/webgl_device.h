#pragma once

#include <memory>
#include <string>

#include "engine/base/bytes.h"
#include "engine/base/callback.h"
#include "engine/scene/object.h"
#include "host/bridge/device_tools.h"
#include "host/page/mini_game_hosts.h"

namespace tavrine {

class Bundle;

/// The device under the host: its platform, memory class and safe area, and the services of a mini-game host. This
/// program carries no such host, so those services give fixed answers. Main thread only.
class WebGLDevice {
 public:
  /// What `platform` is compared with, exactly.
  struct PlatformName {
    static constexpr std::string_view WxWindows = "windows", WxDevTools = "WxDevTools", WxIOS = "ios",
                                      WxAndroid = "android", androidWeb = "androidWeb", iosWeb = "iosWeb",
                                      pcWeb = "pcWeb", ByteGameAndroid = "android", ByteGameIOS = "ios",
                                      MgcAndroid = "android", MgcIOS = "ios";
  };

  /// Finds the platform and tells the engine layer whether the device is mobile and what its memory class is.
  static void Initialize();
  static bool IsInitialized() { return isInitialized_; }
  /// Empty on page and mini-game hosts.
  static const std::string& GetDeviceModel() { return deviceModel_; }
  static const std::string& GetDeviceSystem() { return deviceSystem_; }
  static bool IsLowMem();
  /// Whether to download desktop-compressed content.
  static bool IsUseDXT() { return IsWindowsWx(); }
  static bool IsCloudTest() { return false; }

  static bool IsWeb() { return IsMobileWeb() || IsPCWeb(); }
  static bool IsMobileWeb() { return IsIosWeb() || IsAndroidWeb(); }
  static bool IsPCWeb();
  static bool IsIosWeb();
  static bool IsAndroidWeb();
  static bool IsIosWx();
  static bool IsAndroidWx();
  static bool IsWindowsWx();
  static bool IsWxDevTools();
  static bool IsAndroidByteGame();
  static bool IsIosByteGame();
  static bool IsAndroidMgc();
  static bool IsIosMgc();

  /// Throws DataError for a malformed answer of the device.
  static ScreenSafeArea GetScreenSafeArea();
  /// Writes under the persistent data folder, except on WeChat. Throws Error when it cannot or the name leads outside.
  static void SaveFile(const std::string& fileName, const std::string& content);
  /// Calls back at once with 0, except on WeChat.
  static void GetSystemBatteryAsync(Callback<void(int)> callback);

  // The host's own file cache, which never holds anything.
  static bool IsExistABInWxCache(const std::string& /*bundleName*/, const std::string& /*md5*/) { return false; }
  static bool IsExistLzmaDecompressInWxCache(const std::string& /*path*/, int& fileSize) {
    fileSize = 0;
    return false;
  }
  static Ref<Bundle> TryLoadABInWxCache(const std::string& /*bundleName*/, const std::string& /*md5*/,
                                        const std::string& /*extension*/, bool /*isLua*/, int /*size*/) {
    return {};
  }
  static int TryLoadBytesInWxCache(const std::string& /*path*/, std::span<uint8_t> /*buffer*/) { return 0; }
  static int TryLoadLzmaDecompressInWxCache(const std::string& /*path*/, std::span<uint8_t> /*buffer*/) { return 0; }
  static void WriteDecompressLzmaBytesInWxCache(const std::string& /*name*/, const std::string& /*md5*/, ByteView) {}
  static void WriteTextInWxCache(const std::string& /*name*/, const std::string& /*content*/) {}
  static void DelFile(const std::string& /*fileName*/) {}
  static bool IsExistFileInWxCache(const std::string& /*path*/) { return false; }
  static int GetWxFileSize(const std::string& /*path*/) { return 0; }
  static void SetDataCDN(const std::string& /*url*/) {}

  // The other services of a mini-game host. No callback is ever called.
  static void GetWxSystemBatteryAsync(Callback<void(double)>) {}
  static int GetBenchmarkLevel() { return 0; }
  static int GetWxSysScreenWidth() { return 0; }
  static int GetWxSysScreenHeight() { return 0; }
  static std::shared_ptr<DeviceInfo> GetWxDeviceInfo() { return nullptr; }
  static std::optional<RTSystemInfo> GetHwQuickSystemInfo() { return std::nullopt; }
  static std::string GetWxSystem() { return ""; }
  static std::string GetWxPlatform() { return ""; }
  static std::string GetWxSDKVersion() { return ""; }
  static std::string GetWxAppId() { return ""; }
  static std::shared_ptr<ClientRect> GetMenuButtonBoundingClientRect() { return clientRect_; }
  static void WX_SetClipboardData(const std::string& /*text*/, Action) {}
  static void OpenWXPrivacyContract() {}
  static void OpenSetting() {}
  static void ShowOpenSettingModal(const std::string& /*title*/, const std::string& /*content*/) {}
  static void SetLuaFocusFunction(Callback<void(bool)> function) { luaFocus_ = std::move(function); }

  /// On the WeChat, ByteDance and MGC hosts it is the scripts that set it; the predicates follow at once.
  static inline std::optional<std::string> platform;

 private:
  static inline bool isInitialized_ = false;
  static inline std::string deviceModel_, deviceSystem_;
  static inline const std::shared_ptr<ClientRect> clientRect_ = std::make_shared<ClientRect>();
  static inline Callback<void(bool)> luaFocus_;
};

}  // namespace tavrine
