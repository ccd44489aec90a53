#pragma once

#include <string>
#include <vector>

#include "engine/base/callback.h"
#include "host/webgl_plat_setting.h"

namespace tavrine {

class JsonArray;

/// Says which host the client runs on, which is configuration and not detection, and owns what depends on the
/// publishing channel: its id, the start-up query addresses and the page SDK's login. Main thread only.
class WebGLChannelAgent {
 public:
  using TextEvent = Callback<void(const std::string&)>;

  /// Loads the settings record afresh. Without a packaged one it logs an error and uses the default values.
  static void Initialize();
  /// Loads the record if nobody has yet.
  static WebGLPlatSetting& GetSetting();

  static WebGLPlatType GetPlatType() { return GetSetting().platType; }
  static bool IsWeixin() { return GetPlatType() == WebGLPlatType::Weixin; }
  static bool IsWeb() { return GetPlatType() == WebGLPlatType::Web; }
  static bool IsHwQuick() { return GetPlatType() == WebGLPlatType::HwQuick; }
  static bool IsByteGame() { return GetPlatType() == WebGLPlatType::ByteGame; }
  static bool IsOPPO() { return GetPlatType() == WebGLPlatType::OPPO; }
  static bool IsVIVO() { return GetPlatType() == WebGLPlatType::VIVO; }
  static bool IsXIAOMI() { return GetPlatType() == WebGLPlatType::XIAOMI; }
  static bool IsMgc() { return GetPlatType() == WebGLPlatType::MGC; }
  static bool IsAndroidApp() { return GetPlatType() == WebGLPlatType::Android; }
  static bool IsIOSApp() { return GetPlatType() == WebGLPlatType::IOS; }
  static bool IsWindows() { return GetPlatType() == WebGLPlatType::Windows; }
  static bool IsApp() { return IsAndroidApp() || IsIOSApp() || IsWindows(); }
  static bool IsQQ();
  static bool NeedSDK() { return GetSetting().needSDK; }
  static bool IsOpenProfile();

  /// The query answer's, else the channel SDK's, else the record's; so it can change when the answer arrives.
  static std::string GetChannelID();
  /// In the order to try them: the saved fallbacks, then the configured one. Values are not escaped.
  static std::vector<std::string> GetQueryUrls() { return GetQueryUrlArray(false); }
  /// An address that has a "?" of its own is an audit address. Empty when there is none.
  static std::string GetAuditQueryUrl();
  /// Keeps the addresses for the next start under the present channel id. Null leaves the saved ones alone.
  static void SaveFallbackUrl(const JsonArray* fallbackUrlData);
  static std::string GetPkg();
  static std::string GetSdkConfigData();
  static std::string GetOSStr() { return "android"; }
  static std::string GetUserDataPath();

  static void SetTargetFramerate(int fps);
  static float GetDevicePixelRatio();
  static float GetDefaultPixelRatio();
  /// Sets the ratio and the scale, but leaves the scale as it was, with a warning, where the division gives no number.
  static void SetDevicePixelRatio(float pixelRatio);
  static void SetDiskCacheMode(int cacheMode, int cacheInterval);

  /// Without a channel SDK, these two answer at once through their events.
  static void Login(const std::string& userInfoJson);
  static void Logout(const std::string& userInfo);
  /// Takes a JSON array of strings from the page SDK, whose first element picks the event.
  static void OnNavigaCallBack(const std::string& infoStr);

  static inline TextEvent LoginEvent, LoginEvent2, LogoutEvent;
  static inline Callback<void(const std::vector<std::string>&)> FromJSCallbackEvent;
  /// The default pixel ratio divided by the last one set that gave a finite quotient.
  static inline float PixelRatioScale = 1;

  /// Changes each freshly loaded record; the command line's settings come in here.
  static inline Callback<void(WebGLPlatSetting&)> adjustSetting;

 private:
  /// False when none is packaged.
  static bool LoadSetting();
  static std::vector<std::string> GetQueryUrlArray(bool getAudit);
  static std::vector<std::string> GetInitUrls(bool getAudit);
  static std::string QueryUrlFormat(std::string initUrl);
  static std::string GetFallbackUrlSaveKey();

  static inline Ref<WebGLPlatSetting> platSetting_;
  static inline float defaultPixelRatio_ = 0;
};

}  // namespace tavrine
