/*
 * Checks how the bridge facades call Java and how Java's answers come back. JavaBridgeTest runs
 * them on a real virtual machine, where a recorder object lists calls it received and, through
 * Answer, invokes the listener registered last. Those answers are queued and reach their callbacks
 * in a later frame on the test's thread, so a test answers first, runs a frame and then reads the
 * notes. The last two tests use HostTest alone, without a virtual machine, and cover the scheduler
 * and the desktop host.
 */
#include <thread>

#include "engine/base/application.h"
#include "host/bridge/channel_agent.h"
#include "host/bridge/device_tools.h"
#include "host/bridge/sdk_scheduler.h"
#include "host/bridge/voice.h"
#include "host/host_test.h"

namespace tavrine {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;
using testing::ThrowsMessage;

/// A real virtual machine with the stand-ins of java/, whose answers come from other threads.
class JavaBridgeTest : public HostTest {
 protected:
  JavaBridgeTest() {
    Java::SetBackend(&Java::GetVirtualMachine(Application::GetPackagedPath().parent_path() / "java/test_host.jar"));
    recorder = Java::FindClass("com.tavrine.test.Recorder");
  }

  // Calls are listed one per line with their fields split by |. Taking them empties the list, so
  // each check sees only what was called since the last one.
  std::string TakeCalls() { return *recorder.Call<JavaString>("takeCalls"); }
  /// Calls the latest listener, and waits for that call to return.
  template <class... Args>
  void Answer(const char* method, const Args&... arguments) {
    recorder.Call("answer", method, arguments...);
  }
  std::vector<std::string> NotesAfterFrame() {
    RunFrames();
    return TakeNotes();
  }

