/*
 * Drives buttons, toggles, sliders, lists, dropdowns and text fields with simulated pointer, wheel
 * and keyboard input, and checks their state and the events they raise. Note and NoteValue push
 * entries into heard in the order in which events fire, so the expected lists check both count and
 * sequence. Frames are run where a colour fade, inertia or an elastic return needs time to settle.
 * Points given to ui.At are fractions of the widget's rectangle, so 0.5 is its middle.
 */
#include "engine/canvas/canvas_group.h"
#include "support/builder/sources.h"
#include "ui/gallery.h"
#include "ui/toolkit/controls/dropdown.h"
#include "ui/toolkit/controls/input_field.h"
#include "ui/toolkit/controls/scroll_rect.h"
#include "ui/toolkit/controls/slider.h"
#include "ui/toolkit/controls/toggle.h"
#include "ui/toolkit/drawables/text.h"

namespace tavrine {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using State = Selectable::State;
using ControlsTest = GalleryTest;

const Vector2 kOutside(5, 5);

TEST_F(ControlsTest, AButtonShowsItsStateAndClicksOnlyWhenReleasedOnItself) {
  const auto button = ui.Get<Button>("Button");
  button->onClick.AddListener(Note("click"));
  ui.MoveTo(ui.At("Button"));
  EXPECT_EQ(button->GetState(), State::Highlighted);
  ui.Press(ui.At("Button"));
  RunFrames(10);
  EXPECT_FLOAT_EQ(button->GetTargetGraphic()->GetCanvasRenderer()->GetColor().r, 0.78f);
  ui.MoveTo(kOutside);
  ui.Release();
  EXPECT_EQ(button->GetState(), State::Selected);
  EXPECT_THAT(heard, IsEmpty());

  ui.Key(KeyCode::Return);
  ui.Click("Button");
  // This click takes the selection away, so the second Return finds nothing to press and the count
  // stays at two.
  ui.Click(kOutside);
  ui.Key(KeyCode::Return);
  EXPECT_EQ(button->GetState(), State::Normal);
  EXPECT_THAT(heard, ElementsAre("click", "click"));
}

TEST_F(ControlsTest, ItsOwnSwitchOrACanvasGroupLocksAControl) {
  const auto button = ui.Get<Button>("Button");
  button->onClick.AddListener(Note("click"));
  button->SetInteractable(false);
  ui.Click("Button");
  button->SetInteractable(true);
  const auto group = ui.Find("Panel")->AddComponent<CanvasGroup>();
  group->SetInteractable(false);
  RunFrames();
  ui.Click("Button");
  EXPECT_EQ(button->GetState(), State::Disabled);
  EXPECT_THAT(heard, IsEmpty());

  DestroyImmediate(group);
  RunFrames();
  // The listener destroys the whole gallery in the middle of the click; the event must get through
  // this, and no widget may be used afterwards.
  button->onClick.AddListener([&] { DestroyImmediate(ui.names->GetSceneObject()); });
  ui.Click("Button");
  EXPECT_THAT(heard, ElementsAre("click"));
}

TEST_F(ControlsTest, ATemplateBindsEventsToOperationsOfItsOwnCopy) {
  const auto original = InstantiateSource(R"({"components": [
    {"type": "Engine.UI.Slider", "onValueChanged": [
      {"target": "#Bar:Engine.UI.Scrollbar", "operation": "SetValue"},
      {"target": "#Bar:Engine.UI.Scrollbar", "operation": "SetInteractable", "argument": false},
      {"target": "#Bar", "operation": "Explode"}]}],
    "children": [{"name": "Bar", "components": [{"type": "Engine.UI.Scrollbar"}]}]})");
  // Targets inside the template must point into the copy: its slider passes 0.25 to its own Bar,
  // while the original's Bar stays at 0. The entry with a fixed argument passes false instead of
  // the value.
  const auto copy = Instantiate(original);
  copy->GetComponent<Slider>()->SetValue(0.25f);
  EXPECT_EQ(copy->GetComponentInChildren<Scrollbar>()->GetValue(), 0.25f);
  EXPECT_FALSE(copy->GetComponentInChildren<Scrollbar>()->GetInteractable());
  EXPECT_EQ(original->GetComponentInChildren<Scrollbar>()->GetValue(), 0);
  EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("Explode")));
}

