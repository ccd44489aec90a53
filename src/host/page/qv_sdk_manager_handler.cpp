#include "host/page/qv_sdk_manager_handler.h"

#include "core/json_element.h"
#include "engine/base/log.h"
#include "engine/math/random.h"
#include "engine/scene/declaration.h"
#include "host/host_text.h"
#include "host/webgl_channel_agent.h"

namespace tavrine {
namespace {

constexpr char kNavigationId[] = "navigaCallBack";
constexpr char kClipboardId[] = "JS_QV_CopyToClipboard";

// The functions of the page's scripts. This program has no page, so the answers are fixed.
void JS_QV_SetNavigaCallBack(std::string_view /*callbackId*/) {}
void JS_QV_SetQueryData(std::string_view /*text*/) {}
void JS_QV_PostFunMessage(std::string_view /*name*/, std::string_view /*argument*/, std::string_view /*callbackId*/) {}
void JS_QV_CopyToClipboard(std::string_view /*text*/, std::string_view /*callbackId*/) {}
void JS_QV_OpenWebView(std::string_view /*urls*/) {}
void JS_QV_SetCrashReportMsg(std::string_view /*text*/) {}
bool JS_QV_IS_QQ() { return false; }
std::optional<std::string> JS_QV_GetSdkConfig() {
  return R"({"pkg":"1.0","channelid":"pzv","queryUrl":"https://query.tavrine.invalid/pzv/query.php",)"
         R"("loadingImgUrl":"https://cdn.tavrine.invalid/tm31/cn/h5/adapter/StreamingAssets/default/loading.jpg",)"
         R"("loginImgUrl":"","logoImgUrl":"","data":{"quickChannelCode":"4151","abc":"2321"}})";
}

struct QVJSCallback {
  static void Declare(Declaration<QVJSCallback>& type) {
    type.Field("callbackId", &QVJSCallback::callbackId);
    type.Field("type", &QVJSCallback::type);
    type.Field("res", &QVJSCallback::res);
  }

  std::string callbackId, type, res;
};

}  // namespace

TAVRINE_DEFINE(QVSDKManagerHandler, "QVSDK.QVSDKManagerHandler") {
  type.Operation("GetQVCallbackResult", &QVSDKManagerHandler::GetQVCallbackResult);
}

void QVSDKManagerHandler::SetNavigaCallBack(OnResult callback) {
  if (!WebGLChannelAgent::NeedSDK()) return;
  if (callback) qvCallbackResultList_.try_emplace(kNavigationId, std::move(callback));
  JS_QV_SetNavigaCallBack(kNavigationId);
}

void QVSDKManagerHandler::SetQueryData(const std::string& str) {
  if (WebGLChannelAgent::NeedSDK()) JS_QV_SetQueryData(str);
}

void QVSDKManagerHandler::PostFunMessage(const std::string& funName, const std::string& arg, OnResult callback) {
  if (!WebGLChannelAgent::NeedSDK()) return;
  const std::string callbackId = callback ? GetCallbackId() : "";
  if (callback) qvCallbackResultList_.emplace(callbackId, std::move(callback));
  JS_QV_PostFunMessage(funName, arg, callbackId);
}

void QVSDKManagerHandler::copyToClipboard(const std::string& txt, OnResult callback) {
  if (callback) qvCallbackResultList_.try_emplace(kClipboardId, std::move(callback));
  JS_QV_CopyToClipboard(txt, kClipboardId);
}

void QVSDKManagerHandler::OpenWebView(const std::string& urls) { JS_QV_OpenWebView(urls); }

void QVSDKManagerHandler::SetCrashReportMsg(const std::string& msg) { JS_QV_SetCrashReportMsg(msg); }

bool QVSDKManagerHandler::IsQQ() const { return JS_QV_IS_QQ(); }

std::shared_ptr<JsonObject> QVSDKManagerHandler::GetSdkConfig() {
  if (sdkConfig_) return sdkConfig_;
  const auto text = JS_QV_GetSdkConfig();
  if (!text || text->empty()) {
    Log::Error(Format("[QVSDKManagerHandler] 获取到的Json为空，请检查{0}:{1}:{2}", !text, text == "", text));
    return nullptr;
  }
  sdkConfig_ = std::dynamic_pointer_cast<JsonObject>(std::shared_ptr<JsonElement>(JsonConvert::AnalysisJson(*text)));
  return sdkConfig_;
}

std::string QVSDKManagerHandler::GetSdkConfigJsonStr() const { return JS_QV_GetSdkConfig().value_or(""); }

void QVSDKManagerHandler::GetQVCallbackResult(const std::string& msg) {
  if (!WebGLChannelAgent::NeedSDK()) return;
  const auto result = ReadHostJson<QVJSCallback>(msg);
  const OnResult* waiting = result ? FindValue(qvCallbackResultList_, result->callbackId) : nullptr;
  if (!waiting) return;

  // The callback may register others, also under its own id, so the table is settled first.
  const OnResult callback = *waiting;
  if (result->type != "complete") qvCallbackResultList_.erase(result->callbackId);
  if (result->type != "delete") callback(result->res);
}

std::string QVSDKManagerHandler::GetCallbackId() const {
  for (size_t n = qvCallbackResultList_.size();; ++n) {
    std::string id = ToText(Random::Value() + static_cast<float>(n));
    if (!qvCallbackResultList_.contains(id)) return id;
  }
}

}  // namespace tavrine