  // Destroyed before HostTest's destructor takes the backend away, as a derived class's members go
  // first.
  JavaObject recorder;
};

TEST_F(JavaBridgeTest, ChannelCallsCarryTheRecordAndNumbersAtTheirWidth) {
  const ChannelUserInfo user{.ZoneID = -3, .RoleName = "\"龙\"\n😀", .CreateTime = 5'000'000'000, .Ratio = "1:10"};
  ChannelAgent::Login(user);
  // CreateTime is past the 32-bit range and travels as text. The quotes and the line break in
  // RoleName are escaped, while its other characters stay as they are.
  EXPECT_EQ(
      TakeCalls(),
      R"(login|{"ZoneID": -3, "ZoneName": "", "RoleID": 0, "RoleName": "\"龙\"\n😀", "RoleLevel": 0, "Currency": 0, )"
      R"("Diamond": 0, "VIP": 0, "GuildName": "", "UserID": "", "CreateTime": "5000000000","ProductName": "", )"
      R"("ProductDesc": "", "Ratio": "1:10", "paramStr": "", "roleCapability": ""})");
  ChannelAgent::Pay(user, "o1", std::nullopt, 6);
  EXPECT_EQ(TakeCalls(), "pay|o1|null|6.0");

  Setting().needSDK = true;
  EXPECT_THAT(WebGLChannelAgent::GetQueryUrls(),
              ElementsAre("http://sdk/q?os=android&plat=1001&pkg=1.0.0&data=fn5+Pz8/Pg==&device=d1"));
}

TEST_F(JavaBridgeTest, AnswersWaitForTheFrameAndReachWhoeverListensThen) {
  ChannelAgent::Initialize();
  // A handler that throws must not stop the answers queued behind it: login and pay still arrive.
  ChannelAgentEvent::ExitEvent = [] { throw Error("a faulty handler"); };
  Answer("onInitialized", true);
  Answer("onExit");
  Answer("onLogout");
  Answer("onLogin", "{\"name\": \"😀\"}");
  Answer("onPayCallback", false, JavaString());

  ChannelAgentEvent::InitializedEvent = Note("initialized");
  ChannelAgentEvent::LoginEvent = Note("login");
  ChannelAgentEvent::PayEvent = Note("pay");
  ChannelAgentEvent::PayEvent += [main = std::this_thread::get_id()](bool, const JavaString& json) {
    EXPECT_EQ(std::this_thread::get_id(), main);
    EXPECT_FALSE(json);
  };
  // As the wake step does again after a soft restart.
  SdkScheduler::Initialize();
  // The login and pay handlers were set after Java had answered, so the event is looked up on
  // delivery and not when the answer comes in. onLogout finds no handler and passes without
  // effect.
  EXPECT_THAT(NotesAfterFrame(), ElementsAre("initialized True", "login {\"name\": \"😀\"}", "pay False "));
  EXPECT_EQ(TakeCalls(), "");
}

TEST_F(JavaBridgeTest, FailuresOnTheJavaSideReachTheCaller) {
  EXPECT_THAT(&ChannelAgent::GetAgentID, ThrowsMessage<JavaError>(HasSubstr("IllegalStateException: no agent")));
  EXPECT_THAT(&DeviceTool::Quit, ThrowsMessage<JavaError>(HasSubstr("NoSuchMethodException")));
  EXPECT_THAT([] { WebView::Open("x"); }, ThrowsMessage<JavaError>(HasSubstr("ClassNotFoundException")));
  // Another call after three failures shows that no Java exception is left pending, a state in
  // which JNI doesn't allow ordinary calls.
  EXPECT_TRUE(DeviceTool::IsEmulator());
}

TEST_F(JavaBridgeTest, ReadsTheSafeAreaStrictly) {
  const auto read = [&](const JavaString& answer) {
    recorder.Call("setNotchInfo", answer);
    const auto [area, width, height] = DeviceTool::GetScreenSafeAreaFix();
    return Format("{0} {1} {2} {3} {4} {5}", area.x, area.y, area.width, area.height, width, height);
  };
  // Six fields are needed and further ones are ignored, even if they aren't numbers; the first
  // four may have fractions. Too few fields, or a null answer, give zeros and no error.
  EXPECT_EQ(read("1_2.5_300_400_1080_2400_junk"), "1 2.5 300 400 1080 2400");
  EXPECT_EQ(read("1_2_3_4_5"), "0 0 0 0 0 0");
  EXPECT_EQ(read(std::nullopt), "0 0 0 0 0 0");
  // In turn: a trailing letter, an empty field, something that isn't a finite number, a fraction
  // where a whole number is due, and a value above the 32-bit maximum of 2147483647.
  for (const char* bad : {"1x_2_3_4_5_6", "1__3_4_5_6", "nan_2_3_4_5_6", "1_2_3_4_5.5_6", "1_2_3_4_5_2147483648"}) {
    EXPECT_THROW(read(bad), DataError) << bad;
  }
}

TEST_F(JavaBridgeTest, SetsBrightnessAndNotifications) {
  DeviceTool::SetScreenBrightness(0.5f);
  EXPECT_EQ(DeviceTool::GetScreenBrightness(), 0.5f);
  Java::FindClass("com.tavrine.test.Activity").Call("install");
  ApplicationBrightness::SetApplicationBrightnessTo(0.25f);
  EXPECT_EQ(TakeCalls(), "brightness|0.25");

  using Unit = LocalNotification::CalendarUnit;
  LocalNotification::SendNotification(1, 9, "t", "m");
  for (const Unit unit : {Unit::Era, Unit::Quarter, Unit{-1}})
    LocalNotification::SendRepeatingNotification(2, 9, unit, "t", "m");
  // The number before the title is the repeat interval. Read as milliseconds it is 36,500 days for
  // Era, 15 minutes for Quarter and 0 for a value outside the enum.
  EXPECT_EQ(TakeCalls(), "1|9|t|m|m\n2|9|3153600000000|t|m|m\n2|9|900000|t|m|m\n2|9|0|t|m|m");
}

TEST_F(JavaBridgeTest, PicturesAnswerOncePerRequest) {
  ImagePicker::PickFromCamera(512, 64, Note("camera"));
  ImagePicker::PickFromPhoto(512, 64, Note("photo"));
  ImagePicker::PickFromPhoto(512, 64, {});
  ImageTool::RequestPhotoPurview(Note("replaced"));
  ImageTool::AddToPhoto("a.png", Note("added"));
  Answer("onCallback", true, "first");
  Answer("onCallback", true, "second");
  // The request without a callback leaves no note. Both answers go to the listener of AddToPhoto;
  // the first uses up its callback, so the second has no one to tell.
  EXPECT_THAT(NotesAfterFrame(), ElementsAre("camera /512 /64", "photo photo ", "added True first"));
}

TEST_F(JavaBridgeTest, ALateNetworkListenerHearsTheLastStateAtOnce) {
  NetWorkState::SetNetWorkStateListener({});
  Answer("onComplete", 3, "wifi");
  RunFrames();
  NetWorkState::SetNetWorkStateListener(Note("state"));
  // No frame runs between setting the listener and this check, so the state kept from the earlier
  // answer is handed over inside the call.
  EXPECT_THAT(TakeNotes(), ElementsAre("state 3 wifi"));
  Answer("onComplete", 4, "mobile");
  EXPECT_THAT(NotesAfterFrame(), ElementsAre("state 4 mobile"));
  // HostTest's destructor doesn't reset this listener, which captures the fixture, so it has to be
  // emptied here.
  NetWorkState::SetNetWorkStateListener({});
}

TEST_F(JavaBridgeTest, VoiceErrorsGoToTheLatestOperation) {
  AudioGVoice::InitFeesVoice("app", "key", "u1", "server", 2, Note("init"));
  EXPECT_EQ(TakeCalls(), "app|key|u1|server|2");
  AudioGVoice::StartPlay("f1", Note("play"));
  AudioGVoice::StopRecorder(Note("record"));
  Answer("onInitCallback", false, "m");
  Answer("onErrorCallback", "7", "broken");
  Answer("onSpeechToTextCallback", "f2", "words");
  Answer("onPlayerCallback");
  Answer("onRecorderCallback", "f2", "text");
  EXPECT_TRUE(AudioRecorder::Start(Note("recorder")));
  Answer("onComplete", true, 5, "done");
  // The error goes to the record callback because StopRecorder was called after StartPlay. It
  // doesn't use that callback up, since the recorder's own answer still reaches it. The
  // speech-to-text answer yields no note.
  EXPECT_THAT(NotesAfterFrame(), ElementsAre("init False u1 m", "record False 7 broken", "play True 0 0",
                                             "record True f2 text", "recorder True 5 done"));
  EXPECT_EQ(TakeCalls(), "");
}

TEST_F(HostTest, TheBridgeSchedulerDropsAListenerThatThrowsWithoutAWord) {
  SdkScheduler::AddFrameListener([note = Note("faulty")] {
    note();
    throw Error("once");
  });
  SdkScheduler::Delay(Note("timed"), 0);
  SdkScheduler::Delay(Note("next"));
  SdkScheduler::PostTask(Note("posted"));
  RunFrames(2);
  // The faulty listener is heard once in two frames, so its first throw removed it. The notes
  // follow the kind of entry and not the order of the calls: frame listener, posted task, plain
  // delay, timed delay.
  EXPECT_THAT(TakeNotes(), ElementsAre("faulty", "posted", "next", "timed"));
  EXPECT_THAT(TakeLog(), IsEmpty());
}

// The desktop host checks names and argument types as Java does, so this also finds a facade that calls it wrongly.
TEST_F(HostTest, TheDesktopHostTakesEveryCallAndLeavesNoRequestWaiting) {
  for (const auto get : {&ChannelAgent::GetChannelID, &ChannelAgent::GetAgentID, &ChannelAgent::GetInitUrl,
                         &ChannelAgent::GetInitData, &AudioRecorder::Stop}) {
    EXPECT_EQ(get(), "");
  }
  for (const auto report :
       {&ChannelAgent::ReportEnterZone, &ChannelAgent::ReportCreateRole, &ChannelAgent::ReportLoginRole,
        &ChannelAgent::ReportLogoutRole, &ChannelAgent::ReportLevelUp}) {
    report({});
  }
  for (const auto call : {&AudioGVoice::StartRecorder, &AudioGVoice::StopPlay, &AudioPlayer::Stop,
                          &AudioRecorder::StopRecorder, &DeviceTool::Quit}) {
    call();
  }
  EXPECT_TRUE(Application::TakeQuitRequest());
  EXPECT_EQ(DeviceTool::GetDeviceID()->size(), 32);
  EXPECT_EQ(DeviceTool::GetScreenSafeAreaFix().area, Rect());
  // The || stops at the first true, so a call that succeeds fails the check and also keeps the
  // ones after it from running.
  EXPECT_FALSE(DeviceTool::UpdateApk("{}") || ImageTool::IsPhotoPurview() || AudioGVoice::StartRecorder2() ||
               AudioRecorder::Start({}) || AudioRecorder::StartRecorder({}));
  ApplicationBrightness::SetApplicationBrightnessTo(1);
  ClipboardTool::CopyTextToClipboard("text");
  WebView::Open("http://a");
  LocalNotification::CancelNotification(1);
  LocalNotification::CancelAllNotifications(9);

  ChannelAgentEvent::InitializedEvent = Note("initialized");
  ChannelAgentEvent::LoginEvent = ChannelAgentEvent::ReserveEvent = Note("channel");
  ChannelAgentEvent::LogoutEvent = Note("logout");
  ChannelAgentEvent::PayEvent = Note("pay");
  ChannelAgent::Initialize();
  ChannelAgent::Login({});
  ChannelAgent::Reserve("");
  ChannelAgent::Logout({});
  ChannelAgent::Pay({}, "o", "p", 1);
  ImagePicker::PickFromPhoto(1, 1, Note("pick"));
  ImageTool::AddToPhoto("a.png", Note("gallery"));
  AudioGVoice::StartPlay("f", Note("voice"));
  AudioPlayer::Play("a.mp3", Note("played"));
  EXPECT_THAT(TakeNotes(), IsEmpty());
  RunFrames();
  // Requests are answered in the order they were made, with a failure or an empty result where
  // there is no real one. Login and Reserve share a handler, hence the two errors in a row.
  EXPECT_THAT(TakeNotes(), ElementsAre("initialized False", HasSubstr("error"), HasSubstr("error"), "logout",
                                       StartsWith("pay False"), "pick  ", StartsWith("gallery False"),
                                       StartsWith("voice False"), "played"));
}

}  // namespace
}  // namespace tavrine

// The virtual machine raises segmentation faults on purpose.
extern "C" const char* __asan_default_options() { return "handle_segv=0"; }
