/*
 * Drives grid and linear list views through a fake data source and checks which cells are in view,
 * where they sit and which are exchanged. A test builds a list from JSON, attaches the source's
 * callbacks, reloads and runs frames; the list then asks for cells by index and hands back those
 * that leave the view. The source logs both kinds of call, so tests clear its logs before the step
 * they measure. The cases also cover jumps, extreme sizes and callbacks that fail or change while
 * in use.
 */
#include <cmath>

#include "engine/base/text.h"
#include "engine/canvas/canvas.h"
#include "support/builder/sources.h"
#include "support/engine/lua_fixture.h"
#include "ui/lists/list_view.h"
#include "ui/toolkit/base/canvas_scaler.h"
#include "ui/ui_bindings.h"

namespace tavrine {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

/// A list in a 100 by 200 viewport; `$` is its list component.
std::string MakeList(std::string_view list) {
  // The view stretches over the list's 100 by 200. Free movement without inertia keeps the content
  // where a test puts it, even past its ends.
  return Replace(R"({"name": "List", "components": [
    {"type": "Engine.RectTransform", "sizeDelta": [100, 200]},
    {"type": "Engine.UI.ScrollRect", "viewport": "#./View", "content": "#./View/Content", "movementType": "Unrestricted",
     "inertia": false},
    $
  ], "children": [
    {"name": "View", "components": [
      {"type": "Engine.RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}
    ], "children": [{"name": "Content", "components": [{"type": "Engine.RectTransform"}]}]}]})",
                 "$", list);
}

const std::string kColumn = MakeList(
    R"({"type": "Tavrine.GridView", "scrollDirection": "Vertical", "cellSize": [100, 50], "spacing": [0, 0]})");

/// A data source that makes cells as they are asked for and keeps those handed back for reuse.
struct Cells {
  // The callbacks hold a pointer to this object, so it must stay in place while a list can still
  // call them. Attaching again restores the three callbacks set here and leaves GetCellSizeDel
  // alone.
  void Attach(ListView& list) {
    list.CellCountDel = [this] { return count; };
    list.GetCellDel = [this](int index) -> SceneObject* {
      asked.push_back(index);
      Ref<SceneObject> cell;
      if (spare.empty()) {
        cell = RectTransform::Create("Cell")->GetSceneObject();
        ++made;
      } else {
        cell = spare.back();
        spare.pop_back();
      }
      // New and reused cells are both renamed, so a cell left with an old index fails the name
      // check in Shown.
      cell->SetName(Format("Cell {0}", index));
      return cell.Get();
    };
    list.RecycleCellDel = [this](int index, SceneObject* cell) {
      recycled.push_back(index);
      spare.emplace_back(cell);
    };
  }

  int count = 0, made = 0;
  std::vector<int> asked, recycled;
  std::vector<Ref<SceneObject>> spare;
};

class ListViewTest : public LuaTest {
 protected:
  template <class List = GridView>
  Ref<List> Make(const std::string& source, int count) {
    // Replaces the fixture's root, while the source and its logs carry over from an earlier list
    // in the same test.
    root = InstantiateSource(source);
    const auto list = root->GetComponent<List>();
    // The count and callbacks have to be in place before Reload makes the list use them.
    cells.count = count;
    cells.Attach(*list);
    list->Reload(nullptr);
    RunFrames();
    // The content starts centred; lists are shown from their start.
    root->GetComponent<ScrollRect>()->SetNormalizedPosition({0, 1});
    RunFrames(2);
    return list;
  }
  std::vector<int> Shown(const Ref<ListView>& list) {
    std::vector<int> indices;
    for (const auto& cell : list->ActiveCells()) {
      // Each cell shows the index it was made for.
      EXPECT_EQ(cell.Cell->GetName(), Format("Cell {0}", cell.Index));
      indices.push_back(cell.Index);
    }
    return indices;
  }
  // Measured upwards from the bottom of the content, so cell 0 of a full column has the largest
  // value.
  static float TopOf(const ListView::CellData& cell) {
    return cell.Cell->GetTransform().As<RectTransform>()->GetAnchoredPosition().y;
  }

  Ref<SceneObject> root;
  Cells cells;
};

TEST_F(ListViewTest, ATenThousandCellListKeepsOnlyTheCellsInView) {
  const auto list = Make(kColumn, 10000);
  const auto scroll = root->GetComponent<ScrollRect>();
  // A cell that only touches the view's edge counts as shown.
  EXPECT_THAT(Shown(list), ElementsAre(0, 1, 2, 3, 4));
  EXPECT_EQ(list->ScrollContent()->GetSizeDelta(), Vector2(100, 500000));

  for (const float position : {0.5f, 0.49999f, 0.2f, 0.9f, 0.0f, 1.0f}) {
    scroll->SetVerticalNormalizedPosition(position);
    RunFrames(2);
    const auto shown = Shown(list);
    ASSERT_FALSE(shown.empty());
    // The scroll range is the content less the view: 499800, or 9996 cells. At 0.2 the view starts
    // 7996.8 cells down, so 7996 comes first.
    const int first = static_cast<int>(std::floor((1 - position) * (500000 - 200) / 50));
    EXPECT_EQ(shown.front(), std::min(first, 9996)) << position;
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_EQ(shown[i], shown[0] + static_cast<int>(i));
    for (const auto& cell : list->ActiveCells()) EXPECT_EQ(TopOf(cell), 500000 - 50.f * cell.Index);
    EXPECT_LE(shown.size(), 5u);
    // At position 0 only cells 9996 to 9999 are left, which gives four.
    EXPECT_GE(shown.size(), 4u);
  }
  EXPECT_LE(cells.made, 10) << "cells are handed back and reused, not made for every index";
}

