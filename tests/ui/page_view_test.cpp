/*
 * Runs a horizontal pager whose pages are filled by a Lua callback, and checks where pages stand,
 * which ones are shown and how they are turned. The scroll rect moves the content, the page view
 * keeps cells for the pages in sight and has the script fill them, and the page scroller turns
 * pages on toggles, drags and direct jumps. Cells and jumps follow over frames, so most checks
 * come after RunFrames. Setting up needs its order: bind the classes, install the callbacks,
 * reload, then scroll to the start.
 */
#include "ui/lists/page_view.h"
#include "core/srp_time.h"
#include "engine/base/text.h"
#include "support/builder/sources.h"
#include "support/engine/lua_fixture.h"
#include "ui/ui_bindings.h"

namespace tavrine {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

/// Five 400 by 300 pages 20 apart in a view 600 wide, made from the page template by scripts, with a toggle a page.
constexpr std::string_view kPager = R"({"name": "Pager", "components": [
  {"type": "Engine.RectTransform", "sizeDelta": [600, 300]},
  {"type": "Engine.UI.ScrollRect", "viewport": "#./View", "content": "#./View/Content", "movementType": "Unrestricted",
   "vertical": false, "inertia": false},
  {"type": "Tavrine.PageView", "pageSize": [400, 300], "spacing": 20},
  {"type": "PageViewSimpleDelegate", "cellTemplate": "#./Page", "highSensitivity": true},
  {"type": "ListViewPageScroll2", "pageCellNumber": 1,
   "pageToggles": ["#./Toggles/0", "#./Toggles/1", "#./Toggles/2", "#./Toggles/3", "#./Toggles/4"]}
], "children": [
  {"name": "View", "components": [
    {"type": "Engine.RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}
  ], "children": [{"name": "Content", "components": [{"type": "Engine.RectTransform"}]}]},
  {"name": "Page", "active": false, "components": [{"type": "Engine.RectTransform"}]},
  {"name": "Toggles", "components": [{"type": "Engine.UI.ToggleGroup"}], "children": [
    {"name": "0", "components": [{"type": "Engine.UI.Toggle", "group": "#./.."}]},
    {"name": "1", "components": [{"type": "Engine.UI.Toggle", "group": "#./.."}]},
    {"name": "2", "components": [{"type": "Engine.UI.Toggle", "group": "#./.."}]},
    {"name": "3", "components": [{"type": "Engine.UI.Toggle", "group": "#./.."}]},
    {"name": "4", "components": [{"type": "Engine.UI.Toggle", "group": "#./.."}]}]}
]})";

