/*
 * Builds small trees of layout groups, fitters and elements, runs frames and compares the
 * resulting places with numbers worked out by hand. The fixture's helpers add groups and cells
 * under one root, and PlaceOf turns world corners into rects relative to that root. A frame runs
 * after a change and before places are read, since layout happens in the frame.
 */
#include "engine/scene/declaration.h"
#include "support/client/connected_client.h"
#include "support/engine/engine_test.h"
#include "ui/toolkit/layout/layout_group.h"
#include "ui/toolkit/layout/layout_rebuilder.h"

namespace tavrine {

// gtest looks for this in the namespace of the printed type, so it stays outside the unnamed
// namespace below.
void PrintTo(const Rect& rect, std::ostream* out) {
  *out << Format("({0}, {1}, {2}, {3})", rect.x, rect.y, rect.width, rect.height);
}

namespace {

using testing::ElementsAre;

class CountingGroup : public VerticalLayoutGroup {
  TAVRINE_OBJECT(CountingGroup, VerticalLayoutGroup)
 public:
  void Arrange(int axis) override {
    // Axis 0 adds nothing and axis 1 adds one, so a pass over both axes counts once.
    layouts += axis;
    VerticalLayoutGroup::Arrange(axis);
  }
  int layouts = 0;
};
TAVRINE_DEFINE(CountingGroup, "Test.CountingGroup") {}

class LayoutTest : public EngineTest {
 protected:
  ConnectedClient connected;

  template <class Group>
  static Ref<Group> AddGroup(const Ref<RectTransform>& rect) {
    const auto group = rect->GetSceneObject()->AddComponent<Group>();
    group->SetChildForceExpandWidth(false);
    group->SetChildForceExpandHeight(false);
    return group;
  }
  static Ref<LayoutElement> AddCell(const Ref<RectTransform>& parent, LayoutSizes width, float height) {
    const auto cell = RectTransform::Create("cell", parent)->GetSceneObject()->AddComponent<LayoutElement>();
    cell->SetMinWidth(width.min);
    cell->SetPreferredWidth(width.preferred);
    cell->SetFlexibleWidth(width.flexible);
    cell->SetPreferredHeight(height);
    return cell;
  }
  static void FitHeight(const Ref<RectTransform>& rect) {
    rect->GetSceneObject()->AddComponent<ContentSizeFitter>()->SetVerticalFit(
        ContentSizeFitter::FitMode::PreferredSize);
  }
  /// From the top left of the root, y down.
  Rect PlaceOf(const Ref<Component>& component) const {
    const auto rect = component->GetComponent<RectTransform>();
    // Corner 1 is the top left. World y grows upwards, hence the sign change below; the size is
    // local, so it matches the offset only while nothing is scaled.
    const Vector3 corner = rect->GetWorldCorners()[1] - root->GetWorldCorners()[1];
    return {corner.x, -corner.y, rect->GetRect().width, rect->GetRect().height};
  }

