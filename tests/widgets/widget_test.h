/*
 * Gives widget tests a fixed screen, a canvas to build under and input that takes effect at once.
 * Each gesture helper queues its events and then runs a frame, so when it returns the widgets have
 * had their turn and the test can check them directly. Callbacks made by Note add to one list,
 * which TakeHeard empties, so a check sees only what came since the last one.
 */
#pragma once

#include "engine/base/application.h"
#include "engine/canvas/rect_transform.h"
#include "engine/canvas/screen_points.h"
#include "engine/input/input.h"
#include "support/builder/sources.h"
#include "support/client/connected_client.h"
#include "support/engine/engine_test.h"

namespace tavrine {

/// A screen of 1000 x 600 pixels with an overlay canvas of that size, into which templates are instantiated, and the
/// notes that the widgets' callbacks leave.
class WidgetTest : public EngineTest {
 protected:
  // The initialiser swaps the sizes before the body runs, so the canvas is created against the new
  // screen.
  WidgetTest() : screenBefore_(std::exchange(Screen::width, 1000), std::exchange(Screen::height, 600)) {
    canvas = InstantiateSource(R"({"name": "Canvas", "components": [
      {"type": "Engine.Canvas"}, {"type": "Engine.UI.GraphicRaycaster"}], "children": [
      {"name": "Events", "components": [{"type": "Engine.UI.StandaloneInputModule"}]}]})");
    RunFrames(2);
  }
  // The screen's size is static and would otherwise carry over into later tests.
  ~WidgetTest() override {
    Screen::width = screenBefore_.x;
    Screen::height = screenBefore_.y;
  }

  Ref<SceneObject> Add(std::string_view json) {
    const auto object = InstantiateSource(json, canvas->GetTransform());
    RunFrames();
    return object;
  }
  /// The screen point of a local point of the object's rectangle.
  static Vector2 ScreenOf(const Ref<SceneObject>& object, const Vector2& local = {0, 0}) {
    return ScreenPoints::FromWorld(object->GetTransform()->TransformPoint({local, 0}), nullptr);
  }
  void Finger(int id, TouchPhase phase, const Vector2& point) {
    Input::PushTouch(id, phase, point);
    RunFrames();
  }
  void Press(const Vector2& point) {
    // The move goes first so that the button goes down at this point.
    Input::PushMouseMove(point);
    Input::PushMouseButton(MouseButton::Left, true);
    RunFrames();
  }
  void MoveTo(const Vector2& point) {
    Input::PushMouseMove(point);
    RunFrames();
  }
  void Release() {
    Input::PushMouseButton(MouseButton::Left, false);
    RunFrames();
  }

  Action Note(std::string what) {
    // The callback holds the fixture's address, so it must not run after the test has ended.
    return [this, what] { heard.push_back(what); };
  }
  std::vector<std::string> TakeHeard() { return std::exchange(heard, {}); }

  ConnectedClient connected;
  Ref<SceneObject> canvas;
  std::vector<std::string> heard;

 private:
  Vector2Int screenBefore_;
};

}  // namespace tavrine
