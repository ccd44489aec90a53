/*
 * Drives an on-screen stick with simulated fingers and checks its offset, its visuals and the
 * order of its notices. The listeners turn each notice into a line of text in a shared list, which
 * TakeHeard returns and empties, so each check sees what came since the last one. The tests cover
 * the fixed, dynamic and local modes, then the ways a touch can stop without a proper end. The
 * last fixture takes the touches from the host page instead of the engine and so has to switch the
 * platform before a stick is made.
 */
#include "widgets/input/ui_joystick.h"

#include "host/webgl_channel_agent.h"
#include "host/webgl_touch.h"
#include "widgets/widget_test.h"

namespace tavrine {
namespace {

using testing::ElementsAre;

class JoystickTest : public WidgetTest {
 protected:
  // Doubled braces are literal ones for Format; {0} takes the mode and {1} the fade flag as a JSON
  // boolean. The background is 160 wide, which gives the thumb the radius of 80 that the tests
  // count on, and the stick's home is (150, 150).
  Ref<UIJoystick> AddStick(std::string_view mode, bool autoFade = false) {
    // The stick's visual root is a child, as the HUD's is, so that hiding it leaves the component running.
    const auto stick = Add(Format(R"({{"name": "Joystick", "components": [
      {{"type": "Engine.RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
      {{"type": "Tavrine.UIJoystick", "visibleRoot": "#./Stick", "thumb": "#./Stick/thumb", "bg": "#./Stick/bg",
        "mode": "{0}", "isAutoFade": {1}, "rotateBG": true, "dynamicRange": 500, "dynamicRangeY": 400}}], "children": [
      {{"name": "Stick", "components": [
        {{"type": "Engine.RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [150, 150], "sizeDelta": [160, 160]}}],
       "children": [
        {{"name": "bg", "components": [{{"type": "Engine.RectTransform", "sizeDelta": [160, 160]}}]}},
        {{"name": "thumb", "components": [{{"type": "Engine.RectTransform", "sizeDelta": [60, 60]}}]}}]}}]}})",
                                  mode, autoFade ? "true" : "false"));
    const auto joystick = stick->GetComponent<UIJoystick>();
    // Builds one listener per label. The label is captured by value because the listener outlives
    // this call.
    const auto note = [this](std::string what) {
      return [this, what](float x, float y) { heard.push_back(Format("{0} {1} {2}", what, x, y)); };
    };
    joystick->AddDragBeginListener(note("begin"));
    joystick->AddDragEndListener(note("end"));
    joystick->AddDragUpdateListener(note("update"));
    // Format writes a bool as True or False with a capital, and the expected lines depend on that.
    joystick->AddIsTouchedListener(
        [this](bool touched, int finger) { heard.push_back(Format("touched {0} {1}", touched, finger)); });
    return joystick;
  }
};

TEST_F(JoystickTest, OneFingerDrivesTheThumbWithinItsRadiusAndASecondIsIgnored) {
  const auto joystick = AddStick("Fixed");
  const Vector2 centre{150, 150};
  Finger(0, TouchPhase::Began, centre);
  // The order is part of the check: the touched notice precedes the begin.
  EXPECT_THAT(TakeHeard(), ElementsAre("touched True 0", "begin 0 0"));
  Finger(0, TouchPhase::Moved, centre + Vector2(30, 40));
  EXPECT_EQ(joystick->GetOffset(), Vector2(30, 40));
  Finger(0, TouchPhase::Moved, centre + Vector2(0, 80));
  EXPECT_EQ(joystick->GetOffset(), Vector2(0, 80)) << "exactly on the circle stays";
  // The pull has length 500 and is cut to the radius of 80 without turning: (300, 400) * 80 / 500
  // = (48, 64).
  Finger(0, TouchPhase::Moved, centre + Vector2(300, 400));
  EXPECT_NEAR(joystick->GetOffset().x, 48, 1e-3f);
  EXPECT_NEAR(joystick->GetOffset().y, 64, 1e-3f);
  // The background turns to the direction of the pull plus a quarter turn: atan2(64, 48) is about
  // 53.13 degrees, so z is about 143.13.
  EXPECT_NEAR(joystick->bg->GetLocalEulerAngles().z, std::atan2(64.f, 48.f) * 180 / M_PI + 90, 1e-2f);

  // A second finger goes through a whole touch at the centre. If the stick listened to it, the
  // offset would drop to zero or the first finger would be let go.
  Finger(1, TouchPhase::Began, centre);
  Finger(1, TouchPhase::Moved, centre);
  Finger(1, TouchPhase::Ended, centre);
  EXPECT_EQ(joystick->GetFingerIndex(), 0);
  EXPECT_NEAR(joystick->GetOffset().x, 48, 1e-3f);

  RunFrames(6);
  std::vector<std::string> updates = TakeHeard();
  // Only a lower bound, so the test does not fix how often updates come, just that each carries
  // the clamped offset and not the raw pull.
  EXPECT_GE(updates.size(), 1u);
  for (const std::string& update : updates) EXPECT_EQ(update, "update 48 64");
  // The finger lifts at the centre, yet the end reports (48, 64): the lifting position is not
  // taken as one more move. The finger index is already -1 in the notice before it.
  Finger(0, TouchPhase::Ended, centre);
  EXPECT_THAT(TakeHeard(), ElementsAre("touched False -1", "end 48 64"));
  RunFrames();
  EXPECT_EQ(Vector2(joystick->thumb->GetLocalPosition()), Vector2(0, 0));
  EXPECT_EQ(joystick->bg->GetLocalEulerAngles().z, 0);
}

TEST_F(JoystickTest, AFixedStickTakesOnlyTouchesInsideItsRectangle) {
  const auto joystick = AddStick("Fixed");
  // The rectangle covers 70 to 230 on both axes, so x = 300 misses it and (100, 100) is inside.
  Finger(0, TouchPhase::Began, {300, 150});
  Finger(0, TouchPhase::Ended, {300, 150});
  EXPECT_THAT(TakeHeard(), ElementsAre());
  Finger(0, TouchPhase::Began, {100, 100});
  EXPECT_TRUE(joystick->IsTouched());
}

TEST_F(JoystickTest, ADynamicStickComesToTheTouchAndFadesAwayAfterwards) {
  const auto joystick = AddStick("Dynamic", true);
  const auto root = joystick->visibleRoot;
  EXPECT_FALSE(root->IsActiveSelf());
  // The root is hidden at this moment, but the component sits on its parent, which stays active
  // and can still take the touch. Finger 2 shows that the index need not be 0.
  Finger(2, TouchPhase::Began, {700, 450});
  EXPECT_TRUE(root->IsActiveSelf());
  EXPECT_EQ(ScreenOf(root), Vector2(700, 450));
  // The offset is measured from where the touch began, now the stick's centre: 690 - 700 = -10.
  Finger(2, TouchPhase::Moved, {690, 450});
  EXPECT_EQ(joystick->GetOffset(), Vector2(-10, 0));
  Finger(2, TouchPhase::Ended, {690, 450});
  EXPECT_FALSE(root->IsActiveSelf());
  EXPECT_EQ(ScreenOf(root), Vector2(150, 150));
  // Looks for the end among the other lines, because updates may stand between them.
  EXPECT_THAT(TakeHeard(), testing::Contains("end -10 0"));
}

TEST_F(JoystickTest, TheLocalModeJumpsOnlyInsideItsRegion) {
  const auto joystick = AddStick("LocalDynamic");
  // x = leftBorder is outside the region, so the stick stays and the touch misses it.
  Finger(0, TouchPhase::Began, {0, 200});
  EXPECT_FALSE(joystick->IsTouched());
  Finger(0, TouchPhase::Ended, {0, 200});
  Finger(0, TouchPhase::Began, {500, 400});
  EXPECT_TRUE(joystick->IsTouched());
  EXPECT_EQ(ScreenOf(joystick->visibleRoot), Vector2(500, 400));
}

TEST_F(JoystickTest, ACancelOrASceneChangeLetsGoWithoutAnEnd) {
  const auto joystick = AddStick("Dynamic", true);
  Finger(0, TouchPhase::Began, {400, 300});
  Finger(0, TouchPhase::Canceled, {400, 300});
  EXPECT_FALSE(joystick->IsTouched());
  EXPECT_TRUE(joystick->visibleRoot->IsActiveSelf()) << "a cancel leaves the stick where the touch was";
  Finger(0, TouchPhase::Began, {400, 300});
  // Drops the lines of both touches so far, so that what follows is from the scene change alone.
  TakeHeard();
  // Raises the event by hand, with no real scenes. Unlike the cancel above, it also hides the
  // fading stick.
  Scenes::activeSceneChanged(Scene{}, Scene{});
  EXPECT_THAT(TakeHeard(), ElementsAre("touched False -1"));
  EXPECT_FALSE(joystick->visibleRoot->IsActiveSelf());
}

/// A host whose page delivers the touches: the stick follows those, and the engine's own fingers are the gestures'.
class HostTouchJoystick : public JoystickTest {
 protected:
  // Sets the platform before a test can add a stick, and keeps the old value from the same step
  // for the destructor.
  HostTouchJoystick() : host_(std::exchange(WebGLChannelAgent::GetSetting().platType, WebGLPlatType::Weixin)) {}
  ~HostTouchJoystick() override {
    // The stick leaves the touches it chose by the host that it chose them by.
    if (joystick) DestroyImmediate(joystick->GetSceneObject());
    WebGLChannelAgent::GetSetting().platType = host_;
  }