class PageViewTest : public LuaTest {
 protected:
  PageViewTest() {
    BindUI(*lua);
    lua->SetGlobal("pager", pager);
    // The page template is inactive, so the refresh callback has to switch each page on. The name
    // it sets is what PageNames reads later.
    RunLua(R"(
      filled = {}
      local source = pager:GetComponent(PageViewSimpleDelegate)
      source.NumberOfCellsDel = function() return 5 end
      source.CellRefreshDel = function(index, page)
        page.name = "Page " .. index
        page:SetActive(true)
        filled[#filled + 1] = index
      end
      pages = pager:GetComponent(PageView)
      pages:Reload(nil)
    )");
    // The scroll position is a share of the content's length, so the reload gets a frame to lay
    // the content out before the position is set.
    RunFrames();
    // The content starts centred; a pager starts at its first page.
    pager->GetComponent<ScrollRect>()->SetHorizontalNormalizedPosition(0);
    RunFrames(2);
  }

  std::vector<std::string> PageNames() {
    std::vector<std::string> names;
    for (const auto& cell : pages->ActiveCells()) names.push_back(cell.Cell->GetName());
    return names;
  }
  Ref<Toggle> ToggleOf(int page) {
    return pager->GetTransform()->Find(Format("Toggles/{0}", page))->GetComponent<Toggle>();
  }
  /// As the event system drags: from a press, beginning once the pointer has moved a little, or where it ends for a
  /// swipe that moves and ends within one frame.
  void Drag(float by, float seconds, bool isWithinOneFrame = false) {
    PointerEventData event;
    event.pressPosition = event.position = {300, 150};
    // For a swipe within one frame the drag begins where it ends, so only the press position still
    // tells how far it went.
    if (isWithinOneFrame) event.position.x += by;
    scroll->OnBeginDrag(event);
    // The scroller judges a drag by time as well as distance, so the clock has to move between
    // begin and end.
    AdvanceClock(seconds);
    RunFrames();
    SRPTime::Update();  // Which the engine layer does in the client's frames.
    event.position.x = event.pressPosition.x + by;
    scroll->OnEndDrag(event);
  }

  // Initialisers run before the constructor's body, so the pager exists before the scripts are
  // bound. It must stay the first of the three, because the other two are looked up in it.
  Ref<SceneObject> pager = InstantiateSource(kPager);
  Ref<PageView> pages = pager->GetComponent<PageView>();
  Ref<ListViewPageScroll2> scroll = pager->GetComponent<ListViewPageScroll2>();
};

TEST_F(PageViewTest, PagesCentreInTheViewAndShrinkAwayFromIt) {
  // Five pages and four gaps make 5 * 400 + 4 * 20 = 2080. The other 200 is a margin of (600 -
  // 400) / 2 = 100 at either end, which lets the first and last page reach the middle.
  EXPECT_EQ(pages->ScrollContent()->GetSizeDelta(), Vector2(2280, 300));
  // At the start, page 0 stands in the middle with page 1 beside it.
  EXPECT_THAT(PageNames(), ElementsAre("Page 0", "Page 1"));
  const auto first = pages->ActiveCells()[0].Cell;
  EXPECT_EQ(first->GetTransform()->GetLocalScale(), Vector3(1));
  EXPECT_EQ(pages->ActiveCells()[1].Cell->GetTransform()->GetLocalScale(), Vector3(0.7f)) << "420 away";
  // The margin of 100 and half a page of 200 put the first page's centre at 300, the middle of the
  // view.
  EXPECT_EQ(first->GetTransform().As<RectTransform>()->GetAnchoredPosition(), Vector2(300, 150));

  RunLua("pager:GetComponent(ListViewPageScroll2):JumpToPageImmidate(3)");
  RunFrames(2);
  EXPECT_EQ(RunLua<int>("return pages.ActiveCellsMiddleIndex"), 3);
  EXPECT_TRUE(ToggleOf(3)->IsOn());
  // The view now covers 1260 to 1860 of the content. Page 2 ends at 1340 and page 4 begins at
  // 1780, so both neighbours are partly in sight.
  EXPECT_THAT(PageNames(), ElementsAre("Page 2", "Page 3", "Page 4"));
}

TEST_F(PageViewTest, TheViewSnapsToWholePages) {
  pages->snapping = true;
  pages->snapSpeed = 10;
  const auto view = pager->GetComponent<ScrollRect>();
  // Pages are 420 apart and the content can scroll 2280 - 600 = 1680, so page n lies at n * 420 /
  // 1680. A start at 2.3 pages, 0.575, must settle on page 2 at 0.5.
  view->SetHorizontalNormalizedPosition(2.3f * 420 / 1680);
  RunFrames(120);
  EXPECT_NEAR(view->GetHorizontalNormalizedPosition(), 2.f * 420 / 1680, 1e-4);
  EXPECT_EQ(pages->ActiveCellsMiddleIndex(), 2);
}

TEST_F(PageViewTest, TogglesAndDragsTurnPagesOnce) {
  int jumps = 0;
  // Counts the jumps, so that a jump and the toggle it switches on cannot set each other off
  // unnoticed.
  scroll->JumpToPageEvent = [&] { ++jumps; };
  ToggleOf(2)->SetIsOn(true);
  EXPECT_EQ(scroll->GetNowPage(), 2);
  EXPECT_EQ(jumps, 1) << "switching a toggle on jumps to its page";
  scroll->JumpToPage(4);
  EXPECT_EQ(jumps, 2) << "the toggle that the jump switches on does not jump again";
  EXPECT_TRUE(ToggleOf(4)->IsOn());
  RunFrames(120);
  EXPECT_FALSE(pages->IsJumping());

  // Puts the pager back on page 2 before each drag, so every case counts from the same page. A
  // negative distance drags to the left, towards the next page.
  const auto turns = [&](float by, float seconds, bool isWithinOneFrame = false) {
    RunFrames(200);                                                            // The last turn's jump has landed.
    pager->GetComponent<ScrollRect>()->SetHorizontalNormalizedPosition(0.5f);  // Page 2 of 5 by the scroll position.
    RunFrames();
    Drag(by, seconds, isWithinOneFrame);
    return scroll->GetNowPage();
  };
  // The same 40 turns the page in 0.2 seconds and does not in a whole second, while 100 turns it
  // even at the slow pace.
  EXPECT_EQ(turns(-40, 0.2f), 3) << "fast enough";
  EXPECT_EQ(turns(-150, 0, true), 3) << "a swipe within one frame, measured from its press";
  EXPECT_EQ(turns(-40, 1), 2) << "neither far nor fast";
  EXPECT_EQ(turns(100, 1), 1) << "far enough";
  pager->GetComponent<ScrollRect>()->SetHorizontalNormalizedPosition(0);
  RunFrames();
  // A drag to the right asks for the page before, which page 0 does not have.
  Drag(300, 0.1f);
  EXPECT_EQ(scroll->GetNowPage(), 0) << "no page before the first";
  // The smallest int is the sharpest case for a negative count, since even taking 1 from it would
  // overflow.
  scroll->SetPageCount(std::numeric_limits<int>::min());
  Drag(-300, 0.1f);
  EXPECT_EQ(scroll->GetNowPage(), 0) << "a count below 0 has no pages to turn to";

  // More pages than toggles, and pages below 0, jump without touching a toggle.
  scroll->SetPageCount(8);
  scroll->JumpToPage(7);
  scroll->JumpToPageImmidate(-1);
  scroll->JumpToPage(8);
  // The jump to 8 lies past the last page, 7, and changes nothing, so the number is still the -1
  // of the jump before it.
  EXPECT_EQ(scroll->GetNowPage(), -1);
  // A page of 0 cells is not accepted, and the field still reads 1.
  scroll->SetPageCellNumBer(0);
  EXPECT_EQ(scroll->pageCellNumber, 1);
}

TEST_F(PageViewTest, AFailingScriptIsLoggedAndThePagesGoOn) {
  // Page 1 fails after it has been switched on but before it is named, so it stays visible, half
  // filled. Page 0 goes through the same callback without an error.
  RunLua(R"(
    pager:GetComponent(PageViewSimpleDelegate).CellRefreshDel = function(index, page)
      page:SetActive(true)
      if index == 1 then error("page 1 is broken") end
      page.name = "Page " .. index
    end
    pages:Reload(nil)
  )");
  RunFrames(2);
  // Exactly one message although two frames have run: the failed fill is not repeated on the
  // second.
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("page 1 is broken")));
  EXPECT_EQ(pages->ActiveCells().size(), 2u) << "the page is still shown";
  EXPECT_EQ(pages->ActiveCells()[0].Cell->GetName(), "Page 0");
}

}  // namespace
}  // namespace tavrine