TEST_F(ListViewTest, ScrollingByOneCellExchangesOnlyThatCell) {
  const auto list = Make(kColumn, 100);
  const auto scroll = root->GetComponent<ScrollRect>();
  // The first display has already logged cells 0 to 4.
  cells.asked.clear();
  cells.recycled.clear();
  const auto staying = list->ActiveCells()[1].Cell;
  // 50 of the 4800 scroll range is one cell, which turns 0 to 4 into 1 to 5.
  scroll->SetVerticalNormalizedPosition(1 - 50.f / (5000 - 200));
  RunFrames(2);
  EXPECT_THAT(cells.recycled, ElementsAre(0));
  EXPECT_THAT(cells.asked, ElementsAre(5));
  // The old second cell is now first and must be the same object, not a new one for the same
  // index.
  EXPECT_EQ(list->ActiveCells()[0].Cell, staying);
}

TEST_F(ListViewTest, JumpsLandOnTheirCellAtOnceOrStepByStep) {
  const auto list = Make(kColumn, 20);
  list->JumpToIndex(50, 0, -1);
  RunFrames(2);
  EXPECT_FALSE(list->IsJumping());
  // Clamped to the last cell, which the jump puts at the top of the view.
  EXPECT_THAT(Shown(list), ElementsAre(19));

  const auto row = Make(MakeList(R"({"type": "Tavrine.GridView", "cellSize": [50, 200]})"), 40);
  row->JumpToIndex(30, 0, 1);
  RunFrames();
  EXPECT_TRUE(row->IsJumping());
  RunFrames(100);
  EXPECT_FALSE(row->IsJumping());
  // Without a scrollDirection the list runs sideways. It is 2000 wide in a view of 100, and cell
  // 30 starts at 1500 of the 1900 range.
  EXPECT_NEAR(root->GetComponent<ScrollRect>()->GetHorizontalNormalizedPosition(), 1500.f / 1900, 1e-4);
  EXPECT_EQ(Shown(row).front(), 30);
}

TEST_F(ListViewTest, GridsLayOutLinesAndFillSmallContentToTheView) {
  const auto grid = Make(MakeList(R"({"type": "Tavrine.GridView", "scrollDirection": "Vertical",
    "cellSize": [100, 50], "spacing": [10, 5], "arrangeCount": 3, "fillDirection": "Reverse"})"),
                         10);
  // Ten cells, three across, make four lines: 3 * 100 + 2 * 10 wide and 4 * 50 + 3 * 5 high.
  EXPECT_EQ(grid->ScrollContent()->GetSizeDelta(), Vector2(320, 215));
  const auto first = grid->ActiveCells()[0].Cell->GetTransform().As<RectTransform>();
  // Reversed filling puts cell 0 in the third column, at 2 * (100 + 10).
  EXPECT_EQ(first->GetAnchoredPosition(), Vector2(220, 215)) << "reversed, at the top";

  const auto small = Make(kColumn, 2);
  // Two cells need only 100, but the content grows to the view's 200 so that they start at the
  // top.
  EXPECT_EQ(small->ScrollContent()->GetSizeDelta(), Vector2(100, 200));
  EXPECT_EQ(TopOf(small->ActiveCells()[0]), 200);
}

TEST_F(ListViewTest, AGridOfOutlandishSizesShowsWhatFitsWithinAnInt) {
  // 200 / 1e-38 is beyond both float and int, and rounding six cells up to whole lines of
  // 2147483647 would overflow an int sum. In the second case all six share one line, and a line is
  // shown whole although the view is one cell wide.
  const std::pair<const char*, std::vector<int>> cases[] = {
      {R"("cellSize": [100, 1e-38])", {0, 1, 2, 3, 4, 5}},
      {R"("cellSize": [100, 50], "arrangeCount": 2147483647)", {0, 1, 2, 3, 4, 5}},
  };
  for (const auto& [fields, shown] : cases) {
    const auto grid =
        Make(MakeList(Format(R"({"type": "Tavrine.GridView", "scrollDirection": "Vertical", {0}})", fields)), 6);
    EXPECT_EQ(Shown(grid), shown) << fields;
  }
}

