/*
 * Drives a whole client from a test. Serve sets up the content, Launch starts the client on it,
 * and AwaitBoot runs frames until either the Lua state opens or the loading view shows its message
 * box. Afterwards the test talks to the running game through Lua chunks and through mouse events
 * put into the input.
 */
#include "support/client/client_test.h"

#include "engine/app/window.h"
#include "engine/base/application.h"
#include "engine/canvas/canvas.h"
#include "engine/canvas/rect_transform.h"
#include "engine/input/input.h"
#include "engine/lua/lua_state.h"
#include "engine/scene/frame_loop.h"
#include "host/webgl_channel_agent.h"
#include "ui/binding/ui_name_table.h"
#include "ui/toolkit/drawables/text.h"

namespace tavrine {

ClientTest::ClientTest() {
  SetScreenSize(160, 90);
  // Otherwise the client would filter what the test wants to read.
  Application::isDebugBuild = true;
  WebGLChannelAgent::adjustSetting = [this](WebGLPlatSetting& setting) {
    // The test's own hook runs second, so it can override even the address of the content.
    if (content) setting.queryUrl = content->GetQueryUrl();
    adjustSetting(setting);
  };
}

ClientTest::~ClientTest() {
  // While the server is still there.
  FrameLoop::Shutdown();
  // The hook is static and holds `this`, so it must not outlive the fixture.
  WebGLChannelAgent::adjustSetting = {};
  Application::isDebugBuild = false;
}

void ClientTest::Boot(Sources sources) {
  Serve(std::move(sources));
  Launch();
  if (const auto failure = AwaitBoot()) throw Error("the boot failed:{0}", *failure);
  for (const std::string& line : TakeLog(LogLevel::Exception)) ADD_FAILURE() << "logged exception: " << line;
}

ServedContent& ClientTest::Serve(Sources sources) {
  // The index adds an empty script if the test gave none. The tables go in without a line break,
  // which leaves the line numbers of the script as they were.
  sources[kStartup].insert(0, "UpdateBeat, LateUpdateBeat, FixedUpdateBeat = {}, {}, {} ");
  return content.emplace(sources);
}

void ClientTest::Launch() {
  if (GameRoot::Instance) FrameLoop::Shutdown();
  GameRoot::Launch();
}

std::optional<std::string> ClientTest::AwaitBoot() {
  const auto isPlaying = [] { return GameRoot::Instance && GameRoot::Instance->IsLuaStateOpening(); };
  const auto hasFailed = [] {
    // Null until the loading view exists, which counts as not failed yet.
    const Ref<SceneObject> box = FindLoadingPart("MessageBox");
    return box && box->IsActiveSelf();
  };
  const auto hasEnded = [&] {
    // As in the program's own loop, which keeps frames from piling up in the driver.
    Window::Present();
    return isPlaying() || hasFailed();
  };
  if (!RunUntil(hasEnded)) return "it never ended";
  if (hasFailed()) return FindLoadingPart("box_content")->GetComponent<Text>()->GetText();
  RunFrames();
  return std::nullopt;
}

std::string ClientTest::Lua(const std::string& chunk) {
  LuaState* state = GameRoot::Instance->GetLuaState();
  if (!state) throw Error("the client has no Lua state");
  constexpr std::string_view kJoin = R"(
      local function join(...)
        local texts = {{...}}
        for i = 1, select('#', ...) do texts[i] = tostring(texts[i]) end
        return table.concat(texts, ' ')
      end
      return join(results()))";
  // The chunk is an argument, so braces in it stay untouched, while kJoin is formatted first to
  // turn its doubled braces into single ones. The line break before `end` lets a chunk close with
  // a line comment.
  return state->DoString<std::string>(Format("local function results() {0}\nend{1}", chunk, Format(kJoin)), "test");
}

bool ClientTest::RunUntilLua(const std::string& condition) {
  // The double `not` turns any Lua value into exactly "true" or "false".
  return RunUntil([&] { return Lua(Format("return not not ({0})", condition)) == "true"; });
}

Ref<SceneObject> ClientTest::FindLoadingPart(std::string_view name) {
  const Ref<SceneObject> view = SceneObject::Find("GameRoot/UILayer/LoadingView");
  return view ? view->GetComponent<UINameTable>()->Find(name) : nullptr;
}

void ClientTest::Click(const Ref<SceneObject>& target) {
  // What has just appeared can be hit once it has been drawn.
  RunFrames();
  const Ref<RectTransform> rect = target->GetComponent<RectTransform>();
  const Vector3 middle = rect->TransformPoint({rect->GetRect().GetCenter(), 0});
  const Ref<Camera> camera = target->GetComponentInParent<Canvas>()->GetEventCamera();
  // Without an event camera the canvas lies in screen space, and the point is used as it is.
  Input::PushMouseMove(camera ? camera->WorldToScreenPoint(middle) : middle);
  // Press and release need frames of their own, or no frame would see the button held.
  for (const bool isDown : {true, false}) {
    Input::PushMouseButton(MouseButton::Left, isDown);
    RunFrames();
  }
}

}  // namespace tavrine
