/*
 * Builds small widget trees from JSON and checks what toggle followers, an accordion and a radial
 * layout do to the objects around them. A tree goes in through Add, which also runs a frame, so
 * its components are awake before a test looks at them. The tests then change state with SetIsOn
 * or a setting and check either at once or after a counted number of frames, which separates
 * immediate effects from timed ones. The frame counts rest on a default step of a sixtieth of a
 * second.
 */
#include "engine/canvas/rect_transform.h"
#include "engine/gfx/resources/sprite.h"
#include "ui/toolkit/controls/toggle.h"
#include "ui/toolkit/drawables/image.h"
#include "ui/toolkit/layout/layout_component.h"
#include "widgets/toggles/accordion.h"
#include "widgets/toggles/toggle_followers.h"
#include "widgets/widget_test.h"

namespace tavrine {
namespace {

class TogglesTest : public WidgetTest {
 protected:
  // Puts the follower's text straight into the component list after the Toggle and the children's
  // text into the child list, so both must be valid list items without outer brackets. A target
  // such as "#./On" names one of those children. Doubled braces are Format's escapes for single
  // ones; the spliced arguments are not parsed again, so they keep single braces.
  Ref<Toggle> AddToggle(std::string_view follower, std::string_view children) {
    const auto object = Add(Format(R"({{"name": "Switch", "components": [
      {{"type": "Engine.RectTransform", "sizeDelta": [100, 100]}}, {{"type": "Engine.UI.Image"}},
      {{"type": "Engine.UI.Toggle"}}, {0}],
      "children": [{1}]}})",
                                   follower, children));
    return object->GetComponent<Toggle>();
  }
  // Reads the child's own flag, which does not depend on whether its parents are active.
  static bool IsActive(const Ref<Toggle>& toggle, std::string_view child) {
    return toggle->GetTransform()->Find(child)->GetSceneObject()->IsActiveSelf();
  }
};

TEST_F(TogglesTest, FollowersSetWhatTheToggleSaysInEachState) {
  const auto activator =
      AddToggle(R"({"type": "Tavrine.ToggleActivator", "actives": ["#./On"], "deactives": ["#./Off"],
    "activesOnly": ["#./OnOnly"], "deactivesOnly": ["#./OffOnly"]})",
                R"({"name": "On"}, {"name": "Off"}, {"name": "OnOnly", "active": false}, {"name": "OffOnly"})");
  const auto interactable =
      AddToggle(R"({"type": "Tavrine.ToggleInteractable", "actives": ["#./Use"], "deactives": ["#./Spare"]})",
                R"({"name": "Use", "components": [{"type": "Engine.RectTransform"}, {"type": "Engine.UI.Button"}]},
       {"name": "Spare", "components": [{"type": "Engine.RectTransform"}, {"type": "Engine.UI.Button"}]})");
  const auto usable = [&](std::string_view name) {
    return interactable->GetTransform()->Find(name)->GetSceneObject()->GetComponent<Button>()->GetInteractable();
  };
  const struct {
    bool isOn;
    bool on, off, onOnly, offOnly, use, spare;
  } cases[] = {
      // The toggles start off: the "only" lists are untouched while nothing turned on.
      {false, false, true, false, false, false, true},
      {true, true, false, true, false, true, false},
      {false, false, true, true, false, false, true},  // Turning off leaves the on-only object on.
  };
  // The rows run in order on the same two toggles, so each builds on the one before: OnOnly is
  // true in the last row because the second row set it. OffOnly starts active, is cleared by the
  // off state of the first row, and turning on does not bring it back.
  for (const auto& expected : cases) {
    activator->SetIsOn(expected.isOn);
    interactable->SetIsOn(expected.isOn);
    EXPECT_EQ(IsActive(activator, "On"), expected.on);
    EXPECT_EQ(IsActive(activator, "Off"), expected.off);
    EXPECT_EQ(IsActive(activator, "OnOnly"), expected.onOnly);
    EXPECT_EQ(IsActive(activator, "OffOnly"), expected.offOnly);
    EXPECT_EQ(usable("Use"), expected.use);
    EXPECT_EQ(usable("Spare"), expected.spare);
  }
}