TEST_F(ControlsTest, AGroupKeepsExactlyOneToggleOn) {
  const auto easy = ui.Get<Toggle>("Easy"), hard = ui.Get<Toggle>("Hard");
  easy->onValueChanged.AddListener(NoteValue<bool>("easy"));
  hard->onValueChanged.AddListener(NoteValue<bool>("hard"));
  ui.Click("Hard");
  // The group refuses to switch its last toggle off, so this click is reported as hard True again.
  ui.Click("Hard");
  EXPECT_THAT(TakeHeard(), ElementsAre("easy False", "hard True", "hard True"));
  RunFrames(10);
  EXPECT_EQ(easy->GetGraphic()->GetCanvasRendereAlpha(), 0);
  EXPECT_EQ(hard->GetGraphic()->GetCanvasRendereAlpha(), 1);

  // A listener that refuses the change.
  hard->onValueChanged.AddListener([&](bool) { hard->SetIsOn(true); });
  // Easy goes on, Hard is switched off, its listener turns it back on and Easy goes off again; the
  // exchange must come to rest and not loop.
  easy->SetIsOn(true);
  EXPECT_TRUE(hard->IsOn());
  EXPECT_FALSE(easy->IsOn());

  hard->onValueChanged.RemoveAllListeners();
  hard->GetGroup()->allowSwitchOff = true;
  ui.Click("Hard");
  EXPECT_FALSE(hard->GetGroup()->AnyTogglesOn());
}

TEST_F(ControlsTest, ASliderFollowsPressDragAndKeys) {
  const auto slider = ui.Get<Slider>("Slider");
  slider->onValueChanged.AddListener(NoteValue<float>("value"));
  // Taking the knob off centre must not move it.
  ui.Press(ui.At("Slider", {0.225f, 0.5f}));
  // The knob was taken 0.025 off its centre, so 0.525 means 0.5, value 5 of 10. The height 3 is
  // far off the track and has no effect.
  ui.MoveTo(ui.At("Slider", {0.525f, 3}));
  EXPECT_NEAR(slider->GetFillRect()->GetRect().width, 200, 0.01f);
  ui.MoveTo(ui.At("Slider", {1.2f, 0}));
  ui.Release();
  slider->SetWholeNumbers(true);
  ui.Click(ui.At("Slider", {0.33f, 0.5f}));
  ui.Key(KeyCode::LeftArrow);
  slider->SetValue(std::nanf(""));
  slider->SetDirection(Slider::Direction::RightToLeft);
  // From right to left, 0.1 from the left edge is 0.9 of the way, hence 9; lowering the maximum to
  // 4 then clamps it and is reported.
  ui.Click(ui.At("Slider", {0.1f, 0.5f}));
  slider->SetMaxValue(4);
  EXPECT_THAT(heard, ElementsAre("value 5", "value 10", "value 3", "value 2", "value 9", "value 4"));
}

TEST_F(ControlsTest, DraggingAListScrollsItInPlaceOfClickingItsItem) {
  const auto scroll = ui.Get<ScrollRect>("Scroll");
  ui.Get<Button>("Item")->onClick.AddListener(Note("click"));
  // Kept because Item moves with the list, while the last click needs the place where it first
  // stood.
  const Vector2 firstItem = ui.At("Item");
  ui.Pull(firstItem, {0, 200});
  // The drag starts at its first step, past the threshold.
  EXPECT_NEAR(scroll->content->GetAnchoredPosition().y, 180, 0.01f);
  ui.Release();
  RunFrames(3);
  EXPECT_GT(scroll->content->GetAnchoredPosition().y, 200);
  RunFrames(200);
  EXPECT_NEAR(scroll->GetVerticalNormalizedPosition(), 0, 1e-4f);
  EXPECT_EQ(scroll->velocity, Vector2());

  // Scrolled out of the mask, the item cannot be hit.
  scroll->content->SetAnchoredPosition({0, 60});
  RunFrames();
  ui.Click("Item");
  EXPECT_THAT(heard, IsEmpty());
  scroll->SetVerticalNormalizedPosition(1);
  RunFrames();
  ui.Click(firstItem);
  EXPECT_THAT(heard, ElementsAre("click"));
}

