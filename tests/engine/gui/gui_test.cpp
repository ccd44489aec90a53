// The immediate-mode GUI drawn over a real frame and clicked through the engine's input.

#include <gmock/gmock.h>

#include "engine/gui/gui.h"
#include "engine/input/input.h"
#include "support/engine/gpu_test.h"

namespace tavrine {
namespace {

using testing::Not;

class GuiTest : public GpuTest {
 protected:
  // On a black background any other colour must come from the GUI.
  GuiTest() { AddCamera(kBlack); }
  // The handlers capture locals of the test body by reference, so they must not be called once the
  // test is over.
  ~GuiTest() override { Gui::Reset(); }

  /// A click at a point given from the top left, as the GUI places its controls.
  void ClickAt(float x, float y) {
    // Input counts y from the bottom, so a point 10 below the top becomes 54.
    Input::PushMouseMove({x, 64 - y});
    Input::PushMouseButton(MouseButton::Left, true);
    Render();
    Input::PushMouseButton(MouseButton::Left, false);
    Render();
    // One frame takes the press and one the release. This third frame would expose a button that
    // answers the same click twice.
    Render();
  }
};

TEST_F(GuiTest, ControlsDrawFromTheTopLeftAndAButtonAnswersItsClickOnce) {
  int clicks = 0;
  Gui::Add(this, [&] {
    if (Gui::Button({4, 4, 30, 16}, "go")) ++clicks;
  });
  Render();
  // Pixels count from the bottom too: row 58 is 6 below the top, inside the button. The mirrored
  // row 6 must stay black.
  EXPECT_THAT(Pixel(6, 64 - 6), Not(IsColor(kBlack)));
  EXPECT_THAT(Pixel(6, 6), IsColor(kBlack));

  ClickAt(40, 40);
  EXPECT_EQ(clicks, 0);
  ClickAt(10, 10);
  EXPECT_EQ(clicks, 1);

  Gui::Remove(this);
  Render();
  EXPECT_THAT(Pixel(6, 64 - 6), IsColor(kBlack));
}

TEST_F(GuiTest, ALayoutAreaStacksItsControlsFromItsTop) {
  std::vector<std::string> clicked;
  Gui::Add(this, [&] {
    Gui::Box({0, 0, 64, 64});
    Gui::BeginArea({0, 0, 64, 64});
    Gui::LayoutLabel("top");
    // Two buttons of one text are two controls.
    if (Gui::LayoutButton("x")) clicked.push_back("first");
    if (Gui::LayoutButton("x")) clicked.push_back("second");
    Gui::EndArea();
  });
  Render();
  // The lower click lands on the second button and the upper one on the first, which also shows
  // that the box behind them does not take their clicks.
  ClickAt(32, 54);
  ClickAt(32, 30);
  EXPECT_THAT(clicked, testing::ElementsAre("second", "first"));
}

TEST_F(GuiTest, ASliderFollowsTheDragWithinItsRange) {
  float value = 5;
  // The slider returns the new value and the caller passes it back in on the next pass.
  Gui::Add(this, [&] { value = Gui::HorizontalSlider({0, 10, 64, 20}, value, 5, 20); });
  Render();
  // The mouse rests on the slider for one frame before it is pressed.
  Input::PushMouseMove({30, 64 - 20});
  Render();
  Input::PushMouseButton(MouseButton::Left, true);
  Render();
  EXPECT_GT(value, 5);
  EXPECT_LT(value, 20);
  // The button is still down, so this is a drag. Near the right edge the value must reach exactly
  // 20.
  Input::PushMouseMove({63, 64 - 20});
  Render();
  EXPECT_FLOAT_EQ(value, 20);
}

TEST_F(GuiTest, TheCurrentEventIsTheKeyLetGoInThisFrameOnlyDuringThePass) {
  std::vector<KeyCode> seen;
  Gui::Add(this, [&] {
    if (Gui::GetCurrentEvent().type == GuiEvent::Type::KeyUp) seen.push_back(Gui::GetCurrentEvent().keyCode);
  });
  Input::PushKey(KeyCode::UpArrow, true);
  Render();
  EXPECT_TRUE(seen.empty());
  Input::PushKey(KeyCode::UpArrow, false);
  Render();
  // A second frame without input would record the key again if the event outlasted its frame.
  Render();
  EXPECT_THAT(seen, testing::ElementsAre(KeyCode::UpArrow));
  // Outside the pass there is no current event.
  EXPECT_EQ(Gui::GetCurrentEvent().type, GuiEvent::Type::None);
}

}  // namespace
}  // namespace tavrine
