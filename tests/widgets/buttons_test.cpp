/*
 * Drives the button widgets with pointer presses, moves and releases on boxes built from JSON, and
 * checks what they report or change: notes collected in the fixture, grey levels, active flags,
 * scales and sibling order. Tables of cases run in order on one box, and a case starts from the
 * state the one before it left, such as the selection a click makes, so they cannot be shuffled.
 * Where a widget animates, frames are run before its result is read.
 */
#include "widgets/buttons/buttons.h"

#include "engine/canvas/canvas_group.h"
#include "ui/effects/ui_material_effects.h"
#include "ui/toolkit/drawables/image.h"
#include "widgets/widget_test.h"

namespace tavrine {
namespace {

using testing::ElementsAre;

class ButtonsTest : public WidgetTest {
 protected:
  /// A 100 x 100 box at the screen's centre.
  Ref<SceneObject> AddBox(std::string_view components, std::string_view children = "") {
    // Both arguments are pasted into the JSON as text: components follows the Image entry and so
    // must begin with a comma, while children fills an empty list and must not. Doubled braces
    // come out of Format as single ones.
    return Add(Format(R"({{"name": "Box", "components": [
      {{"type": "Engine.RectTransform", "sizeDelta": [100, 100]}}, {{"type": "Engine.UI.Image"}}{0}],
      "children": [{1}]}})",
                      components, children));
  }
  static constexpr Vector2 kCentre{500, 300};
};

TEST_F(ButtonsTest, AnExtendedButtonTellsEachStateButSelected) {
  const auto box = AddBox(R"(, {"type": "Tavrine.ButtonEx"})");
  const auto button = box->GetComponent<ButtonEx>();
  button->ToNormalEvent += Note("normal");
  button->ToHighlightedEvent += Note("highlighted");
  button->ToPressedEvent += Note("pressed");
  button->ToDisabledEvent += Note("disabled");
  const struct {
    Action act;
    std::vector<std::string> heard;
  } cases[] = {
      {[&] { MoveTo(kCentre); }, {"highlighted"}},
      {[&] { Press(kCentre); }, {"pressed"}},
      {[&] { Release(); }, {}},  // The click selected it, and the selected state is not told.
      {[&] {
         // The pointer leaves, yet the button stays selected, so nothing is told. The press
         // elsewhere in the next case clears the selection and brings back normal.
         MoveTo({10, 10});
       },
       {}},
      {[&] {
         Press({10, 10}), Release();
       },
       {"normal"}},
      {[&] { button->SetInteractable(false); }, {"disabled"}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    cases[i].act();
    RunFrames();
    EXPECT_EQ(TakeHeard(), cases[i].heard) << "case " << i;
  }
}

TEST_F(ButtonsTest, ATransitionGreysTheButtonByItsState) {
  const auto box = AddBox(R"(, {"type": "Tavrine.ButtonEx"}, {"type": "UIGrayscale"},
    {"type": "Tavrine.ButtonTransition", "normalGray": 10, "highlightedGray": 20, "pressedGray": 30, "disabledGray": 200})");
  const auto transition = box->GetComponent<ButtonTransition>();
  transition->gryascale = box->GetComponent<UIGrayscale>();
  const auto key = [&] { return box->GetComponent<UIMaterialEffect>()->GetMaterialKey().GrayScale; };
  const struct {
    Action act;
    int level;
  } cases[] = {
      {[&] { MoveTo(kCentre); }, 20},
      {[&] { Press(kCentre); }, 30},
      {[&] {
         // Leaving and releasing end the press, and the press on empty ground clears any selection
         // left, so the button is back at its normal level, 10.
         MoveTo({10, 10}), Release(), Press({10, 10}), Release();
       },
       10},
      {[&] { box->GetComponent<ButtonEx>()->SetInteractable(false); }, 200},
      // Switched on while the button cannot be used: the disabled level at once.
      {[&] {
         // The level is set to 0 by hand while the transition is off, so a reading of 200 can only
         // come from switching it on.
         transition->SetEnabled(false), box->GetComponent<UIGrayscale>()->SetGrayScale(0), transition->SetEnabled(true);
       },
       200},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    cases[i].act();
    RunFrames();
    EXPECT_EQ(key(), cases[i].level) << "case " << i;
  }
  DestroyImmediate(transition);
  // On a usable button a live transition would set the normal level, 10; staying at 200 shows that
  // its destruction ended its listening.
  box->GetComponent<ButtonEx>()->SetInteractable(true);
  RunFrames();
  EXPECT_EQ(key(), 200) << "no longer listening";
}

TEST_F(ButtonsTest, AnActivatorFlipsItsObjectsOnAClickOrOnATurnOn) {
  const auto both = AddBox(R"(, {"type": "Engine.UI.Button"}, {"type": "Engine.UI.Toggle"},
    {"type": "Tavrine.ButtonActivator", "objects": ["#./A", "#./B"]})",
                           R"({"name": "A"}, {"name": "B", "active": false})");
  const auto a = both->GetTransform()->Find("A")->GetSceneObject(),
             b = both->GetTransform()->Find("B")->GetSceneObject();
  Press(kCentre);
  Release();
  // A flip inverts each object by itself, so A goes off and B comes on; the two are not brought to
  // one common state.
  EXPECT_FALSE(a->IsActiveSelf());
  EXPECT_TRUE(b->IsActiveSelf());
  both->GetComponent<Toggle>()->SetIsOn(true);
  EXPECT_FALSE(a->IsActiveSelf()) << "with a button the toggle is not heard";

  DestroyImmediate(both);
  const auto toggled =
      AddBox(R"(, {"type": "Engine.UI.Toggle"}, {"type": "Tavrine.ButtonActivator", "objects": ["#./A"]})",
             R"({"name": "A"})");
  const auto toggle = toggled->GetComponent<Toggle>();
  const auto c = toggled->GetTransform()->Find("A")->GetSceneObject();
  // Turning on flips, turning off does not: A starts active, goes off with the first turn on,
  // stays off, and comes back with the second turn on.
  for (const auto& [isOn, active] : {std::pair{true, false}, {false, false}, {true, true}}) {
    toggle->SetIsOn(isOn);
    EXPECT_EQ(c->IsActiveSelf(), active) << isOn;
  }
}

