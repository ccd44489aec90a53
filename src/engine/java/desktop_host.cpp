/*
 * Answers Java calls without a virtual machine, from tables of C++ functions that the constructor
 * builds. A class name leads to one JavaMethods table, which serves both as the class and as its
 * instance. Setters store a script's listener in a slot of the host, and a later request calls
 * that listener back before the request itself returns. So a listener has to be set before the
 * request whose answer it should hear; with an empty slot the answer is dropped.
 */
#include <unistd.h>

#include "engine/base/application.h"
#include "engine/base/containers.h"
#include "engine/base/encoding.h"
#include "engine/java/java.h"

namespace tavrine {
namespace {

constexpr char kUnavailable[] = "not available on this device";
constexpr char kUnavailableJson[] = R"({"error":"not available on this device"})";
constexpr int32_t kUnavailableCode = -1;

constexpr auto kIgnore = [](const auto&...) {};

template <class T>
auto Answer(T value) {
  // The value is copied into the function. A literal such as "" is kept as a pointer and becomes a
  // String on each call, when ToJava builds the JavaValue.
  return [value](const auto&...) { return value; };
}

/// A method that calls the listener kept in `slot`, if there is one.
template <class... Args>
auto Reply(const JavaObject& slot, const char* method, Args... arguments) {
  // The slot is captured by reference and read at call time, so a listener set after the tables
  // were built is found. The arguments are copied, since they must outlast the constructor.
  return [&slot, method, arguments...](const auto&...) {
    if (slot) slot.Call(method, arguments...);
  };
}

auto KeepIn(JavaObject& slot) {
  // A new listener replaces the former one. Null passes as a JavaObject too, so setting null
  // empties the slot.
  return [&slot](const JavaObject& listener) { slot = listener; };
}

/// Stable, but not the machine's own id, which must not leave it.
std::string MakeDeviceId() {
  char name[256] = {};
  // One byte is held back, so the zeroed buffer stays terminated even when a long host name is cut
  // off.
  gethostname(name, sizeof name - 1);
  return Md5Hex(AsBytes("tavrine device " + ReadTextFile("/etc/machine-id").value_or("") + name));
}

/// Every request that expects an answer is refused at once, so that no script waits for ever.
class DesktopHost final : public Java::Backend {
 public:
  DesktopHost() {
    DefineChannel();
    DefineDevice();
    DefinePictures();
    DefineSound();
  }

  JavaObject FindClass(const std::string& name) override {
    const auto* methods = FindValue(classes_, name);
    if (!methods) throw JavaError("no Java class {0}", name);
    return JavaObject(*methods);
  }
  JavaObject NewProxy(JavaMethods methods) override {
    // The table is the listener itself: calls run straight on the caller's thread, and the
    // functions go when the last handle does.
    return JavaObject(std::make_shared<JavaMethods>(std::move(methods)));
  }
  JavaObject GetActivity() override { return {}; }

 private:
  using Text = JavaString;

  JavaMethods& Define(const std::string& name) { return *(classes_[name] = std::make_shared<JavaMethods>(name)); }

  void DefineChannel() {
    const std::string name = "com.tavrine.channel.ChannelAgent";
    // getInstance looks the class up by name when called; capturing the table's own shared pointer
    // would make it keep itself alive. Argument types must match exactly: pay with an int32_t as
    // its fourth argument throws, as only a double fits.
    JavaMethods& agent =
        Define(name)
            .On("getInstance", [this, name] { return FindClass(name); })
            .On<JavaObject>("setEventListener", KeepIn(channelListener_))
            .On("initialize", Reply(channelListener_, "onInitialized", false))
            .On<Text>("login", Reply(channelListener_, "onLogin", kUnavailableJson))
            .On<Text>("logout", Reply(channelListener_, "onLogout"))
            .On<Text>("reserve", Reply(channelListener_, "onReserve", kUnavailableJson))
            .On<Text, Text, Text, double>("pay", Reply(channelListener_, "onPayCallback", false, kUnavailableJson));
    for (const char* method : {"getChannelID", "getAgentID", "getInitUrl", "getInitData"}) agent.On(method, Answer(""));
    for (const char* method :
         {"reportEnterZone", "reportCreateRole", "reportLoginRole", "reportLogoutRole", "reportLevelUp"}) {
      agent.On<Text>(method, kIgnore);
    }
  }

