/*
 * Checks a scroll view that shows endless indices with a fixed set of children, and the node list
 * that resets reused nodes to their template. Scrolling moves a child from one end to the other
 * and announces its new index to a flush listener, whose record the tests compare. Paging, moves
 * from Lua and a template without size are covered too. Scripts need BindUI and their globals set
 * before they run.
 */
#include "ui/lists/loop_scroll_view.h"
#include "engine/base/text.h"
#include "support/builder/sources.h"
#include "support/engine/lua_fixture.h"
#include "ui/lists/node_template_list.h"
#include "ui/toolkit/drawables/text.h"
#include "ui/ui_bindings.h"

namespace tavrine {
namespace {

using testing::ElementsAre;

/// A vertical loop in a view 500 high over a template 120 high.
constexpr std::string_view kLoop = R"({"name": "Screen", "components": [
  {"type": "Engine.Canvas"}, {"type": "Engine.UI.CanvasScaler"}
], "children": [
  {"name": "Loop", "components": [
    {"type": "Engine.RectTransform", "sizeDelta": [200, 500]},
    {"type": "Engine.UI.ScrollRect", "viewport": "#./View", "inertia": false},
    {"type": "LoopScrollView", "isVertical": true, "isPage": true, "childItemTemplate": "#./Item"}
  ], "children": [
    {"name": "View", "components": [
      {"type": "Engine.RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}]},
    {"name": "Item", "active": false, "components": [{"type": "Engine.RectTransform", "sizeDelta": [200, 120]}]}]}
]})";

class LoopScrollViewTest : public LuaTest {
 protected:
  LoopScrollViewTest() {
    // Added after the members are built, so announcements made while the loop was instantiated are
    // not in the record.
    loop->AddFlushListener([this](SceneObject*, int index) { flushed.push_back(index); });
  }
  void ScrollTo(float contentY) {
    content->SetAnchoredPosition({0, contentY});
    RunFrames();
  }

  // These initialisers depend on one another in this order. The content comes last because the
  // JSON names none for the ScrollRect; it is there only once the loop has been set up.
  Ref<SceneObject> screen = InstantiateSource(kLoop);
  Ref<LoopScrollView> loop = screen->GetTransform()->Find("Loop")->GetComponent<LoopScrollView>();
  Ref<ScrollRect> scroll = loop->GetComponent<ScrollRect>();
  Ref<RectTransform> content = scroll->content;
  std::vector<int> flushed;
};

TEST_F(LoopScrollViewTest, ChildrenMoveAcrossTheRowWithIndicesWithoutEnd) {
  // Nine children of 120 make 1080, and less the view's 500 that leaves a scroll range of 580, of
  // which one child is 120.
  EXPECT_EQ(loop->childCount, 9);
  EXPECT_EQ(content->GetSizeDelta().y, 1080);
  EXPECT_EQ(loop->GetSingleChildNormalizePos(), 120.f / 580);
  EXPECT_EQ(scroll->movementType, ScrollRect::MovementType::Unrestricted);
  const auto first = loop->GetChildren().front();

  ScrollTo(411);
  EXPECT_EQ(loop->GetChildren().back(), first) << "the first child went to the back";
  EXPECT_EQ(first->GetTransform()->GetSiblingIndex(), 8);
  // Positions go in steps of 120 with a frame between them, so one child changes ends at a time.
  for (const float y : {531.f, 651.f}) ScrollTo(y);
  EXPECT_THAT(flushed, ElementsAre(9, 10, 11));
  for (const float y : {529.f, 409.f, 289.f, 169.f}) ScrollTo(y);
  // Forward, a child takes the last index plus one, 8 + 1 = 9; backward, the first less one, 3 - 1
  // = 2. Three steps on and four back end at -1, as nothing stops at zero.
  EXPECT_THAT(flushed, ElementsAre(9, 10, 11, 2, 1, 0, -1));
  EXPECT_EQ(loop->GetFirstIndex(), -1);

  flushed.clear();
  loop->FlushAllChild();
  EXPECT_THAT(flushed, ElementsAre(-1, 0, 1, 2, 3, 4, 5, 6, 7));
}

TEST_F(LoopScrollViewTest, APagingLoopSnapsToAWholeChildOnceTheDragHasSlowed) {
  PointerEventData event;
  const float unit = loop->GetSingleChildNormalizePos();
  loop->OnBeginDrag(event);
  // Between children 2 and 3 but nearer to 2, so the snap must go back. The frames before the
  // release let the drag come to rest.
  scroll->SetVerticalNormalizedPosition(2.3f * unit);
  RunFrames(5);
  loop->OnEndDrag(event);
  RunFrames(40);
  EXPECT_NEAR(scroll->GetVerticalNormalizedPosition(), 2 * unit, 1e-4);

  loop->isPage = false;
  scroll->SetVerticalNormalizedPosition(2.3f * unit);
  loop->OnEndDrag(event);
  RunFrames(40);
  EXPECT_NEAR(scroll->GetVerticalNormalizedPosition(), 2.3f * unit, 1e-4) << "only a paging loop snaps";
}

TEST_F(LoopScrollViewTest, ScriptsMoveByWholeChildren) {
  BindUI(*lua);
  loop->isPage = false;  // So that no snap follows.
  lua->SetGlobal("loop", loop);
  RunLua(R"(
    moved = 0
    assert(loop.childCount == 9)
    loop:Move(2, 0.2, function() moved = moved + 1 end)
  )");
  const float start = scroll->GetVerticalNormalizedPosition();
  RunFrames(30);
  // The callback must run once, not on each frame after the move has ended.
  EXPECT_EQ(RunLua<int>("return moved"), 1);
  EXPECT_NEAR(scroll->GetVerticalNormalizedPosition(), start + 2 * loop->GetSingleChildNormalizePos(), 1e-4);
}

TEST_F(LoopScrollViewTest, AScriptsHugeMoveEndsWithTheChildrenInOrder) {
  BindUI(*lua);
  loop->isPage = false;
  lua->SetGlobal("loop", loop);
  // Lua evaluates these as expressions, so the last two are infinity and not-a-number. The loop is
  // not rebuilt between cases: 1e9 starts from the upper end of the ints, where 1e30 left it.
  for (const char* steps : {"1e30", "1e9", "-1e12", "-3.4e38", "1/0", "0/0"}) {
    SCOPED_TRACE(steps);
    RunLua(Format("moved = false; loop:Move({0}, 3, function() moved = true end)", steps));
    ASSERT_TRUE(RunUntil([&] { return RunLua<bool>("return moved"); }));
    RunFrames(3);
    // The indices hold at the end of the ints, where the last child's still fits.
    if (steps == std::string_view("1e30")) {
      // The ninth child has the first index plus 8, so the first can be no higher than this
      // without overflow.
      EXPECT_EQ(loop->GetFirstIndex(), std::numeric_limits<int>::max() - 8);
    }
    flushed.clear();
    loop->FlushAllChild();
    ASSERT_EQ(flushed.size(), 9u);
    // Consecutive indices show that no child was skipped, doubled or wrapped round at the limit.
    for (size_t i = 1; i < flushed.size(); ++i) EXPECT_EQ(flushed[i], flushed[i - 1] + 1) << "at " << i;
    EXPECT_EQ(flushed.front(), loop->GetFirstIndex());
  }
}

TEST_F(LoopScrollViewTest, ATemplateWithoutSizeIsLoggedAndMakesNoChildren) {
  const auto flat = InstantiateSource(Replace(kLoop, R"("sizeDelta": [200, 120])", R"("sizeDelta": [200, 0])"));
  const auto empty = flat->GetTransform()->Find("Loop")->GetComponent<LoopScrollView>();
  EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("no size along the scroll axis")));
  EXPECT_EQ(empty->childCount, 0);
  RunFrames();
  // With no children there is no length to move by; the call and the frames after it only have to
  // run through.
  empty->Move(1, 0.1f, nullptr);
  RunFrames(10);
}

