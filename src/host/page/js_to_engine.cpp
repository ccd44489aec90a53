#include "host/page/js_to_engine.h"

#include "core/profiling/webgl_profiles.h"
#include "core/webgl_jsgc.h"
#include "engine/base/log.h"
#include "engine/scene/declaration.h"
#include "host/webgl_channel_agent.h"
#include "host/webgl_device.h"
#include "host/webgl_touch.h"

namespace tavrine {
namespace {

void PassTouches(void (*receive)(std::string_view), const std::string& info) {
  if (WebGLDevice::IsMobileWeb()) Guarded([&] { receive(info); });
}

}  // namespace

TAVRINE_DEFINE(JsToEngine, "JsToEngine") {
  type.Operation("OnTouchStart", &JsToEngine::OnTouchStart);
  type.Operation("OnTouchMove", &JsToEngine::OnTouchMove);
  type.Operation("OnTouchEnd", &JsToEngine::OnTouchEnd);
  type.Operation("OnTouchCancel", &JsToEngine::OnTouchCancel);
  type.Operation("OnFocusCanvas", &JsToEngine::OnFocusCanvas);
  type.Operation("OnRecordGLBufferData", &JsToEngine::OnRecordGLBufferData);
  type.Operation("ConsoleErrorLog", &JsToEngine::ConsoleErrorLog);
  type.Operation("SetWebGLRenderInfo", &JsToEngine::SetWebGLRenderInfo);
  type.Operation("SetFrameDebugGLCmdNames", &JsToEngine::SetFrameDebugGLCmdNames);
  type.Operation("OnCaptureFrameDebugCmdData", &JsToEngine::OnCaptureFrameDebugCmdData);
}

void JsToEngine::Initialize() {
  if (WebGLChannelAgent::IsWeb()) CheckInstance();
}

void JsToEngine::OnTouchStart(const std::string& info) { PassTouches(&WebGLTouch::OnWebTouchStart, info); }
void JsToEngine::OnTouchMove(const std::string& info) { PassTouches(&WebGLTouch::OnWebTouchMove, info); }
void JsToEngine::OnTouchEnd(const std::string& info) { PassTouches(&WebGLTouch::OnWebTouchEnd, info); }
void JsToEngine::OnTouchCancel(const std::string& info) { PassTouches(&WebGLTouch::OnWebTouchCancel, info); }
void JsToEngine::OnRecordGLBufferData(int size) { WebGLJSGC::OnRecordGLBufferData(size); }
void JsToEngine::SetWebGLRenderInfo(const std::string& info) { WebGLProfiles::SetWebGLRenderInfo(info); }
void JsToEngine::SetFrameDebugGLCmdNames(const std::string& names) { WebGLProfiles::SetFrameDebugGLCmdNames(names); }
void JsToEngine::OnCaptureFrameDebugCmdData(const std::string& data) {
  WebGLProfiles::OnCaptureFrameDebugCmdData(data);
}
void JsToEngine::ConsoleErrorLog(const std::string& errorLog) { WebGLProfiles::ConsoleErrorLog(errorLog); }

}  // namespace tavrine
