#pragma once

#include <span>
#include <string>

#include "engine/base/callback.h"
#include "engine/input/key_code.h"
#include "engine/math/math.h"
#include "engine/scene/ref.h"

namespace tavrine {

enum class MouseButton { Left, Right, Middle };
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger in one frame.
struct Touch {
  int fingerId = 0;
  Vector2 position;
  /// Where the finger came down.
  Vector2 rawPosition;
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;

  bool IsOver() const { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }
};

/// A key press (repeats included) or a piece of typed text.
struct Keystroke {
  KeyCode key = KeyCode::None;
  std::string text;
  bool shift = false, control = false;
};

/// Mouse, fingers and keyboard as of this frame. Positions are pixels from the bottom left.
///
/// The window, or a test, pushes events at any time and the next frame takes them in. A press or release of a button or
/// finger holds back what follows it until the frame after, so even the quickest click is a frame down and a frame up,
/// each at its own position. The first finger down also acts as the left mouse button.
class Input {
 public:
  static void PushMouseMove(const Vector2& position);
  static void PushMouseButton(MouseButton button, bool isDown);
  /// In notches; up and right are positive.
  static void PushScroll(const Vector2& delta);
  static void PushTouch(int fingerId, TouchPhase phase, const Vector2& position);
  /// Pressing a key that is already held is a repeat.
  static void PushKey(KeyCode key, bool isDown);
  static void PushText(std::string text);

  static Vector2 GetMousePosition();
  static Vector2 GetScrollDelta();
  static bool IsButtonHeld(MouseButton button);
  static bool WasButtonPressed(MouseButton button);
  static bool WasButtonReleased(MouseButton button);
  /// Whether the pointer was last moved by a real mouse and not by a finger.
  static bool IsMousePresent();

  /// In the order they came down. A lifted finger is listed for one last frame.
  static std::span<const Touch> GetTouches();

  static bool IsKeyHeld(KeyCode key);
  static bool WasKeyPressed(KeyCode key);
  static bool WasKeyReleased(KeyCode key);
  /// In the order they were made.
  static std::span<const Keystroke> GetKeystrokes();

  /// Takes in the pushed events. The frame loop calls it.
  static void BeginFrame();
  /// Forgets everything held and pushed.
  static void Reset();

  /// Set by the window; without one there is no clipboard.
  static inline Callback<std::string()> readClipboard;
  static inline Callback<void(const std::string&)> writeClipboard;
};

/// Where the UI reads pointers from. This one answers from Input; a subclass can supply touches of its own and be put
/// in Input's place, as a host whose page delivers its touches itself does.
class InputSource {
 public:
  virtual ~InputSource() = default;

  /// The source put in Input's place, while it lives, or else the one that answers from Input.
  static const InputSource& GetCurrent();
  /// None puts Input back. Input's reset does so too.
  static void SetCurrent(Ref<InputSource> source);

  virtual bool IsTouchSupported() const { return true; }
  virtual int GetTouchCount() const { return static_cast<int>(Input::GetTouches().size()); }
  /// All zero for an index out of range.
  virtual Touch GetTouch(int index) const;
};

}  // namespace tavrine