/// A row with a label, as its template has it.
constexpr std::string_view kRow = R"({"name": "Row", "components": [
  {"type": "Engine.RectTransform", "anchoredPosition": [10, 20]}
], "children": [
  {"name": "Label", "components": [
    {"type": "Engine.RectTransform", "anchoredPosition": [5, 0]},
    {"type": "Engine.UI.Text", "text": "名字", "fontData": {"fontSize": 18}}]},
  {"name": "Badge", "components": [{"type": "Engine.RectTransform"}]}
]})";

TEST_F(LoopScrollViewTest, AReusedNodeGetsItsTemplatesStateBack) {
  BindUI(*lua);
  const auto rowTemplate = InstantiateSource(kRow);
  const auto row = Instantiate(rowTemplate);
  const auto label = row->GetTransform()->Find("Label")->GetComponent<Text>();
  // Changes text, font size, active state, scale and position, on the row itself and on its
  // children, so the reset has to reach the whole tree.
  label->SetText("changed");
  label->SetFontSize(30);
  row->GetTransform()->Find("Badge")->GetSceneObject()->SetActive(false);
  row->GetTransform()->SetLocalScale(Vector3(2));
  row->GetTransform().As<RectTransform>()->SetAnchoredPosition({0, 0});
  lua->SetGlobal("row", row);
  lua->SetGlobal("template", rowTemplate);
  RunLua(R"(
    NodeTemplateList.ResetNode(row, template)
    local element = NodeTemplateElement.New()
    element.template = template
    assert(element.template == template)
  )");
  EXPECT_EQ(label->GetText(), "名字");
  EXPECT_EQ(label->GetFontSize(), 18);
  EXPECT_TRUE(row->GetTransform()->Find("Badge")->GetSceneObject()->IsActiveSelf());
  EXPECT_EQ(row->GetTransform()->GetLocalScale(), Vector3(1));
  EXPECT_EQ(row->GetTransform().As<RectTransform>()->GetAnchoredPosition(), Vector2(10, 20));

  // The template is read once, until the soft restart.
  rowTemplate->GetTransform()->Find("Label")->GetComponent<Text>()->SetText("新名字");
  // Uses the state read by the script's ResetNode above, so the template's new text does not show
  // yet.
  NodeTemplateList::ResetNode(row, rowTemplate);
  EXPECT_EQ(label->GetText(), "名字");
  // Drops the stored state, and the next reset reads the template again.
  RunLua("NodeTemplateList.OnGameStop()");
  NodeTemplateList::ResetNode(row, rowTemplate);
  EXPECT_EQ(label->GetText(), "新名字");
}

TEST_F(LoopScrollViewTest, ANodeListTellsWhenItsObjectIsShownOrHidden) {
  const auto object = SceneObject::Create("Nodes");
  const auto list = object->AddComponent<NodeTemplateList>();
  std::vector<std::string> heard;
  // Registered while the object is already active, so the first event heard is the hiding.
  list->RegisterEnableCallback([&] { heard.push_back("on"); }, [&] { heard.push_back("off"); });
  object->SetActive(false);
  object->SetActive(true);
  // The callbacks refer to a local vector that is destroyed before the object's reference; after
  // this call the last hiding adds nothing.
  list->UnRegisterEnableCallback();
  object->SetActive(false);
  EXPECT_THAT(heard, ElementsAre("off", "on"));
}

}  // namespace
}  // namespace tavrine
