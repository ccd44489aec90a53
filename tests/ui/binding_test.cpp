/*
 * Exercises the glue between named widgets and the code that reacts to them: a name table, an
 * event table fed by bind components, variable tables, listener helpers, tweens and picture
 * downloads. The tests drive the gallery's widgets through ui and compare what the callbacks push
 * into heard, so the order of entries matters as much as their number. AddBind attaches a bind
 * component to a widget, and TakeHeard separates the stages of a test so that later expectations
 * start from an empty list.
 */
#include "engine/scene/declaration.h"
#include "support/builder/sources.h"
#include "support/engine/http_server.h"
#include "ui/binding/ui_event_binds.h"
#include "ui/binding/ui_variables.h"
#include "ui/gallery.h"
#include "ui/toolkit/drawables/image.h"
#include "ui/toolkit/drawables/text.h"
#include "ui/ui_extensions.h"

namespace tavrine {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Records the variable's value on binding and 0 on unbinding. The list is static, so it outlives
// the instances and must be cleared before a test reads it.
class HealthBind : public UIVariableBind {
  TAVRINE_OBJECT(HealthBind, UIVariableBind)
 public:
  void BindVariables() override { seen.push_back(FindVariable("health")->integerValue); }
  void UnbindVariables() override { seen.push_back(0); }

  static inline std::vector<int64_t> seen;
};
TAVRINE_DEFINE(HealthBind, "Test.HealthBind") {}

class BindingTest : public GalleryTest {
 protected:
  // The widget is switched off while the component is added and its fields are set, so that the
  // component first becomes enabled with its event names in place.
  template <class Bind>
  Ref<Bind> AddBind(std::string_view name, std::string_view fields) {
    ui.Find(name)->SetActive(false);
    const auto bind = ui.Find(name)->AddComponent<Bind>();
    OverrideFields(*bind, Value::FromJson(fields));
    ui.Find(name)->SetActive(true);
    RunFrames();
    return bind;
  }
};

TEST_F(BindingTest, TheNameTableKeepsItsPairsAndTakesNewNames) {
  const int count = ui.names->GetCount();
  EXPECT_FALSE(ui.names->Find("button"));
  EXPECT_FALSE(ui.names->Add("Button", nullptr));
  EXPECT_TRUE(ui.names->Add("button", ui.Find("Name")));
  EXPECT_EQ(ui.names->Find("button"), ui.Find("Name"));
  // One pair was added, so valid indices now run from 0 to count; count + 1 and -1 lie just
  // outside.
  EXPECT_EQ(ui.names->GetBindPair(count).Name, "button");
  EXPECT_THROW(ui.names->GetBindPair(count + 1), Error);
  EXPECT_THROW(ui.names->GetBindPair(-1), Error);

  const auto twice = InstantiateSource(R"({"components": [{"type": "Tavrine.UINameTable",
    "binds": [{"Name": "a", "Widget": "#"}, {"Name": "a"}]}]})");
  // The name a appears twice. The first lookup throws, yet the table stays usable: the next one
  // finds the first pair, whose target # is the object itself.
  EXPECT_THROW(twice->GetComponent<UINameTable>()->Find("a"), Error);
  EXPECT_EQ(twice->GetComponent<UINameTable>()->Find("a"), twice);

  // Pairs read in after the lookup was built replace what it knew.
  OverrideFields(*ui.names, Value::FromJson(R"({"binds": [{"Name": "only", "Widget": null}]})"));
  EXPECT_EQ(ui.names->GetCount(), 1);
  EXPECT_FALSE(ui.names->Find("Button"));
  EXPECT_TRUE(ui.names->GetLookup().contains("only"));
  EXPECT_TRUE(ui.names->Add("button", ui.Find("Name")));
}

