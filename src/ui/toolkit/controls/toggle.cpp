/*
 * Flips toggles and holds those of a group to the group's rule. A toggle is in its group's list
 * from enabling to disabling, and Set lets the group answer before it shows the mark and raises
 * the event.
 */
#include "ui/toolkit/controls/toggle.h"

#include "ui/toolkit/drawables/graphic.h"
#include "ui/toolkit/events/ui_event_codec.h"

namespace tavrine {
namespace {

constexpr float kMarkFadeSeconds = 0.1f;

}  // namespace

TAVRINE_DEFINE(Toggle, "Engine.UI.Toggle") {
  type.Field("isOn", &Self::isOn_)
      .Field("graphic", &Self::graphic_)
      .Field("fadesMark", &Self::fadesMark_)
      .Field("group", &Self::group_)
      .Field("onValueChanged", &Self::onValueChanged)
      .Operation("SetIsOn", &Self::SetIsOn);
}

TAVRINE_DEFINE(ToggleGroup, "Engine.UI.ToggleGroup") { type.Field("allowSwitchOff", &Self::allowSwitchOff); }

void Toggle::Set(bool isOn, bool notify) {
  if (isOn_ == isOn) return;
  isOn_ = isOn;
  if (IsActiveAndEnabled() && group_ && group_->IsActiveAndEnabled()) {
    // This toggle already counts as off here, so the group reports whether another one is on. If
    // none is, the switch is taken back.
    if (!group_->allowSwitchOff && !group_->AnyTogglesOn()) isOn_ = true;
    if (isOn_) group_->SwitchOffExcept(this, notify);
  }
  ShowMark(false);
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::SetGroup(Ref<ToggleGroup> group) {
  // The old group must be left before the reference is replaced, or its list would keep this
  // toggle.
  LeaveGroup();
  group_ = std::move(group);
  if (IsActiveAndEnabled()) JoinGroup();
}

void Toggle::SetGraphic(Ref<Graphic> graphic) {
  graphic_ = std::move(graphic);
  ShowMark(true);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  ShowMark(true);
  JoinGroup();
}

void Toggle::OnDisable() {
  LeaveGroup();
  Selectable::OnDisable();
}

void Toggle::JoinGroup() {
  if (!group_) return;
  group_->toggles_.push_back(this);
  // A toggle that joins switched on wins over the one that was on before.
  if (isOn_ && group_->IsEnabled()) group_->SwitchOffExcept(this, true);
}

void Toggle::LeaveGroup() {
  if (group_) std::erase(group_->toggles_, this);
}

void Toggle::ShowMark(bool instant) {
  if (graphic_) graphic_->CrossFadeAlpha(isOn_ ? 1 : 0, instant || !fadesMark_ ? 0 : kMarkFadeSeconds);
}

Ref<Toggle> ToggleGroup::GetActiveToggle() const {
  const auto found = std::ranges::find_if(toggles_, [](const Ref<Toggle>& toggle) { return toggle->IsOn(); });
  return found == toggles_.end() ? nullptr : *found;
}

void ToggleGroup::SwitchOffExcept(const Toggle* kept, bool notify) {
  // Runs over a copy, because a listener may enable or disable toggles and so change the list.
  for (const Ref<Toggle>& toggle : std::vector(toggles_)) {
    // A listener may have switched yet another toggle on, which then holds.
    if (kept && !kept->isOn_) return;
    // The exchange switches the toggle off and skips it if it was off already, so only real
    // changes raise an event.
    if (!toggle || toggle == kept || !std::exchange(toggle->isOn_, false)) continue;
    toggle->ShowMark(false);
    if (notify) toggle->onValueChanged.Invoke(false);
  }
}

}  // namespace tavrine
