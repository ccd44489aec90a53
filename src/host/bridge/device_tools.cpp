/*
 * Carries device requests to the host application's Java classes and brings the answers back.
 * Requests go through a LazyJavaObject or, for the window's brightness, through the activity.
 * Later answers come in on listener proxies and are handled in SdkScheduler's step on the main
 * thread. The gallery operations share one completion slot and the network listener has its own,
 * while each pick and each dialog gets a proxy that holds its callback. Java threads write the
 * last network report directly, under a lock.
 */
#include "host/bridge/device_tools.h"

#include "core/utility/singleton.h"
#include "engine/base/text.h"
#include "host/bridge/java_facade.h"
#include "host/host_text.h"

namespace tavrine {
namespace {

// Constructing these globals only stores a class name. The lookup waits for the first use, so
// static initialization makes no call into Java.
LazyJavaObject deviceToolClass("com.tavrine.android.DeviceTool");
LazyJavaObject clipboardToolClass("com.tavrine.android.ClipboardTool");
LazyJavaObject webView("com.tavrine.android.GameWebView");
LazyJavaObject imagePickerClass("com.tavrine.android.ImagePicker");
LazyJavaObject imageToolClass("com.tavrine.android.ImageTool");
LazyJavaObject netWorkStateClass("com.tavrine.android.NetWorkState");
LazyJavaObject localNotification("com.tavrine.android.LocalNotification");

ImageTool::Completion imageToolCompletion;
LazyJavaObject imageToolListener([] {
  // The exchange empties the slot before the completion runs, so a completion that starts the next
  // request can leave its own callback there without having it wiped afterwards.
  return SdkListener("com.tavrine.android.CallBack")
      .On<bool, JavaString>(
          "onCallback",
          [](bool status, const JavaString& json) { std::exchange(imageToolCompletion, {})(status, json); })
      .Create();
});

/// Written on Java threads.
class LastNetWorkReport : public Singleton<LastNetWorkReport> {
 public:
  using Report = std::pair<int, JavaString>;

  void Set(Report report) {
    const std::lock_guard lock(mutex_);
    report_ = std::move(report);
  }
  // Returns a copy made under the lock, since a Java thread may replace the report while the
  // caller is still reading it.
  Report Get() {
    const std::lock_guard lock(mutex_);
    return report_;
  }

