/*
 * Drives a Scroller through a ListViewSimpleDelegate whose count, size and refill functions are
 * set from Lua, and checks which cell views exist, where they sit and what scripts hear. The
 * fixture builds the scene, then gives its root to Lua as bag. Reload sets the global count,
 * reloads and runs frames; Shown reads the live views back as data indices. Tweened jumps are
 * checked by running a number of frames, since tweens advance with them.
 */
#include "engine/base/text.h"
#include "support/builder/sources.h"
#include "support/engine/lua_fixture.h"
#include "ui/lists/list_view_adapters.h"
#include "ui/ui_bindings.h"

namespace tavrine {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

/// A scroller in a view 100 by 200 with cells 40 high made from a template, and three page toggles.
constexpr std::string_view kScroller = R"({"name": "Bag", "components": [
  {"type": "Engine.RectTransform", "sizeDelta": [100, 200]},
  {"type": "Engine.UI.ScrollRect", "viewport": "#./View", "content": "#./View/Content", "horizontal": false,
   "movementType": "Unrestricted", "inertia": false},
  {"type": "ScrollerKit.Scroller"},
  {"type": "ListViewSimpleDelegate", "cellTemplate": "#./Cell"},
  {"type": "ListViewPageScroll", "pageToggles": ["#./Toggles/0", "#./Toggles/1", "#./Toggles/2"]}
], "children": [
  {"name": "View", "components": [
    {"type": "Engine.RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}
  ], "children": [{"name": "Content", "components": [{"type": "Engine.RectTransform"}]}]},
  {"name": "Cell", "active": false, "components": [
    {"type": "Engine.RectTransform", "sizeDelta": [100, 40]}, {"type": "ListViewCell"}]},
  {"name": "Toggles", "children": [
    {"name": "0", "components": [{"type": "Engine.UI.Toggle"}]},
    {"name": "1", "components": [{"type": "Engine.UI.Toggle"}]},
    {"name": "2", "components": [{"type": "Engine.UI.Toggle"}]}]}
]})";

class ScrollerTest : public LuaTest {
 protected:
  ScrollerTest() {
    BindUI(*lua);
    lua->SetGlobal("bag", bag);
    // The names are global so that later chunks can reach source and filled. NumberOfCellsDel
    // reads count when it is called, so count has to be set before a reload, as Reload does.
    RunLua(R"(
      filled = 0
      source = bag:GetComponent(ListViewSimpleDelegate)
      source.NumberOfCellsDel = function() return count end
      source.CellRefreshDel = function(cell, data, index)
        cell.name = "Item " .. data
        filled = filled + 1
      end
    )");
  }
  void Reload(int count) {
    lua->SetGlobal("count", count);
    RunLua("bag:GetComponent(ScrollerKit.Scroller):ReloadData(0)");
    RunFrames();
  }
  /// The data index of each shown cell, and that each shows its own data at its own place.
  std::vector<int> Shown() {
    std::vector<int> shown;
    for (const auto& view : scroller->GetActiveCellViews()) {
      // The name comes from CellRefreshDel, so a match shows that a reused view was filled anew
      // for the data it now stands for.
      EXPECT_EQ(view->GetName(), Format("Item {0}", view->GetDataIndex()));
      // Places go by cell index, not data index: in a loop of 10, cell 11 shows data 1 and sits at
      // -440. The check holds only for cells 40 high, so a test with other sizes can't use Shown.
      EXPECT_EQ(view->GetTransform().As<RectTransform>()->GetAnchoredPosition().y, -40.f * view->GetCellIndex());
      shown.push_back(view->GetDataIndex());
    }
    return shown;
  }

  Ref<ListViewSimpleDelegate> source() const { return bag->GetComponent<ListViewSimpleDelegate>(); }

  // bag must stay declared before the two members below, whose initializers read it. All three are
  // ready before the constructor's body gives bag to Lua.
  Ref<SceneObject> bag = InstantiateSource(kScroller);
  Ref<Scroller> scroller = bag->GetComponent<Scroller>();
  Ref<ListViewPageScroll> pager = bag->GetComponent<ListViewPageScroll>();
};

