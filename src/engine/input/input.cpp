/*
 * Collects input events in a queue and turns them into a state that holds still for a whole frame.
 * The Push methods only append; BeginFrame clears what belonged to the last frame and applies
 * events through the matching State::Apply, and the getters read the outcome. Gestures::Recognize
 * reads that state, so it runs after BeginFrame. The first finger also drives the mouse position
 * and left button.
 */
#include "engine/input/input.h"

#include <bitset>
#include <deque>
#include <optional>
#include <variant>

#include "engine/input/gestures.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/object.h"

namespace tavrine {
namespace {

/// The state of a set of buttons or keys.
template <class Code, size_t kCount>
class Switches {
 public:
  // Repeats change nothing, so a key reported down again while held does not count as pressed
  // anew. Codes out of range are ignored.
  void Set(Code code, bool isDown) {
    if (!IsKnown(code) || IsHeld(code) == isDown) return;
    held_[Index(code)] = isDown;
    (isDown ? pressed_ : released_).set(Index(code));
  }
  void BeginFrame() { pressed_ = released_ = {}; }

  bool IsHeld(Code code) const { return IsKnown(code) && held_[Index(code)]; }
  bool WasPressed(Code code) const { return IsKnown(code) && pressed_[Index(code)]; }
  bool WasReleased(Code code) const { return IsKnown(code) && released_[Index(code)]; }

 private:
  static size_t Index(Code code) { return static_cast<size_t>(code); }
  // A negative code turns into a huge index and fails this test too.
  static bool IsKnown(Code code) { return Index(code) < kCount; }

  std::bitset<kCount> held_, pressed_, released_;
};

struct MouseMove {
  Vector2 position;
};
struct Scroll {
  Vector2 delta;
};
template <class Code>
struct Change {
  Code code;
  bool isDown;
};
using Event = std::variant<MouseMove, Scroll, Change<MouseButton>, Change<KeyCode>, Touch, std::string>;

// Has one Apply for each alternative of Event; a new alternative needs its own, or the visit in
// BeginFrame does not compile.
struct State {
  void Apply(const MouseMove& move) {
    mousePosition = move.position;
    isMousePresent = true;
  }
  void Apply(const Scroll& scroll) { scrollDelta += scroll.delta; }
  void Apply(const Change<MouseButton>& change) {
    buttons.Set(change.code, change.isDown);
    // Ends this frame's events, so that a press and its release are not applied in one frame,
    // where IsHeld would miss the click.
    isMousePresent = mustWait = true;
  }
  void Apply(const Change<KeyCode>& change) {
    keys.Set(change.code, change.isDown);
    if (!change.isDown) return;
    // Added even when the key was already held, so repeats reach text editing although WasPressed
    // ignores them. Modifiers are read as they stand at this point of the queue.
    keystrokes.push_back({.key = change.code,
                          .shift = keys.IsHeld(KeyCode::LeftShift) || keys.IsHeld(KeyCode::RightShift),
                          .control = keys.IsHeld(KeyCode::LeftControl) || keys.IsHeld(KeyCode::RightControl)});
  }
  void Apply(const std::string& text) { keystrokes.push_back({.text = text}); }

  void Apply(const Touch& event) {
    auto touch = std::ranges::find(touches, event.fingerId, &Touch::fingerId);
    if (touch != touches.end()) {
      // Adds up over several moves in one frame: 100 to 104 to 110 gives 10.
      touch->deltaPosition += event.position - touch->position;
      touch->position = event.position;
      touch->phase = event.phase == TouchPhase::Began ? TouchPhase::Moved : event.phase;
    } else if (event.phase == TouchPhase::Began) {
      // Chosen only while no other finger is listed. When it lifts, those still down do not take
      // over the mouse; the next finger to land on an empty screen does.
      if (touches.empty()) mouseFinger = event.fingerId;
      touch = touches.insert(touch, event);
    } else {
      return;
    }
    mustWait = touch->phase == TouchPhase::Began || touch->IsOver();

    if (mouseFinger != event.fingerId) return;
    mousePosition = event.position;
    isMousePresent = false;
    buttons.Set(MouseButton::Left, !event.IsOver());
    if (event.IsOver()) mouseFinger.reset();
  }

