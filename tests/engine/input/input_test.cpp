/*
 * Queues raw mouse, key and touch events and checks what each frame makes of them, first as input
 * state and then as gestures. Events are pushed at any time but take effect when a frame begins,
 * and gesture recognition runs right after that on the state of the same frame. Gesture tests
 * subscribe handlers that record the names of events in order and the last gesture for each name.
 * Input, gestures and time are static, so the fixture resets them after each test.
 */
#include "engine/input/input.h"

#include <gmock/gmock.h>

#include "engine/base/clock.h"
#include "engine/input/gestures.h"

namespace tavrine {
namespace {

using testing::ElementsAre;

class InputTest : public testing::Test {
 protected:
  // The handlers capture the fixture, and a forced time step would leak into other tests, so both
  // have to go with it.
  ~InputTest() override {
    Time::forcedDeltaTime = 0;
    Time::Reset();
    Input::Reset();
    Gestures::Reset();
    Gestures::isOverUi = nullptr;
  }

  // The name is captured by value because the handler outlives this call.
  void Listen(Gestures::Handler& event, std::string name) {
    event += [this, name](const Gesture& gesture) {
      heard.push_back(name);
      last[name] = gesture;
    };
  }
  void ListenToGestures() {
    Listen(Gestures::onSimpleTap, "tap");
    Listen(Gestures::onSwipeStart, "start");
    Listen(Gestures::onSwipe, "swipe");
    Listen(Gestures::onSwipeEnd, "end");
    Listen(Gestures::onDrag, "drag");
    Listen(Gestures::onPinch, "pinch");
    Listen(Gestures::onCancel, "cancel");
  }
  // Gestures are derived from the input state, so the input frame has to begin first.
  static void Frame() {
    Input::BeginFrame();
    Gestures::Recognize();
  }
  // Gives the event a frame of its own, in which other fingers that are down have no event.
  static void Finger(int id, TouchPhase phase, float x, float y) {
    Input::PushTouch(id, phase, {x, y});
    Frame();
  }

