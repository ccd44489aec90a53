/*
 * Makes the toolkit's controls available to Lua: the event classes go into Engine.Events and the
 * controls into Engine.UI. Properties map either to a getter and setter or straight to a field. A
 * control's event is handed out as a HeldEvent, which Held builds from a member pointer when the
 * property is read; it pairs the event with a reference to its control and checks that reference
 * on each use.
 */
#include "engine/lua/lua_state.h"
#include "ui/toolkit/controls/dropdown.h"
#include "ui/toolkit/controls/input_field.h"
#include "ui/toolkit/controls/scroll_rect.h"
#include "ui/toolkit/controls/slider.h"
#include "ui/toolkit/controls/toggle.h"
#include "ui/toolkit/drawables/text.h"
#include "ui/toolkit/toolkit_bindings.h"

namespace tavrine {
namespace {

/// An event of a control as a script holds it, which may be for longer than the control lives.
template <class... Args>
struct HeldEvent {
  using Listener = typename UIEvent<Args...>::Listener;

  // Registers one script class for this argument list. The four functions reach the event through
  // Get, so a listener can't be added, removed or invoked on a control that is gone.
  static void Bind(const LuaModule& events, std::string_view name) {
    events.Class<HeldEvent>(name)
        .Function("AddListener", [](HeldEvent& self, Listener listener) { self.Get().AddListener(listener); })
        .Function("RemoveListener", [](HeldEvent& self, Listener listener) { self.Get().RemoveListener(listener); })
        .Function("RemoveAllListeners", [](HeldEvent& self) { self.Get().RemoveAllListeners(); })
        .Function("Invoke", [](HeldEvent& self, Args... args) { self.Get().Invoke(args...); });
  }
  // Throws an Error for a destroyed control instead of following `event` into its memory.
  UIEvent<Args...>& Get() const {
    if (!control) throw Error("the event's control is destroyed");
    return *event;
  }