TEST_F(ControlsTest, TheMovementTypeDecidesWhatHappensAtTheEnds) {
  using Movement = ScrollRect::MovementType;
  const auto scroll = ui.Get<ScrollRect>("Scroll");
  scroll->inertia = false;
  // A 200 unit pull past the start moves an unrestricted list 180, as the first 20 go into
  // starting the drag; an elastic one gives way by 71.6 and returns. Unrestricted stands last
  // because it leaves the list at -180, where a further case would begin.
  const struct {
    Movement type;
    float pulled, settled;
  } cases[] = {{Movement::Clamped, 0, 0}, {Movement::Elastic, -71.6f, 0}, {Movement::Unrestricted, -180, -180}};
  for (const auto& expected : cases) {
    scroll->movementType = expected.type;
    ui.Pull(ui.At("Item"), {50, -200});
    EXPECT_NEAR(scroll->content->GetAnchoredPosition().y, expected.pulled, 0.1f);
    ui.Release();
    RunFrames(90);
    EXPECT_NEAR(scroll->content->GetAnchoredPosition().y, expected.settled, 0.01f);
    EXPECT_EQ(scroll->content->GetAnchoredPosition().x, 0);
  }
}

TEST_F(ControlsTest, WheelScrollbarAndCodeAllMoveTheListAndReportOnce) {
  const auto scroll = ui.Get<ScrollRect>("Scroll");
  const auto bar = ui.Get<Scrollbar>("Scrollbar");
  scroll->onValueChanged.AddListener([&](Vector2 position) { heard.push_back(Format("{0:F2}", position.y)); });
  // 770 units of content in a view of 350.
  EXPECT_FLOAT_EQ(bar->GetSize(), 350.f / 770);
  // Travel is 770 - 350 = 420 units, so 0.5 is 210 of them, or 30 for each of the 7 wheel units.
  Input::PushScroll({0, -7});
  ui.MoveTo(ui.At("Scroll"));
  EXPECT_FLOAT_EQ(bar->GetValue(), 0.5f);
  ui.Click(ui.At("Scrollbar", {0.5f, 0.01f}));
  scroll->movementType = ScrollRect::MovementType::Unrestricted;
  scroll->SetVerticalNormalizedPosition(-1);
  RunFrames(3);
  EXPECT_THAT(heard, ElementsAre("0.50", "0.00", "-1.00"));

  // Position -1 put the content at (1 + 1) * 420 = 840. With the new travel of 1680, that same
  // place reads as 1 - 840 / 1680 = 0.5.
  scroll->content->SetSize(1, 350 + 1680);
  EXPECT_FLOAT_EQ(scroll->GetVerticalNormalizedPosition(), 0.5f);
}