TEST_F(ScrollerTest, TenThousandCellsKeepOnlyTheViewsInSight) {
  Reload(10000);
  EXPECT_THAT(Shown(), ElementsAre(0, 1, 2, 3, 4)) << "sized by the template's height";
  // The positions mix long leaps, a small step back and both ends. 3990 / 40 cuts to 99, a cell
  // partly scrolled out; 399800 is the end of the range, 10000 * 40 less the view's 200.
  for (const float position : {4000.f, 3990.f, 100000.f, 120.f, 399800.f, 0.f}) {
    scroller->SetScrollPosition(position);
    const auto shown = Shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), static_cast<int>(position / 40)) << position;
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_EQ(shown[i], shown[0] + static_cast<int>(i));
  }
  EXPECT_LE(scroller->GetScrollRect()->content->GetTransform()->GetChildCount(), 12) << "views are reused";

  int completions = 0;
  scroller->JumpToDataIndex(5000, 0, 0, false, Scroller::TweenType::Immediate, 0, [&] { ++completions; });
  EXPECT_EQ(Shown().front(), 5000);
  scroller->JumpToDataIndex(20, 0, 0, false, Scroller::TweenType::OutQuad, 0.5f, [&] { ++completions; });
  RunFrames(10);
  EXPECT_TRUE(scroller->IsTweening());
  RunFrames(30);
  EXPECT_FALSE(scroller->IsTweening());
  EXPECT_EQ(Shown().front(), 20);
  EXPECT_EQ(completions, 2);

  // A jump that cuts a tween short ends its tweening too, and only the jump that arrives completes.
  std::vector<bool> tweening;
  scroller->scrollerTweeningChanged = [&](Scroller*, bool isTweening) { tweening.push_back(isTweening); };
  // This jump's callback must not run: completions goes from 2 to 3 only through the immediate
  // jump, which also brings the single false after this jump's true.
  scroller->JumpToDataIndex(400, 0, 0, false, Scroller::TweenType::Linear, 0.5f, [&] { ++completions; });
  RunFrames(5);
  scroller->JumpToDataIndex(30, 0, 0, false, Scroller::TweenType::Immediate, 0, [&] { ++completions; });
  RunFrames(40);
  EXPECT_THAT(tweening, ElementsAre(true, false));
  EXPECT_FALSE(scroller->IsTweening());
  EXPECT_EQ(Shown().front(), 30);
  EXPECT_EQ(completions, 3);
}

TEST_F(ScrollerTest, ALoopingListStaysInItsMiddleCopyAndJumpsTheShortWay) {
  scroller->loop = true;
  Reload(10);
  // One copy is 10 * 40 = 400 high, so the list opens at the start of its second copy, where cell
  // 10 shows data 0.
  EXPECT_EQ(scroller->GetScrollPosition(), 400);
  EXPECT_THAT(Shown(), ElementsAre(0, 1, 2, 3, 4));
  EXPECT_EQ(scroller->GetActiveCellViews()[0]->GetCellIndex(), 10);

  scroller->GetScrollRect()->content->SetAnchoredPosition({0, 60});  // As a drag would, into the first copy.
  RunFrames();
  // 60 lies in the first copy and is moved on by one copy, to 60 + 400. The view then spans 460 to
  // 660, which touches six cells, 11 to 16, as both outer ones are cut.
  EXPECT_EQ(scroller->GetScrollPosition(), 460);
  EXPECT_THAT(Shown(), ElementsAre(1, 2, 3, 4, 5, 6));
  // Data 9 lies at cell 9 (360) and at cell 19 (760); from 460 the first is 100 away and the
  // second 300.
  scroller->JumpToDataIndex(9);
  EXPECT_EQ(scroller->GetScrollPosition(), 360) << "back one cell rather than on through the copy";
  EXPECT_EQ(Shown().front(), 9);
}

TEST_F(ScrollerTest, TheDataSourceSizesFillsAndRefillsItsCells) {
  RunLua("source.CellSizeDel = function(index) if index == 1 then error('no size') end return 42 end");
  Reload(3);
  EXPECT_EQ(source()->GetCellViewSize(*scroller, 0), 42.f);
  EXPECT_EQ(source()->GetCellViewSize(*scroller, 1), 40.f) << "a failing size falls back to the template's";
  // One error comes from the reload, which also asks for the size of cell 1, and one from the
  // direct call above.
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("no size"), HasSubstr("no size")));

  const int filled = RunLua<int>("return filled");
  RunLua("source.CellRefreshDel = function(cell, data, index) cell.name = 'Again ' .. data .. ' ' .. index end");
  scroller->RefreshActiveCellViews();
  EXPECT_EQ(scroller->GetActiveCellViews()[2]->GetName(), "Again 2 2");
  // The old function counted its calls, so an unchanged count shows that the refresh went to the
  // new one alone.
  EXPECT_EQ(RunLua<int>("return filled"), filled);

  RunLua("source.CellTemplate = nil");
  EXPECT_EQ(source()->GetCellViewSize(*scroller, 0), 42.f);
  RunLua("source.CellSizeDel = nil source.NumberOfCellsDel = nil");
  EXPECT_EQ(source()->GetNumberOfCells(*scroller), 0);
}

