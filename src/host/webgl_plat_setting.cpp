/*
 * Declares the setting record to the engine under its type name, with a text name for each field,
 * and formats a summary of it for the log.
 */
#include "host/webgl_plat_setting.h"

#include "engine/scene/declaration.h"

namespace tavrine {

// The texts are separate from the C++ names: renaming a member leaves its declared name as it was.
// A new member stays undeclared until it gets a line here.
TAVRINE_DEFINE(WebGLPlatSetting, "SrpEngine.WebGL.WebGLPlatSetting") {
  type.Field("queryUrl", &WebGLPlatSetting::queryUrl);
  type.Field("overrideUpdateUrl", &WebGLPlatSetting::overrideUpdateUrl);
  type.Field("channelId", &WebGLPlatSetting::channelId);
  type.Field("useShowfps", &WebGLPlatSetting::useShowfps);
  type.Field("useLoginLog", &WebGLPlatSetting::useLoginLog);
  type.Field("platType", &WebGLPlatSetting::platType);
  type.Field("needSDK", &WebGLPlatSetting::needSDK);
  type.Field("isDebug", &WebGLPlatSetting::isDebug);
  type.Field("reportUrl", &WebGLPlatSetting::reportUrl);
  type.Field("logCollectUrl", &WebGLPlatSetting::logCollectUrl);
  type.Field("useProfile", &WebGLPlatSetting::useProfile);
  type.Field("autoLuaProfile", &WebGLPlatSetting::autoLuaProfile);
  type.Field("autoLuaMemProfile", &WebGLPlatSetting::autoLuaMemProfile);
  type.Field("isUseWebGL2", &WebGLPlatSetting::isUseWebGL2);
  type.Field("auditKey", &WebGLPlatSetting::auditKey);
  type.Field("appVersion", &WebGLPlatSetting::appVersion);
  type.Field("crashReportId", &WebGLPlatSetting::crashReportId);
}

std::string WebGLPlatSetting::GetInfo() const {
  // Arguments are matched by position, so {2} is platType. The audit key is not among them and
  // stays out of this line.
  return Format("querUrl={0}, channelId={1}, platType={2}, needSdk = {3}, isWebGL2 = {4}", queryUrl, channelId,
                platType, needSDK, isUseWebGL2);
}

}  // namespace tavrine
