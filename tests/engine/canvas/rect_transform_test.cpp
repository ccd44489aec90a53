/*
 * Builds a small tree of rectangles and checks how anchors, offsets and pivots turn into
 * positions, and which changes are reported. The fixture's parent spans (0, 0) to (400, 200). The
 * tests resize, move, copy or reparent around it, so later expectations in a test rest on its
 * earlier steps.
 */
#include "engine/canvas/rect_transform.h"

#include "engine/canvas/canvas_behaviour.h"
#include "engine/canvas/canvas_group.h"
#include "engine/scene/declaration.h"
#include "support/engine/engine_test.h"

namespace tavrine {

class NoticeCounter : public CanvasBehaviour {
  TAVRINE_OBJECT(NoticeCounter, CanvasBehaviour)
 public:
  void OnRectChanged() override { ++rectChanges; }
  void OnCanvasGroupChanged() override { ++groupChanges; }

  int rectChanges = 0, groupChanges = 0;
};
TAVRINE_DEFINE(NoticeCounter, "Test.NoticeCounter") {}

namespace {

class RectTransformTest : public EngineTest {
 protected:
  RectTransformTest() {
    parent->SetPivot({0, 0});
    parent->SetSizeDelta({400, 200});
  }

  Ref<RectTransform> parent = RectTransform::Create("Parent"), child = RectTransform::Create("Child", parent);
};

TEST_F(RectTransformTest, AStretchedTreeFollowsItsParentAndHearsOfSizesOnly) {
  child->SetAnchors({0, 0.5f}, {1, 1});
  child->SetOffsets({10, 0}, {-30, -20});
  const auto corner = RectTransform::Create("Corner", child);
  corner->SetAnchors({1, 1}, {1, 1});
  const auto notices = child->GetSceneObject()->AddComponent<NoticeCounter>();
  // The anchors span (0, 100) to (400, 200) of the parent, and the offsets pull the edges in by
  // 10, 0, 30 and 20.
  EXPECT_EQ(child->GetWorldCorners()[0], Vector3(10, 100, 0));
  EXPECT_EQ(child->GetWorldCorners()[2], Vector3(370, 180, 0));

  parent->SetSizeDelta({600, 400});
  EXPECT_EQ(child->GetRect(), (Rect{-280, -90, 560, 180}));
  EXPECT_EQ(corner->GetPosition(), Vector3(570, 380, 0));
  child->SetAnchoredPosition({5, 5});
  parent->SetSizeDelta({600, 400});
  // Only the first resize counts: the move keeps the size, and the second resize sets the same
  // one.
  EXPECT_EQ(notices->rectChanges, 1);

  child->SetSize(0, 100);
  // The anchors stretch over all 600, so a width of 100 needs 100 - 600.
  EXPECT_EQ(child->GetSizeDelta().x, -500);
  EXPECT_THROW(child->SetSize(2, 100), Error);
}

TEST_F(RectTransformTest, PositionsAndAnchoredPositionsStayInStepThroughMovesAndCopies) {
  child->SetLocalPosition({250, 100, 7});
  // The child's anchors sit at the parent's centre, (200, 100).
  EXPECT_EQ(child->GetAnchoredPosition3D(), Vector3(50, 0, 7));

  const auto other = RectTransform::Create("Other");
  other->SetLocalPosition({1000, 0, 0});
  // The copy keeps the anchored position (50, 0), not the local 250.
  EXPECT_EQ(Instantiate(child, other)->GetPosition(), Vector3(1050, 0, 7));
  const auto inTemplate = InstantiateObject(parent, {.asTemplate = true}).As<Transform>();
  EXPECT_EQ(SceneObject::Create("New", inTemplate)->AddComponent<RectTransform>()->GetAnchoredPosition(), Vector2());
  child->SetParent(other, true);
  // The world position is kept, so x becomes 250 - 1000. The next call keeps the anchored position
  // instead, which the parent's centre (200, 100) turns into (-550, 200).
  EXPECT_EQ(child->GetAnchoredPosition(), Vector2(-750, 100));
  child->SetParent(parent, false);
  EXPECT_EQ(child->GetPosition(), Vector3(-550, 200, 7));
}

TEST_F(RectTransformTest, OnlyTheRectangleThatWasSwitchedIsReported) {
  std::vector<std::string> reported;
  // Kept in a variable so that the same callback can be removed before reported goes away.
  const Callback<void(RectTransform*)> note = [&](RectTransform* switched) { reported.push_back(switched->GetName()); };
  RectTransform::activeChanged += note;
  for (const auto& switched : {parent, child}) {
    for (const bool active : {false, true}) switched->GetSceneObject()->SetActive(active);
  }
  RectTransform::activeChanged -= note;
  EXPECT_THAT(reported, testing::ElementsAre("Parent", "Parent", "Child", "Child"));
}

TEST_F(RectTransformTest, CanvasGroupsCombineUpToOneThatIgnoresItsParents) {
  const auto outer = parent->GetSceneObject()->AddComponent<CanvasGroup>();
  const auto inner = child->GetSceneObject()->AddComponent<CanvasGroup>();
  const auto notices = child->GetSceneObject()->AddComponent<NoticeCounter>();
  outer->SetAlpha(0.5f);
  outer->SetInteractable(false);
  inner->SetAlpha(0.5f);
  // One notice for each setter, though two of them were called on the parent's group.
  EXPECT_EQ(notices->groupChanges, 3);
  EXPECT_EQ(CanvasGroup::GetEffectOn(*child).alpha, 0.25f);
  EXPECT_FALSE(CanvasGroup::GetEffectOn(*child).interactable);

  inner->SetIgnoreParentGroups(true);
  EXPECT_TRUE(CanvasGroup::GetEffectOn(*child).interactable);
  // A disabled group neither multiplies its alpha nor shields from its parents.
  inner->SetEnabled(false);
  EXPECT_FALSE(CanvasGroup::GetEffectOn(*child).interactable);
  EXPECT_EQ(CanvasGroup::GetEffectOn(*child).alpha, 0.5f);
}

}  // namespace
}  // namespace tavrine