TEST_F(ControlsTest, ADropdownListLiesAboveOtherControlsAndClosesOnAnyClick) {
  const auto dropdown = ui.Get<Dropdown>("Dropdown");
  dropdown->onValueChanged.AddListener(NoteValue<int>("chose"));
  ui.Get<Button>("Button")->onClick.AddListener(Note("button"));
  ui.Click("Dropdown");
  EXPECT_EQ(SceneObject::Find("Dropdown List")->GetComponent<RectTransform>()->GetRect().height, 3 * 36);
  ui.Click(ui.At(SceneObject::Find("Item 1")));
  EXPECT_EQ(dropdown->captionText->GetText(), "法师 Mage");
  EXPECT_FALSE(ui.Get<InputField>("Name")->IsFocused());

  ui.Click("Dropdown");
  // With the list open this click merely closes it; the next one reaches the button, hence a
  // single entry.
  ui.Click("Button");
  EXPECT_FALSE(dropdown->IsExpanded());
  ui.Click("Button");
  EXPECT_THAT(heard, ElementsAre("chose 1", "button"));

  dropdown->GetRectTransform()->SetAnchoredPosition({30, -480});
  dropdown->Show();
  EXPECT_GT(ui.At(SceneObject::Find("Item 2")).y, ui.At("Dropdown").y);
  DestroyImmediate(ui.Find("Dropdown"));
  RunFrames();
  EXPECT_FALSE(SceneObject::Find("Blocker"));
}

TEST_F(ControlsTest, AnInputFieldEditsByCodePointAndEndsOnce) {
  std::string clipboard;
  // These hooks hold a reference to the local clipboard, so both are reset before the test
  // returns.
  Input::readClipboard = [&] { return clipboard; };
  Input::writeClipboard = [&](const std::string& text) { clipboard = text; };
  const auto field = ui.Get<InputField>("Name");
  field->onValueChanged.AddListener(NoteValue<std::string>("text"));
  field->onEndEdit.AddListener(NoteValue<std::string>("end"));
  ui.Type("ignored");
  ui.Click("Name");
  ui.Type("a你好");
  EXPECT_FALSE(field->placeholder->IsEnabled());
  ui.Key(KeyCode::Backspace);
  ui.Key(KeyCode::LeftArrow, KeyCode::LeftShift);
  // Shift and Left selected 你 as one character. Cutting puts it into the clipboard, and the click
  // near the left edge sets the caret before a, so pasting gives 你a.
  ui.Key(KeyCode::X, KeyCode::LeftControl);
  ui.Click(ui.At("Name", {0.035f, 0.5f}));
  ui.Key(KeyCode::V, KeyCode::LeftControl);
  ui.Key(KeyCode::Return);
  ui.Click(kOutside);
  EXPECT_THAT(TakeHeard(), ElementsAre("text a你好", "text a你", "text a", "text 你a", "end 你a"));

  field->ActivateInputField();
  // Activating by code selects the whole text, so b replaces it; Escape then restores 你a and
  // reports both the change and the end.
  ui.Type("b");
  ui.Key(KeyCode::Escape);
  EXPECT_THAT(heard, ElementsAre("text b", "text 你a", "end 你a"));
  Input::readClipboard = nullptr;
  Input::writeClipboard = nullptr;
}

TEST_F(ControlsTest, AnInputFieldHoldsTextToItsRules) {
  using Type = InputField::ContentType;
  const auto field = ui.Get<InputField>("Name");
  const struct {
    Type type;
    int limit;
    // shown falls back to kept; just the password case differs. The limit counts UTF-16 units: 你,
    // 😀 and 好 take 1 + 2 + 1 = 4, so 多 is dropped.
    std::string given, kept, shown = kept;
  } cases[] = {{Type::Standard, 0, "<b>a\n\tb\xff", "<b>ab\uFFFD"},
               {Type::Standard, 4, "你😀好多", "你😀好"},
               {Type::IntegerNumber, 0, "-1-2.5x", "-125"},
               {Type::DecimalNumber, 0, "1.2.3-", "1.23"},
               {Type::Alphanumeric, 0, "a 1_é", "a1"},
               {Type::Password, 0, "密码1", "密码1", "***"}};
  for (const auto& rule : cases) {
    field->SetContentType(rule.type);
    field->SetCharacterLimit(rule.limit);
    field->SetText(rule.given);
    EXPECT_EQ(field->GetText(), rule.kept);
    EXPECT_EQ(field->textComponent->GetText(), rule.shown);
  }
  // Returning 0 drops the character. For abc: a at 0 becomes b, b at 1 becomes c, and c at 2 is
  // dropped, leaving bc.
  field->onValidateInput = [](const std::string&, int index, int character) { return index < 2 ? character + 1 : 0; };
  field->SetText("abc");
  EXPECT_EQ(field->GetText(), "bc");
}