  std::deque<Event> queue;
  bool mustWait = false;

  Vector2 mousePosition, scrollDelta;
  bool isMousePresent = false;
  Switches<MouseButton, 3> buttons;
  std::vector<Touch> touches;
  std::optional<int> mouseFinger;
  // One more than the limit, because the highest key code needs a place as well.
  Switches<KeyCode, kEnumLimit<KeyCode> + 1> keys;
  std::vector<Keystroke> keystrokes;
} state;

Ref<InputSource> currentSource;

}  // namespace

void engine_steps::Input() {
  Input::BeginFrame();
  Gestures::Recognize();
}

void engine_steps::ResetInput() {
  Input::Reset();
  Gestures::Reset();
}

void Input::PushMouseMove(const Vector2& position) { state.queue.emplace_back(MouseMove{position}); }
void Input::PushMouseButton(MouseButton button, bool isDown) {
  state.queue.emplace_back(Change<MouseButton>{button, isDown});
}
void Input::PushScroll(const Vector2& delta) { state.queue.emplace_back(Scroll{delta}); }
void Input::PushTouch(int fingerId, TouchPhase phase, const Vector2& position) {
  state.queue.emplace_back(Touch{.fingerId = fingerId, .position = position, .rawPosition = position, .phase = phase});
}
void Input::PushKey(KeyCode key, bool isDown) { state.queue.emplace_back(Change<KeyCode>{key, isDown}); }
void Input::PushText(std::string text) { state.queue.emplace_back(std::move(text)); }

Vector2 Input::GetMousePosition() { return state.mousePosition; }
Vector2 Input::GetScrollDelta() { return state.scrollDelta; }
bool Input::IsButtonHeld(MouseButton button) { return state.buttons.IsHeld(button); }
bool Input::WasButtonPressed(MouseButton button) { return state.buttons.WasPressed(button); }
bool Input::WasButtonReleased(MouseButton button) { return state.buttons.WasReleased(button); }
bool Input::IsMousePresent() { return state.isMousePresent; }
// The span points into the live list, so it must not be kept past the next BeginFrame.
std::span<const Touch> Input::GetTouches() { return state.touches; }
bool Input::IsKeyHeld(KeyCode key) { return state.keys.IsHeld(key); }
bool Input::WasKeyPressed(KeyCode key) { return state.keys.WasPressed(key); }
bool Input::WasKeyReleased(KeyCode key) { return state.keys.WasReleased(key); }
std::span<const Keystroke> Input::GetKeystrokes() { return state.keystrokes; }

void Input::BeginFrame() {
  state.buttons.BeginFrame();
  state.keys.BeginFrame();
  state.keystrokes.clear();
  state.scrollDelta = {};
  // A lifted finger has now been visible for one frame with its final phase.
  std::erase_if(state.touches, [](const Touch& touch) { return touch.IsOver(); });
  for (Touch& touch : state.touches) {
    touch.phase = TouchPhase::Stationary;
    touch.deltaPosition = {};
  }

  // The event that sets mustWait is still popped, since the step runs before the condition is
  // tested again. With a move, a press and a release queued, this frame applies the move and the
  // press, and the release waits for the next.
  for (state.mustWait = false; !state.mustWait && !state.queue.empty(); state.queue.pop_front()) {
    std::visit([](const auto& event) { state.Apply(event); }, state.queue.front());
  }
}

void Input::Reset() {
  state = {};
  currentSource = nullptr;
}

const InputSource& InputSource::GetCurrent() {
  static const InputSource engineInput;
  return currentSource ? *currentSource : engineInput;
}

void InputSource::SetCurrent(Ref<InputSource> source) { currentSource = std::move(source); }

Touch InputSource::GetTouch(int index) const {
  // A negative index becomes huge in the cast, so it too yields a default Touch.
  return static_cast<size_t>(index) < state.touches.size() ? state.touches[index] : Touch();
}

}  // namespace tavrine
