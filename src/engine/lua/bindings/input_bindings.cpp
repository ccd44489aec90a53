/*
 * Brings raw input and recognised gestures to Lua. Keys, mouse buttons and touches are polled
 * through functions and properties under `Engine`, while gestures arrive as events on a separate
 * `Touch` module at the root.
 */
#include "engine/input/gestures.h"
#include "engine/input/input.h"
#include "engine/lua/lua_state.h"

namespace tavrine {
namespace {

void BindInput(const LuaModule& engine) {
  engine.Enum<KeyCode>("KeyCode");
  engine.Enum<MouseButton>("MouseButton");
  engine.Enum<TouchPhase>("TouchPhase");
  // The C++ Touch type is called `Finger` in scripts, which keeps it apart from the root `Touch`
  // module that carries the gesture events.
  engine.Class<Touch>("Finger")
      .ReadOnly("fingerId", &Touch::fingerId)
      .ReadOnly("position", &Touch::position)
      .ReadOnly("deltaPosition", &Touch::deltaPosition)
      .ReadOnly("phase", &Touch::phase);
  engine.Module("Input")
      .ReadOnly("mousePosition", &Input::GetMousePosition)
      .ReadOnly("scrollDelta", &Input::GetScrollDelta)
      .ReadOnly("touchCount", [] { return static_cast<int>(Input::GetTouches().size()); })
      .Function("GetTouches", &Input::GetTouches)
      .Function("IsButtonHeld", &Input::IsButtonHeld)
      .Function("WasButtonPressed", &Input::WasButtonPressed)
      .Function("WasButtonReleased", &Input::WasButtonReleased)
      .Function("IsKeyHeld", &Input::IsKeyHeld)
      .Function("WasKeyPressed", &Input::WasKeyPressed)
      .Function("WasKeyReleased", &Input::WasKeyReleased);
}

// Receives the root module, not `Engine`, so scripts find `Gesture` and `Touch` at the top level.
void BindGestures(const LuaModule& lua) {
  lua.Class<Gesture>("Gesture")
      .ReadOnly("fingerIndex", &Gesture::fingerIndex)
      .ReadOnly("touchCount", &Gesture::touchCount)
      .ReadOnly("startPosition", &Gesture::startPosition)
      .ReadOnly("position", &Gesture::position)
      .ReadOnly("swipeVector", &Gesture::swipeVector)
      .ReadOnly("swipeDirection", &Gesture::GetSwipeDirection)
      .ReadOnly("deltaPinch", &Gesture::deltaPinch);
  // SwipeDirection is registered on this module although it is nested in Gesture in C++.
  lua.Module("Touch")
      .ReadOnly("current", &Gestures::GetCurrent)
      .Event("onTouchStart", &Gestures::onTouchStart)
      .Event("onTouchDown", &Gestures::onTouchDown)
      .Event("onTouchUp", &Gestures::onTouchUp)
      .Event("onCancel", &Gestures::onCancel)
      .Event("onSimpleTap", &Gestures::onSimpleTap)
      .Event("onDrag", &Gestures::onDrag)
      .Event("onSwipeStart", &Gestures::onSwipeStart)
      .Event("onSwipe", &Gestures::onSwipe)
      .Event("onSwipeEnd", &Gestures::onSwipeEnd)
      .Event("onPinch", &Gestures::onPinch)
      .Enum<Gesture::SwipeDirection>("SwipeDirection");
}

const EngineBinding binding([](LuaModule& lua) {
  // Module returns a temporary, which can bind to the helper's parameter only because that is a
  // const reference.
  BindInput(lua.Module("Engine"));
  BindGestures(lua);
});

}  // namespace
}  // namespace tavrine