  void DefineDevice() {
    Define("com.tavrine.android.DeviceTool")
        .On("getDeviceID", Answer(MakeDeviceId()))
        .On("finish", [] { Application::Quit(); })
        .On<float>("setScreenBrightness", [this](float brightness) { brightness_ = brightness; })
        .On("getScreenBrightness", [this] { return brightness_; })
        .On("getNotchScreenInfo", Answer(""))
        .On("isEmulator", Answer(false))
        .On<Text>("UpdateApk", Answer(false));
    Define("com.tavrine.android.ClipboardTool").On<Text>("copyTextToClipboard", kIgnore);
    Define("com.tavrine.android.GameWebView").On<Text>("open", kIgnore);
    Define("com.tavrine.android.NetWorkState").On<JavaObject>("setListener", kIgnore);
    Define("com.tavrine.android.LocalNotification")
        .On<int32_t, int64_t, Text, Text, Text>("SetNotification", kIgnore)
        .On<int32_t, int64_t, int64_t, Text, Text, Text>("SetRepeatingNotification", kIgnore)
        .On<int32_t>("CancelNotification", kIgnore)
        .On<int32_t>("CancelAllNotifications", kIgnore);
  }

  void DefinePictures() {
    // Two null strings stand for no picture. The listener comes with the request, and a null one
    // throws here, unlike an empty slot in Reply.
    const auto pickNothing = [](int32_t, int32_t, const JavaObject& listener) {
      listener.Call("onPick", Text(), Text());
    };
    Define("com.tavrine.android.ImagePicker")
        .On<int32_t, int32_t, JavaObject>("pickFromCamera", pickNothing)
        .On<int32_t, int32_t, JavaObject>("pickFromPhoto", pickNothing);

    const auto refuse = [](const JavaObject& listener) { listener.Call("onCallback", false, kUnavailableJson); };
    Define("com.tavrine.android.ImageTool")
        .On("isPhotoPurview", Answer(false))
        .On<JavaObject>("requestPhotoPurview", refuse)
        .On<Text, JavaObject>("addToPhoto", [refuse](const Text&, const JavaObject& listener) { refuse(listener); });
  }

  void DefineSound() {
    // One error per recording: startRecorder stays silent and stopRecorder reports it, with the
    // code passed as text.
    const auto failVoice = Reply(voiceListener_, "onErrorCallback", ToText(kUnavailableCode), kUnavailable);
    Define("com.tavrine.android.AudioGvoice")
        .On<JavaObject>("setListener", KeepIn(voiceListener_))
        .On<Text, Text, Text, Text, int32_t>("initGvoice", Reply(voiceListener_, "onInitCallback", false, kUnavailable))
        .On("startRecorder", kIgnore)
        .On("startRecorder2", Answer(false))
        .On("stopRecorder", failVoice)
        .On<Text>("startPlay", failVoice)
        .On("stopPlay", kIgnore);
    Define("com.tavrine.android.AudioPlayer")
        .On<JavaObject>("setListener", KeepIn(playerListener_))
        .On<Text>("play", Reply(playerListener_, "onComplete"))
        .On("stop", kIgnore);
    Define("com.tavrine.android.AudioRecorder")
        .On<JavaObject>("setListener", kIgnore)
        .On("start", Answer(false))
        .On("stop", Answer(""))
        .On("startRecorder", Answer(false))
        .On("stopRecorder", kIgnore);
  }

  StringMap<std::shared_ptr<JavaMethods>> classes_;
  // The functions in classes_ hold references to these slots, so the host must stay at one
  // address.
  JavaObject channelListener_, voiceListener_, playerListener_;
  float brightness_ = 1;
};

}  // namespace

Java::Backend& Java::GetDesktopHost() {
  static DesktopHost host;
  return host;
}

}  // namespace tavrine
