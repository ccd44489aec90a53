#include "ui/gallery.h"

#include "engine/app/window.h"
#include "support/gpu_test.h"
#include "support/process.h"
#include "ui/toolkit/controls/dropdown.h"
#include "ui/toolkit/controls/input_field.h"
#include "ui/toolkit/controls/scroll_rect.h"
#include "ui/toolkit/controls/slider.h"
#include "ui/toolkit/controls/toggle.h"

namespace tavrine {
namespace {

using GalleryPictureTest = GpuTest;
using GalleryWindowTest = EngineTest;

/// With TAVRINE_PICTURES set to a folder, the pictures are kept there.
TEST_F(GalleryPictureTest, EveryControlIsDrawnAtTwoScreenSizes) {
  AddCamera();
  const Gallery ui([this] { RunFrames(1, 0.2); });
  const auto expect = [&](std::string_view name, const Vector2& share, std::string_view color) {
    const Vector2Int point = ui.At(name, share);
    EXPECT_THAT(Pixel(point.x, point.y), IsColor(*Color::Parse(color))) << name << " at " << ToString(share);
  };
  ui.Get<InputField>("Notes")->SetText("第一行 first line\n第二行 second");

  for (const Vector2Int& size : {Vector2Int(1334, 750), Vector2Int(640, 480)}) {
    SetScreenSize(size.x, size.y);
    RunFrames();
    ui.Get<Toggle>("Toggle")->SetIsOn(true);
    ui.Get<ScrollRect>("Scroll")->SetVerticalNormalizedPosition(0.9f);
    ui.Click(ui.At("Slider", {0.6f, 0.5f}));
    if (size.x > 1000) {
      ui.Click("Name");
      ui.Type("旅行者 Traveller");
      for (int i = 0; i < 4; ++i) ui.Key(KeyCode::LeftArrow, KeyCode::LeftShift);
    } else {
      ui.Click("Dropdown");
    }
    RunFrames(2, 0.2);
    if (const char* folder = std::getenv("TAVRINE_PICTURES"))
      SaveScreenshot(Path(folder) / Format("gallery_{0}.png", size.x));

    expect("Panel", {0.0005f, 0.0005f}, "#000000");
    expect("Panel", {0.012f, 0.02f}, "#34465C");
    expect("Button", {0.1f, 0.5f}, "#F0B040");
    expect("Easy", {0.14f, 0.5f}, "#30A050");
    expect("Hard", {0.14f, 0.5f}, "#FFFFFF");
    expect("Slider", {0.5f, 0.5f}, "#40B0F0");
    expect("Slider", {0.7f, 0.5f}, "#607080");
    expect("Scrollbar", {0.5f, 0.7f}, "#FFFFFF");
    expect("Scrollbar", {0.5f, 0.3f}, "#405060");
    // The mask leaves the foot of the first item.
    expect("Item", {0.8f, 0.12f}, "#70A0C0");
    expect("Item", {0.8f, 0.32f}, "#182028");
    expect("Name", {0.9f, 0.7f}, size.x > 1000 ? "#F5F5F5" : "#80C0F0");
  }
}

// A process has one window for good, so the test runs itself again under a virtual display.
TEST_F(GalleryWindowTest, TakesRealMouseAndKeyboardEvents) {
  if (!std::getenv("TAVRINE_OWN_DISPLAY")) {
    Process again(
        Format("TAVRINE_OWN_DISPLAY=1 SDL_VIDEODRIVER=x11 exec xvfb-run -a -s '-screen 0 1000x600x24' '{0}' "
               "--gtest_filter=GalleryWindowTest.*",
               GetProgram("ui_tests")));
    EXPECT_THAT(again.Finish(), testing::AllOf(testing::StartsWith("exit 0"), testing::HasSubstr("PASSED  ] 1 test")));
    return;
  }

  Window::Open({.width = 1000, .height = 600});
  const Gallery ui(nullptr);
  RunFrames(2);
  const auto to = [&](std::string_view name, const Vector2& share = Vector2(0.5f)) {
    const Vector2Int point = ui.At(name, share);
    return Format("mousemove {0} {1} ", point.x, 599 - point.y);
  };
  const auto perform = [&](const std::string& actions, const Callback<bool()>& hasWorked) {
    EXPECT_THAT(Process("xdotool " + actions).Finish(), testing::StartsWith("exit 0"));
    EXPECT_TRUE(RunUntil([&] { return Window::PumpEvents(), hasWorked(); })) << actions;
  };

  perform(to("Toggle") + "click 1", [&] { return ui.Get<Toggle>("Toggle")->IsOn(); });
  perform(to("Slider", {0.2f, 0.5f}) + "mousedown 1 " + to("Slider", {1.1f, 0}) + "mouseup 1",
          [&] { return ui.Get<Slider>("Slider")->GetValue() == 10; });
  perform(to("Scroll") + "click 5",
          [&] { return ui.Get<ScrollRect>("Scroll")->GetVerticalNormalizedPosition() < 0.95f; });
  perform(to("Name") + "click 1 key shift+h i x BackSpace Return",
          [&] { return ui.Get<InputField>("Name")->GetText() == "Hi" && !ui.Get<InputField>("Name")->IsFocused(); });
}

}  // namespace
}  // namespace tavrine