TEST_F(ListViewTest, BadDataSourcesAreLoggedAndTheListGoesOn) {
  int reloaded = 0;
  const auto list = Make(kColumn, 0);
  list->JumpToIndex(3, 0, -1);
  RunFrames();
  EXPECT_TRUE(list->IsJumping()) << "a jump waits for cells";

  cells.count = -5;
  list->Reload([&] { ++reloaded; });
  RunFrames(2);
  // A negative count is taken as zero, and the reload still reports that it is done.
  EXPECT_EQ(list->CellCount, 0);
  EXPECT_EQ(reloaded, 1);

  list->GetCellDel = [](int index) -> SceneObject* { throw Error("no cell {0}", index); };
  cells.count = 10;
  list->Reload(nullptr);
  RunFrames();
  // The waiting jump went ahead as soon as there were cells.
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("no cell 3"), HasSubstr("no cell 4"), HasSubstr("no cell 5"),
                                        HasSubstr("no cell 6"), HasSubstr("no cell 7")));
  cells.Attach(*list);
  list->CellCountDel = nullptr;
  list->Reload(nullptr);
  RunFrames();
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("CellCountDel is not set")));
  cells.Attach(*list);
  list->Reload(nullptr);
  RunFrames();
  // The position reached by the jump outlasts both failures.
  EXPECT_THAT(Shown(list), ElementsAre(3, 4, 5, 6, 7)) << "usable again";

  const auto broken = Make(MakeList(R"({"type": "Tavrine.GridView", "cellSize": [100, 50], "arrangeCount": 0})"), 5);
  EXPECT_TRUE(broken->ActiveCells().empty());
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("arrangeCount")));
}

TEST_F(ListViewTest, ACallbackMayReplaceItselfWhileItRuns) {
  const auto list = Make(kColumn, 10);
  cells.asked.clear();
  // Replacing the callback would destroy its captures if the list did not keep the running one
  // alive. A string too long for inline storage makes a read after that show up.
  list->GetCellDel = [this, list, name = std::string("a name long enough to live on the heap")](int) -> SceneObject* {
    cells.Attach(*list);  // Drops this callback while it runs.
    return RectTransform::Create(name)->GetSceneObject().Get();
  };
  list->Reload(nullptr);
  RunFrames();
  EXPECT_EQ(list->ActiveCells()[0].Cell->GetName(), "a name long enough to live on the heap");
  // Index 0 went to the first callback, which logs nothing.
  EXPECT_THAT(cells.asked, ElementsAre(1, 2, 3, 4)) << "the replacement serves the rest";
}

TEST_F(ListViewTest, ALineOfCellsOfTheirOwnSizesFindsItsRangeByOffset) {
  root = InstantiateSource(MakeList(R"({"type": "Tavrine.LinearView", "scrollDirection": "Vertical", "spacing": 10})"));
  const auto list = root->GetComponent<LinearView>();
  cells.count = 50;
  cells.Attach(*list);
  // Set before Reload, which is why this test does not go through Make.
  list->GetCellSizeDel = [](int index) { return Vector2(80, index % 2 ? 90 : 40); };
  list->Reload(nullptr);
  RunFrames();
  root->GetComponent<ScrollRect>()->SetNormalizedPosition({0, 0});
  RunFrames(2);
  // 25 cells of 40 and 25 of 90, each with 10 after it.
  EXPECT_EQ(list->ScrollContent()->GetSizeDelta(), Vector2(100, 25 * 50 + 25 * 100));
  EXPECT_THAT(Shown(list), ElementsAre(0, 1, 2));
  const auto third = list->ActiveCells()[2].Cell->GetTransform().As<RectTransform>();
  // Cell 0 is at the bottom, so cell 2 starts at 40 + 10 + 90 + 10 = 150. It ends at 190, and the
  // next would begin at 200, the end of the view.
  EXPECT_EQ(third->GetAnchoredPosition(), Vector2(0, 150));
  EXPECT_EQ(third->GetSizeDelta().y, 40);
}

TEST_F(ListViewTest, ScriptsSizeTheCellsAndAFailingSizeLeavesTheListUsable) {
  BindUI(*lua);
  root = InstantiateSource(MakeList(R"({"type": "Tavrine.LinearView", "scrollDirection": "Vertical"})"));
  const auto list = root->GetComponent<LinearView>();
  cells.count = 6;
  cells.Attach(*list);
  lua->SetGlobal("list", Ref<ListView>(list));
  RunLua(R"(
    list.GetCellSizeDel = function(index)
      if index == 2 then error("no size for 2") end
      return Engine.Vector2.New(100, 60)
    end
    list:Reload(nil)
    list:JumpToIndex(0, 0, -1)
  )");
  RunFrames(2);
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("no size for 2")));
  // The cell whose size failed counts as 0 high: five cells of 60 make 300.
  EXPECT_EQ(list->ScrollContent()->GetSizeDelta(), Vector2(100, 300));
  EXPECT_FALSE(RunLua<bool>("return list.IsJumping"));
  // A vertical line stacks upwards but jumps as if from the top, so cell 0 lands at the far end: as content expects.
  EXPECT_THAT(Shown(list), ElementsAre(1, 2, 3, 4, 5));
}

}  // namespace
}  // namespace tavrine