TEST_F(TogglesTest, AColourFadesToItsTargetAndAClearOneIsHidden) {
  // A fade of 0.1 s takes six frames; zero covers the path without a fade. The follower's JSON
  // itself passes through Format here, hence its doubled braces.
  for (const float seconds : {0.f, 0.1f}) {
    const auto toggle = AddToggle(
        Format(R"({{"type": "Tavrine.ToggleColor", "graphic": "#./Mark", "transitTime": {0},
      "toggledColor": [1, 0, 0, 1]}})",
               seconds),
        R"({"name": "Mark", "components": [{"type": "Engine.RectTransform"}, {"type": "Engine.UI.Image", "color": [1, 1, 1, 0]}]})");
    const auto mark = toggle->GetTransform()->Find("Mark")->GetSceneObject()->GetComponent<Image>();
    RunFrames(8);
    EXPECT_FALSE(mark->IsEnabled()) << "clear while off";
    toggle->SetIsOn(true);
    EXPECT_TRUE(mark->IsEnabled());
    // Three of the six frames put the alpha near a half; the wide bounds leave room for easing and
    // for an offset of a frame.
    RunFrames(3);
    if (seconds > 0) {
      EXPECT_GT(mark->GetColor().a, 0.2f);
      EXPECT_LT(mark->GetColor().a, 0.8f);
    }
    // Nine frames since the switch, so the fade of six is over.
    RunFrames(6);
    EXPECT_EQ(mark->GetColor(), Color(1, 0, 0, 1));
    toggle->SetIsOn(false);
    EXPECT_EQ(mark->IsEnabled(), seconds > 0) << "a fade hides it only when it ends";
    RunFrames(8);
    EXPECT_FALSE(mark->IsEnabled());
    // The end colour is the mark's own from the template; the follower was given only the toggled
    // one.
    EXPECT_EQ(mark->GetColor(), Color(1, 1, 1, 0));
  }
}

TEST_F(TogglesTest, SpritesFollowTheToggleOnTheTemplatesImageOrTheToggleOwn) {
  const auto toggle =
      AddToggle(R"({"type": "Tavrine.ToggleSprite", "image": "#./Icon"}, {"type": "Tavrine.UIToggleSprite"})",
                R"({"name": "Icon", "components": [{"type": "Engine.RectTransform"}, {"type": "Engine.UI.Image"}]})");
  const auto own = toggle->GetSceneObject()->GetComponent<Image>();
  const auto icon = toggle->GetTransform()->Find("Icon")->GetSceneObject()->GetComponent<Image>();
  const auto texture = Texture2D::Create(8, 8);
  // Two sprites of one texture are still different objects, so the comparisons below can tell them
  // apart.
  const auto original = Sprite::Create(texture, {0, 0, 4, 4}), lit = Sprite::Create(texture, {4, 4, 4, 4});
  own->SetSprite(original);
  // The followers took the images' sprites when they woke; give them theirs as a template would have.
  DestroyImmediate(toggle->GetSceneObject()->GetComponent<UIToggleSprite>());
  // The new follower wakes with the original already on the image, so that is the sprite it
  // restores when the toggle goes off. The old one had to go first, or two followers would write
  // to the same image.
  const auto fromTarget = toggle->GetSceneObject()->AddComponent<UIToggleSprite>();
  fromTarget->toggledSprite = lit;
  toggle->GetSceneObject()->GetComponent<ToggleSprite>()->toggledSprite = lit;
  toggle->SetIsOn(true);
  EXPECT_EQ(icon->GetSprite(), lit);
  EXPECT_EQ(own->GetSprite(), lit);
  toggle->SetIsOn(false);
  // This follower was not replaced: the icon had no sprite when it woke, so off means none.
  EXPECT_FALSE(icon->GetSprite());
  EXPECT_EQ(own->GetSprite(), original);
}

TEST_F(TogglesTest, AFollowerWithoutAToggleSaysSo) {
  Add(R"({"name": "Lone", "components": [{"type": "Tavrine.ToggleInteractable"}, {"type": "Tavrine.UIToggleSprite"}]})");
  // Two followers stand here without a toggle, yet ElementsAre accepts exactly one error, so the
  // UIToggleSprite has to stay silent. Instantiation adds "(Clone)" to the template's name.
  EXPECT_THAT(TakeErrors(),
              testing::ElementsAre(testing::HasSubstr("ToggleInteractable on Lone(Clone) has no toggle")));
}