TEST_F(ButtonsTest, APressShrinksOnlyAUsableButtonAndEveryReleaseScalesBack) {
  const auto box =
      AddBox(R"(, {"type": "Engine.UI.Button"}, {"type": "Tavrine.ButtonClickScale", "ClickDownScale": 0.8})");
  const auto scale = [&] { return box->GetTransform()->GetLocalScale().x; };
  Press(kCentre);
  RunFrames(5);
  EXPECT_FLOAT_EQ(scale(), 0.8f);
  Release();
  RunFrames(5);
  EXPECT_FLOAT_EQ(scale(), 1);
  box->GetComponent<Button>()->SetInteractable(false);
  // 0.5 is neither the pressed nor the resting scale, so it shows that a press leaves an unusable
  // button alone, while the release still brings it to 1.
  box->GetTransform()->SetLocalScale(Vector3(0.5f));
  Press(kCentre);
  RunFrames(5);
  EXPECT_FLOAT_EQ(scale(), 0.5f);
  Release();
  RunFrames(5);
  EXPECT_FLOAT_EQ(scale(), 1);
}

TEST_F(ButtonsTest, AClickSoundAsksForItsAssetOnlyWhenItHasOne) {
  const auto box =
      AddBox(R"(, {"type": "Tavrine.ClickSound", "audioAsset": {"bundleName": "audio/ui", "assetName": "click.mp3"}})");
  ClickSound::OnClick = [this](const std::string& bundle, const std::string& asset) {
    heard.push_back(bundle + " " + asset);
  };
  Press(kCentre);
  Release();
  EXPECT_THAT(TakeHeard(), ElementsAre("audio/ui click.mp3"));
  box->GetComponent<ClickSound>()->audioAsset.assetName.clear();
  Press(kCentre);
  Release();
  EXPECT_THAT(TakeHeard(), ElementsAre());
  // The callback is static and captures this fixture, so it must be cleared before the fixture
  // goes, or a later click would call into a dead object.
  ClickSound::OnClick = nullptr;
}

