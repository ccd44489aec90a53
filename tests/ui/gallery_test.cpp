/*
 * Runs the whole gallery from end to end in three ways: it compares pixels of the drawn controls
 * at two screen sizes, lets a Lua script listen while input is injected, and repeats that with a
 * real mouse and keyboard in a window. The script writes what it hears into a table, and the tests
 * compare the joined text, so both the values and their order count. StartScript has to come
 * before the input, as the listeners are added there.
 */
#include "ui/gallery.h"

#include "engine/app/window.h"
#include "engine/base/text.h"
#include "support/engine/gpu_test.h"
#include "support/engine/lua_fixture.h"
#include "support/engine/process.h"
#include "ui/toolkit/controls/input_field.h"
#include "ui/toolkit/controls/scroll_rect.h"
#include "ui/toolkit/controls/toggle.h"
#include "ui/ui_bindings.h"

namespace tavrine {
namespace {

using GalleryPictureTest = GpuTest;

/// A script finds the controls by name and writes down their events.
class GalleryScriptTest : public LuaTest {
 protected:
  void StartScript(const Gallery& ui) {
    // The bindings and the name table must be in place before the script runs, since its first
    // lines use both. Note writes the bare word for an event without a value. Whole numbers are
    // switched on before the slider is listened to, and scroll positions of 1, the top, are left
    // out so that a list at rest adds nothing.
    BindUI(*lua);
    lua->SetGlobal("names", ui.names);
    RunLua(R"(
      UI, heard = Engine.UI, {}
      function Get(name, type) return names:Find(name):GetComponent(type) end
      function Note(what) return function(value) heard[#heard + 1] = what .. (value == nil and "" or " " .. tostring(value)) end end
      Get("Button", UI.Button):AddClickListener(Note("click"))
      Get("Toggle", UI.Toggle):AddValueChangedListener(Note("toggle"))
      Get("Slider", UI.Slider).wholeNumbers = true
      Get("Slider", UI.Slider):AddValueChangedListener(Note("slide"))
      Get("Name", UI.InputField):AddEndEditListener(Note("typed"))
      Get("Dropdown", UI.Dropdown).onValueChanged:AddListener(Note("chose"))
      Get("Scroll", UI.ScrollRect).onValueChanged:AddListener(function(at)
        if at.y < 1 then Note("scroll")(("%.2f"):format(at.y)) end
      end))");
    RunFrames(2);
  }
  std::string GetHeard() { return RunLua<std::string>("return table.concat(heard, ', ')"); }
};

/// With TAVRINE_PICTURES set to a folder, the pictures are kept there.
TEST_F(GalleryPictureTest, EveryControlIsDrawnAtTwoScreenSizes) {
  AddCamera();
  // Long frames of 0.2 let changes that take time get on between the steps.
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
    // Slightly below the top, so that the mask cuts into the first item; the checks at the end
    // look at what is left of it.
    ui.Get<ScrollRect>("Scroll")->SetVerticalNormalizedPosition(0.9f);
    // The slider is set to 0.6, so the check at 0.5 falls on the filled part and the one at 0.7 on
    // the empty track.
    ui.Click(ui.At("Slider", {0.6f, 0.5f}));
    if (size.x > 1000) {
      ui.Click("Name");
      ui.Type("旅行者 Traveller");
      // Selects the last four letters, so that a selection is in the picture too.
      for (int i = 0; i < 4; ++i) ui.Key(KeyCode::LeftArrow, KeyCode::LeftShift);
    } else {
      ui.Click("Dropdown");
    }
    RunFrames(2, 0.2);
    if (const char* folder = std::getenv("TAVRINE_PICTURES"))
      SaveScreenshot(Path(folder) / Format("gallery_{0}.png", size.x));

    // The panel's rounded corner leaves this point uncovered, and the background shows. The next
    // point lies just inside the panel.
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
    // The field was clicked and typed into at the wide size; at the narrow one the dropdown was
    // opened instead.
    expect("Name", {0.9f, 0.7f}, size.x > 1000 ? "#F5F5F5" : "#80C0F0");
  }
}

TEST_F(GalleryScriptTest, HearsInjectedInput) {
  const Gallery ui([this] { RunFrames(); });
  StartScript(ui);
  ui.Click("Button");
  ui.Click("Toggle");
  ui.Press(ui.At("Slider", {0.2f, 0.5f}));
  // Of 0.7 on a slider from 0 to 10, the script hears 7. The press at 0.2 adds no entry of its
  // own.
  ui.MoveTo(ui.At("Slider", {0.7f, 0.5f}));
  ui.Release();
  // The scroll waits in the queue until MoveTo runs a frame, by whose end the pointer is over the
  // list.
  Input::PushScroll({0, -7});
  ui.MoveTo(ui.At("Scroll"));
  ui.Click("Name");
  ui.Type("你好");
  // Leaving the field ends the edit, so typed is heard before chose.
  ui.Click("Dropdown");
  // Looked up in the scene and not in the name table, as the open list's entries are not among the
  // named controls.
  ui.Click(ui.At(SceneObject::Find("Item 2")));
  EXPECT_EQ(GetHeard(), "click, toggle true, slide 7, scroll 0.50, typed 你好, chose 2");
}

TEST_F(GalleryScriptTest, ListensToPointersAndGesturesAndRunsTweens) {
  const Gallery ui([this] { RunFrames(); });
  StartScript(ui);
  RunLua(R"(
    local listener = names.Lookup.Panel.transform:GetOrAddComponent(EventTriggerListener)
    listener:AddEndDragListener(function(event) Note("dragged " .. event.pointerDrag.name)(event.fingerId) end)
    Touch.onSimpleTap = Touch.onSimpleTap + function(gesture) Note("tap")(gesture.position.x) end)");
  ui.Finger(4, TouchPhase::Began, ui.At("Panel", {0.5f, 0.02f}));
  // No move is sent in between: the finger's jump and its lifting arrive together and must still
  // make a drag with an end.
  ui.Finger(4, TouchPhase::Ended, ui.At("Panel", {0.7f, 0.02f}));
  ui.Click("Button");
  // A press on the bare corner counts as a tap, and its x is 3. The click on the button before it
  // made no tap.
  ui.Click({3, 3});
  RunLua(R"(
    Engine.Tween.To(Engine.Vector3.zero, Engine.Vector3.one, 0.5, function(value) last = value end)
        :SetEase(Engine.Ease.Linear):OnComplete(function() Note("tween")(last.z) end)
    Get("Scroll", UI.ScrollRect):DoVerticalPosition(1, 0, 0))");
  // Two frames of 0.25 add up to the tween's 0.5, so it completes with a last value of 1.
  RunFrames(2, 0.25);
  EXPECT_EQ(GetHeard(), "dragged Panel 4, click, tap 3, scroll 0.00, tween 1");

  // The script keeps the event after its button is gone. Using it must raise a Lua error and not
  // touch freed memory.
  RunLua("event = Get('Button', UI.Button).onClick");
  DestroyImmediate(ui.Find("Button"));
  RunFrames();
  EXPECT_THAT(GetLuaError("event:Invoke()"), testing::HasSubstr("destroyed"));
  EXPECT_THAT(GetLuaError("names:GetBindPair(names:GetCount())"), testing::HasSubstr("GetBindPair"));
}

// A process has one window for good, so the test runs itself again under a virtual display.
TEST_F(GalleryScriptTest, HearsARealMouseAndKeyboard) {
  // The variable is set for the second run, which keeps it from starting a third. Asking for
  // exactly one passed test also catches a filter that matches nothing.
  if (!std::getenv("TAVRINE_OWN_DISPLAY")) {
    Process again(
        Format("TAVRINE_OWN_DISPLAY=1 SDL_VIDEODRIVER=x11 exec xvfb-run -a -s '-screen 0 1000x600x24' '{0}' "
               "--gtest_filter=*.HearsARealMouseAndKeyboard",
               GetProgram("ui_tests")));
    EXPECT_THAT(again.Finish(), testing::AllOf(testing::StartsWith("exit 0"), testing::HasSubstr("PASSED  ] 1 test")));
    return;
  }

  Window::Open({.width = 1000, .height = 600});
  // Without a frame function, Press, MoveTo and the other acting methods cannot be used here; the
  // gallery serves to find controls and points.
  const Gallery ui(nullptr);
  StartScript(ui);
  // Each step goes only once the last has been seen: in a burst that reaches the UI within one frame, a scroll lands
  // wherever the pointer is at the end of it.
  const auto send = [&](const std::string& commands, const Callback<bool()>& isSeen) {
    EXPECT_THAT(Process("exec xdotool " + commands).Finish(), testing::StartsWith("exit 0"));
    // The comma pumps the window's events first and then tests, so the condition sees the newest
    // input.
    EXPECT_TRUE(RunUntil([&] { return Window::PumpEvents(), isSeen(); })) << commands << " was never seen";
  };
  const auto moveTo = [&](std::string_view name, const Vector2& share = Vector2(0.5f)) {
    const Vector2Int point = ui.At(name, share);
    // The UI counts y from the bottom and the display from the top: in a window 600 high, y 0
    // becomes 599. Whole pixels make the exact comparison below possible.
    send(Format("mousemove {0} {1}", point.x, 599 - point.y),
         [=] { return Input::GetMousePosition() == Vector2(point); });
  };
  const auto isHeld = [] { return Input::IsButtonHeld(MouseButton::Left); };
  // The inner function is called after the outer one has returned, so it needs its own copy of the
  // string view.
  const auto isHeard = [&](std::string_view what) { return [&, what] { return Contains(GetHeard(), what); }; };
  const auto click = [&](const Callback<bool()>& isDone) {
    // Waiting until the button is held keeps the press and the release from falling into the same
    // frame.
    send("mousedown 1", isHeld);
    send("mouseup 1", isDone);
  };
  const Ref<InputField> name = ui.Get<InputField>("Name");
  const auto isTyped = [&](std::string_view text) { return [=] { return name->GetText() == text; }; };

  moveTo("Button");
  click(isHeard("click"));
  moveTo("Toggle");
  click(isHeard("toggle"));
  moveTo("Slider", {0.2f, 0.5f});
  send("mousedown 1", isHeld);
  // Past the right end of the slider, so the value is clamped to 10.
  moveTo("Slider", {1.1f, 0});
  // The release makes no entry in the script's table, so the button's state is what can be waited
  // for.
  send("mouseup 1", [&] { return !isHeld(); });
  moveTo("Scroll");
  // Button 5 is a notch of the wheel downwards under X11.
  send("click 5", isHeard("scroll"));
  moveTo("Name");
  click([&] { return name->IsFocused(); });
  send("key shift+h", isTyped("H"));
  send("key i", isTyped("Hi"));
  send("key x", isTyped("Hix"));
  send("key BackSpace", isTyped("Hi"));
  send("key Return", isHeard("typed"));
  EXPECT_EQ(GetHeard(), "click, toggle true, slide 10, scroll 0.93, typed Hi");
}

}  // namespace
}  // namespace tavrine
