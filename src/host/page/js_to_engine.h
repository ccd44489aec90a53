#pragma once

#include <string>

#include "core/utility/scene_singleton.h"

namespace tavrine {

/// Receives a web page's messages, which are sent by name to the persistent object "JsToEngine".
class JsToEngine : public SceneSingleton<JsToEngine> {
  TAVRINE_OBJECT(JsToEngine, Behaviour)

 public:
  /// Makes the receiver, on a Web host only.
  static void Initialize();

  // Touches count only in a mobile browser. A malformed text is logged and dropped.
  void OnTouchStart(const std::string& info);
  void OnTouchMove(const std::string& info);
  void OnTouchEnd(const std::string& info);
  void OnTouchCancel(const std::string& info);
  void OnFocusCanvas(int focus) { isFocusEngine = focus != 0; }
  void OnRecordGLBufferData(int size);
  /// GL statistics, for the render-information profile.
  void SetWebGLRenderInfo(const std::string& info);
  /// The GL command names and a captured frame, for the frame-debug profile.
  void SetFrameDebugGLCmdNames(const std::string& names);
  void OnCaptureFrameDebugCmdData(const std::string& data);
  /// An error line of the page's console, for the error-log profile.
  void ConsoleErrorLog(const std::string& errorLog);

  /// Whether the page's canvas has the input focus.
  static inline bool isFocusEngine = true;
};

}  // namespace tavrine
