/*
 * Drags and clicks boxes with the pointer to check the drag widget and the relay that passes
 * clicks to what lies below. The fixture binds the widgets to Lua, so a payload can be a Lua table
 * and a drop callback a Lua function; what scripts hear goes into a global table, apart from the
 * notes left by C++ listeners. A drag gives the item a canvas of very high order while it lasts,
 * and its end undoes that.
 */
#include "engine/canvas/canvas.h"
#include "support/engine/lua_fixture.h"
#include "ui/toolkit/controls/selectable.h"
#include "ui/toolkit/drawables/image.h"
#include "widgets/input/ui_drag.h"
#include "widgets/widget_test.h"
#include "widgets/widgets_bindings.h"

namespace tavrine {
namespace {

using testing::ElementsAre;

class DragTest : public WithLua<WidgetTest> {
 protected:
  // The bindings must be in place before a script calls a widget's method, and the heard table
  // before a callback inserts into it.
  DragTest() {
    BindWidgets(*lua);
    RunLua("heard = {}");
  }

  // Both anchors sit at the canvas's lower left corner, so the given position is in screen pixels
  // and can be passed to Press unchanged.
  Ref<SceneObject> AddBox(std::string_view name, Vector2 at, std::string_view extra) {
    return Add(Format(R"({{"name": "{0}", "components": [
      {{"type": "Engine.RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [{1}, {2}], "sizeDelta": [100, 100]}},
      {{"type": "Engine.UI.Image"}}{3}]}})",
                      name, at.x, at.y, extra));
  }
  // Swaps in a new table while returning the old one, so a call gives only what was heard since
  // the last.
  std::vector<std::string> LuaHeard() {
    return lua->DoString<std::vector<std::string>>("local h = heard; heard = {}; return h");
  }
};

TEST_F(DragTest, ADraggedItemRisesFollowsThePointerReturnsAndHandsItsPayloadOnce) {
  const auto slot = AddBox("Slot", {700, 300}, R"(, {"type": "Tavrine.UIDrag", "isCanDrop": true})");
  const auto item = AddBox("Sword", {200, 300}, R"(, {"type": "Tavrine.UIDrag", "isCanDrag": true})");
  lua->SetGlobal("item", item->GetComponent<UIDrag>());
  lua->SetGlobal("slot", slot->GetComponent<UIDrag>());
  item->GetComponent<UIDrag>()->SetDragData(lua->DoString<LuaRef>("return {name = 'sword'}"));
  RunLua(R"(
    slot:ListenDropCallback(function(data, object) table.insert(heard, data.name .. " from " .. object.name) end))");

  Press({200, 300});
  // The tenth step ends at (200 + 500, 300 + 50) = (700, 350), where the item is expected below.
  for (int step = 1; step <= 10; ++step) MoveTo({200 + 50.f * step, 300 + 5.f * step});
  const auto dragCanvas = item->GetComponent<Canvas>();
  ASSERT_TRUE(dragCanvas);
  EXPECT_TRUE(dragCanvas->GetOverrideSorting());
  EXPECT_EQ(dragCanvas->sortingOrder, 999999);
  EXPECT_EQ(ScreenOf(item), Vector2(700, 350));
  MoveTo({700, 300});
  Release();
  EXPECT_THAT(LuaHeard(), ElementsAre("sword from Sword(Clone)"));
  EXPECT_EQ(ScreenOf(item), Vector2(200, 300));
  EXPECT_FALSE(item->GetComponent<Canvas>());
  EXPECT_THAT(TakeLog(), testing::IsSupersetOf({"OnBeginDrag", "OnDrop", "OnEndDrag"}));

  // A drop that names no dragged object, as a script may make, is ignored.
  PointerEventData empty;
  slot->GetComponent<UIDrag>()->OnDrop(empty);
  EXPECT_THAT(LuaHeard(), ElementsAre());
}

TEST_F(DragTest, ACanvasOfTheItemsOwnIsKeptAndGetsItsSortingBack) {
  const auto item =
      AddBox("Gem", {200, 300}, R"(, {"type": "Tavrine.UIDrag", "isCanDrag": true}, {"type": "Engine.Canvas"})");
  const auto own = item->GetComponent<Canvas>();
  own->sortingOrder = 5;
  const auto drag = item->GetComponent<UIDrag>();
  PointerEventData event;
  drag->OnBeginDrag(event);
  EXPECT_EQ(own->sortingOrder, 999999);
  drag->OnEndDrag(event);
  ASSERT_TRUE(item->GetComponent<Canvas>());
  // This canvas was there before the drag, so the end restores its order and override instead of
  // removing it.
  EXPECT_EQ(own->sortingOrder, 5);
  EXPECT_FALSE(own->GetOverrideSorting());
}

TEST_F(DragTest, AnItemThatCannotBeDraggedRaisesNothing) {
  const auto item = AddBox("Rock", {200, 300}, R"(, {"type": "Tavrine.UIDrag"})");
  item->GetComponent<UIDrag>()->ListenBeginDragCallback(Note("begin"));
  Press({200, 300});
  MoveTo({400, 300});
  EXPECT_FALSE(item->GetComponent<Canvas>());
  Release();
  EXPECT_EQ(ScreenOf(item), Vector2(200, 300));
  EXPECT_THAT(heard, ElementsAre());
}

TEST_F(DragTest, AClickFallsThroughToTheObjectBelowAndStackedRelaysEnd) {
  const auto below = AddBox("Below", {500, 300}, "");
  below->AddComponent<Button>()->onClick.AddListener(Note("below"));
  const auto top = AddBox("Top", {500, 300}, R"(, {"type": "Tavrine.PenetratEvent"})");
  Press({500, 300});
  Release();
  // A button takes the submit and then the click.
  EXPECT_THAT(TakeHeard(), ElementsAre("below", "below"));

  // A second relay between them passes to the first hit that is not the top one, which is itself.
  const auto middle = AddBox("Middle", {500, 300}, R"(, {"type": "Tavrine.PenetratEvent"})");
  // Middle was added last and would lie in front, so Top is moved to the last place: the hits are
  // then Top, Middle, Below.
  top->GetTransform()->SetSiblingIndex(canvas->GetTransform()->GetChildCount() - 1);
  RunFrames();
  Press({500, 300});
  Release();
  EXPECT_THAT(TakeHeard(), ElementsAre());
}

}  // namespace
}  // namespace tavrine
