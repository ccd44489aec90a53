/*
 * Plays the part of the web page around the game: it sends texts to scene objects by name and
 * checks which callbacks and touches come out. Results of SDK calls go through
 * QVSDKManagerHandler, touches through JsToEngine into WebGLTouch, and navigation texts straight
 * into WebGLChannelAgent. Callbacks here run inside the sending call, so notes are read without
 * running a frame; only the change of touch phases needs one. Touch tests call OpenMobilePage
 * first, because the fixture starts on Android, where JsToEngine isn't created.
 */
#include "core/json_element.h"
#include "engine/base/value.h"
#include "engine/math/random.h"
#include "host/host_test.h"
#include "host/page/js_to_engine.h"
#include "host/page/qv_sdk_manager_handler.h"
#include "host/webgl_touch.h"

namespace tavrine {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;

class PageTest : public HostTest {
 protected:
  static void SendResult(std::string_view id, std::string_view type, std::string_view res) {
    const Value message = Value::Record{{"callbackId", id}, {"type", type}, {"res", res}};
    SceneObject::Find("QVSDKManagerHandler")->SendMessage("GetQVCallbackResult", message.ToJson());
  }
  static void SendTouch(std::string_view message, std::string text) {
    SceneObject::Find("JsToEngine")->SendMessage(message, std::move(text));
  }

  // The order matters: the host has to be a mobile web page before either Initialize, and the
  // event system has to exist for WebGLTouch to put its input override on it.
  void OpenMobilePage() {
    UseHost(WebGLPlatType::Web, "androidWeb");
    eventSystem = SceneObject::Create("EventSystem", SceneObject::Create("GameRoot")->GetTransform());
    JsToEngine::Initialize();
    WebGLTouch::Initialize();
    TakeLog();
  }
  WebGLTouch::Handler NoteTouch(std::string name) {
    return [note = Note(name)](int finger, const Vector2& position) { note(finger, position.x, position.y); };
  }

