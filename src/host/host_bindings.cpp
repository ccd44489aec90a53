/*
 * Publishes the host layer to Lua scripts as named modules, classes, events and one enum. BindHost
 * is the entry and runs four helpers, each covering one area. Within a helper, a chain of calls
 * adds members to the module or class that the chain last opened, so the position of a line
 * decides where its name appears. The quoted names are what scripts look up: a C++ member can be
 * renamed freely as long as its string stays the same.
 */
#include "host/host_bindings.h"

#include "core/json_element.h"
#include "engine/lua/lua_state.h"
#include "engine/tween/tween.h"
#include "host/bridge/channel_agent.h"
#include "host/bridge/voice.h"
#include "host/page/qv_sdk_manager_handler.h"
#include "host/page/webgl_js_utility.h"
#include "host/util_engine.h"
#include "host/webgl_channel_agent.h"
#include "host/webgl_device.h"
#include "host/webgl_local_prefs.h"
#include "host/webgl_touch.h"

namespace tavrine {
namespace {

// Covers the WebGL facades, the local preferences and UtilEngine. The native channel SDK is bound
// separately in BindChannel.
void BindFacades(LuaState& lua) {
  // Registered without a constructor, unlike ChannelUserInfo in BindChannel, which scripts have to
  // create themselves.
  lua.Class<WebGLPlatSetting>("WebGLPlatSetting")
      .Function("GetInfo", &WebGLPlatSetting::GetInfo)
      .Variable("channelId", &WebGLPlatSetting::channelId);
  // The callbacks here are registered through Variable, just as the plain PixelRatioScale is,
  // whereas ChannelAgent and WebGLTouch register theirs through Event. Keep the kind when editing,
  // because it decides how scripts reach the member.
  lua.Module("WebGLChannelAgent")
      .Function("IsWeixin", &WebGLChannelAgent::IsWeixin)
      .Function("IsQQ", &WebGLChannelAgent::IsQQ)
      .Function("IsHwQuick", &WebGLChannelAgent::IsHwQuick)
      .Function("IsOPPO", &WebGLChannelAgent::IsOPPO)
      .Function("IsMgc", &WebGLChannelAgent::IsMgc)
      .Function("IsByteGame", &WebGLChannelAgent::IsByteGame)
      .Function("IsWeb", &WebGLChannelAgent::IsWeb)
      .Function("IsAndroidApp", &WebGLChannelAgent::IsAndroidApp)
      .Function("IsIOSApp", &WebGLChannelAgent::IsIOSApp)
      .Function("IsWindows", &WebGLChannelAgent::IsWindows)
      .Function("NeedSDK", &WebGLChannelAgent::NeedSDK)
      .Function("GetPlatType", &WebGLChannelAgent::GetPlatType)
      .Function("GetQueryUrls", &WebGLChannelAgent::GetQueryUrls)
      .Function("GetChannelID", &WebGLChannelAgent::GetChannelID)
      .Function("SetTargetFramerate", &WebGLChannelAgent::SetTargetFramerate)
      .Function("GetDefaultPixelRatio", &WebGLChannelAgent::GetDefaultPixelRatio)
      .Function("SetDevicePixelRatio", &WebGLChannelAgent::SetDevicePixelRatio)
      .Function("Login", &WebGLChannelAgent::Login)
      .Function("Logout", &WebGLChannelAgent::Logout)
      .Function("IsOpenProfile", &WebGLChannelAgent::IsOpenProfile)
      .Variable("LoginEvent", &WebGLChannelAgent::LoginEvent)
      .Variable("LoginEvent2", &WebGLChannelAgent::LoginEvent2)
      .Variable("LogoutEvent", &WebGLChannelAgent::LogoutEvent)
      .Variable("FromJSCallbackEvent", &WebGLChannelAgent::FromJSCallbackEvent)
      .Variable("PixelRatioScale", &WebGLChannelAgent::PixelRatioScale);
  lua.Module("WebGLDevice")
      .Function("Initialize", &WebGLDevice::Initialize)
      .Function("IsInitialized", &WebGLDevice::IsInitialized)
      .Function("IsWeb", &WebGLDevice::IsWeb)
      .Function("IsMobileWeb", &WebGLDevice::IsMobileWeb)
      .Function("IsIosWeb", &WebGLDevice::IsIosWeb)
      .Function("IsPCWeb", &WebGLDevice::IsPCWeb)
      .Function("IsAndroidWeb", &WebGLDevice::IsAndroidWeb)
      .Function("IsAndroidWx", &WebGLDevice::IsAndroidWx)
      .Function("IsIosWx", &WebGLDevice::IsIosWx)
      .Function("IsWxDevTools", &WebGLDevice::IsWxDevTools)
      .Function("IsWindowsWx", &WebGLDevice::IsWindowsWx)
      .Function("IsAndroidMgc", &WebGLDevice::IsAndroidMgc)
      .Function("IsIosMgc", &WebGLDevice::IsIosMgc)
      .Function("IsCloudTest", &WebGLDevice::IsCloudTest)
      .Function("IsLowMem", &WebGLDevice::IsLowMem)
      .Function("GetWxDeviceInfo", &WebGLDevice::GetWxDeviceInfo)
      .Function("GetWxSystemBatteryAsync", &WebGLDevice::GetWxSystemBatteryAsync)
      .Function("GetWxSystem", &WebGLDevice::GetWxSystem)
      .Function("GetWxPlatform", &WebGLDevice::GetWxPlatform)
      .Function("GetWxSDKVersion", &WebGLDevice::GetWxSDKVersion)
      .Function("GetWxAppId", &WebGLDevice::GetWxAppId)
      .Function("WX_SetClipboardData", &WebGLDevice::WX_SetClipboardData)
      .Function("GetBenchmarkLevel", &WebGLDevice::GetBenchmarkLevel)
      .Function("SetLuaFocusFunction", &WebGLDevice::SetLuaFocusFunction)
      .Function("GetWxSysScreenWidth", &WebGLDevice::GetWxSysScreenWidth)
      .Function("GetWxSysScreenHeight", &WebGLDevice::GetWxSysScreenHeight)
      .Function("OpenWXPrivacyContract", &WebGLDevice::OpenWXPrivacyContract)
      .Function("GetMenuButtonBoundingClientRect", &WebGLDevice::GetMenuButtonBoundingClientRect)
      .Function("OpenSetting", &WebGLDevice::OpenSetting)
      .Function("ShowOpenSettingModal", &WebGLDevice::ShowOpenSettingModal)
      .Variable("platform", &WebGLDevice::platform);
  // WithDefaults supplies the last argument when a script leaves it out, so GetInt("level") acts
  // as GetInt("level", 0). GetString has no such default and goes to FindString, the one entry
  // here whose Lua name differs from the C++ name.
  lua.Module("WebGLLocalPrefs")
      .Function("Initialize", &WebGLLocalPrefs::Initialize)
      .Function("SetInt", &WebGLLocalPrefs::SetInt)
      .Function("SetFloat", &WebGLLocalPrefs::SetFloat)
      .Function("SetString", &WebGLLocalPrefs::SetString)
      .Function("DeleteKey", &WebGLLocalPrefs::DeleteKey)
      .Function("HasKey", &WebGLLocalPrefs::HasKey)
      .Function("Save", &WebGLLocalPrefs::Save)
      .Function("GetInt", WithDefaults(&WebGLLocalPrefs::GetInt, 0))
      .Function("GetFloat", WithDefaults(&WebGLLocalPrefs::GetFloat, 0))
      .Function("GetString", &WebGLLocalPrefs::FindString);

  using Text = const std::string&;
  using Completion = UtilEngine::Completion;
  // RequestGet and RequestPost are overloaded, so each cast picks one signature, and both go under
  // one Lua name. RequestGet(text, 5) matches the first form and RequestGet(text, callback, 5) the
  // second; RequestPost takes one more text in front. A function pointer carries no C++ default
  // arguments, so the int is a full part of each signature.
  lua.Module("UtilEngine")
      .Function("TweenTo", &UtilEngine::TweenTo)
      .Function("CacheData", &UtilEngine::CacheData)
      .Function("GetCacheData", &UtilEngine::GetCacheData)
      .Function("Download", &UtilEngine::Download)
      .Function("Upload", &UtilEngine::Upload)
      .Function("RequestGet", static_cast<void (*)(Text, int)>(&UtilEngine::RequestGet),
                static_cast<void (*)(Text, Completion, int)>(&UtilEngine::RequestGet))
      .Function("RequestPost", static_cast<void (*)(Text, Text, int)>(&UtilEngine::RequestPost),
                static_cast<void (*)(Text, Text, Completion, int)>(&UtilEngine::RequestPost));
}

void BindPage(LuaState& lua) {
  // Class opens QVSDKManagerHandler inside the QVSDK module, and the calls after it add to that
  // class. A function meant for the module itself would have to stand before it. Instance is
  // read-only, so a script can fetch the handler but not replace it.
  lua.Module("QVSDK")
      .Class<QVSDKManagerHandler>("QVSDKManagerHandler")
      .ReadOnly("Instance", &QVSDKManagerHandler::Instance)
      .Function("SetQueryData", &QVSDKManagerHandler::SetQueryData)
      .Function("PostFunMessage", &QVSDKManagerHandler::PostFunMessage)
      .Function("GetSdkConfig", &QVSDKManagerHandler::GetSdkConfig)
      .Function("GetSdkConfigJsonStr", &QVSDKManagerHandler::GetSdkConfigJsonStr)
      .Function("copyToClipboard", &QVSDKManagerHandler::copyToClipboard);
  lua.Module("WebGLJSUtility")
      .Function("WebJS_GetDevicePixelRatio", &WebGLJSUtility::WebJS_GetDevicePixelRatio)
      .Function("WebJS_OpenShaderCompileOptimize", &WebGLJSUtility::WebJS_OpenShaderCompileOptimize)
      .Function("WebJS_StartProfileFrameDebug", &WebGLJSUtility::WebJS_StartProfileFrameDebug)
      .Function("WebJS_StopProfileFrameDebug", &WebGLJSUtility::WebJS_StopProfileFrameDebug)
      .Function("WebJS_AddProfileFrameTag", &WebGLJSUtility::WebJS_AddProfileFrameTag);
  // Offers touches in two ways: functions that a script asks for the present state, and events
  // that it subscribes to.
  lua.Module("WebGLTouch")
      .Function("IsUseWebGLTouch", &WebGLTouch::IsUseWebGLTouch)
      .Function("GetTouchCount", &WebGLTouch::GetTouchCount)
      .Function("GetTouchPhase", &WebGLTouch::GetTouchPhase)
      .Event("On_TouchStart", &WebGLTouch::On_TouchStart)
      .Event("On_TouchDown", &WebGLTouch::On_TouchDown)
      .Event("On_TouchUp", &WebGLTouch::On_TouchUp)
      .Event("On_TouchCancel", &WebGLTouch::On_TouchCancel);
  // The spelling "Clube" in two of these names is part of what scripts look up, so correcting it
  // here alone would break their calls.
  lua.Module("WXGameClub")
      .Function("CreateGameClubBtn", &WXGameClub::CreateGameClubBtn)
      .Function("DestroyGameClubeBtn", &WXGameClub::DestroyGameClubeBtn)
      .Function("DestroyAllGameClubBtn", &WXGameClub::DestroyAllGameClubBtn)
      .Function("SetGameClubeBtnStyleAttr", &WXGameClub::SetGameClubeBtnStyleAttr)
      .Function("OpenGameClubDataAuthorize", &WXGameClub::OpenGameClubDataAuthorize)
      .Function("GetWeiXinGameClubDataAsync", &WXGameClub::GetWeiXinGameClubDataAsync);
  // This module and the next publish just a read-only Instance, which is the scripts' way to the
  // object.
  lua.Module("WXKeyboardInput").ReadOnly("Instance", &WXKeyboardInput::Instance);
  lua.Module("WXRewardedVideo").ReadOnly("Instance", &WXRewardedVideo::Instance);
  lua.Class<PCPlatform>("PCPlatform");
  // The fields are registered through Variable and not ReadOnly, so scripts may write them as well
  // as read them.
  lua.Class<DeviceInfo>("DeviceInfo")
      .Variable("abi", &DeviceInfo::abi)
      .Variable("model", &DeviceInfo::model)
      .Variable("system", &DeviceInfo::system)
      .Variable("platform", &DeviceInfo::platform)
      .Variable("cpuType", &DeviceInfo::cpuType)
      .Variable("memorySize", &DeviceInfo::memorySize);
  // ClientRect sits inside WxHost, so its full name for scripts is WxHost.ClientRect, while
  // DeviceInfo above is registered at the top level.
  lua.Module("WxHost")
      .Class<ClientRect>("ClientRect")
      .Variable("bottom", &ClientRect::bottom)
      .Variable("height", &ClientRect::height)
      .Variable("left", &ClientRect::left)
      .Variable("right", &ClientRect::right)
      .Variable("top", &ClientRect::top)
      .Variable("width", &ClientRect::width);
}

void BindChannel(LuaState& lua) {
  // Joins two C++ types under one name: scripts find the events of ChannelAgentEvent as
  // ChannelAgent.LoginEvent and so on. Subscribe before calling Initialize or Login, since the
  // answers come only through these events. They are raised on the main thread, which matters
  // because a Lua state must not be entered by two threads at once. GetInitData and GetEncryptKey
  // are not published here.
  lua.Module("ChannelAgent")
      .Function("GetAgentID", &ChannelAgent::GetAgentID)
      .Function("GetChannelID", &ChannelAgent::GetChannelID)
      .Function("GetInitUrl", &ChannelAgent::GetInitUrl)
      .Function("Initialize", &ChannelAgent::Initialize)
      .Function("Login", &ChannelAgent::Login)
      .Function("Logout", &ChannelAgent::Logout)
      .Function("Pay", &ChannelAgent::Pay)
      .Function("Reserve", &ChannelAgent::Reserve)
      .Function("ReportEnterZone", &ChannelAgent::ReportEnterZone)
      .Function("ReportCreateRole", &ChannelAgent::ReportCreateRole)
      .Function("ReportLoginRole", &ChannelAgent::ReportLoginRole)
      .Function("ReportLogoutRole", &ChannelAgent::ReportLogoutRole)
      .Function("ReportLevelUp", &ChannelAgent::ReportLevelUp)
      .Event("InitializedEvent", &ChannelAgentEvent::InitializedEvent)
      .Event("LoginEvent", &ChannelAgentEvent::LoginEvent)
      .Event("ReserveEvent", &ChannelAgentEvent::ReserveEvent)
      .Event("LogoutEvent", &ChannelAgentEvent::LogoutEvent)
      .Event("ExitEvent", &ChannelAgentEvent::ExitEvent)
      .Event("PayEvent", &ChannelAgentEvent::PayEvent);
  // A script creates one, fills in the fields and passes it to Login, Pay or a report. The number
  // fields start at 0, so one left unset is reported as 0. CreateTime is 64 bits wide, but the
  // other numbers are int and hold at most 2,147,483,647. GetJson stays on the C++ side.
  lua.Class<ChannelUserInfo>("ChannelUserInfo")
      .Constructor<>()
      .Variable("ZoneID", &ChannelUserInfo::ZoneID)
      .Variable("ZoneName", &ChannelUserInfo::ZoneName)
      .Variable("RoleID", &ChannelUserInfo::RoleID)
      .Variable("RoleName", &ChannelUserInfo::RoleName)
      .Variable("RoleLevel", &ChannelUserInfo::RoleLevel)
      .Variable("Currency", &ChannelUserInfo::Currency)
      .Variable("Diamond", &ChannelUserInfo::Diamond)
      .Variable("VIP", &ChannelUserInfo::VIP)
      .Variable("GuildName", &ChannelUserInfo::GuildName)
      .Variable("UserID", &ChannelUserInfo::UserID)
      .Variable("CreateTime", &ChannelUserInfo::CreateTime)
      .Variable("ProductName", &ChannelUserInfo::ProductName)
      .Variable("ProductDesc", &ChannelUserInfo::ProductDesc)
      .Variable("Ratio", &ChannelUserInfo::Ratio);
}

void BindDeviceServices(LuaState& lua) {
  // UpdateApk and GetScreenSafeAreaFix are not published here, so this module gives scripts
  // neither the update call nor the notch data.
  lua.Module("DeviceTool")
      .Function("GetDeviceID", &DeviceTool::GetDeviceID)
      .Function("GetScreenBrightness", &DeviceTool::GetScreenBrightness)
      .Function("IsEmulator", &DeviceTool::IsEmulator)
      .Function("Quit", &DeviceTool::Quit)
      .Function("SetScreenBrightness", &DeviceTool::SetScreenBrightness);
  // Sets the brightness on the activity's window, while DeviceTool.SetScreenBrightness leaves the
  // work to the Java device class.
  lua.Module("ApplicationBrightness")
      .Function("SetApplicationBrightnessTo", &ApplicationBrightness::SetApplicationBrightnessTo);
  lua.Module("ClipboardTool").Function("CopyTextToClipboard", &ClipboardTool::CopyTextToClipboard);
  lua.Module("WebView").Function("Open", &WebView::Open);
  // The script's function gets the picked path and then the scaled one, and must be ready for a
  // null text in either place.
  lua.Module("ImagePicker")
      .Function("PickFromCamera", &ImagePicker::PickFromCamera)
      .Function("PickFromPhoto", &ImagePicker::PickFromPhoto);
  // The last two functions share one completion slot, so a script should wait for the answer to
  // one before it calls the other.
  lua.Module("ImageTool")
      .Function("IsPhotoPurview", &ImageTool::IsPhotoPurview)
      .Function("RequestPhotoPurview", &ImageTool::RequestPhotoPurview)
      .Function("AddToPhoto", &ImageTool::AddToPhoto);
  // The script's function is called once before this call returns, with the last known report, so
  // whatever it uses must be set up beforehand.
  lua.Module("NetWorkState").Function("SetNetWorkStateListener", &NetWorkState::SetNetWorkStateListener);
  // The id that a notification was sent with is the one that CancelNotification takes, so scripts
  // have to remember it.
  lua.Module("LocalNotification")
      .Function("SendNotification", &LocalNotification::SendNotification)
      .Function("SendRepeatingNotification", &LocalNotification::SendRepeatingNotification)
      .Function("CancelNotification", &LocalNotification::CancelNotification)
      .Function("CancelAllNotifications", &LocalNotification::CancelAllNotifications);
  // Registered at the top level and not under LocalNotification. Its values serve as indexes into
  // the table of lengths in ToMilliseconds, from Era as 0 to Quarter as 8, so a new unit belongs
  // at the end of both.
  lua.Enum<LocalNotification::CalendarUnit>("CalendarUnit");
  // StartRecorder takes no completion, so its errors go to the one given last: if it fails right
  // after InitFeesVoice, the function passed to InitFeesVoice is called again with (false, code,
  // message). Script functions given here must therefore bear being called more than once.
  lua.Module("AudioGVoice")
      .Function("InitFeesVoice", &AudioGVoice::InitFeesVoice)
      .Function("StartRecorder", &AudioGVoice::StartRecorder)
      .Function("StartRecorder2", &AudioGVoice::StartRecorder2)
      .Function("StopRecorder", &AudioGVoice::StopRecorder)
      .Function("StartPlay", &AudioGVoice::StartPlay)
      .Function("StopPlay", &AudioGVoice::StopPlay);
  lua.Module("AudioPlayer").Function("Play", &AudioPlayer::Play).Function("Stop", &AudioPlayer::Stop);
  // The two pairs differ at the end: Stop returns a text directly, while StopRecorder returns
  // nothing. Both start functions return a bool at once and send the later result to the same
  // completion slot.
  lua.Module("AudioRecorder")
      .Function("Start", &AudioRecorder::Start)
      .Function("Stop", &AudioRecorder::Stop)
      .Function("StartRecorder", &AudioRecorder::StartRecorder)
      .Function("StopRecorder", &AudioRecorder::StopRecorder);
}

}  // namespace

// Run this before loading scripts that use the names. No helper relies on what another has
// registered, and each top-level name is registered in just one of them.
void BindHost(LuaState& lua) {
  BindFacades(lua);
  BindPage(lua);
  BindChannel(lua);
  BindDeviceServices(lua);
}

}  // namespace tavrine
