#pragma once

#include <optional>

#include "engine/base/callback.h"
#include "engine/math/math.h"

namespace tavrine {

/// What a finger is doing, or for a pinch, two.
struct Gesture {
  enum class SwipeDirection { None, Left, Right, Up, Down };

  /// The main direction of the way from the start.
  SwipeDirection GetSwipeDirection() const;

  int fingerIndex = 0;
  /// The fingers still down.
  int touchCount = 0;
  Vector2 startPosition, position;
  /// The movement in this frame.
  Vector2 swipeVector;
  /// How many pixels the two fingers of a pinch moved apart in this frame.
  float deltaPinch = 0;
};

/// Turns fingers, and the left mouse button as finger 0, into gestures.
///
/// Every finger raises the touch events. One that came down on the UI drags when it moves and does nothing else. One
/// that came down elsewhere taps or swipes, or pinches together with a second such finger.
class Gestures {
 public:
  using Handler = Callback<void(const Gesture&)>;

  /// `onTouchDown` is raised in every frame between start and end.
  static inline Handler onTouchStart, onTouchDown, onTouchUp, onCancel;
  static inline Handler onSimpleTap, onDrag, onSwipeStart, onSwipe, onSwipeEnd, onPinch;

  /// Set by the UI's event system.
  static inline Callback<bool(const Vector2&)> isOverUi;

  /// The last gesture of this frame; none when no finger is down or has just lifted.
  static std::optional<Gesture> GetCurrent();

  /// Reads Input and raises the events. The frame loop calls it.
  static void Recognize();
  /// Forgets the fingers and every subscriber.
  static void Reset();
};

}  // namespace tavrine
