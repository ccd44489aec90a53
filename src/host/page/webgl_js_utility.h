#pragma once

#include <string>

namespace tavrine {

/// The functions that a web page's scripts offer the client. This program has no page, so the answers are fixed.
struct WebGLJSUtility {
  static float WebJS_GetDevicePixelRatio() { return 0; }
  static void WebJS_SetDevicePixelRatio(float /*scale*/) {}
  static int WebJS_GetPlatformNameId() { return 0; }
  static std::string GetPlatformName() { return "pcWeb"; }
  static void WebJS_OpenProfileGLRenderInfo() {}
  static void WebJS_StopProfileGLRenderInfo() {}
  static void WebJS_StartAutoTriggerGC() {}
  static void WebJS_GC(int /*value*/) {}
  static void WebJS_OpenShaderCompileOptimize() {}
  static void WebJS_StartProfileFrameDebug() {}
  static void WebJS_StopProfileFrameDebug() {}
  static void WebJS_AddProfileFrameTag(int /*tag*/) {}
};

}  // namespace tavrine