TEST_F(BindingTest, BindsRaiseTheTablesEventsWhileTheyAndTheirControlsAreOn) {
  const auto table = ui.names->GetSceneObject()->AddComponent<UIEventTable>();
  // click is listed twice but must lead to one entry: the loop adds a listener per entry, and one
  // press is expected to be heard as one click.
  table->events = {"click", "click", "down", "up", "toggle", "slide", "choose", "text", "end", "tab"};
  for (const auto& entry : table->GetEventTable()) {
    table->ListenEvent(entry.first, [this, name = entry.first](std::span<const OperationArg> arguments) {
      heard.push_back(arguments.empty() ? name : name + " " + detail::FromOperationArg<std::string>(arguments[0]));
    });
  }
  table->ListenEvent("unknown", nullptr)->Dispose();
  AddBind<UIEventBindClick>("Button", R"({"eventName": "click"})");
  AddBind<UIEventBindPressUp>("Button", R"({"eventName": "up"})");
  AddBind<UIEventBindTouch>("Button", R"({"downEventName": "down", "upEventName": "unknown"})");
  ui.Click("Button");
  ui.Get<Button>("Button")->SetInteractable(false);
  ui.Click("Button");
  // The first click gives down, up and click. With the button locked, the press and click binds
  // fall silent while the touch bind still reports down; its up event is not in the table's list
  // and is heard in neither case.
  EXPECT_THAT(TakeHeard(), ElementsAre("down", "up", "click", "down"));

  const auto toggleBind = AddBind<UIEventBindToggle>("Toggle", R"({"eventName": "toggle"})");
  AddBind<UIEventBindSlider>("Slider", R"({"eventName": "slide"})");
  AddBind<UIEventBindDropdown>("Dropdown", R"({"valueChangedEventName": "choose"})");
  ui.Click("Toggle");
  toggleBind->SetEnabled(false);
  ui.Click("Toggle");
  ui.Click("Slider");
  ui.Get<Dropdown>("Dropdown")->SetValue(2);
  EXPECT_THAT(TakeHeard(), ElementsAre("toggle ", "slide ", "choose "));

  AddBind<UIEventBindInputField>("Name", R"({"valueChangedEventName": "text", "endEditEventName": "end"})");
  AddBind<UIEventBindInputFieldKey>(
      "Name", R"({"keyEvents": [{"eventName": "tab", "keyCode": "Tab"}, {"eventName": "lost"}]})");
  EXPECT_THAT(TakeLog(LogLevel::Warning), ElementsAre("Can not find event: lost"));
  // The field has no focus yet, so this Tab is not heard; the tab in the result comes after the
  // typed text.
  ui.Key(KeyCode::Tab);
  ui.Click("Name");
  ui.Type("hi");
  ui.Key(KeyCode::Tab);
  ui.Key(KeyCode::Return);
  table->ClearAllEvents();
  ui.Click("Button");
  EXPECT_THAT(heard, ElementsAre("text hi", "tab", "end hi"));
}

TEST_F(BindingTest, ANestedVariableTableInitialisesItsOwnBinds) {
  HealthBind::seen.clear();
  const auto root = InstantiateSource(R"({
    "components": [{"type": "Tavrine.UIVariableTable", "variables": [{"name": "health", "integerValue": 1}]}],
    "children": [
      {"name": "Inner", "active": false, "children": [{"name": "Bind", "components": [{"type": "Test.HealthBind"}]}],
       "components": [{"type": "Tavrine.UIVariableTable", "variables": [{"name": "health", "integerValue": 2}]}]},
      {"name": "Bind", "components": [{"type": "Test.HealthBind"}]}]})");
  // Inner is still inactive, and the outer table has left its bind alone; otherwise a second 1
  // would stand here.
  EXPECT_THAT(HealthBind::seen, ElementsAre(1));
  root->GetTransform()->Find("Inner")->GetSceneObject()->SetActive(true);
  DestroyImmediate(root);
  EXPECT_THAT(HealthBind::seen, ElementsAre(1, 2, 0, 0));
}

