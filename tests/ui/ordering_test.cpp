/*
 * Checks how the canvases under one group canvas get their sorting orders. A manager walks the
 * group's members in hierarchy order and gives them orders counted up from the group canvas's own,
 * stepping from the scheduler's frame listeners, so the tests run frames before they read an
 * order. The manager is a single shared instance, which the fixture starts and stops around each
 * test. Other tests cover a component that pins one canvas's order and the access from scripts.
 */
#include "core/scheduling/scheduler.h"
#include "support/builder/sources.h"
#include "support/engine/lua_fixture.h"
#include "ui/ordering/sorting_order_check.h"
#include "ui/ordering/ui_override_order.h"
#include "ui/toolkit/base/canvas_scaler.h"
#include "ui/ui_bindings.h"

namespace tavrine {
namespace {

using testing::ElementsAre;

/// A group canvas at order 100 whose children each carry a canvas and a block of orders, built from a template.
constexpr std::string_view kWindow = R"({"name": "Window", "components": [
  {"type": "Engine.Canvas", "sortingOrder": 100},
  {"type": "Engine.UI.CanvasScaler"}
], "children": [
  {"name": "Block", "components": [{"type": "Engine.Canvas"}, {"type": "Tavrine.UIOverrideOrder", "incOrder": 3}]},
  {"name": "Panel", "children": [
    {"name": "Bare", "components": [{"type": "Tavrine.UIOverrideOrder"}]},
    {"name": "Shifted", "components": [
      {"type": "Engine.Canvas"}, {"type": "Tavrine.UIOverrideOrder", "orderOffset": 5}]}]},
  {"name": "Forced", "components": [{"type": "Engine.Canvas"}, {"type": "Tavrine.UIOverrideOrder", "forceOrder": 7}]},
  {"name": "Last", "components": [{"type": "Engine.Canvas"}, {"type": "Tavrine.UIOverrideOrder"}]}
]})";

class OrderingTest : public LuaTest {
 protected:
  OrderingTest() {
    Scheduler::Instance();  // Whose frame listeners step the groups.
    groups.OnGameStartup();
  }
  // The manager outlives the test, so its groups are dropped here and cannot reach the next one.
  ~OrderingTest() override { groups.OnGameStop(); }

  int OrderOf(const Ref<SceneObject>& root, std::string_view path) const {
    return root->GetTransform()->Find(path)->GetComponent<Canvas>()->sortingOrder;
  }
  // Bare is left out because it has no canvas to read an order from; its effect shows only in the
  // orders after it.
  std::vector<int> Orders(const Ref<SceneObject>& root) const {
    return {OrderOf(root, "Block"), OrderOf(root, "Panel/Shifted"), OrderOf(root, "Forced"), OrderOf(root, "Last")};
  }

  OverrideOrderGroupMgr& groups = OverrideOrderGroupMgr::Instance();
};

TEST_F(OrderingTest, MembersTakeBlocksInHierarchyOrderAndFollowTheirCanvas) {
  const auto window = InstantiateSource(kWindow);
  RunFrames();
  // Block reserves 101-103; the bare member without a canvas takes one slot (105); Shifted sits at 106 + 5.
  EXPECT_THAT(Orders(window), ElementsAre(103, 111, 7, 110));
  // An order has to come with the override flag, which the template does not set.
  EXPECT_TRUE(window->GetTransform()->Find("Last")->GetComponent<Canvas>()->GetOverrideSorting());

  // The count is compared with a later one, so that work repeated without a change shows up even
  // though the orders would be the same.
  const int refreshes = groups.GetRefreshCount();
  RunFrames(3);
  EXPECT_EQ(groups.GetRefreshCount(), refreshes) << "an unchanged group is not re-ordered";

  // Each order counted from the group canvas moves up by the same 100, while the forced 7 does not
  // depend on it.
  window->GetComponent<Canvas>()->sortingOrder = 200;
  RunFrames();
  EXPECT_THAT(Orders(window), ElementsAre(203, 211, 7, 210));

  // Moving a member re-orders the group: Last now comes first.
  window->GetTransform()->Find("Last")->SetParent(window->GetTransform()->Find("Panel"), false);
  // Last takes 205, where Bare stood before, and pushes the members after it on by 2: Shifted goes
  // from 206 + 5 to 208 + 5.
  window->GetTransform()->Find("Panel/Last")->SetSiblingIndex(0);
  RunFrames();
  EXPECT_EQ(OrderOf(window, "Panel/Last"), 205);
  EXPECT_EQ(OrderOf(window, "Panel/Shifted"), 213);
}

TEST_F(OrderingTest, ARangeThatRunsOutGivesEveryLaterMemberTheTopOrder) {
  // Only the 4 is accepted; 0 and negative lengths leave the earlier value in place.
  groups.SetGroupCanvasOrderInterval(4);
  groups.SetGroupCanvasOrderInterval(0);
  groups.SetGroupCanvasOrderInterval(-3);
  EXPECT_EQ(groups.GroupCanvasOrderInterval(), 4);
  // The offset is added after the cap, so Shifted ends at 103 + 5 = 108, beyond the range, and the
  // forced 7 ignores the range altogether.
  const auto window = InstantiateSource(kWindow);
  RunFrames();
  // The range is 101-103: the block fills it, and whoever follows stays at 103.
  EXPECT_THAT(Orders(window), ElementsAre(103, 108, 7, 103));

  // One as long as an int can be ends at the top of the orders, and is never used up.
  groups.SetGroupCanvasOrderInterval(std::numeric_limits<int>::max());
  const auto wide = InstantiateSource(kWindow);
  RunFrames();
  EXPECT_THAT(Orders(wide), ElementsAre(103, 111, 7, 110));
}

