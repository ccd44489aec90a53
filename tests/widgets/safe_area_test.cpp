/*
 * Checks how a panel is inset to the part of the screen free of cut-outs, and how the canvas
 * chooses the axis it scales by. The fixture fixes the screen size and replaces the static source
 * of the safe area; panels are then bound through Lua and adjusted by hand. The area and its
 * callback are shared by all panels, so the destructor resets them for the next test.
 */
#include "widgets/layout/safe_area.h"

#include "support/engine/lua_fixture.h"
#include "ui/toolkit/base/canvas_scaler.h"
#include "widgets/widget_test.h"
#include "widgets/widgets_bindings.h"

namespace tavrine {
namespace {

class SafeAreaTest : public WithLua<WidgetTest> {
 protected:
  SafeAreaTest() {
    BindWidgets(*lua);
    Screen::width = 2400;
    Screen::height = 1080;
    // Leaves 80 pixels free on each side of a 2400 wide screen, as 80 + 2240 + 80 = 2400.
    SafeAreaAdpater::safeAreaSource = [] { return ScreenSafeArea{{80, 0, 2240, 1080}, 2400, 1080}; };
    hud =
        InstantiateSource(R"({"name": "Hud", "components": [{"type": "Engine.RectTransform"}, {"type": "Engine.Canvas"},
      {"type": "Engine.UI.CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1334, 750]},
      {"type": "Tavrine.ResolutionAdapter"}]})");
    RunFrames();
  }
  ~SafeAreaTest() override { SafeAreaAdpater::Reset(); }

  // Adds a panel that fills its parent and has the script attach the adapter, then returns to C++
  // through the adapter's object. It needs the Lua state, so it cannot be used once a test has
  // reset that.
  Ref<RectTransform> AddPanel() {
    const auto panel = InstantiateSource(
        R"({"name": "Panel", "components": [{"type": "Engine.RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}]})",
        hud->GetTransform());
    lua->SetGlobal("panel", panel);
    return RunLua<Ref<SafeAreaAdpater>>("return SafeAreaAdpater.Bind(panel)")
        ->GetSceneObject()
        ->GetComponent<RectTransform>();
  }

  Ref<SceneObject> hud;
};

TEST_F(SafeAreaTest, APanelKeepsToTheSafeAreaInReferenceUnitsAndTheScriptsHearOnce) {
  RunLua("notices = 0 SafeAreaAdpater.SetSafeAreaChangeCallBack(function() notices = notices + 1 end)");
  const auto first = AddPanel();
  EXPECT_EQ(first->GetAnchorMin(), Vector2(0, 0));
  EXPECT_EQ(first->GetAnchorMax(), Vector2(1, 1));
  first->GetSceneObject()->GetComponent<SafeAreaAdpater>()->AdjustSafeArea();
  // Each axis is scaled by its own ratio of reference to screen and reduced to whole units: 80 *
  // 1334 / 2400 = 44.5 gives 44, 2240 * 1334 / 2400 = 1245.1 gives 1245, and 1080 * 750 / 1080 =
  // 750.
  EXPECT_EQ(SafeAreaAdpater::GetReferenceSafeArea(), Rect(44, 0, 1245, 750));
  EXPECT_EQ(first->GetOffsetMin(), Vector2(44, 0));
  // The right inset is what remains of the reference width, 1334 - 44 - 1245 = 45, and is negative
  // because it is measured from the right anchor.
  EXPECT_EQ(first->GetOffsetMax(), Vector2(-45, 0));
  EXPECT_EQ(RunLua<int>("return notices"), 1);

  const auto second = AddPanel();
  EXPECT_EQ(second->GetOffsetMin(), Vector2(44, 0)) << "a later panel takes the known area when it wakes";
  // Adjusting again finds the same area, so no second notice is due.
  second->GetSceneObject()->GetComponent<SafeAreaAdpater>()->AdjustSafeArea();
  EXPECT_EQ(RunLua<int>("return notices"), 1);
  // Registering after the area is known calls the callback at once; no panel is adjusted in
  // between.
  RunLua("late = 0 SafeAreaAdpater.SetSafeAreaChangeCallBack(function() late = late + 1 end)");
  EXPECT_EQ(RunLua<int>("return late"), 1);

  // A notice from a state that has gone is not called.
  lua.reset();
  // Clears the insets first, so that the 44 below proves the adjustment ran to its end although
  // the callback's state is gone.
  second->SetOffsets({0, 0}, {0, 0});
  second->GetSceneObject()->GetComponent<SafeAreaAdpater>()->AdjustSafeArea();
  EXPECT_EQ(second->GetOffsetMin(), Vector2(44, 0));
}

TEST_F(SafeAreaTest, AScreenWiderThanTheReferenceMatchesHeight) {
  // 2400 / 1080 is about 2.22, above the reference 1334 / 750 of about 1.78, so the height
  // decides. The 1280 x 960 screen below has 1.33 and goes by the width.
  EXPECT_EQ(hud->GetComponent<CanvasScaler>()->matchWidthOrHeight, 1);
  Screen::width = 1280;
  Screen::height = 960;
  hud->GetComponent<ResolutionAdapter>()->AdaptResolution();
  EXPECT_EQ(hud->GetComponent<CanvasScaler>()->matchWidthOrHeight, 0);
}

TEST_F(SafeAreaTest, NoCutOutsLeaveThePanelStretched) {
  // Replaces the fixture's source before the panel exists. It reports the whole screen as free and
  // 0 for both screen sizes, which must count as having no safe area.
  SafeAreaAdpater::safeAreaSource = [] { return ScreenSafeArea{{0, 0, 2400, 1080}, 0, 0}; };
  const auto panel = AddPanel();
  panel->GetSceneObject()->GetComponent<SafeAreaAdpater>()->AdjustSafeArea();
  EXPECT_FALSE(SafeAreaAdpater::IsHasSafeArea());
  EXPECT_EQ(panel->GetOffsetMin(), Vector2(0, 0));
  EXPECT_EQ(panel->GetOffsetMax(), Vector2(0, 0));
}

}  // namespace
}  // namespace tavrine