TEST_F(TogglesTest, AnAccordionSectionOpensAtOnceOrGrowsFromTheNextFrame) {
  const auto root =
      Add(R"({"name": "Accordion", "components": [{"type": "Engine.RectTransform", "sizeDelta": [200, 400]},
      {"type": "Tavrine.Accordion", "transitionType": "Tween", "transitionDuration": 0.25},
      {"type": "Engine.UI.VerticalLayoutGroup"}],
    "children": [
      {"name": "Header", "components": [{"type": "Engine.RectTransform"}, {"type": "Engine.UI.LayoutElement", "preferredHeight": 30},
        {"type": "Tavrine.AccordionElement", "content": "#./../Body"}]},
      {"name": "Body", "active": false, "components": [{"type": "Engine.RectTransform"},
        {"type": "Engine.UI.LayoutElement", "preferredHeight": 0}, {"type": "Engine.UI.VerticalLayoutGroup", "spacing": 4}],
       "children": [
         {"name": "Line", "components": [{"type": "Engine.RectTransform"}, {"type": "Engine.UI.LayoutElement", "preferredHeight": 50}]},
         {"name": "Line", "components": [{"type": "Engine.RectTransform"}, {"type": "Engine.UI.LayoutElement", "preferredHeight": 50}]}]}]})");
  const auto header = root->GetTransform()->Find("Header")->GetSceneObject()->GetComponent<AccordionElement>();
  const auto body = root->GetTransform()->Find("Body")->GetSceneObject()->GetComponent<LayoutElement>();
  header->SetIsOn(true);
  EXPECT_TRUE(body->GetSceneObject()->IsActiveSelf());
  // Two rows of 50 and one gap of 4 make 104, measured while the body's preferred height is still
  // 0.
  EXPECT_EQ(header->GetExpandedHeight(), 104);
  EXPECT_EQ(body->GetPreferredHeight(), 0);
  RunFrames();
  EXPECT_EQ(body->GetPreferredHeight(), 0) << "the first step of the tween starts from closed";
  // The tween of 0.25 s spans fifteen frames, so these seven leave it about midway; the bounds are
  // loose enough not to fix its easing.
  RunFrames(7);
  EXPECT_GT(body->GetPreferredHeight(), 10);
  EXPECT_LT(body->GetPreferredHeight(), 100);
  // Eighteen frames in all, more than the fifteen that follow the first.
  RunFrames(10);
  EXPECT_EQ(body->GetPreferredHeight(), 104);

  // A tween of no length lands on its ends, the spacing of the section's rows included.
  root->GetComponent<Accordion>()->transitionDuration = 0;
  const auto rows = body->GetSceneObject()->GetComponent<LinearLayoutGroup>();
  // The section is open at this point, so closing comes first and both turns make a real change.
  for (const bool isOn : {false, true}) {
    header->SetIsOn(isOn);
    RunFrames(3);
    EXPECT_EQ(body->GetSceneObject()->IsActiveSelf(), isOn);
    EXPECT_EQ(body->GetPreferredHeight() > 0, isOn);
    // The gap of 4 is taken away while the section is closed and has to come back when it opens.
    EXPECT_EQ(rows->GetSpacing(), isOn ? 4 : 0);
  }

  root->GetComponent<Accordion>()->transitionType = Accordion::Transition::Instant;
  // From here no frames run between a change and its check, since an instant transition must not
  // need one.
  header->SetIsOn(false);
  EXPECT_FALSE(body->GetSceneObject()->IsActiveSelf());
  EXPECT_EQ(body->GetPreferredHeight(), 0);
  header->SetIsOn(true);
  // A preferred height of -1 states no preference, so an instant opening leaves the height to the
  // body's own layout group instead of writing 104.
  EXPECT_EQ(body->GetPreferredHeight(), -1);
}

TEST_F(TogglesTest, ARadialLayoutPlacesItsChildrenInEqualStepsFromItsStartAngle) {
  const auto ring = Add(R"({"name": "Ring", "components": [{"type": "Engine.RectTransform", "sizeDelta": [300, 300]},
      {"type": "Tavrine.RadialLayoutGroup", "distance": 100, "minAngle": 0, "maxAngle": 360, "startAngle": 30}],
    "children": [{"name": "A", "components": [{"type": "Engine.RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0]}]},
                 {"name": "B", "components": [{"type": "Engine.RectTransform"}]},
                 {"name": "C", "components": [{"type": "Engine.RectTransform"}]},
                 {"name": "D", "components": [{"type": "Engine.RectTransform"}]}]})");
  RunFrames();
  for (int i = 0; i < 4; ++i) {
    const auto child = ring->GetTransform()->GetChild(i)->GetSceneObject()->GetComponent<RectTransform>();
    // 360 degrees shared by four children give steps of 90 from the start angle: A stands at 30
    // degrees, about (86.6, 50), and B at 120, about (-50, 86.6). Dividing by the number of
    // children, not of gaps, keeps the last from landing on the first in a full circle.
    const float angle = glm::radians(30.f + 90.f * i);
    EXPECT_NEAR(child->GetLocalPosition().x, 100 * std::cos(angle), 1e-3f) << i;
    EXPECT_NEAR(child->GetLocalPosition().y, 100 * std::sin(angle), 1e-3f) << i;
    // A came with its anchors in a corner, so this shows that the layout moves them to the centre.
    EXPECT_EQ(child->GetAnchorMin(), Vector2(0.5f));
  }
}

}  // namespace
}  // namespace tavrine