TEST_F(ControlsTest, AnInputFieldCountsPositionsInUtf16UnitsForScripts) {
  const auto field = ui.Get<InputField>("Name");
  std::vector<int> indices;
  field->onValidateInput = [&](const std::string&, int index, int character) {
    indices.push_back(index);
    return index < 3 ? character : 0;
  };
  field->SetText("😀ab");
  EXPECT_EQ(field->GetText(), "😀a");
  EXPECT_THAT(indices, ElementsAre(0, 2, 3));

  field->onValidateInput = nullptr;
  field->SetText("a😀b");
  EXPECT_EQ(field->GetCaretPosition(), 4);
  // The text takes one unit for a, two for 😀 and one for b. Position 2 would split the pair and
  // falls back to 1; -1 and 9 are clamped to 0 and 4.
  const struct { int set, got; } moves[] = {{3, 3}, {2, 1}, {-1, 0}, {9, 4}};
  for (const auto& move : moves) {
    field->SetCaretPosition(move.set);
    EXPECT_EQ(field->GetCaretPosition(), move.got) << move.set;
  }
}

/// The leftmost point that a drawable's mesh covers, in world units.
float GetLeftEdge(const Ref<Graphic>& graphic) {
  float left = std::numeric_limits<float>::infinity();
  for (const Vector3& position : graphic->GetCanvasRenderer()->GetMesh()->GetData().positions)
    left = std::min(left, graphic->GetTransform()->TransformPoint(position).x);
  return left;
}

TEST_F(ControlsTest, AnEmptyFieldShowsItsCaretBeforeThePlaceholder) {
  const auto field = ui.Get<InputField>("Name");
  const auto hint = field->placeholder.As<Text>();
  for (const Ref<Text>& text : {field->textComponent, hint})
    text->Set<&FontData::m_Alignment>(TextAnchor::MiddleCenter);
  ui.Click("Name");
  const auto caret = field->textComponent->GetTransform()->Find("Caret")->GetComponent<Graphic>();
  // The hint is centred, so a caret placed for empty text would stand in the middle; it must stand
  // at the hint's left edge instead.
  EXPECT_NEAR(GetLeftEdge(caret), GetLeftEdge(hint), 3);

  ui.Type("a");
  EXPECT_NEAR(GetLeftEdge(caret), ui.At("Name").x, 10);
  ui.Key(KeyCode::Backspace);
  EXPECT_NEAR(GetLeftEdge(caret), GetLeftEdge(hint), 3);
}

TEST_F(ControlsTest, LongInputScrollsToTheCaret) {
  const auto line = ui.Get<InputField>("Name"), notes = ui.Get<InputField>("Notes");
  ui.Click("Name");
  ui.Type("start" + std::string(80, '-') + "end");
  // The text component holds just the visible part, so its text shows how far the field has
  // scrolled.
  EXPECT_THAT(line->textComponent->GetText(), testing::MatchesRegex("-+end"));
  ui.Key(KeyCode::Home);
  EXPECT_THAT(line->textComponent->GetText(), testing::MatchesRegex("start-+"));

  ui.Click("Notes");
  ui.Type("one\ntwo");
  ui.Key(KeyCode::Return);
  ui.Type("six");
  EXPECT_EQ(notes->textComponent->GetText(), "two\nsix");
  ui.Key(KeyCode::UpArrow);
  ui.Key(KeyCode::UpArrow);
  EXPECT_EQ(notes->textComponent->GetText(), "one\ntwo\n");
  // Two lines up from after the three characters of six, the caret stands after two in one: the
  // step does not keep the character count.
  EXPECT_EQ(notes->GetCaretPosition(), 2);
}

}  // namespace
}  // namespace tavrine
