/*
 * Shows a control's state on its target drawable, either as a tint or as a swapped sprite. Input
 * handlers go through ChangeState, which compares GetState before and after the write and calls
 * DoStateTransition only on a difference; from there Show picks a look and Wear applies it. Canvas
 * group changes wait in a dirty set until Refresh drains it and reads the effect of the groups.
 */
#include "ui/toolkit/controls/selectable.h"

#include "engine/canvas/canvas_group.h"
#include "ui/toolkit/drawables/image.h"
#include "ui/toolkit/events/event_system.h"
#include "ui/toolkit/events/ui_event_codec.h"

namespace tavrine {
namespace {

DirtySet<Selectable, UIBehaviour::kSelectableQueue> dirtyForCanvasGroups;

}  // namespace

void Selectable::Look::Declare(Declaration<Look>& type) {
  type.Field("tint", &Look::tint).Field("sprite", &Look::sprite);
}

TAVRINE_DEFINE(Selectable, "Engine.UI.Selectable") {
  type.Requires<RectTransform>()
      .Field("interactable", &Self::interactable_)
      .Field("transition", &Self::transition_)
      .Field("targetGraphic", &Self::targetGraphic_)
      .Field("normal", &Self::normal_)
      .Field("highlighted", &Self::highlighted_)
      .Field("pressed", &Self::pressed_)
      .Field("selected", &Self::selected_)
      .Field("disabled", &Self::disabled_)
      .Field("fadeDuration", &Self::fadeDuration_)
      .Operation("SetInteractable", &Self::SetInteractable)
      .Operation("Select", &Self::Select);
}

TAVRINE_DEFINE(Button, "Engine.UI.Button") { type.Field("onClick", &Self::onClick); }

void Selectable::SetInteractable(bool interactable) {
  ChangeState(interactable_, interactable);
  const auto system = EventSystem::GetCurrent();
  // A control that is switched off gives up the selection, or the event system would keep an
  // object selected that cannot be used.
  if (!interactable && system && system->GetSelected() == GetSceneObject()) system->SetSelected(nullptr);
}

Selectable::State Selectable::GetState() const {
  // The order is the precedence. A press also selects, so a held control is Pressed, and on
  // release it becomes Selected rather than Highlighted even with the pointer still over it.
  if (!IsInteractable()) return State::Disabled;
  if (isPressed_) return State::Pressed;
  if (isSelected_) return State::Selected;
  return hoverCount_ > 0 ? State::Highlighted : State::Normal;
}

void Selectable::Select() {
  if (const auto system = EventSystem::GetCurrent()) system->SetSelected(GetSceneObject());
}

void Selectable::SetTargetGraphic(Ref<Graphic> graphic) {
  targetGraphic_ = std::move(graphic);
  if (IsActiveAndEnabled()) Show(GetState(), true);
}

void Selectable::SetTransition(Transition transition) {
  // This must run under the old transition. Going from SpriteSwap to ColorTint, the override
  // sprite would otherwise stay on the image.
  ClearLook();
  transition_ = transition;
  if (IsActiveAndEnabled()) Show(GetState(), true);
}

void Selectable::OnPointerDown(PointerEventData& event) {
  if (!Accepts(event)) return;
  ChangeState(isPressed_, true);
  Select();
}

void Selectable::OnPointerUp(PointerEventData& event) {
  // Usability is not checked, so a control that was switched off during a press is still released.
  if (event.button == MouseButton::Left) ChangeState(isPressed_, false);
}

void Selectable::DoStateTransition(State state, bool instant) { Show(state, instant); }

void Selectable::Show(State state, bool instant) {
  // The order must match the State enum, whose value is the index: Disabled is 4 and picks the
  // fifth look.
  const std::array looks = {&normal_, &highlighted_, &pressed_, &selected_, &disabled_};
  Wear(*looks[static_cast<size_t>(state)], instant);
}

void Selectable::Wear(const Look& look, bool instant) {
  const auto image = targetGraphic_.As<Image>();
  if (transition_ == Transition::SpriteSwap && image) image->SetOverrideSprite(look.sprite);
  if (transition_ == Transition::ColorTint && targetGraphic_)
    targetGraphic_->CrossFadeColor(look.tint, instant ? 0 : fadeDuration_);
}

void Selectable::OnWake() {
  if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  const auto system = EventSystem::GetCurrent();
  // OnDisable cleared the flag, and the selection may have changed since then, so it is asked for
  // again.
  isSelected_ = system && system->GetSelected() == GetSceneObject();
  SelectableMgr::SetDirtyForCanvasGroup(this);
  DoStateTransition(GetState(), true);
}

void Selectable::OnDisable() {
  hoverCount_ = 0;
  isPressed_ = isSelected_ = false;
  ClearLook();
}

void Selectable::OnCanvasGroupChanged() { SelectableMgr::SetDirtyForCanvasGroup(this); }

void Selectable::RefreshCanvasGroups() {
  ChangeState(groupsAllowInteraction_, CanvasGroup::GetEffectOn(*this).interactable);
}

void SelectableMgr::SetDirtyForCanvasGroup(Selectable* selectable) { dirtyForCanvasGroups.Add(*selectable); }

void SelectableMgr::Refresh() {
  dirtyForCanvasGroups.Drain([](Selectable& selectable) { selectable.RefreshCanvasGroups(); });
}

}  // namespace tavrine