TEST_F(ButtonsTest, APressedItemDrawsInFrontUntilReleased) {
  const auto row = Add(R"({"name": "Row", "components": [{"type": "Engine.RectTransform", "sizeDelta": [300, 100]}],
    "children": [
      {"name": "Left", "components": [{"type": "Engine.RectTransform", "anchoredPosition": [-50, 0], "sizeDelta": [150, 100]},
        {"type": "Engine.UI.Image"}, {"type": "Tavrine.PressActivator"}]},
      {"name": "Right", "components": [{"type": "Engine.RectTransform", "anchoredPosition": [50, 0], "sizeDelta": [150, 100]},
        {"type": "Engine.UI.Image"}]}]})");
  const auto left = row->GetTransform()->Find("Left");
  // Left spans x 375 to 525 and Right 475 to 625, so 430 hits Left alone, although Right draws
  // over the part they share. Of two siblings, index 1 is the last and so the front one.
  Press({430, 300});
  EXPECT_EQ(left->GetSiblingIndex(), 1);
  MoveTo({900, 300});
  EXPECT_EQ(left->GetSiblingIndex(), 0) << "leaving it puts it back while pressed";
  MoveTo({430, 300});
  EXPECT_EQ(left->GetSiblingIndex(), 1);
  Release();
  EXPECT_EQ(left->GetSiblingIndex(), 0);
}

TEST_F(ButtonsTest, AShrinkingRowSlidesItsItemsAndATurnBackStartsWhereTheyAre) {
  const auto row = Add(R"({"name": "Row", "components": [{"type": "Engine.RectTransform", "sizeDelta": [300, 100]},
      {"type": "Engine.UI.Toggle"},
      {"type": "Tavrine.ShrinkButton", "normalWidth": 101, "spaceing": 4, "changeTime": 0.5, "redPoint": "#./Dot",
       "transList": [{"sceneObj": "#./Item", "move": "#./Item/Move", "redPoint": "#./Item/Dot"}]}],
    "children": [
      {"name": "Dot", "active": false},
      {"name": "Item", "components": [{"type": "Engine.RectTransform", "sizeDelta": [10, 40]}, {"type": "Engine.CanvasGroup"}],
       "children": [{"name": "Move", "active": false, "components": [{"type": "Engine.RectTransform"}]},
                    {"name": "Dot"}]}]})");
  const auto item = row->GetTransform()->Find("Item")->GetSceneObject();
  const auto move = item->GetTransform()->Find("Move")->GetComponent<RectTransform>();
  const auto toggle = row->GetComponent<Toggle>();
  RunFrames(40);
  // Closed, the item's width is minus the spaceing, -4; open, it is normalWidth, 101. The height
  // of 40 stays.
  EXPECT_EQ(item->GetComponent<RectTransform>()->GetSizeDelta(), Vector2(-4, 40));
  toggle->SetIsOn(true);
  EXPECT_TRUE(move->GetSceneObject()->IsActiveSelf());
  EXPECT_TRUE(row->GetTransform()->Find("Dot")->GetSceneObject()->IsActiveSelf());
  RunFrames(40);
  // Half of 101 counts in whole units here: 50, not 50.5.
  EXPECT_EQ(move->GetAnchoredPosition().x, -50);
  EXPECT_EQ(item->GetComponent<RectTransform>()->GetSizeDelta(), Vector2(101, 40));
  // The fade follows the slide as it was before the frame's last step.
  EXPECT_NEAR(item->GetComponent<CanvasGroup>()->GetAlpha(), 1, 0.01f);

  toggle->SetIsOn(false);
  // Six frames leave the 0.5 s slide part way from -50 to 0, so the turn back below has something
  // to interrupt.
  RunFrames(6);
  const float midway = move->GetAnchoredPosition().x;
  EXPECT_LT(midway, 0);
  EXPECT_GT(midway, -50);
  toggle->SetIsOn(true);
  RunFrames();
  EXPECT_LT(move->GetAnchoredPosition().x, midway) << "the new slide starts where the killed one stopped";
  RunFrames(40);
  EXPECT_EQ(move->GetAnchoredPosition().x, -50);
  EXPECT_TRUE(move->GetSceneObject()->IsActiveSelf()) << "the killed slide does not complete";
}

}  // namespace
}  // namespace tavrine