TEST_F(BindingTest, ClickListenersReplaceEachOtherEvenWhileRunning) {
  Button& button = *ui.Get<Button>("Button");
  ButtonExtensions::AddClickListener(button, Note("first"));
  // note runs after the listener has been replaced, so the running closure and its captures must
  // survive their own removal.
  ButtonExtensions::AddClickListener(button, [&, note = Note("second")] {
    ButtonExtensions::SetClickListener(button, Note("third"));
    note();
  });
  ui.Click("Button");
  ui.Click("Button");

  Toggle& toggle = *ui.Get<Toggle>("Toggle");
  // The two changes made inside the listener must not call it again: both clicks together yield a
  // single True.
  ToggleExtensions::AddClickListener(toggle, [&](bool isOn) {
    heard.push_back(ToText(isOn));
    toggle.SetIsOn(false);
    toggle.SetIsOn(true);
  });
  ui.Click("Toggle");
  ui.Click("Toggle");
  EXPECT_THAT(heard, ElementsAre("second", "third", "True"));
}

TEST_F(BindingTest, TweensEndOnTheirValueAndCompleteWithoutTheirTarget) {
  const auto label = ui.Find("Button")->GetComponentInChildren<Text>();
  const auto slider = ui.Get<Slider>("Slider");
  // The target is 2^53 + 1, which a double cannot hold, so the final text must come from the exact
  // integer and not from an interpolated value.
  TextExtensions::DoNumberTo(*label, 0, 9007199254740993, 1, Note("number"));
  SliderExtensions::DoValueLiner(*slider, 0, 10, 1, Note("slider"), true);
  RunFrames(1, 0.25);
  EXPECT_FLOAT_EQ(slider->GetValue(), 4);
  DestroyImmediate(ui.Find("Slider"));
  RunFrames(4, 0.25);
  EXPECT_EQ(label->GetText(), "9007199254740993");
  EXPECT_THAT(heard, ElementsAre("number", "slider"));
}

TEST_F(BindingTest, ADownloadedPictureIsShownUnlessItFailsOrItsImageIsGone) {
  HttpServer server;
  const Bytes png = Bitmap{2, 1, std::vector<Color32>(2)}.EncodePng();
  server.Serve("/good.png", std::string(png.begin(), png.end()));
  server.Serve("/bad.png", "text");
  const auto image = ui.Cover("Name")->AddComponent<RawImage>(), gone = ui.Cover("Name")->AddComponent<RawImage>();
  image->SetEnabled(false);
  std::vector<std::string> errors;
  const auto load = [&](RawImage& target, const std::string& url) {
    RawImageExtensions::LoadUrlImg(
        target, url, [&](const Ref<Texture2D>& texture) { heard.push_back(ToText(texture->GetWidth())); });
  };
  load(*image, "");
  load(*gone, server.GetUrl("/good.png"));
  // The target is destroyed with its request under way; its callback must stay silent, so the 2
  // heard at the end comes from image.
  DestroyImmediate(gone);
  load(*image, server.GetUrl("/bad.png"));
  load(*image, server.GetUrl("/missing.png"));
  // The two failures may come in different frames and in either order, so they are gathered across
  // frames and compared unordered.
  ASSERT_TRUE(RunUntil([&] {
    std::ranges::copy(TakeErrors(), std::back_inserter(errors));
    return errors.size() >= 2;
  }));
  EXPECT_THAT(errors,
              testing::UnorderedElementsAre(HasSubstr("/bad.png for RawIamge is not a image."), HasSubstr("404")));
  EXPECT_FALSE(image->IsEnabled());

  load(*image, server.GetUrl("/good.png"));
  ASSERT_TRUE(RunUntil([&] { return image->IsEnabled(); }));
  EXPECT_THAT(heard, ElementsAre("2"));
}

}  // namespace
}  // namespace tavrine