  std::vector<std::string> heard;
  std::map<std::string, Gesture> last;
};

// A press and a release that arrive together are spread over two frames, or a script that polls
// once a frame would miss the click. The second move waits with the release, so the press is still
// seen at (1, 2).
TEST_F(InputTest, AClickWithinOneFrameKeepsBothHalvesAndTheirPositions) {
  Input::PushMouseMove({1, 2});
  Input::PushMouseButton(MouseButton::Left, true);
  Input::PushMouseMove({3, 4});
  Input::PushMouseButton(MouseButton::Left, false);

  Frame();
  EXPECT_TRUE(Input::WasButtonPressed(MouseButton::Left));
  EXPECT_FALSE(Input::WasButtonReleased(MouseButton::Left));
  EXPECT_EQ(Input::GetMousePosition(), Vector2(1, 2));
  Frame();
  EXPECT_TRUE(Input::WasButtonReleased(MouseButton::Left));
  EXPECT_EQ(Input::GetMousePosition(), Vector2(3, 4));
  Frame();
  EXPECT_FALSE(Input::WasButtonReleased(MouseButton::Left));
}

TEST_F(InputTest, KeysAndTextKeepTheirOrderAndRepeatsAreNoNewPresses) {
  Input::PushKey(KeyCode::LeftShift, true);
  Input::PushKey(KeyCode::A, true);
  Input::PushText("A");
  // A key code out of range is dropped: it adds no keystroke, so three are left below.
  Input::PushKey(static_cast<KeyCode>(100000), false);
  Frame();
  ASSERT_EQ(Input::GetKeystrokes().size(), 3u);
  EXPECT_TRUE(Input::GetKeystrokes()[1].shift);
  EXPECT_EQ(Input::GetKeystrokes()[2].text, "A");
  EXPECT_TRUE(Input::WasKeyPressed(KeyCode::A));

  // A press of a key that is already down is a repeat. It counts as a keystroke, as text fields
  // need, but not as a new press.
  Input::PushKey(KeyCode::A, true);
  Frame();
  EXPECT_EQ(Input::GetKeystrokes().size(), 1u);
  EXPECT_TRUE(Input::IsKeyHeld(KeyCode::A));
  EXPECT_FALSE(Input::WasKeyPressed(KeyCode::A));
}

TEST_F(InputTest, OnlyTheFirstFingerActsAsTheMouse) {
  Finger(4, TouchPhase::Began, 10, 10);
  Finger(7, TouchPhase::Began, 50, 50);
  // Finger 4 had no event in the second frame, so it turns from Began to Stationary.
  EXPECT_EQ(Input::GetTouches()[0].phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetMousePosition(), Vector2(10, 10));
  EXPECT_FALSE(Input::IsMousePresent());

  Finger(4, TouchPhase::Ended, 10, 10);
  // An ended touch is still listed in the frame that reports its end and is gone in the next one.
  EXPECT_EQ(Input::GetTouches().size(), 2u);
  Finger(7, TouchPhase::Moved, 60, 50);
  EXPECT_EQ(Input::GetTouches().size(), 1u);
  // Finger 7 stays down but does not take over the mouse button from the first finger.
  EXPECT_FALSE(Input::IsButtonHeld(MouseButton::Left));
}

TEST_F(InputTest, AShakyPressTapsAndALongMoveSwipes) {
  ListenToGestures();
  Input::PushMouseMove({100, 100});
  Input::PushMouseButton(MouseButton::Left, true);
  Input::PushMouseMove({103, 100});
  Input::PushMouseButton(MouseButton::Left, false);
  Frame();
  Frame();
  // The gesture can still be read in the frame of its release, now with no finger left, and is
  // gone one frame later.
  EXPECT_EQ(Gestures::GetCurrent()->touchCount, 0);
  Frame();
  EXPECT_FALSE(Gestures::GetCurrent());

  // The move of 40 pixels starts a swipe, unlike the 3 pixels above. A cancelled touch first ends
  // the swipe and then reports the cancellation.
  Finger(1, TouchPhase::Began, 100, 100);
  Finger(1, TouchPhase::Moved, 100, 60);
  Finger(1, TouchPhase::Moved, 100, 50);
  Finger(1, TouchPhase::Canceled, 100, 50);
  EXPECT_THAT(heard, ElementsAre("tap", "start", "swipe", "swipe", "end", "cancel"));
  // The vector is the movement of the last frame, from 60 to 50, not the 50 pixels since the
  // start. Falling y means down.
  EXPECT_EQ(last["swipe"].swipeVector, Vector2(0, -10));
  EXPECT_EQ(last["end"].GetSwipeDirection(), Gesture::SwipeDirection::Down);
}

TEST_F(InputTest, APressTapsWhenItEndsInTheNextFrameHoweverLongThatTookAndNotWhenHeldLong) {
  ListenToGestures();
  // Each frame takes 1.5 seconds, as in a long stall, so time alone would make any press look like
  // a long one.
  Time::forcedDeltaTime = 1.5f;
  // Holds the button for the given number of frames and releases it in the one after.
  const auto click = [](int framesHeld) {
    Input::PushMouseButton(MouseButton::Left, true);
    for (int frame = 0; frame < framesHeld; ++frame) {
      Time::BeginFrame();
      Frame();
    }
    Input::PushMouseButton(MouseButton::Left, false);
    Time::BeginFrame();
    Frame();
  };
  click(1);
  EXPECT_THAT(heard, ElementsAre("tap"));
  heard.clear();
  click(2);
  EXPECT_THAT(heard, ElementsAre());
}

// Finger 0 begins at x = 10, on the UI, and stays ignored even after it moves off it. Fingers 1
// and 2 therefore make up the pinch.
TEST_F(InputTest, TwoFingersPinchUnlessOneIsOnTheUi) {
  ListenToGestures();
  Gestures::isOverUi = [](const Vector2& at) { return at.x < 50; };
  Finger(0, TouchPhase::Began, 10, 10);
  Finger(1, TouchPhase::Began, 100, 100);
  Finger(0, TouchPhase::Moved, 70, 10);
  Finger(2, TouchPhase::Began, 200, 100);
  // The distance to finger 1 grows from 100 to 130, hence the pinch of 30. The same move is
  // reported as a drag as well.
  Finger(2, TouchPhase::Moved, 230, 100);
  Finger(2, TouchPhase::Ended, 230, 100);
  // After a gesture of two fingers the one that remains starts no swipe, however far it moves, and
  // its end is no tap.
  Finger(1, TouchPhase::Moved, 300, 300);
  Finger(1, TouchPhase::Ended, 300, 300);
  EXPECT_THAT(heard, ElementsAre("drag", "pinch"));
  EXPECT_FLOAT_EQ(last["pinch"].deltaPinch, 30);
}

}  // namespace
}  // namespace tavrine
