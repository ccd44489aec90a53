/*
 * Works out which platform the client runs on and answers the questions that depend on it.
 * Initialize fills `platform` from the page or the runtime, then derives the mobile flag and the
 * memory class through the predicates, which compare host type and platform text afresh at each
 * call. On the WeChat, ByteDance and MGC hosts it leaves `platform` alone, so a value set later
 * changes the predicates but not the flag and the class already stored. The safe area, the file
 * writer and the battery query pick their path by host.
 */
#include "host/webgl_device.h"

#include "core/system_infos.h"
#include "core/utility/files_utility.h"
#include "core/webgl_memory.h"
#include "engine/base/application.h"
#include "engine/base/log.h"
#include "engine/math/math.h"
#include "host/page/webgl_js_utility.h"
#include "host/webgl_channel_agent.h"

namespace tavrine {
namespace {

using Capacity = WebGLMemory::MemoryCapacity;
using Name = WebGLDevice::PlatformName;

/// Kept free at the left and the right of a page in a mobile browser.
constexpr float kPageMargin = 80;

// Both parts are compared because hosts share texts: "ios" is the WeChat, ByteDance and MGC name
// alike. An unset platform equals no text, so the result is then false.
bool Is(WebGLPlatType host, std::string_view platform) {
  return WebGLChannelAgent::GetPlatType() == host && WebGLDevice::platform == platform;
}

/// The platform that the program runs as. Like the host type it is configuration, whatever the machine is.
std::string GetRuntimePlatform() {
  if (WebGLChannelAgent::IsIOSApp()) return "iOS";
  return WebGLChannelAgent::IsWindows() ? "WindowsPlayer" : "Android";
}

Capacity CalcMemoryCapacity() {
  using Device = WebGLDevice;
  // These tests come first, so Low wins where a later one would also hold. The developer tools are
  // matched by the text alone, whatever the host type.
  if (Device::IsIosWx() || Device::platform == Name::WxDevTools || Device::IsIosWeb() || Device::IsIosByteGame() ||
      Device::IsIosMgc()) {
    return Capacity::Low;
  }
  return Device::IsAndroidWx() || WebGLChannelAgent::IsApp() || Device::IsAndroidWeb() ? Capacity::Big
                                                                                       : Capacity::Normal;
}

}  // namespace

void WebGLDevice::Initialize() {
  isInitialized_ = true;
  bool isMobileApp = false;
  if (WebGLChannelAgent::IsWeb()) {
    platform = WebGLJSUtility::GetPlatformName();
    Log::Error(Format("[WebGLDevice] Web Initialize, platform={0} ", platform));
    // Reads the platform assigned above, so the order matters: "pcWeb" gives true, "iosWeb" false.
    Application::runInBackground = IsPCWeb();
  } else if (!WebGLChannelAgent::IsWeixin() && !WebGLChannelAgent::IsByteGame() && !WebGLChannelAgent::IsMgc()) {
    platform = GetRuntimePlatform();
    deviceModel_ = Device::GetModel();
    deviceSystem_ = Device::GetOperatingSystem();
    Log::Error(Format("[WebGLDevice] Initialize, platform={0}", platform));
    isMobileApp = !WebGLChannelAgent::IsWindows();
  }
  if (isMobileApp || IsMobileWeb() || IsIosWx() || IsAndroidWx() || IsWindowsWx() || IsAndroidByteGame() ||
      IsIosByteGame()) {
    SystemInfos::SetIsMobileDevice(true);
  }
  // Stays after the platform is settled, since the capacity is computed from it once and stored.
  WebGLMemory::memoryCapacity = CalcMemoryCapacity();
}

bool WebGLDevice::IsLowMem() { return WebGLMemory::IsLowCapacity(); }

bool WebGLDevice::IsPCWeb() { return Is(WebGLPlatType::Web, Name::pcWeb); }
bool WebGLDevice::IsIosWeb() { return Is(WebGLPlatType::Web, Name::iosWeb); }
bool WebGLDevice::IsAndroidWeb() { return Is(WebGLPlatType::Web, Name::androidWeb); }
bool WebGLDevice::IsIosWx() { return Is(WebGLPlatType::Weixin, Name::WxIOS); }
bool WebGLDevice::IsAndroidWx() { return Is(WebGLPlatType::Weixin, Name::WxAndroid); }
bool WebGLDevice::IsWindowsWx() { return Is(WebGLPlatType::Weixin, Name::WxWindows); }
bool WebGLDevice::IsWxDevTools() { return Is(WebGLPlatType::Weixin, Name::WxDevTools); }
bool WebGLDevice::IsAndroidByteGame() { return Is(WebGLPlatType::ByteGame, Name::ByteGameAndroid); }
bool WebGLDevice::IsIosByteGame() { return Is(WebGLPlatType::ByteGame, Name::ByteGameIOS); }
bool WebGLDevice::IsAndroidMgc() { return Is(WebGLPlatType::MGC, Name::MgcAndroid); }
bool WebGLDevice::IsIosMgc() { return Is(WebGLPlatType::MGC, Name::MgcIOS); }

ScreenSafeArea WebGLDevice::GetScreenSafeArea() {
  if (WebGLChannelAgent::IsWeixin() || WebGLChannelAgent::IsByteGame()) return {};
  if (WebGLChannelAgent::IsHwQuick()) {
    const auto [width, height, safe] = GetHwQuickSystemInfo().value_or(RTSystemInfo());
    // Turns the vertical axis over: with height 1000, top 50 and bottom 980, y runs from 20 to
    // 950. The left edge comes from the right one, so right 600 and width 580 give 20. The query
    // answers none here, so the defaults of RTSystemInfo go through this arithmetic.
    return {Rect::FromMinMax(Vector2(safe.right - safe.width, height - safe.bottom),
                             Vector2(safe.right, height - safe.top)),
            width, height};
  }
  if (!IsMobileWeb()) return DeviceTool::GetScreenSafeAreaFix();
  return {Rect::FromMinMax(Vector2(kPageMargin, 0), Vector2(Screen::width - kPageMargin, Screen::height)),
          Screen::width, Screen::height};
}

void WebGLDevice::SaveFile(const std::string& fileName, const std::string& content) {
  if (WebGLChannelAgent::IsWeixin()) return;
  const auto path = PathInside(Application::persistentDataPath, fileName);
  // Thrown before the write, so a refused name leaves no file behind.
  if (!path) throw Error("\"{0}\" is no name of a file in the data folder", fileName);
  FilesUtility::WriteAllText(*path, content);
  Log::Error(Format("[WebGLChannelAgent] 保存文件成功 {0}", path->string()));
}

void WebGLDevice::GetSystemBatteryAsync(Callback<void(int)> callback) {
  // Off WeChat the callback runs inside this call, so the caller must have its state ready
  // beforehand. On WeChat the query drops the wrapped callback, so nothing may wait for it.
  if (!WebGLChannelAgent::IsWeixin()) return callback(0);
  GetWxSystemBatteryAsync([callback](double level) { callback(Saturate<int>(level)); });
}

}  // namespace tavrine