 private:
  std::mutex mutex_;
  Report report_{0, ""};
};

NetWorkState::Listener netWorkListener;
LazyJavaObject netWorkStateReceiverListener([] {
  JavaMethods methods("com.tavrine.android.NetWorkStateReceiverListener");
  methods.On<int32_t, JavaString>("onComplete", [](int state, const JavaString& msg) {
    // Stored at once on the Java thread, which SdkListener could not do. A listener set before the
    // posted task runs gets this report from the store, and then hears it again from the task.
    LastNetWorkReport::Instance().Set({state, msg});
    SdkScheduler::PostTask([state, msg] { netWorkListener(state, msg); });
  });
  return Java::NewProxy(std::move(methods));
});

/// The picker names a file by a String or by an object that prints as one.
JavaString ToPath(const JavaValue& value) {
  // A value that is neither an object nor a String ends as a null text.
  const auto* object = std::get_if<JavaObject>(&value);
  return object ? object->Call<JavaString>("toString") : FromJava<JavaString>(value).value_or(std::nullopt);
}

JavaObject PickListener(ImagePicker::Completion complete) {
  // The values travel as they came and become paths only in the posted handler, so toString is
  // called on the main thread.
  const auto onPick = [complete](const JavaValue& picked, const JavaValue& scaled) {
    complete(ToPath(picked), ToPath(scaled));
  };
  return SdkListener("com.tavrine.android.ImagePickListener").On<JavaValue, JavaValue>("onPick", onPick).Create();
}

int64_t ToMilliseconds(LocalNotification::CalendarUnit unit) {
  constexpr int64_t kMinute = 60'000, kHour = 60 * kMinute, kDay = 24 * kHour;
  // Indexed by the enum's value, so the order must match CalendarUnit: Quarter is 8 and gives 15 *
  // 60,000 = 900,000. Months and years have fixed lengths, so a monthly repeat from 31 January
  // next falls on 1 or 2 March.
  constexpr int64_t kLengths[] = {36500 * kDay, 365 * kDay, 30 * kDay, kDay,        kHour,
                                  kMinute,      1000,       7 * kDay,  15 * kMinute};
  const auto index = static_cast<size_t>(unit);
  // A number from outside the enum gives 0. A negative one turns into a huge size_t and fails the
  // same test.
  return index < std::size(kLengths) ? kLengths[index] : 0;
}

}  // namespace

JavaString DeviceTool::GetDeviceID() { return deviceToolClass->Call<JavaString>("getDeviceID"); }
void DeviceTool::Quit() { deviceToolClass->Call("finish"); }
void DeviceTool::SetScreenBrightness(float brightness) { deviceToolClass->Call("setScreenBrightness", brightness); }
float DeviceTool::GetScreenBrightness() { return deviceToolClass->Call<float>("getScreenBrightness"); }
bool DeviceTool::IsEmulator() { return deviceToolClass->Call<bool>("isEmulator"); }
bool DeviceTool::UpdateApk(const std::string& data) { return deviceToolClass->Call<bool>("UpdateApk", data); }

ScreenSafeArea DeviceTool::GetScreenSafeAreaFix() {
  const std::string answer = deviceToolClass->Call<JavaString>("getNotchScreenInfo").value_or("");
  const auto parts = Split(answer, '_');
  // A null answer has become the empty text and stops here too. "0_80_1080_2200_1080_2340" fills
  // the area with its first four numbers and gives a resolution of 1080 by 2340; parts after the
  // sixth are ignored.
  if (parts.size() < 6) return {};
  return {{ReadNumber<float>(parts[0]), ReadNumber<float>(parts[1]), ReadNumber<float>(parts[2]),
           ReadNumber<float>(parts[3])},
          ReadNumber<int>(parts[4]),
          ReadNumber<int>(parts[5])};
}

void ApplicationBrightness::SetApplicationBrightnessTo(float brightness) {
  const JavaObject activity = Java::GetActivity();
  if (!activity) return;
  // Android wants window changes made on the UI thread, so they are packed into a Runnable that
  // keeps the activity. Writing the field alters just the attributes object; setAttributes makes
  // the window apply it.
  JavaMethods task("java.lang.Runnable");
  task.On("run", [activity, brightness] {
    const auto window = activity.Call<JavaObject>("getWindow");
    const auto attributes = window.Call<JavaObject>("getAttributes");
    attributes.SetField("screenBrightness", brightness);
    window.Call("setAttributes", attributes);
  });
  activity.Call("runOnUiThread", Java::NewProxy(std::move(task)));
}

void ClipboardTool::CopyTextToClipboard(const JavaString& text) {
  clipboardToolClass->Call("copyTextToClipboard", text);
}

void WebView::Open(const JavaString& url) { webView->Call("open", url); }

void ImagePicker::PickFromCamera(int pickSize, int scaleSize, Completion complete) {
  imagePickerClass->Call("pickFromCamera", pickSize, scaleSize, PickListener(std::move(complete)));
}

void ImagePicker::PickFromPhoto(int pickSize, int scaleSize, Completion complete) {
  imagePickerClass->Call("pickFromPhoto", pickSize, scaleSize, PickListener(std::move(complete)));
}

bool ImageTool::IsPhotoPurview() { return imageToolClass->Call<bool>("isPhotoPurview"); }

void ImageTool::RequestPhotoPurview(Completion callBack) {
  imageToolCompletion = std::move(callBack);
  imageToolClass->Call("requestPhotoPurview", imageToolListener.Get());
}

void ImageTool::AddToPhoto(const JavaString& filePath, Completion callBack) {
  imageToolCompletion = std::move(callBack);
  imageToolClass->Call("addToPhoto", filePath, imageToolListener.Get());
}

void NetWorkState::SetNetWorkStateListener(Listener callback) {
  const auto [curState, curMsg] = LastNetWorkReport::Instance().Get();
  // Runs inside this call, before the move below empties `callback`. Later reports come through
  // the scheduler instead.
  callback(curState, curMsg);
  netWorkListener = std::move(callback);
  netWorkStateClass->Call("setListener", netWorkStateReceiverListener.Get());
}

void LocalNotification::SendNotification(int id, int64_t triggerAtMillis, const JavaString& title,
                                         const JavaString& message) {
  localNotification->Call("SetNotification", id, triggerAtMillis, title, message, message);
}

void LocalNotification::SendRepeatingNotification(int id, int64_t triggerAtMillis, CalendarUnit repeatInterval,
                                                  const JavaString& title, const JavaString& message) {
  localNotification->Call("SetRepeatingNotification", id, triggerAtMillis, ToMilliseconds(repeatInterval), title,
                          message, message);
}

void LocalNotification::CancelNotification(int id) { localNotification->Call("CancelNotification", id); }

void LocalNotification::CancelAllNotifications(int maxID) { localNotification->Call("CancelAllNotifications", maxID); }

JavaObject DialogManager::DialogListener(Action callback) {
  return SdkListener("com.tavrine.android.DialogListener").On("onPick", std::move(callback)).Create();
}

}  // namespace tavrine