TEST_F(ScrollerTest, APageJumpTweensThenSwitchesItsToggleAndTellsScripts) {
  Reload(12);
  RunLua(R"(
    jumps = 0
    local pager = bag:GetComponent(ListViewPageScroll)
    pager.JumpToPageEvent = function() jumps = jumps + 1 end
    pager:JumpToPage(2)
  )");
  // Six frames leave the tween under way and sixteen end it; the event belongs to the arrival, not
  // to the start of the jump.
  RunFrames(6);
  EXPECT_EQ(RunLua<int>("return jumps"), 0) << "still on the way";
  RunFrames(10);
  EXPECT_EQ(RunLua<int>("return jumps"), 1);
  // The content is 480 high in a view of 200, so the range ends at 280; the scroll rect's
  // Unrestricted movement lets the page rest at 10 * 40 = 400.
  EXPECT_EQ(scroller->GetScrollPosition(), 400) << "data index 10 at the start of the view, past the range";
  EXPECT_TRUE(bag->GetTransform()->Find("Toggles/2")->GetComponent<Toggle>()->IsOn());
  RunFrames(30);
  EXPECT_EQ(RunLua<int>("return jumps"), 1) << "switching the toggle did not jump again";

  // A change check that says no keeps the page after any drag.
  pager->SetChangeAction([](float) { return false; });
  PointerEventData event;
  event.position = {50, 100};
  pager->OnBeginDrag(event);
  event.position.y += 150;
  pager->OnEndDrag(event);
  EXPECT_EQ(pager->GetNowPage(), 2);
  pager->JumpToPageImmidate(-1);  // No toggle below 0 is touched.
  EXPECT_EQ(pager->GetNowPage(), -1);
}

TEST_F(ScrollerTest, ScriptsMakeEveryKindOfScrollerCallback) {
  Reload(12);
  const auto cell = scroller->GetActiveCellViews().front();
  lua->SetGlobal("cell", cell);
  // Each type is called as a constructor: the first six get a function and a table that comes back
  // as self, the last two a function alone. Note writes the arguments into one line, so a lost or
  // swapped one shows. ipairs stops at nil but not at false, which the tweening line relies on.
  RunLua(R"(
    heard = {}
    local function Text(value)
      if type(value) == "table" then return value.x .. " " .. value.y end
      if type(value) == "userdata" then return tostring(value == cell) end
      return tostring(value)
    end
    local function Note(name)
      return function(self, list, ...)
        local parts = {tostring(list == bag:GetComponent(ScrollerKit.Scroller))}
        for _, value in ipairs({...}) do parts[#parts + 1] = Text(value) end
        heard[#heard + 1] = self.name .. ":" .. table.concat(parts, ",")
      end
    end
    local kinds = ScrollerKit.Scroller
    made = {}
    for _, name in ipairs({"ScrollerScrolledDelegate", "ScrollerScrollingChangedDelegate", "ScrollerTweeningChangedDelegate", "ScrollerSnappedDelegate", "ScrollerScrollingEndDelegate", "ScrollerSnapJumpToCenterDelegate"}) do
      made[name] = kinds[name](Note(name), {name = name})
    end
    for _, name in ipairs({"CellViewVisibilityChangedDelegate", "CellViewWillRecycleDelegate"}) do
      made[name] = kinds[name](function(view) heard[#heard + 1] = name .. ":" .. tostring(view == cell) end)
    end
  )");
  Scroller* list = scroller.Get();
  CellView* view = cell.Get();
  // Each line turns a delegate made in Lua into a C++ callback and calls it at once, so heard
  // fills in the order of these lines.
  RunLua<Callback<void(Scroller*, Vector2, float)>>("return made.ScrollerScrolledDelegate")(list, {1, 2}, 0.5f);
  RunLua<Callback<void(Scroller*, bool)>>("return made.ScrollerScrollingChangedDelegate")(list, true);
  RunLua<Callback<void(Scroller*, bool)>>("return made.ScrollerTweeningChangedDelegate")(list, false);
  RunLua<Callback<void(Scroller*, int, int, CellView*)>>("return made.ScrollerSnappedDelegate")(list, 3, 7, view);
  RunLua<Callback<void(Scroller*, int, int)>>("return made.ScrollerScrollingEndDelegate")(list, 2, 6);
  RunLua<Callback<void(Scroller*, int)>>("return made.ScrollerSnapJumpToCenterDelegate")(list, 4);
  RunLua<Callback<void(CellView*)>>("return made.CellViewVisibilityChangedDelegate")(view);
  RunLua<Callback<void(CellView*)>>("return made.CellViewWillRecycleDelegate")(view);
  EXPECT_THAT(RunLua<std::vector<std::string>>("return heard"),
              ElementsAre("ScrollerScrolledDelegate:true,1 2,0.5", "ScrollerScrollingChangedDelegate:true,true",
                          "ScrollerTweeningChangedDelegate:true,false", "ScrollerSnappedDelegate:true,3,7,true",
                          "ScrollerScrollingEndDelegate:true,2,6", "ScrollerSnapJumpToCenterDelegate:true,4",
                          "CellViewVisibilityChangedDelegate:true", "CellViewWillRecycleDelegate:true"));
}

}  // namespace
}  // namespace tavrine