  // Must be the object that contains `event`, because its life stands for the event's.
  Ref<Object> control;
  // Points into the control and owns nothing, so it may be followed only after the check in Get.
  UIEvent<Args...>* event;
};

// Control and Args are deduced from the member pointer: Held(&Dropdown::onValueChanged) gives a
// function that takes a Dropdown and returns a HeldEvent<int>.
template <class Control, class... Args>
auto Held(UIEvent<Args...> Control::*event) {
  // Captures which member to use rather than one event, so a single function serves all instances
  // of the control. Each call builds a new HeldEvent that points at the same event.
  return [event](Control& control) { return HeldEvent<Args...>{&control, &(control.*event)}; };
}

// Each argument list is a C++ type of its own, so an event bound below needs its list registered
// here. A control with a new kind of event needs another line.
void BindEvents(const LuaModule& events) {
  HeldEvent<>::Bind(events, "UIEvent");
  HeldEvent<bool>::Bind(events, "UIEvent_bool");
  HeldEvent<int>::Bind(events, "UIEvent_int");
  HeldEvent<float>::Bind(events, "UIEvent_float");
  HeldEvent<std::string>::Bind(events, "UIEvent_string");
  HeldEvent<Vector2>::Bind(events, "UIEvent_Vector2");
}

void BindSwitches(const LuaModule& ui) {
  // Dropdown, which derives from Selectable, lists only its own members below; what the two share
  // is bound here alone.
  ui.Class<Selectable>("Selectable")
      .Variable("interactable", &Selectable::GetInteractable, &Selectable::SetInteractable)
      .Variable("targetGraphic", &Selectable::GetTargetGraphic, &Selectable::SetTargetGraphic)
      .Variable("transition", &Selectable::GetTransition, &Selectable::SetTransition)
      .Function("IsInteractable", &Selectable::IsInteractable)
      .Function("Select", &Selectable::Select)
      .Enum<Selectable::Transition>("Transition");
  // Read-only, so a script can change the listeners but can't put another event in its place.
  ui.Class<Button>("Button").ReadOnly("onClick", Held(&Button::onClick));
  ui.Class<Toggle>("Toggle")
      .Variable("isOn", &Toggle::IsOn, &Toggle::SetIsOn)
      .Variable("group", &Toggle::GetGroup, &Toggle::SetGroup)
      .Variable("graphic", &Toggle::GetGraphic, &Toggle::SetGraphic)
      .Function("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify)
      .ReadOnly("onValueChanged", Held(&Toggle::onValueChanged));
  // `allowSwitchOff` is bound as a field, so writing it runs no code of the group. A script may
  // leave out the argument of SetAllTogglesOff, which is then true.
  ui.Class<ToggleGroup>("ToggleGroup")
      .Variable("allowSwitchOff", &ToggleGroup::allowSwitchOff)
      .Function("GetActiveToggle", &ToggleGroup::GetActiveToggle)
      .Function("AnyTogglesOn", &ToggleGroup::AnyTogglesOn)
      .Function("SetAllTogglesOff", WithDefaults(&ToggleGroup::SetAllTogglesOff, true));
  // Writing `value` raises the event on a change, while writing `options` closes the list and
  // adjusts the value silently: with value 4, a new list of 2 options leaves value 1 and calls no
  // listener. A script that depends on the value has to read it again after such a write.
  ui.Class<Dropdown>("Dropdown")
      .Variable("value", &Dropdown::GetValue, &Dropdown::SetValue)
      .Variable("options", &Dropdown::GetOptions, &Dropdown::SetOptions)
      .ReadOnly("captionText", &Dropdown::captionText)
      .ReadOnly("isExpanded", &Dropdown::IsExpanded)
      .Function("SetValueWithoutNotify", &Dropdown::SetValueWithoutNotify)
      .Function("AddOptions", &Dropdown::AddOptions)
      .Function("ClearOptions", &Dropdown::ClearOptions)
      .Function("Show", &Dropdown::Show)
      .Function("Hide", &Dropdown::Hide)
      .ReadOnly("onValueChanged", Held(&Dropdown::onValueChanged));
}

void BindTracks(const LuaModule& ui) {
  // The value, its silent setter, the direction, the handle and the change event are bound once on
  // this type; the entries of Slider and Scrollbar don't repeat them.
  ui.Class<TrackControl>("TrackControl")
      .Variable("value", &TrackControl::GetValue, &TrackControl::SetValue)
      .Variable("direction", &TrackControl::GetDirection, &TrackControl::SetDirection)
      .Variable("handleRect", &TrackControl::GetHandleRect, &TrackControl::SetHandleRect)
      .Function("SetValueWithoutNotify", &TrackControl::SetValueWithoutNotify)
      .ReadOnly("onValueChanged", Held(&TrackControl::onValueChanged))
      .Enum<TrackControl::Direction>("Direction");
  ui.Class<Slider>("Slider")
      .Variable("minValue", &Slider::GetMinValue, &Slider::SetMinValue)
      .Variable("maxValue", &Slider::GetMaxValue, &Slider::SetMaxValue)
      .Variable("wholeNumbers", &Slider::GetWholeNumbers, &Slider::SetWholeNumbers)
      .Variable("normalizedValue", &Slider::GetNormalizedValue, &Slider::SetNormalizedValue)
      .Variable("fillRect", &Slider::GetFillRect, &Slider::SetFillRect);
  ui.Class<Scrollbar>("Scrollbar").Variable("size", &Scrollbar::GetSize, &Scrollbar::SetSize);
}

void BindScrollRect(const LuaModule& ui) {
  using View = ScrollRect;
  // The settings from `content` to `velocity` are bound as fields, so a write from a script runs
  // no setter; the three normalized positions go through accessors. With the drag handlers bound
  // as well, a script can pass a drag on to the view, in the order begin, drag, end.
  ui.Class<View>("ScrollRect")
      .Variable("content", &View::content)
      .Variable("viewport", &View::viewport)
      .Variable("horizontal", &View::horizontal)
      .Variable("vertical", &View::vertical)
      .Variable("movementType", &View::movementType)
      .Variable("elasticity", &View::elasticity)
      .Variable("inertia", &View::inertia)
      .Variable("decelerationRate", &View::decelerationRate)
      .Variable("scrollSensitivity", &View::scrollSensitivity)
      .Variable("velocity", &View::velocity)
      .Variable("normalizedPosition", &View::GetNormalizedPosition, &View::SetNormalizedPosition)
      .Variable("horizontalNormalizedPosition", &View::GetHorizontalNormalizedPosition,
                &View::SetHorizontalNormalizedPosition)
      .Variable("verticalNormalizedPosition", &View::GetVerticalNormalizedPosition,
                &View::SetVerticalNormalizedPosition)
      .Function("StopMovement", &View::StopMovement)
      .Function("OnBeginDrag", &View::OnBeginDrag)
      .Function("OnDrag", &View::OnDrag)
      .Function("OnEndDrag", &View::OnEndDrag)
      .ReadOnly("onValueChanged", Held(&View::onValueChanged))
      .Enum<View::MovementType>("MovementType");
}

void BindInputField(const LuaModule& ui) {
  // Writing `text` filters it and raises onValueChanged on a change; SetTextWithoutNotify filters
  // in the same way but stays silent. Writing `characterLimit` or `contentType` filters the
  // present text again, so it can shorten the text and raise the event too. `caretPosition` counts
  // UTF-16 units, although the field itself counts code points. An `onValidateInput` callback
  // takes the place of the content type's own test.
  ui.Class<InputField>("InputField")
      .Variable("text", &InputField::GetText, &InputField::SetText)
      .Variable("characterLimit", &InputField::GetCharacterLimit, &InputField::SetCharacterLimit)
      .Variable("contentType", &InputField::GetContentType, &InputField::SetContentType)
      .Variable("caretPosition", &InputField::GetCaretPosition, &InputField::SetCaretPosition)
      .Variable("readOnly", &InputField::readOnly)
      .Variable("onValidateInput", &InputField::onValidateInput)
      .ReadOnly("multiLine", &InputField::multiLine)
      .ReadOnly("textComponent", &InputField::textComponent)
      .ReadOnly("placeholder", &InputField::placeholder)
      .ReadOnly("isFocused", &InputField::IsFocused)
      .Function("SetTextWithoutNotify", &InputField::SetTextWithoutNotify)
      .Function("ActivateInputField", &InputField::ActivateInputField)
      .Function("DeactivateInputField", &InputField::DeactivateInputField)
      .ReadOnly("onValueChanged", Held(&InputField::onValueChanged))
      .ReadOnly("onEndEdit", Held(&InputField::onEndEdit))
      .Enum<InputField::ContentType>("ContentType");
}

}  // namespace

void BindToolkitControls(LuaModule& lua) {
  const LuaModule ui = lua.Module("Engine.UI");
  // Registered ahead of the controls, whose properties return these classes.
  BindEvents(lua.Module("Engine.Events"));
  BindSwitches(ui);
  BindTracks(ui);
  BindScrollRect(ui);
  BindInputField(ui);
}
}  // namespace tavrine
