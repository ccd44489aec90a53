#pragma once

#include "engine/base/callback.h"
#include "engine/java/java.h"
#include "engine/math/geometry.h"

// The device services of the host application's Java side. Calls are for the main thread and return at once, a
// JavaError reaches the caller, and answers arrive in SdkScheduler's frame step.

namespace tavrine {

/// The part of the screen that no notch covers, in pixels of the given resolution. All zero when unknown.
struct ScreenSafeArea {
  Rect area;
  int resolutionWidth = 0, resolutionHeight = 0;
};

struct DeviceTool {
  static JavaString GetDeviceID();
  static void Quit();
  static void SetScreenBrightness(float brightness);
  static float GetScreenBrightness();
  /// Throws DataError when a part of the answer is no number.
  static ScreenSafeArea GetScreenSafeAreaFix();
  static bool IsEmulator();
  /// True when the host application has taken the update over.
  static bool UpdateApk(const std::string& data);
};

struct ApplicationBrightness {
  /// Of the application's window, if it has one: 0 to 1, or negative for the system's. Returns before it takes effect.
  static void SetApplicationBrightnessTo(float brightness);
};

struct ClipboardTool {
  static void CopyTextToClipboard(const JavaString& text);
};

struct WebView {
  static void Open(const JavaString& url);
};

struct ImagePicker {
  using Completion = Callback<void(const JavaString& pickedPath, const JavaString& scaledPath)>;

  static void PickFromCamera(int pickSize, int scaleSize, Completion complete);
  static void PickFromPhoto(int pickSize, int scaleSize, Completion complete);
};

/// The gallery. One request is pending at a time: a second takes over the answer to the first.
struct ImageTool {
  using Completion = Callback<void(bool status, const JavaString& json)>;

  static bool IsPhotoPurview();
  static void RequestPhotoPurview(Completion callBack);
  static void AddToPhoto(const JavaString& filePath, Completion callBack);
};

struct NetWorkState {
  using Listener = Callback<void(int state, const JavaString& msg)>;

  /// Replaces the listener, and tells it the last report at once: 0 and the empty text before the first.
  static void SetNetWorkStateListener(Listener callback);
};

struct LocalNotification {
  /// A quarter is one of an hour.
  enum class CalendarUnit { Era, Year, Month, Day, Hour, Minute, Second, Week, Quarter };

  static void SendNotification(int id, int64_t triggerAtMillis, const JavaString& title, const JavaString& message);
  static void SendRepeatingNotification(int id, int64_t triggerAtMillis, CalendarUnit repeatInterval,
                                        const JavaString& title, const JavaString& message);
  static void CancelNotification(int id);
  static void CancelAllNotifications(int maxID);
};

struct DialogManager {
  /// A listener to hand to a Java dialog.
  static JavaObject DialogListener(Action callback);
};

}  // namespace tavrine