  Ref<QVSDKManagerHandler> bridge = QVSDKManagerHandler::Instance();
  Ref<SceneObject> eventSystem;
};

TEST_F(PageTest, AnApplicationHasNoPageAndGetsFixedAnswers) {
  JsToEngine::Initialize();
  WebGLTouch::Initialize();
  EXPECT_FALSE(SceneObject::Find("JsToEngine"));
  EXPECT_EQ(WebGLTouch::GetTouchCount(), 0);
  EXPECT_EQ(bridge->GetSdkConfig()->GetValue({"data", "quickChannelCode"})->ToString(), "4151");

  WebGLChannelAgent::LoginEvent = Note("login");
  WebGLChannelAgent::LogoutEvent = Note("logout");
  WebGLChannelAgent::Login("{}");
  WebGLChannelAgent::Logout("{}");
  EXPECT_THAT(TakeNotes(), ElementsAre(R"(login {error: "Interface is invalid at editor mode"})", "logout "));
}

TEST_F(PageTest, AResultsTypeDecidesWhetherItsCallbackRunsAndStays) {
  Setting().needSDK = true;
  const char* id = "JS_QV_CopyToClipboard";
  bridge->copyToClipboard("text", Note("first"));
  bridge->copyToClipboard("text", Note("second"));
  for (const char* junk : {"", "{", "null", "[1]", R"({"callbackId": 5})"}) bridge->GetQVCallbackResult(junk);
  SendResult(id, "complete", "a");
  SendResult(id, "complete", "b");
  SendResult(id, "delete", "c");
  SendResult(id, "complete", "d");
  // Both calls share one id, and the first callback keeps it while registered, so the second is
  // not heard. A complete runs the callback and leaves it in place, a delete removes it without
  // running it, and d then finds nobody.
  EXPECT_THAT(TakeNotes(), ElementsAre("first a", "first b"));

  // A success removes the callback before running it: e runs this one, which can then register the
  // follower under the same id, f runs the follower, and g finds none. Removed afterwards, the
  // entry would block the follower or take it along.
  bridge->copyToClipboard("text", [&](const std::string&) { bridge->copyToClipboard("text", Note("follower")); });
  for (const char* res : {"e", "f", "g"}) SendResult(id, "success", res);
  EXPECT_THAT(TakeNotes(), ElementsAre("follower f"));
}

TEST_F(PageTest, PostedCallsGetIdsOfTheirOwnEvenWhenChanceRepeats) {
  Setting().needSDK = true;
  const auto drawAgain = [] { return Random::Seed(7); };
  drawAgain();
  const float drawn = Random::Value();
  for (const char* name : {"a", "b"}) {
    drawAgain();
    bridge->PostFunMessage("call", "", Note(name));
  }
  // The seed makes both posts draw the same number, so b was moved on by 1. Answering in reverse
  // order shows that the ids keep the two apart.
  SendResult(ToText(drawn + 1), "success", "1");
  SendResult(ToText(drawn), "success", "0");
  EXPECT_THAT(TakeNotes(), ElementsAre("b 1", "a 0"));
}

TEST_F(PageTest, NavigationMessagesPickTheirEventAndKeepSecretsOutOfTheLog) {
  WebGLChannelAgent::LoginEvent = Note("login");
  WebGLChannelAgent::LoginEvent2 = Note("login2");
  WebGLChannelAgent::LogoutEvent = Note("logout");
  WebGLChannelAgent::FromJSCallbackEvent = [note = Note("other")](const auto& texts) { note(texts.size()); };
  for (const char* text : {R"(["LoginCallBack", "secret"])", R"(["LoginCallBack2", "b"])", R"(["logoutCallBack", "c"])",
                           R"(["share", "d", "e"])", R"(["LoginCallBack"])", "[]", "[1, 2]", "{}", "null", "["}) {
    WebGLChannelAgent::OnNavigaCallBack(text);
  }
  EXPECT_THAT(TakeNotes(), ElementsAre("login secret", "login2 b", "logout c", "other 3"));
  EXPECT_EQ(TakeLog().at(0), "SDK OnNavigaCallBack:LoginCallBack");
}

TEST_F(PageTest, TouchTextsAreReadInWholeTriplesOrNotAtAll) {
  OpenMobilePage();
  WebGLTouch::On_TouchUp = NoteTouch("up");
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"1,10,20,2, +30 ,-40", {"up 1 10 20", "up 2 30 -40"}},
      {"1,10,20,", {"up 1 10 20"}},
      {"1,10,20,x", {"up 1 10 20"}},
      {"1,10,", {}},
      {"", {}}};
  for (const auto& [text, expected] : cases) {
    SendTouch("OnTouchEnd", text);
    EXPECT_THAT(TakeNotes(), ElementsAreArray(expected)) << text;
  }
  for (const char* bad : {"1,,20", "1,10,20,2,3.5,4", "1,10,2147483648"}) {
    SendTouch("OnTouchEnd", bad);
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("in place of a number"))) << bad;
  }
  UseHost(WebGLPlatType::Web, "pcWeb");
  SendTouch("OnTouchEnd", "1,10,20");
  // This also covers the three bad texts above, whose notes were not taken: one bad number drops
  // the whole text, even the good first triple 1,10,20.
  EXPECT_THAT(TakeNotes(), IsEmpty());
}

TEST_F(PageTest, ATouchKeepsItsPhaseUntilTheLateStep) {
  OpenMobilePage();
  const auto phases = [] {
    return Format("{0}: {1} {2}", WebGLTouch::GetTouchCount(), WebGLTouch::GetTouchPhase(0),
                  WebGLTouch::GetTouchPhase(1));
  };
  SendTouch("OnTouchStart", "3,10,20");
  SendTouch("OnTouchMove", "4,1,1");
  SendTouch("OnTouchEnd", "5,1,1");
  EXPECT_EQ(phases(), "2: Began Moved");
  RunFrames();
  EXPECT_EQ(phases(), "2: Stationary Moved");

  SendTouch("OnTouchCancel", "3,15,18");
  EXPECT_EQ(phases(), "2: Canceled Moved");
  const Touch touch = eventSystem->GetComponent<WebGLTouchInputOverride>()->GetTouch(0);
  // The touch went from 10,20 to 15,18, a change of 5,-2, while rawPosition stays at the start.
  EXPECT_EQ(touch.deltaPosition, Vector2(5, -2));
  EXPECT_EQ(touch.rawPosition, Vector2(10, 20));
  RunFrames();
  // The late step turns Began into Stationary and drops a cancelled touch, but leaves Moved alone.
  // Only finger 4 remains, and the Stationary after it is the answer for an index without a touch.
  EXPECT_EQ(phases(), "1: Moved Stationary");
}

}  // namespace
}  // namespace tavrine
