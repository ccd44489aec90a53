/*
 * Connects UI controls to the named signals of a UIEventTable. On waking, a bind finds its table
 * and its control; input then reaches it through a pointer handler, a listener on the control or
 * the frame step, and goes out as a signal. Most binds look their signal up at the first raise and
 * keep it, whereas the key bind resolves all of its signals on waking.
 */
#include "ui/binding/ui_event_binds.h"

#include "core/utility/scene_extensions.h"
#include "engine/base/log.h"
#include "engine/scene/declaration.h"

namespace tavrine {

TAVRINE_DEFINE(UIEventBind, "Tavrine.UIEventBind") { type.Field("eventTable", &UIEventBind::eventTable); }

void UIEventBind::RefreshEventTable() {
  if (!eventTable) eventTable = ComponentExtensions::GetComponentInParentHard<UIEventTable>(*this);
}

std::shared_ptr<UIEventTable::EventSignal> UIEventBind::FindEvent(std::string_view name) const {
  return eventTable ? eventTable->GetEventSignal(name) : nullptr;
}

// A found signal is kept in `signal`, so a later change of the name or table has no effect on it.
// A failed lookup is not remembered and is tried again at the next raise.
void UIEventBind::Raise(CachedSignal& signal, std::string_view name,
                        std::initializer_list<OperationArg> arguments) const {
  if (!signal) signal = FindEvent(name);
  if (signal) signal->Invoke(arguments);
}

TAVRINE_DEFINE(UIEventBindPointer, "Tavrine.UIEventBindPointer") { type.Field("eventName", &Self::eventName); }

void UIEventBindPointer::OnWake() {
  UIEventBind::OnWake();
  selectable_ = GetComponent<Selectable>();
}

void UIEventBindPointer::RaiseIfInteractable() {
  // An object without a Selectable raises every time. Interactability is asked at each event, so a
  // control disabled after waking falls silent.
  if (!selectable_ || selectable_->GetInteractable()) Raise(clickSignal_, eventName);
}

// The three pointer binds add no fields, as `eventName` is declared by their base.
TAVRINE_DEFINE(UIEventBindClick, "Tavrine.UIEventBindClick") {}
TAVRINE_DEFINE(UIEventBindPressDown, "Tavrine.UIEventBindPressDown") {}
TAVRINE_DEFINE(UIEventBindPressUp, "Tavrine.UIEventBindPressUp") {}
TAVRINE_DEFINE(UIEventBindTouch, "Tavrine.UIEventBindTouch") {
  type.Field("downEventName", &Self::downEventName).Field("upEventName", &Self::upEventName);
}
// Toggle and slider store the shared name member under "eventName", while dropdown and input field
// store it under "valueChangedEventName".
TAVRINE_DEFINE(UIEventBindToggle, "Tavrine.UIEventBindToggle") {
  type.Field("eventName", &Self::valueChangedEventName_);
}
TAVRINE_DEFINE(UIEventBindSlider, "Tavrine.UIEventBindSlider") {
  type.Field("eventName", &Self::valueChangedEventName_);
}
TAVRINE_DEFINE(UIEventBindDropdown, "Tavrine.UIEventBindDropdown") {
  type.Field("valueChangedEventName", &Self::valueChangedEventName_);
}

TAVRINE_DEFINE(UIEventBindInputField, "Tavrine.UIEventBindInputField") {
  type.Field("valueChangedEventName", &Self::valueChangedEventName_)
      .Field("endEditEventName", &Self::endEditEventName_);
}

// Replaces the base's handler, so it must call it too, or value changes would no longer be passed
// on.
void UIEventBindInputField::OnEnable() {
  UIEventBindValue::OnEnable();
  if (control_) control_->onEndEdit.AddListener(BindMethod(this, &Self::OnEndEdit));
}

void UIEventBindInputField::OnDisable() {
  UIEventBindValue::OnDisable();
  // The listener is found by object and method, so this pair must stay the same as the one added
  // in OnEnable.
  if (control_) control_->onEndEdit.RemoveListener(BindMethod(this, &Self::OnEndEdit));
}

void UIEventBindInputFieldKey::FocusKeyEvent::Declare(Declaration<FocusKeyEvent>& type) {
  type.Field("eventName", &FocusKeyEvent::eventName).Field("keyCode", &FocusKeyEvent::keyCode);
}

TAVRINE_DEFINE(UIEventBindInputFieldKey, "Tavrine.UIEventBindInputFieldKey") {
  type.Field("keyEvents", &Self::keyEvents);
}

void UIEventBindInputFieldKey::OnWake() {
  UIEventBind::OnWake();
  inputField_ = GetComponent<InputField>();
  for (FocusKeyEvent& key : keyEvents) {
    // Looked up only here: a name missing from the table now stays silent for the life of the
    // bind, hence the warning.
    key.eventSignal = FindEvent(key.eventName);
    if (!key.eventSignal) Log::Warning("Can not find event: " + key.eventName);
  }
}

void UIEventBindInputFieldKey::OnFrame() {
  if (!inputField_ || !inputField_->IsFocused()) return;
  for (const FocusKeyEvent& key : keyEvents) {
    // Entries are independent, so two with the same key both raise, in list order.
    if (key.eventSignal && Input::WasKeyReleased(key.keyCode)) key.eventSignal->Invoke({});
  }
}

}  // namespace tavrine
