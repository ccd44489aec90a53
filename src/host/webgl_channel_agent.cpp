#include "host/webgl_channel_agent.h"

#include <cmath>

#include "core/query_answer.h"
#include "core/system_infos.h"
#include "core/utility/string_util.h"
#include "engine/assets/resources.h"
#include "engine/base/application.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "host/bridge/channel_agent.h"
#include "host/bridge/device_tools.h"
#include "host/host_text.h"
#include "host/page/qv_sdk_manager_handler.h"
#include "host/page/webgl_js_utility.h"
#include "host/webgl_local_prefs.h"

namespace tavrine {

void WebGLChannelAgent::Initialize() {
  if (!LoadSetting()) return Log::Error("[WebGLChannelAgent] Error! 没有找到WebGLPlatSetting");
  Log::Error(Format("[WebGLChannelAgent] Initialize Scucess! {0}", platSetting_->GetInfo()));
  QVSDKManagerHandler::Instance()->SetNavigaCallBack(&OnNavigaCallBack);
  if (platSetting_->queryUrl.starts_with("http://192.168")) {
    Log::Error("[WebGLChannelAgent] 注意：当前处于内网");
    SystemInfos::SetIsInsideNetWork(true);
  }
}

WebGLPlatSetting& WebGLChannelAgent::GetSetting() {
  if (!platSetting_) LoadSetting();
  return *platSetting_;
}

bool WebGLChannelAgent::LoadSetting() {
  const auto packaged = Resources::Load<WebGLPlatSetting>("WebGLPlatSetting.asset");
  platSetting_ = packaged ? packaged : New<WebGLPlatSetting>();
  adjustSetting(*platSetting_);
  Application::version = platSetting_->appVersion;
  return static_cast<bool>(packaged);
}

bool WebGLChannelAgent::IsQQ() { return QVSDKManagerHandler::Instance()->IsQQ(); }

bool WebGLChannelAgent::IsOpenProfile() {
  return GetSetting().useProfile || WebGLLocalPrefs::GetInt("openprofile_v2", 0) == 1;
}

std::string WebGLChannelAgent::GetChannelID() {
  const std::string answered = QueryAnswer::current ? QueryAnswer::current->GetText({"param_list", "channel_id"}) : "";
  if (!answered.empty()) return answered;
  return NeedSDK() ? ChannelAgent::GetChannelID().value_or("") : GetSetting().channelId;
}

std::string WebGLChannelAgent::GetAuditQueryUrl() {
  const auto urls = GetQueryUrlArray(true);
  return urls.empty() ? "" : urls.front();
}

std::vector<std::string> WebGLChannelAgent::GetQueryUrlArray(bool getAudit) {
  auto urls = GetInitUrls(getAudit);
  std::ranges::transform(urls, urls.begin(), &QueryUrlFormat);
  return urls;
}

std::vector<std::string> WebGLChannelAgent::GetInitUrls(bool getAudit) {
  std::string list = WebGLLocalPrefs::GetString(GetFallbackUrlSaveKey(), "");
  if (!list.empty()) list += ',';
  list += NeedSDK() ? ChannelAgent::GetInitUrl().value_or("") : GetSetting().queryUrl;

  std::vector<std::string> urls;
  for (const std::string_view url : Split(list, ',')) {
    if (Contains(url, "?") == getAudit) urls.emplace_back(url);
  }
  return urls;
}

std::string WebGLChannelAgent::QueryUrlFormat(std::string initUrl) {
  const std::string plat = GetChannelID(), pkg = GetPkg(), data = GetSdkConfigData();
  const std::string device = DeviceTool::GetDeviceID().value_or("");
  if (!Contains(initUrl, "?")) {
    return Format("{0}?os={1}&plat={2}&pkg={3}&data={4}&device={5}", initUrl, GetOSStr(), plat, pkg, data, device);
  }
  const std::pair<const char*, std::string> values[] = {
      {"{{plat}}", plat},     {"{{pkg}}", pkg},  {"{{asset}}", ""}, {"{{device}}", device},
      {"{{os}}", GetOSStr()}, {"{{speed}}", ""}, {"{{data}}", data}};
  for (const auto& [placeholder, value] : values) initUrl = Replace(initUrl, placeholder, value);
  return initUrl;
}

void WebGLChannelAgent::SaveFallbackUrl(const JsonArray* fallbackUrlData) {
  if (!fallbackUrlData) return;
  std::vector<std::string> urls;
  // The reader leaves escapes as they are, and the service escapes its slashes.
  for (const auto& element : fallbackUrlData->elements) urls.push_back(Replace(element->ToString(), "\\", ""));
  WebGLLocalPrefs::SetString(GetFallbackUrlSaveKey(), Join(urls, ","));
}

std::string WebGLChannelAgent::GetFallbackUrlSaveKey() {
  return "WebGLChannelAgent_QueryFallbackUrls" + GetChannelID();
}

std::string WebGLChannelAgent::GetPkg() { return NeedSDK() ? Application::version : ""; }

std::string WebGLChannelAgent::GetSdkConfigData() {
  return NeedSDK() ? StringUtil::ToBase64Str(ChannelAgent::GetInitData().value_or("")) : "";
}

std::string WebGLChannelAgent::GetUserDataPath() { return Application::persistentDataPath; }

void WebGLChannelAgent::SetTargetFramerate(int fps) {
  Log::Info(Format("[WebGLChannelAgent] SetTargetFramerate {0}", fps));
  if (!IsWeixin()) Application::targetFrameRate = fps;
}

float WebGLChannelAgent::GetDevicePixelRatio() { return WebGLJSUtility::WebJS_GetDevicePixelRatio(); }

float WebGLChannelAgent::GetDefaultPixelRatio() {
  if (defaultPixelRatio_ != 0) return defaultPixelRatio_;
  const std::string key = "QualityData.default_pixel_ratio";
  if (WebGLLocalPrefs::HasKey(key)) defaultPixelRatio_ = WebGLLocalPrefs::GetFloat(key, 0);
  WebGLLocalPrefs::SetFloat(key, defaultPixelRatio_);
  return defaultPixelRatio_;
}

void WebGLChannelAgent::SetDevicePixelRatio(float pixelRatio) {
  Log::Info(Format("[WebGLChannelAgent] SetDevicePixelRatio {0}", pixelRatio));
  const float scale = GetDefaultPixelRatio() / pixelRatio;
  // Scripts multiply by the scale, so a ratio of 0, the default while none is stored, must not make it NaN.
  if (std::isfinite(scale)) {
    PixelRatioScale = scale;
  } else {
    Log::Warning(Format("[WebGLChannelAgent] SetDevicePixelRatio {0}: the scale would be {1}, so it stays {2}",
                        pixelRatio, scale, PixelRatioScale));
  }
  SystemInfos::SetDevicePixelRatio(pixelRatio);
}

void WebGLChannelAgent::SetDiskCacheMode(int cacheMode, int cacheInterval) {
  Log::Info(Format("[WebGLChannelAgent] SetDiskCacheMode {0}, {1}", cacheMode, cacheInterval));
}

void WebGLChannelAgent::Login(const std::string& userInfoJson) {
  if (!NeedSDK()) return LoginEvent(R"({error: "Interface is invalid at editor mode"})");
  QVSDKManagerHandler::Instance()->PostFunMessage("call_login", userInfoJson, {});
}

void WebGLChannelAgent::Logout(const std::string& userInfo) {
  if (!NeedSDK()) return LogoutEvent("");
  QVSDKManagerHandler::Instance()->PostFunMessage("call_logout", userInfo, {});
}

void WebGLChannelAgent::OnNavigaCallBack(const std::string& infoStr) {
  const auto info = ReadHostJson<std::vector<std::string>>(infoStr).value_or(std::vector<std::string>());
  if (info.empty()) return;
  // Only the kind: the rest may be a login secret.
  Log::Info(Format("SDK OnNavigaCallBack:{0}", info[0]));
  const TextEvent* event = info[0] == "LoginCallBack"    ? &LoginEvent
                           : info[0] == "LoginCallBack2" ? &LoginEvent2
                           : info[0] == "logoutCallBack" ? &LogoutEvent
                                                         : nullptr;
  if (!event) return FromJSCallbackEvent(info);
  if (info.size() > 1) (*event)(info[1]);
}

}  // namespace tavrine
