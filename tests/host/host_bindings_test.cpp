/*
 * Runs Lua scripts against the host facades to check what BindHost gives them: values, callbacks,
 * cached data and requests. The fixture binds the host into the Lua state that its base supplies,
 * and can swap that state for a new one halfway through a test. The facades keep their events and
 * cache in static state that outlives a Lua state, which is what the second test turns on.
 */
#include "host/host_bindings.h"

#include "host/bridge/sdk_scheduler.h"
#include "host/host_test.h"
#include "host/util_engine.h"
#include "support/engine/http_server.h"
#include "support/engine/lua_fixture.h"

namespace tavrine {
namespace {

class HostBindingsTest : public WithLua<HostTest> {
 protected:
  HostBindingsTest() { BindHost(*lua); }

  // Puts a new Lua state in place of the old one while the static facades keep what scripts gave
  // them. The engine and host bindings have to be made again, because a new state starts without
  // them.
  void RestartLua() {
    lua = std::make_unique<LuaState>();
    lua->BindEngine();
    BindHost(*lua);
  }
};

TEST_F(HostBindingsTest, ScriptsReadTheHostAndItsAbsentValues) {
  RunLua(R"(
    assert(WebGLChannelAgent.IsAndroidApp() and WebGLChannelAgent.GetPlatType():ToInt() == 2)
    assert(#WebGLChannelAgent.GetQueryUrls() == 1 and WebGLChannelAgent.LoginEvent == nil)
    assert(WebGLDevice.platform == "Android" and WebGLDevice.GetWxDeviceInfo() == nil and WXKeyboardInput.Instance == nil)
    assert(WebGLDevice.GetMenuButtonBoundingClientRect().width == 0)
    assert(QVSDK.QVSDKManagerHandler.Instance:GetSdkConfigJsonStr():find('"channelid":"pzv"'))
    assert(tostring(QVSDK.QVSDKManagerHandler.Instance:GetSdkConfig()))

    assert(WebGLLocalPrefs.GetString("key", nil) == nil and WebGLLocalPrefs.GetString("key", "default") == "default")
    WebGLLocalPrefs.SetString("key", "value")
    assert(WebGLLocalPrefs.GetString("key", nil) == "value")
    LocalNotification.SendRepeatingNotification(1, 1700000000000, CalendarUnit.Week, "title", "text")
  )");
}

TEST_F(HostBindingsTest, SubscribersOfAStateThatIsGoneAreHarmlessAndCachedValuesStay) {
  const char* subscribe = R"(
    heard = 0
    local function onPay(success, json) heard = heard + 1 assert(not success and json:find("error")) end
    ChannelAgent.PayEvent = ChannelAgent.PayEvent + onPay + onPay + onPay - onPay
    local user = ChannelUserInfo.New()
    user.RoleName, user.CreateTime = "name", 1700000000
    ChannelAgent.Pay(user, "order", "product", 6)
  )";
  RunLua(subscribe);
  RunLua(R"(
    ImagePicker.PickFromPhoto(1, 1, function() error("too late") end)
    UtilEngine.CacheData("text", "kept")
    UtilEngine.CacheData("table", {})
  )");
  RestartLua();
  RunLua(subscribe);
  RunFrames();
  // Each script adds three handlers and takes one away, which leaves two per state. Both payments,
  // the one before the restart included, are answered only in RunFrames, so the new state's two
  // handlers hear each of them: 2 * 2 = 4.
  EXPECT_EQ(RunLua<int>("return heard"), 4);
  RunLua(R"(assert(UtilEngine.GetCacheData("text") == "kept" and UtilEngine.GetCacheData("table") == nil))");
}

TEST_F(HostBindingsTest, ScriptsMakeRequestsInEachForm) {
  HttpServer server;
  server.Serve("/a", "body");
  UtilEngine::routineOwner = SceneObject::Create("Owner")->AddComponent<SdkScheduler>();
  lua->SetGlobal("url", server.GetUrl("/a"));
  RunLua(R"(
    bodies = ""
    local function collect(ok, text) bodies = bodies .. text end
    UtilEngine.RequestGet(url, 5)
    UtilEngine.RequestGet(url, collect, 5)
    UtilEngine.RequestPost(url, "data", 5)
    UtilEngine.RequestPost(url, "data", collect, 5)
    request = Engine.WebRequest.PostForm(url, Engine.WebForm.New())
  )");
  // Five requests go out, but only two of them pass collect, hence two bodies. The count alone
  // wouldn't show that the replies were handled.
  EXPECT_TRUE(RunUntil([&] {
    return server.CountRequests() == 5 && RunLua<bool>("return bodies == 'bodybody' and request.text == 'body'");
  }));
}

}  // namespace
}  // namespace tavrine
