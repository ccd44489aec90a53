#pragma once

#include "ui/toolkit/controls/selectable.h"

namespace tavrine {

class ToggleGroup;

/// A switch that each click flips. Its mark is a drawable that shows only while it is on.
class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
  TAVRINE_OBJECT(Toggle, Selectable)
 public:
  bool IsOn() const { return isOn_; }
  /// A change raises the event before it returns, after those of the toggles that it switched off. The last one on in a
  /// group that needs one stays on, and raises the event with true.
  void SetIsOn(bool isOn) { Set(isOn, true); }
  void SetIsOnWithoutNotify(bool isOn) { Set(isOn, false); }

  Ref<ToggleGroup> GetGroup() const { return group_; }
  void SetGroup(Ref<ToggleGroup> group);
  Ref<Graphic> GetGraphic() const { return graphic_; }
  void SetGraphic(Ref<Graphic> graphic);

  void OnPointerClick(PointerEventData& event) override {
    if (Accepts(event)) SetIsOn(!isOn_);
  }
  void OnSubmit(BaseEventData&) override {
    if (IsUsable()) SetIsOn(!isOn_);
  }

  UIEvent<bool> onValueChanged;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class ToggleGroup;

  void Set(bool isOn, bool notify);
  void JoinGroup();
  void LeaveGroup();
  void ShowMark(bool instant);

  bool isOn_ = false;
  bool fadesMark_ = true;
  Ref<Graphic> graphic_;
  Ref<ToggleGroup> group_;
};

/// Keeps at most one of its enabled toggles on.
class ToggleGroup : public Behaviour {
  TAVRINE_OBJECT(ToggleGroup, Behaviour)
 public:
  /// None when all are off.
  Ref<Toggle> GetActiveToggle() const;
  bool AnyTogglesOn() const { return static_cast<bool>(GetActiveToggle()); }
  /// Whatever `allowSwitchOff` says.
  void SetAllTogglesOff(bool notify = true) { SwitchOffExcept(nullptr, notify); }

  /// Whether the toggle that is on may be switched off by itself.
  bool allowSwitchOff = false;

 private:
  friend class Toggle;

  void SwitchOffExcept(const Toggle* kept, bool notify);

  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace tavrine