  // Held here so that the destructor can reach the stick. It stays empty if a test stops before
  // adding one, hence the check there.
  Ref<UIJoystick> joystick;

 private:
  WebGLPlatType host_;
};

TEST_F(HostTouchJoystick, ATouchWhoseEndIsLostLetsGoOnceTheGesturesHaveSeenNoFingerForThreeSeconds) {
  joystick = AddStick("Fixed");
  // The fields are finger id, x and y: finger 7 at the centre of the stick. No end is sent for it.
  WebGLTouch::OnWebTouchStart("7,150,150");
  RunFrames();
  ASSERT_EQ(joystick->GetFingerIndex(), 7);
  // Takes what was heard without the updates, which go on for as long as the stick is held.
  const auto letGo = [&] {
    std::vector<std::string> heard = TakeHeard();
    std::erase_if(heard, [](const std::string& line) { return line.starts_with("update"); });
    return heard;
  };
  letGo();
  // A tap elsewhere ends in a frame of a quarter second in which no finger is down; only such frames count, and the
  // idle ones between them do not.
  const auto tapElsewhere = [&] {
    Finger(1, TouchPhase::Began, {800, 500});
    // Queues the end without Finger, so that the frame which handles it can be given its own
    // length of 0.25 s.
    Input::PushTouch(1, TouchPhase::Ended, {800, 500});
    RunFrames(1, 0.25);
    RunFrames(10, 0.1);
  };
  // Twelve frames of 0.25 s make exactly 3, as 0.25 has no rounding error in binary, and the limit
  // must be passed, not just reached. Each tap also brings one second of idle frames; if those
  // counted, the stick would let go by the third tap.
  for (int tap = 0; tap < 12; ++tap) tapElsewhere();
  EXPECT_TRUE(joystick->IsTouched()) << "at three seconds exactly";
  EXPECT_THAT(letGo(), ElementsAre());
  tapElsewhere();
  EXPECT_FALSE(joystick->IsTouched());
  EXPECT_THAT(letGo(), ElementsAre("touched False -1")) << "a reset, without an end";
}

}  // namespace
}  // namespace tavrine
