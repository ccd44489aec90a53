#pragma once

#include <functional>
#include <string_view>

#include "engine/input/key_code.h"
#include "engine/math/geometry.h"

namespace tavrine {

/// What the GUI pass is answering: a key that was let go in this frame, or nothing.
struct GuiEvent {
  enum class Type { None, KeyUp };
  Type type = Type::None;
  KeyCode keyCode = KeyCode::None;
};

/// The immediate-mode GUI: once a frame, after the late steps, every drawer runs and places its controls in screen
/// pixels from the top left; what they drew is shown over everything else. Controls answer the mouse (a finger acts
/// as its left button) of the same frame. Main thread only.
class Gui {
 public:
  using Drawer = std::function<void()>;

  /// Runs `draw` in every GUI pass from the next on, after those added before, until removed by the same owner.
  static void Add(const void* owner, Drawer draw);
  static void Remove(const void* owner);

  /// The event of the pass being run.
  static const GuiEvent& GetCurrentEvent() { return current_; }

  // Controls at a rectangle. Outside a pass they do nothing and answer no.
  static void Label(const Rect& where, std::string_view text);
  /// True in the frame it is clicked.
  static bool Button(const Rect& where, std::string_view text);
  /// The value, moved while the thumb is dragged; kept within min..max.
  static float HorizontalSlider(const Rect& where, float value, float min, float max);
  /// A framed rectangle with an optional title.
  static void Box(const Rect& where, std::string_view text = {});

  // What the GUI's font needs, in pixels, whatever the screen's size. Outside a pass they answer zero.
  /// The size of `text` as a label draws it.
  static Vector2 TextSize(std::string_view text);
  /// The smallest button that shows all of its label `text`.
  static Vector2 ButtonSize(std::string_view text);

  // A layout area: between Begin and End, the layout controls stack from its top down.
  static void BeginArea(const Rect& where);
  static void EndArea();
  static void LayoutLabel(std::string_view text);
  static bool LayoutButton(std::string_view text);

  /// Runs one pass now; the frame loop calls it.
  static void RunPass();
  /// Forgets the drawers and the GUI's state.
  static void Reset();

 private:
  /// While a pass runs its drawers, the only time that controls draw.
  static inline bool isDrawing_ = false;
  static inline GuiEvent current_;
};

}  // namespace tavrine