TEST_F(OrderingTest, GroupsComeAndGoWithTheirMembersAndCanvases) {
  const auto window = InstantiateSource(kWindow);
  const auto loose = SceneObject::Create("Loose");
  loose->AddComponent<Canvas>();
  loose->AddComponent<UIOverrideOrder>();
  RunFrames();
  EXPECT_EQ(groups.GetGroupCount(), 1) << "a member with no canvas scaler above it has no group";

  const auto canvas = window->GetComponent<Canvas>();
  // No frame runs between the last removal and the check, so the group has to go at once and not
  // at the next step.
  for (const auto& member : window->GetComponentsInChildren<UIOverrideOrder>()) DestroyImmediate(member);
  EXPECT_FALSE(groups.FindGroup(canvas)) << "the last member took the group with it";

  const auto second = InstantiateSource(kWindow);
  RunFrames();
  // Here the members stay alive and only the canvas they were grouped under goes. The count is
  // read after a frame has run.
  DestroyImmediate(second->GetComponent<CanvasScaler>());
  DestroyImmediate(second->GetComponent<Canvas>());
  RunFrames();
  EXPECT_EQ(groups.GetGroupCount(), 0) << "a destroyed group canvas is dropped";
}

TEST_F(OrderingTest, AMemberOnTheGroupCanvasItselfTakesNoOrderAndStopsNobody) {
  const auto window = InstantiateSource(kWindow);
  // This member comes first in the hierarchy, yet the orders equal those of the first test, so it
  // uses up no slot. An order written to the group canvas would move the base that the others are
  // counted from.
  window->AddComponent<UIOverrideOrder>();
  RunFrames();
  EXPECT_THAT(Orders(window), ElementsAre(103, 111, 7, 110));
  EXPECT_EQ(window->GetComponent<Canvas>()->sortingOrder, 100);
}

TEST_F(OrderingTest, TheBloomWindowMarksTheFirstGroupThatFitsIt) {
  const auto window = InstantiateSource(kWindow);
  RunFrames();
  const int refreshes = groups.GetRefreshCount();
  // The group starts at 100 and fits into 0 to 159, so setting the window re-orders it exactly
  // once.
  groups.SetUIBloomOrder(0, 159);
  RunFrames();
  EXPECT_EQ(groups.GetRefreshCount(), refreshes + 1);
  // These become 500 and 600, which the group at 100 does not fit.
  groups.SetUIBloomOrder(0x10000 + 500, 0x10000 + 600);  // The bounds keep their low 16 bits.
  RunFrames();
  EXPECT_EQ(groups.GetRefreshCount(), refreshes + 2) << "a group leaving the window is re-ordered too";
}

TEST_F(OrderingTest, ACheckPinsTheSortingOrderItWasGiven) {
  const auto pinned = InstantiateSource(R"({"components": [{"type": "Engine.Canvas", "sortingOrder": 5},
    {"type": "Tavrine.SortingOrderCheck", "needSet": true}]})");
  RunFrames();
  const auto canvas = pinned->GetComponent<Canvas>();
  const auto check = pinned->GetComponent<SortingOrderCheck>();
  // The template gives neither value, so the component has recorded both itself: the order from
  // its canvas and the id from its object.
  EXPECT_EQ(check->order, 5);
  EXPECT_EQ(check->InstanceID, pinned->GetInstanceId());
  // While needSet is on, the recorded 5 is written back by the next frame; once it is off, the
  // same change to 40 stays.
  canvas->sortingOrder = 40;
  RunFrames();
  EXPECT_EQ(canvas->sortingOrder, 5);
  check->needSet = false;
  canvas->sortingOrder = 40;
  RunFrames();
  EXPECT_EQ(canvas->sortingOrder, 40);
}

TEST_F(OrderingTest, ScriptsReachTheManagerAndTheMembers) {
  // The classes must be bound before a script can name them.
  BindUI(*lua);
  const auto window = InstantiateSource(kWindow);
  RunFrames();
  lua->SetGlobal("member", window->GetTransform()->Find("Last")->GetComponent<UIOverrideOrder>());
  RunLua(R"(
    local groups = OverrideOrderGroupMgr.Instance
    groups:SetGroupCanvasOrderInterval(30)
    groups:SetUIBloomOrder(0, 200)
    assert(member:GetTarget().name == "Last")
    member:ResetRootCanvas()
    groups:Update()
  )");
  EXPECT_EQ(groups.GroupCanvasOrderInterval(), 30);
  // A length of 4 gave 101-103, so 30 gives 101-129, and Last keeps its 110 within it.
  EXPECT_EQ(OrderOf(window, "Last"), 110);
  // The fixture's destructor stops the manager once more, so a repeated stop has to be accepted.
  RunLua("OverrideOrderGroupMgr.Instance:OnGameStop()");
  EXPECT_EQ(groups.GetGroupCount(), 0);
}

}  // namespace
}  // namespace tavrine
