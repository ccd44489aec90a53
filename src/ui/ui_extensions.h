#pragma once

#include "engine/tween/tween.h"
#include "ui/input/event_trigger_listener.h"

// Shortcuts that scripts see as methods of the classes they extend. Any callback may be empty. A tween outlives its
// target: it then skips its writes, but still completes.
namespace tavrine {

class Button;
class CanvasGroup;
class InputField;
class RawImage;
class ScrollRect;
class Slider;
class Text;
class Texture2D;
class Toggle;

struct ButtonExtensions {
  /// Both replace every listener.
  static void AddClickListener(Button& button, Action callback) { SetClickListener(button, std::move(callback)); }
  static void SetClickListener(Button& button, Action callback);
};

struct ToggleExtensions {
  static void AddValueChangedListener(Toggle& toggle, Callback<void(bool)> callback);
  /// Replaces every listener by one that hears only of switching on, and not while it is running.
  static void AddClickListener(Toggle& toggle, Callback<void(bool)> callback);
};

struct SliderExtensions {
  static void AddValueChangedListener(Slider& slider, Callback<void(float)> callback);
  /// At an even pace; with `fromNow`, from the present value.
  static Tween::Handle DoValueLiner(Slider& slider, float from, float to, float duration, Action callback,
                                    bool fromNow);
};

struct InputFieldExtensions {
  static void AddEndEditListener(InputField& field, Callback<void(std::string)> callback);
};

struct EventTriggerListenerExtensions {
  template <auto kEvent>
  static void AddListener(EventTriggerListener& listener, std::decay_t<decltype(listener.*kEvent)> callback) {
    listener.*kEvent += callback;
  }

  static constexpr auto AddBeginDragListener = &AddListener<&EventTriggerListener::BeginDragEvent>;
  static constexpr auto AddDragListener = &AddListener<&EventTriggerListener::DragEvent>;
  static constexpr auto AddDropListener = &AddListener<&EventTriggerListener::DropEvent>;
  static constexpr auto AddEndDragListener = &AddListener<&EventTriggerListener::EndDragEvent>;
  static constexpr auto AddMoveListener = &AddListener<&EventTriggerListener::MoveEvent>;
  static constexpr auto AddPointerClickListener = &AddListener<&EventTriggerListener::PointerClickEvent>;
  static constexpr auto AddPointerDownListener = &AddListener<&EventTriggerListener::PointerDownEvent>;
  static constexpr auto AddPointerEnterListener = &AddListener<&EventTriggerListener::PointerEnterEvent>;
  static constexpr auto AddPointerExitListener = &AddListener<&EventTriggerListener::PointerExitEvent>;
  static constexpr auto AddPointerUpListener = &AddListener<&EventTriggerListener::PointerUpEvent>;
};

struct CanvasGroupExtensions {
  static Tween::Handle DoAlpha(CanvasGroup& group, float initial, float to, float duration);
};

/// Positions are normalised.
struct ScrollRectExtensions {
  using TweenCallback = Callback<void(Tween::Handle)>;

  static Tween::Handle DoVerticalPosition(ScrollRect& view, float from, float to, float duration, Action callback);
  static Tween::Handle DoHorizontalPosition(ScrollRect& view, float from, float to, float duration, Action callback);
  static Tween::Handle DoVerticalPositionAction(ScrollRect& view, float from, float to, float duration,
                                                TweenCallback callback);
  static Tween::Handle DoHorizontalPositionAction(ScrollRect& view, float from, float to, float duration,
                                                  TweenCallback callback);
};

struct TextExtensions {
  static Tween::Handle DoNumberTo(Text& text, int64_t from, int64_t to, float duration, Action callback);
  /// Leaves the text to `onStep`.
  static Tween::Handle DoFloatNumberTo(Text& text, float from, float to, float duration, Action callback,
                                       Callback<void(float)> onStep);
};

struct RawImageExtensions {
  /// Downloads a PNG or JPEG picture, shows it and enables the image. A failure is logged and changes nothing; an empty
  /// address does nothing.
  static void LoadUrlImg(RawImage& image, const std::string& url, Callback<void(Ref<Texture2D>)> callback);
};

}  // namespace tavrine
