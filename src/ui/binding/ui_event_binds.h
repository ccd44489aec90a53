#pragma once

#include "ui/binding/ui_event_table.h"
#include "ui/toolkit/controls/dropdown.h"
#include "ui/toolkit/controls/input_field.h"
#include "ui/toolkit/controls/slider.h"
#include "ui/toolkit/controls/toggle.h"

namespace tavrine {

/// Raises events of a UIEventTable for the control on its object. Without a table, or for a name that the table lacks,
/// it is silent.
class UIEventBind : public Behaviour {
  TAVRINE_OBJECT(UIEventBind, Behaviour)
 public:
  /// Takes the nearest table on this object or above it, unless one is set.
  void RefreshEventTable();
  std::shared_ptr<UIEventTable::EventSignal> FindEvent(std::string_view name) const;

  Ref<UIEventTable> eventTable;

 protected:
  using CachedSignal = std::shared_ptr<UIEventTable::EventSignal>;

  UIEventBind() = default;
  void OnWake() override { RefreshEventTable(); }
  void Raise(CachedSignal& signal, std::string_view name, std::initializer_list<OperationArg> arguments = {}) const;
};

/// What the click and press binds share: they are silent while the control on their object is not interactable.
class UIEventBindPointer : public UIEventBind {
  TAVRINE_OBJECT(UIEventBindPointer, UIEventBind)
 public:
  std::string eventName;

 protected:
  UIEventBindPointer() = default;
  void OnWake() override;
  void RaiseIfInteractable();

 private:
  Ref<Selectable> selectable_;
  CachedSignal clickSignal_;
};

class UIEventBindClick : public UIEventBindPointer, public IPointerClickHandler {
  TAVRINE_OBJECT(UIEventBindClick, UIEventBindPointer)
  void OnPointerClick(PointerEventData&) override { RaiseIfInteractable(); }
};

class UIEventBindPressDown : public UIEventBindPointer, public IPointerDownHandler {
  TAVRINE_OBJECT(UIEventBindPressDown, UIEventBindPointer)
  void OnPointerDown(PointerEventData&) override { RaiseIfInteractable(); }
};

class UIEventBindPressUp : public UIEventBindPointer, public IPointerUpHandler {
  TAVRINE_OBJECT(UIEventBindPressUp, UIEventBindPointer)
  void OnPointerUp(PointerEventData&) override { RaiseIfInteractable(); }
};

class UIEventBindTouch : public UIEventBind, public IPointerDownHandler, public IPointerUpHandler {
  TAVRINE_OBJECT(UIEventBindTouch, UIEventBind)
 public:
  std::string downEventName, upEventName;

 private:
  void OnPointerDown(PointerEventData&) override { Raise(pointerDownSignal_, downEventName); }
  void OnPointerUp(PointerEventData&) override { Raise(pointerUpSignal_, upEventName); }

  CachedSignal pointerDownSignal_, pointerUpSignal_;
};

/// What the value binds share: while enabled, they pass on each new value of the `Control` on their object.
template <class Control, class Value>
class UIEventBindValue : public UIEventBind {
 protected:
  void OnWake() override {
    UIEventBind::OnWake();
    control_ = GetComponent<Control>();
  }
  void OnEnable() override {
    if (control_) control_->onValueChanged.AddListener(BindMethod(this, &UIEventBindValue::OnValueChanged));
  }
  void OnDisable() override {
    if (control_) control_->onValueChanged.RemoveListener(BindMethod(this, &UIEventBindValue::OnValueChanged));
  }

  Ref<Control> control_;
  std::string valueChangedEventName_;

 private:
  void OnValueChanged(Value value) { Raise(valueChangedSignal_, valueChangedEventName_, {value}); }

  CachedSignal valueChangedSignal_;
};

class UIEventBindToggle : public UIEventBindValue<Toggle, bool> {
  TAVRINE_OBJECT(UIEventBindToggle, UIEventBind)
};

class UIEventBindSlider : public UIEventBindValue<Slider, float> {
  TAVRINE_OBJECT(UIEventBindSlider, UIEventBind)
};

class UIEventBindDropdown : public UIEventBindValue<Dropdown, int> {
  TAVRINE_OBJECT(UIEventBindDropdown, UIEventBind)
};

class UIEventBindInputField : public UIEventBindValue<InputField, std::string> {
  TAVRINE_OBJECT(UIEventBindInputField, UIEventBind)
  void OnEnable() override;
  void OnDisable() override;
  void OnEndEdit(const std::string& text) { Raise(endEditSignal_, endEditEventName_, {text}); }

  std::string endEditEventName_;
  CachedSignal endEditSignal_;
};

/// Raises an event for each of its keys that is released while the input field on its object is being edited.
class UIEventBindInputFieldKey : public UIEventBind {
  TAVRINE_OBJECT(UIEventBindInputFieldKey, UIEventBind)
 public:
  struct FocusKeyEvent {
    static void Declare(Declaration<FocusKeyEvent>& type);

    std::string eventName;
    KeyCode keyCode = KeyCode::None;
    CachedSignal eventSignal;
  };

  std::vector<FocusKeyEvent> keyEvents;

 private:
  void OnWake() override;
  void OnFrame() override;

  Ref<InputField> inputField_;
};

}  // namespace tavrine
