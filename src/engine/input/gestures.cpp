/*
 * Follows each finger from landing to lifting and turns its movement into taps, swipes, drags and
 * pinches. Recognize first updates `fingers` from Input, then looks for a pinch, then judges every
 * finger alone; the pinch goes first because a finger it marks as pinching can no longer start a
 * swipe. Events found on the way are queued in `pending` and reach the handlers at the end, in the
 * order they were raised.
 */
#include "engine/input/gestures.h"

#include "engine/base/application.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/input/input.h"

namespace tavrine {
namespace {

// Scaled by the screen's density: at 160 dpi a finger may stray 16 pixels from its start and still
// count as resting.
constexpr float kStillInches = 0.1f;
constexpr float kLongestTapSeconds = 1;

struct Finger {
  /// A finger that has pinched stays in that state, so that lifting the other does not turn it into a swipe.
  enum class State { Resting, Swiping, Dragging, Pinching };

  Gesture gesture;
  TouchPhase phase = TouchPhase::Began;
  float startTime = 0;
  /// The frames that have seen it since the one it began in.
  int laterFrames = 0;
  bool isOnUi = false;
  State state = State::Resting;

  bool IsOver() const { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }
};

std::vector<Finger> fingers;
std::optional<Gesture> current;
// Raised only once the frame's fingers are worked through, because a handler may reset everything.
std::vector<std::pair<const Gestures::Handler*, Gesture>> pending;

// The gesture is copied as it is now. The handler is kept by address, which stays good because the
// handlers are static members.
void Raise(const Gestures::Handler& handler, const Gesture& gesture) { pending.emplace_back(&handler, gesture); }

void Track(int index, TouchPhase phase, const Vector2& position) {
  auto finger = std::ranges::find(fingers, index, [](const Finger& f) { return f.gesture.fingerIndex; });
  if (finger == fingers.end()) {
    // A finger whose start was not seen, such as one still held after Reset, is ignored until it
    // lands again.
    if (phase != TouchPhase::Began) return;
    fingers.push_back({.gesture = {.fingerIndex = index, .startPosition = position, .position = position},
                       .startTime = Time::GetUnscaledTime(),
                       .isOnUi = Gestures::isOverUi(position)});
    return;
  }
  finger->phase = phase;
  ++finger->laterFrames;
  // The exchange stores the new position and yields the old: from x 100 to 130 gives 30.
  finger->gesture.swipeVector = position - std::exchange(finger->gesture.position, position);
}

void TrackFingers() {
  // Fingers that ended stay in the list for the rest of that frame so that their end can be
  // raised, and go here.
  std::erase_if(fingers, [](const Finger& finger) { return finger.IsOver(); });
  // A finger that is no longer reported stays cancelled.
  for (Finger& finger : fingers) finger.phase = TouchPhase::Canceled;

  for (const Touch& touch : Input::GetTouches()) Track(touch.fingerId, touch.phase, touch.position);
  // Input also plays the first finger as the left button, so the mouse is read only without
  // touches, or one finger could be tracked twice.
  if (Input::GetTouches().empty()) {
    if (Input::WasButtonPressed(MouseButton::Left)) {
      Track(0, TouchPhase::Began, Input::GetMousePosition());
    } else if (Input::IsButtonHeld(MouseButton::Left)) {
      Track(0, TouchPhase::Moved, Input::GetMousePosition());
    } else if (Input::WasButtonReleased(MouseButton::Left)) {
      Track(0, TouchPhase::Ended, Input::GetMousePosition());
    }
  }

  const auto count = std::ranges::count(fingers, false, &Finger::IsOver);
  for (Finger& finger : fingers) finger.gesture.touchCount = static_cast<int>(count);
}

void RecognizePinch() {
  const auto isFree = [](const Finger& finger) { return !finger.isOnUi && !finger.IsOver(); };
  if (std::ranges::count_if(fingers, isFree) < 2) return;
  const auto first = std::ranges::find_if(fingers, isFree);
  const auto second = std::find_if(first + 1, fingers.end(), isFree);
  for (Finger* finger : {&*first, &*second}) {
    // Closes the swipe before the state changes, so that its start does not go without an end.
    if (finger->state == Finger::State::Swiping) Raise(Gestures::onSwipeEnd, finger->gesture);
    finger->state = Finger::State::Pinching;
  }

  const Gesture &a = first->gesture, &b = second->gesture;
  const Vector2 span = a.position - b.position;
  Gesture pinch = a;
  pinch.position = (a.position + b.position) / 2.f;
  // Taking each finger's own movement back out of the span gives last frame's span. Fingers that
  // went from x 110 and 290 to 100 and 300 have spans of 180 and 200, so the result is 20; moving
  // closer makes it negative.
  pinch.deltaPinch = glm::length(span) - glm::length(span - a.swipeVector + b.swipeVector);
  if (pinch.deltaPinch != 0) Raise(Gestures::onPinch, pinch);
}

void RecognizeMovement(Finger& finger) {
  const Gesture& gesture = finger.gesture;
  if (finger.state == Finger::State::Resting &&
      glm::distance(gesture.position, gesture.startPosition) > kStillInches * Screen::dpi) {
    finger.state = finger.isOnUi ? Finger::State::Dragging : Finger::State::Swiping;
    if (!finger.isOnUi) Raise(Gestures::onSwipeStart, gesture);
  }
  if (gesture.swipeVector == Vector2()) return;
  if (finger.state == Finger::State::Swiping) Raise(Gestures::onSwipe, gesture);
  if (finger.state == Finger::State::Dragging) Raise(Gestures::onDrag, gesture);
}

void RecognizeFinger(Finger& finger) {
  if (finger.phase == TouchPhase::Began) return Raise(Gestures::onTouchStart, finger.gesture);
  // A finger that Input stopped reporting still has the swipeVector of its last tracked frame,
  // which must not be raised a second time.
  if (finger.phase != TouchPhase::Canceled) RecognizeMovement(finger);
  if (!finger.IsOver()) return Raise(Gestures::onTouchDown, finger.gesture);

  if (finger.state == Finger::State::Swiping) Raise(Gestures::onSwipeEnd, finger.gesture);
  if (finger.phase == TouchPhase::Canceled) return Raise(Gestures::onCancel, finger.gesture);
  // A press that ended in the next frame is the shortest that can be seen, however long that frame took: a slow
  // frame must not turn taps into long presses.
  const bool isShort = finger.laterFrames <= 1 || Time::GetUnscaledTime() - finger.startTime <= kLongestTapSeconds;
  if (finger.state == Finger::State::Resting && !finger.isOnUi && isShort) {
    Raise(Gestures::onSimpleTap, finger.gesture);
  }
  Raise(Gestures::onTouchUp, finger.gesture);
}

}  // namespace

Gesture::SwipeDirection Gesture::GetSwipeDirection() const {
  const Vector2 way = position - startPosition;
  if (way == Vector2()) return SwipeDirection::None;
  // A tie counts as vertical: a way of (5, 5) is Up, while (-30, 10) is Left.
  if (std::abs(way.x) > std::abs(way.y)) return way.x < 0 ? SwipeDirection::Left : SwipeDirection::Right;
  return way.y < 0 ? SwipeDirection::Down : SwipeDirection::Up;
}

std::optional<Gesture> Gestures::GetCurrent() { return current; }

void Gestures::Recognize() {
  current.reset();
  pending.clear();
  TrackFingers();
  RecognizePinch();
  for (Finger& finger : fingers) RecognizeFinger(finger);

  for (size_t i = 0; i < pending.size(); ++i) {
    // Copied because a handler may call Reset, which empties the list while the gesture is in use.
    // The size is read again each round, so the loop then ends.
    const auto event = pending[i];
    current = event.second;
    Guarded([&] { (*event.first)(event.second); });
  }
}

void Gestures::Reset() {
  fingers.clear();
  pending.clear();
  current.reset();
  onTouchStart = onTouchDown = onTouchUp = onCancel = nullptr;
  onSimpleTap = onDrag = onSwipeStart = onSwipe = onSwipeEnd = onPinch = nullptr;
}

}  // namespace tavrine