  Ref<RectTransform> root = RectTransform::Create("root");
};

TEST_F(LayoutTest, ARowGivesMinimumThenPreferredThenFlexibleWidths) {
  const auto row = AddGroup<HorizontalLayoutGroup>(root);
  row->SetPadding({.left = 4, .right = 6, .top = 10});
  row->SetSpacing(10);
  row->SetChildAlignment(TextAnchor::LowerRight);
  const auto first = AddCell(root, {20, 40, 1}, 30), second = AddCell(root, {20, 100, 3}, 500);

  // Padding and spacing take 20. At 110 the minimums use 40 of the remaining 90, and the other 50
  // covers half the way to the preferred widths: 20 + 10 and 20 + 40. At 200 the spare 40 splits 1
  // to 3. At 30 the minimums hold and the row overflows.
  const struct { float room, first, second; } cases[] = {{30, 20, 20}, {110, 30, 60}, {160, 40, 100}, {200, 50, 130}};
  for (const auto& expected : cases) {
    root->SetSizeDelta({expected.room, 100});
    RunFrames();
    EXPECT_EQ(PlaceOf(first), (Rect{4, 70, expected.first, 30}));
    EXPECT_EQ(PlaceOf(second), (Rect{14 + expected.first, 10, expected.second, 90}));
  }

  first->SetFlexibleWidth(-1);
  second->SetFlexibleWidth(-1);
  RunFrames();
  // With no flexible cell, the right alignment takes the spare 40: 4 + 40 + 40 + 10 = 94.
  EXPECT_EQ(PlaceOf(second).x, 94);
}

TEST_F(LayoutTest, AColumnFollowsChildrenThatHideOptOutMoveAndGo) {
  const auto column = AddGroup<CountingGroup>(root);
  FitHeight(root);
  const auto a = AddCell(root, {}, 10), b = AddCell(root, {}, 20), c = AddCell(root, {}, 40);
  std::vector<Vector2> seen;
  const auto look = [&] {
    RunFrames(2);
    seen.emplace_back(PlaceOf(c).y, root->GetRect().height);
  };
  look();
  a->GetSceneObject()->SetActive(false);
  look();
  a->GetSceneObject()->SetActive(true);
  b->SetIgnoreLayout(true);
  look();
  c->GetTransform()->SetSiblingIndex(0);
  look();
  DestroyImmediate(a);
  look();
  EXPECT_THAT(seen, ElementsAre(Vector2(30, 70), Vector2(20, 60), Vector2(10, 50), Vector2(0, 50), Vector2(0, 40)));
  // One for each look, so the second frame of a look must not lay out again.
  EXPECT_EQ(column->layouts, 5);
}

TEST_F(LayoutTest, NestedLayoutsSettleInOneFrame) {
  AddGroup<VerticalLayoutGroup>(root)->SetChildControlHeight(false);
  FitHeight(root);
  const auto section = RectTransform::Create("section", root);
  AddGroup<VerticalLayoutGroup>(section);
  FitHeight(section);
  const auto cell = AddCell(section, {0, 60}, 10), after = AddCell(root, {}, -1);
  // No chain of groups leads to the picture.
  const auto picture = RectTransform::Create("picture", cell->GetTransform());
  const auto fitter = picture->GetSceneObject()->AddComponent<AspectRatioFitter>();
  fitter->SetAspectMode(AspectRatioFitter::AspectMode::FitInParent);
  fitter->SetAspectRatio(2);
  RunFrames();
  EXPECT_EQ(PlaceOf(picture), (Rect{20, 0, 20, 10}));

  cell->SetPreferredHeight(50);
  // Asked before a frame runs, so the query itself must take in the section's new 50; the other
  // 100 is the height of the last cell, which gives no preference.
  EXPECT_EQ(LayoutRebuilder::GetPreferredHeight(*root), 150);
  RunFrames();
  EXPECT_EQ(PlaceOf(after).y, 50);
  // In a cell of 60 by 50 the width is the limit: 60 / 2 = 30, centred with 10 above.
  EXPECT_EQ(PlaceOf(picture), (Rect{0, 10, 60, 30}));
}

TEST_F(LayoutTest, EachSizeComesFromTheHighestPriorityThatGivesOne) {
  const auto low = AddCell(root, {30, 90, 2}, -1);
  const auto high = low->GetSceneObject()->AddComponent<LayoutElement>();
  high->SetLayoutPriority(2);
  high->SetPreferredWidth(10);
  const LayoutSizes sizes = LayoutRebuilder::GetSizes(*low->GetRectTransform(), 0);
  // The higher element gives only a preferred 10, which is raised to the lower one's minimum of
  // 30.
  EXPECT_EQ(Vector3(sizes.min, sizes.preferred, sizes.flexible), Vector3(30, 30, 2));
}

}  // namespace
}  // namespace tavrine
