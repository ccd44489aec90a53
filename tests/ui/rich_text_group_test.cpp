/*
 * Checks how a RichTextGroup2 turns rich text and given objects into children that a
 * FlowLayoutGroup2 places in rows. The fixture puts both components on one object, with rows 100
 * wide and a text template of size 20. A test adds text or objects, then compares the children in
 * order, read back through Pieces, or their positions after a frame.
 */
#include "ui/flow/rich_text_group.h"
#include "support/client/canvas_test.h"
#include "ui/toolkit/drawables/text.h"

namespace tavrine {
namespace {

class RichTextGroupTest : public CanvasTest {
 protected:
  RichTextGroupTest() {
    flow = AddAt<FlowLayoutGroup2>(canvas, {0, 0, 100, 100});
    flow->workingRowWidth = 100;
    group = flow->GetSceneObject()->AddComponent<RichTextGroup2>();
    group->textTemplate = AddText(canvas, {0, 0, 10, 10}, "", 20);
    advance = font->GetAdvance('W', 20, FontStyle::Normal);
  }
  // The pool is reached through static calls rather than through one group, so it is cleared after
  // each test and not left to the next.
  ~RichTextGroupTest() override { RichTextGroup2::ClearPool(); }

  std::vector<std::string> Pieces() const {
    std::vector<std::string> pieces;
    for (const Ref<SceneObject>& child : group->GetChildren()) {
      const auto text = child->GetComponent<Text>();
      // A child without a Text, such as a line break, stands in the list under its name.
      pieces.push_back(text ? text->GetText() : child->GetName());
    }
    return pieces;
  }

  Ref<FlowLayoutGroup2> flow;
  Ref<RichTextGroup2> group;
  float advance = 0;
};

TEST_F(RichTextGroupTest, TextIsCutAtTheRowWidthAndTagsAreCarriedOver) {
  // Characters fit while the piece stays below the row width.
  const int fit = static_cast<int>(std::ceil(100 / advance)) - 1;
  // With an advance of 20, ceil(5) - 1 gives 4: a fifth character would make exactly 100, which is
  // no longer below the width.
  const std::string row(fit, 'W');
  group->AddText("<color=#ff0000>" + row + "W</color>\nW");
  EXPECT_EQ(Pieces(), (std::vector<std::string>{"<color=#ff0000>" + row + "</color>", "<color=#ff0000>W</color>",
                                                "NewLine", "W"}));
}

TEST_F(RichTextGroupTest, AnAngleBracketWithoutItsEndIsAnOrdinaryCharacter) {
  group->AddText("a<b");
  group->AddText("<");
  group->AddText("x</");
  EXPECT_EQ(Pieces(), (std::vector<std::string>{"a<b", "<", "x</"}));
  // The tags around c add no width, while the unclosed bracket is measured like a letter, so four
  // advances are added to the 10 passed in.
  const Ref<Text> button = AddText(canvas, {0, 0, 10, 10}, "<i>c</i>a<b");
  EXPECT_FLOAT_EQ(group->GetTextBtnWidth(button, 10),
                  10 + font->GetAdvance('a', 20, FontStyle::Normal) + font->GetAdvance('<', 20, FontStyle::Normal) +
                      font->GetAdvance('b', 20, FontStyle::Normal) + font->GetAdvance('c', 20, FontStyle::Normal));
}

TEST_F(RichTextGroupTest, ClearedPiecesComeBackFromThePool) {
  const auto pool = SceneObject::Create("Pool")->GetTransform();
  std::vector<Ref<SceneObject>> handedBack;
  RichTextGroup2::SetPool(pool, [&](Ref<SceneObject> object) { handedBack.push_back(object); });
  const auto icon = AddAt<RectTransform>(canvas, {0, 0, 16, 16});
  group->AddText("ab");
  group->AddObject(icon->GetSceneObject());
  const Ref<SceneObject> piece = group->GetChildren().front();
  group->Clear();
  // Only the icon goes to the callback, since the group did not make it; the text piece is
  // switched off and kept, and the next AddText takes that same object.
  EXPECT_EQ(handedBack, (std::vector<Ref<SceneObject>>{icon->GetSceneObject()}));
  EXPECT_FALSE(piece->IsActiveSelf());
  group->AddText("cd");
  EXPECT_EQ(group->GetChildren().front(), piece);
  EXPECT_EQ(piece->GetComponent<Text>()->GetText(), "cd");
}

TEST_F(RichTextGroupTest, RowsArePlacedInReadingOrder) {
  // The first two take 60 + 30 = 90 of the 100 and share a row; 50 more would make 140, so the
  // third starts the next row.
  const Ref<RectTransform> items[] = {AddAt<RectTransform>(canvas, {0, 0, 60, 10}),
                                      AddAt<RectTransform>(canvas, {0, 0, 30, 20}),
                                      AddAt<RectTransform>(canvas, {0, 0, 50, 10})};
  for (const auto& item : items) {
    item->GetSceneObject()->AddComponent<LayoutElement>()->SetPreferredWidth(item->GetSizeDelta().x);
    item->GetSceneObject()->GetComponent<LayoutElement>()->SetPreferredHeight(item->GetSizeDelta().y);
    group->AddObject(item->GetSceneObject());
  }
  RunFrames();
  const auto left = [&](int i) { return items[i]->GetRect().x + items[i]->GetLocalPosition().x; };
  EXPECT_FLOAT_EQ(left(1) - left(0), 60);
  EXPECT_FLOAT_EQ(left(2), left(0));
  EXPECT_LT(items[2]->GetLocalPosition().y, items[0]->GetLocalPosition().y);
}

}  // namespace
}  // namespace tavrine
