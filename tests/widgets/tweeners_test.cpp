#include "widgets/tweens/ui_tweeners.h"

#include "engine/canvas/canvas_group.h"
#include "support/engine/lua_fixture.h"
#include "widgets/widget_test.h"
#include "widgets/widgets_bindings.h"

namespace tavrine {
namespace {

using TweenersTest = WidgetTest;

TEST_F(TweenersTest, ATweenerSlidesItsItemsBackIntoPlaceOnEachEnable) {
  const auto panel = Add(R"({"name": "Panel", "components": [{"type": "Engine.RectTransform"},
      {"type": "Tavrine.UITweener", "itemList": [
        {"targetRect": "#./Left", "moveType": "LeftToRight", "distance": 100, "moveTime": 0.2, "ease": "Linear"},
        {"targetRect": "#./Up", "moveType": "DownToTop", "distance": 50, "moveTime": 0.2, "isAlpha": true}]}],
    "children": [{"name": "Left", "components": [{"type": "Engine.RectTransform", "anchoredPosition": [10, 20]}]},
                 {"name": "Up", "components": [{"type": "Engine.RectTransform", "anchoredPosition": [0, 0]}]}]})");
  const auto left = panel->GetTransform()->Find("Left")->GetSceneObject()->GetComponent<RectTransform>();
  const auto up = panel->GetTransform()->Find("Up")->GetSceneObject();
  // Add ran the frame whose late step started the slides.
  EXPECT_EQ(left->GetAnchoredPosition(), Vector2(-90, 20));
  ASSERT_TRUE(up->GetComponent<CanvasGroup>());
  EXPECT_EQ(up->GetComponent<CanvasGroup>()->GetAlpha(), 0);
  RunFrames(6);
  EXPECT_NEAR(left->GetAnchoredPosition().x, -90 + 100 * 6 / 12.f, 0.5f);
  RunFrames(8);
  EXPECT_EQ(left->GetAnchoredPosition(), Vector2(10, 20));
  EXPECT_EQ(up->GetComponent<RectTransform>()->GetAnchoredPosition(), Vector2(0, 0));
  EXPECT_EQ(up->GetComponent<CanvasGroup>()->GetAlpha(), 1);

  // Enabled twice in a frame it starts once; re-enabled midway it takes the present place as the end.
  const auto tweener = panel->GetComponent<UITweener>();
  for (int i = 0; i < 2; ++i) tweener->SetEnabled(false), tweener->SetEnabled(true);
  RunFrames();
  EXPECT_EQ(left->GetAnchoredPosition(), Vector2(-90, 20));
  RunFrames(3);
  const Vector2 midway = left->GetAnchoredPosition();
  tweener->SetEnabled(false);
  tweener->SetEnabled(true);
  RunFrames(20);
  // The new end is where the running slide had got to by the late step; the slides before it end earlier.
  EXPECT_GT(left->GetAnchoredPosition().x, midway.x);
  EXPECT_LT(left->GetAnchoredPosition().x, 0);
}

TEST_F(TweenersTest, FloatersBobInStepAndTheLoopStopsWithTheLast) {
  const auto add = [&](bool horizontal) {
    return Add(Format(R"({{"name": "Bob", "components": [{{"type": "Engine.RectTransform", "anchoredPosition": [5, 6]}},
      {{"type": "Tavrine.FloatTween", "distance": 20, "is_hor": {0}}}]}})",
                      horizontal ? "true" : "false"));
  };
  const auto across = add(true), upright = add(false);
  RunFrames(12);
  // The frame step reads the value that the previous frame's tween step left.
  const float value = FloatTween::GetFloatValue();
  RunFrames();
  EXPECT_GT(std::abs(value), 0.05f);
  EXPECT_NEAR(across->GetTransform()->GetLocalPosition().x, 5 + 20 * value, 1e-3f);
  EXPECT_EQ(across->GetTransform()->GetLocalPosition().y, 6);
  EXPECT_NEAR(upright->GetTransform()->GetLocalPosition().y, 6 + 20 * value, 1e-3f);
  EXPECT_EQ(upright->GetTransform()->GetLocalPosition().x, 5);
  across->SetActive(false);
  upright->SetActive(false);
  RunFrames(3);
  const float stopped = FloatTween::GetFloatValue();
  RunFrames(3);
  EXPECT_EQ(FloatTween::GetFloatValue(), stopped);
}

class FloatTweenScript : public WithLua<WidgetTest> {
 protected:
  FloatTweenScript() { BindWidgets(*lua); }
};

// A loop lasts 1 / |speed| seconds but never less than a millisecond, the most negative speed included: in frames of a
// quarter of a millisecond the value goes there and back in eight.
TEST_F(FloatTweenScript, TheMostNegativeSpeedMakesTheShortestLoop) {
  const auto bob =
      Add(R"({"name": "Bob", "components": [{"type": "Engine.RectTransform"}, {"type": "Tavrine.FloatTween"}]})");
  lua->SetGlobal("bob", bob->GetComponent<FloatTween>());
  RunLua("bob.speed = -2147483648");
  bob->SetActive(false);
  bob->SetActive(true);
  std::vector<float> values;
  for (int frame = 0; frame < 8; ++frame) {
    RunFrames(1, 0.25e-3);
    values.push_back(FloatTween::GetFloatValue());
  }
  EXPECT_THAT(values, testing::Pointwise(testing::FloatNear(1e-3f), {-0.5f, 0.f, 0.5f, 1.f, 0.5f, 0.f, -0.5f, -1.f}));
  EXPECT_EQ(RunLua<int>("return bob.speed"), std::numeric_limits<int>::min());
}

TEST_F(TweenersTest, WobblersReadOneCounterTwiceThroughTheTableThenRest) {
  const auto add = [&] {
    return Add(
        R"({"name": "Wobble", "components": [{"type": "Engine.RectTransform"}, {"type": "Tavrine.RotateFloatTween"}]})");
  };
  const auto first = add();
  RunFrames(5);
  const auto second = add();
  std::vector<float> angles;
  for (int frame = 0; frame < 80; ++frame) {
    RunFrames();
    EXPECT_FLOAT_EQ(first->GetTransform()->GetLocalEulerAngles().z, second->GetTransform()->GetLocalEulerAngles().z);
    angles.push_back(first->GetTransform()->GetLocalEulerAngles().z);
  }
  // A rest holds the last angle of the second pass (0) for many frames in a row.
  int longestStill = 0, still = 0;
  for (size_t i = 1; i < angles.size(); ++i) {
    still = angles[i] == angles[i - 1] ? still + 1 : 0;
    longestStill = std::max(longestStill, still);
  }
  EXPECT_GE(longestStill, 30);
  EXPECT_THAT(angles, testing::Contains(testing::FloatEq(15)));
  EXPECT_THAT(angles, testing::Contains(testing::FloatEq(345)));
}

}  // namespace
}  // namespace tavrine
