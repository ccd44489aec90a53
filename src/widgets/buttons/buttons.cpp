/*
 * Small behaviours that give buttons and toggles their feedback: grey levels, switching objects,
 * press scaling, sounds, sibling order and a row that opens and closes. ButtonEx raises an event
 * for a visual state, and ButtonTransition on the same object turns it into a grey level.
 * ButtonActivator and ShrinkButton listen to the control on their own object, while the scaling,
 * sound and ordering behaviours receive pointer events directly. The two that alter their object
 * for the length of a press also restore it in OnDisable, since a release may not reach a disabled
 * object.
 */
#include "widgets/buttons/buttons.h"

#include <cmath>

#include "audio/backends/host_audio.h"
#include "core/system_infos.h"
#include "engine/canvas/canvas_group.h"
#include "engine/canvas/rect_transform.h"
#include "engine/scene/declaration.h"
#include "ui/effects/ui_material_effects.h"
#include "ui/input/ui_block.h"
#include "ui/toolkit/base/ui_data.h"

namespace tavrine {

TAVRINE_DEFINE(ButtonEx, "Tavrine.ButtonEx") {}
TAVRINE_DEFINE(ButtonTransition, "Tavrine.ButtonTransition") {
  type.Field("gryascale", &Self::gryascale)
      .Field("normalGray", &Self::normalGray)
      .Field("highlightedGray", &Self::highlightedGray)
      .Field("pressedGray", &Self::pressedGray)
      .Field("disabledGray", &Self::disabledGray);
}
TAVRINE_DEFINE(ButtonActivator, "Tavrine.ButtonActivator") { type.Field("objects", &Self::objects); }
TAVRINE_DEFINE(ButtonClickScale, "Tavrine.ButtonClickScale") {
  type.Field("ClickUpScale", &Self::ClickUpScale).Field("ClickDownScale", &Self::ClickDownScale);
}
TAVRINE_DEFINE(ButtonClickSound, "Tavrine.ButtonClickSound") {
  type.Field("dataAttach", &Self::dataAttach).Field("pathStrId", &Self::pathStrId);
}
TAVRINE_DEFINE(ClickSound, "Tavrine.ClickSound") { type.Field("audioAsset", &Self::audioAsset); }
TAVRINE_DEFINE(PressActivator, "Tavrine.PressActivator") { type.Field("count", &Self::count); }
void ShrinkTransList::Declare(Declaration<ShrinkTransList>& type) {
  type.Field("sceneObj", &ShrinkTransList::sceneObj)
      .Field("move", &ShrinkTransList::move)
      .Field("redPoint", &ShrinkTransList::redPoint);
}
TAVRINE_DEFINE(ShrinkButton, "Tavrine.ShrinkButton") {
  type.Field("normalWidth", &Self::normalWidth)
      .Field("spaceing", &Self::spaceing)
      .Field("changeTime", &Self::changeTime)
      .Field("redPoint", &Self::redPoint)
      .Field("transList", &Self::transList);
}

void ButtonTransition::OnWake() {
  button = GetComponent<ButtonEx>();
  if (!button) return;
  button->ToNormalEvent += BindMethod(this, &Self::ToNormalHandler);
  button->ToHighlightedEvent += BindMethod(this, &Self::ToHighlightedHandler);
  button->ToPressedEvent += BindMethod(this, &Self::ToPressedHandler);
  button->ToDisabledEvent += BindMethod(this, &Self::ToDisabledHandler);
}

// The events tell only of changes, so the level for the current state is set here. Without a
// ButtonEx the normal level is used.
void ButtonTransition::OnEnable() { Apply(button && !button->IsInteractable() ? disabledGray : normalGray); }

// Removes the same four handlers that OnWake added, so the button does not keep calls into a
// destroyed component.
void ButtonTransition::OnDestroy() {
  if (!button) return;
  button->ToNormalEvent -= BindMethod(this, &Self::ToNormalHandler);
  button->ToHighlightedEvent -= BindMethod(this, &Self::ToHighlightedHandler);
  button->ToPressedEvent -= BindMethod(this, &Self::ToPressedHandler);
  button->ToDisabledEvent -= BindMethod(this, &Self::ToDisabledHandler);
}

void ButtonTransition::Apply(int level) {
  // An unchanged level returns early and spares the RefreshKey call.
  if (!gryascale || gryascale->grayscale == level) return;
  gryascale->grayscale = level;
  gryascale->RefreshKey();
}

void ButtonEx::DoStateTransition(State state, bool instant) {
  // The base class applies its own transition first, so listeners run after it.
  Button::DoStateTransition(state, instant);
  switch (state) {
    case State::Normal:
      return ToNormalEvent();
    case State::Highlighted:
      return ToHighlightedEvent();
    case State::Pressed:
      return ToPressedEvent();
    case State::Disabled:
      return ToDisabledEvent();
    case State::Selected:
      // No event is raised, so a ButtonTransition keeps the grey level of the state before.
      return;
  }
}

// The button takes precedence: when there is one, the toggle is not even looked up, and its
// changes have no effect here.
void ButtonActivator::OnWake() {
  button_ = GetSceneObject()->GetComponent<Button>();
  if (button_) return button_->onClick.AddListener(BindMethod(this, &Self::OnClick));
  toggle_ = GetSceneObject()->GetComponent<Toggle>();
  if (toggle_) toggle_->onValueChanged.AddListener(BindMethod(this, &Self::OnToggleChanged));
}

void ButtonActivator::OnClick() {
  for (const Ref<SceneObject>& object : objects) {
    // Each object flips its own flag, so a mixed list stays mixed: on and off become off and on.
    // Two entries for the same object would cancel out.
    if (object) object->SetActive(!object->IsActiveSelf());
  }
}

void ButtonActivator::OnToggleChanged(bool isOn) {
  // Turning off is ignored, so a toggle that goes on and off again flips the objects once, not
  // twice.
  if (isOn) OnClick();
}

// Pointer events need something on the object that a raycast can hit: an existing graphic is
// switched on for it, otherwise a UIBlock is added.
void ButtonClickScale::OnWake() {
  if (const auto graphic = GetSceneObject()->GetComponent<Graphic>()) {
    graphic->raycastTarget = true;
  } else {
    GetSceneObject()->AddComponent<UIBlock>();
  }
}

void ButtonClickScale::ScaleTo(float scale) {
  // A release within the press's tween takes over from it, so the last one always ends where it is meant to.
  if (tween_) tween_->Kill();
  Transform* transform = GetTransform().Get();
  tween_ = Tween::To(transform, &Transform::GetLocalScale, &Transform::SetLocalScale, Vector3(scale), kSeconds);
}

void ButtonClickScale::OnPointerDown(PointerEventData&) {
  const auto selectable = GetSceneObject()->GetComponent<Selectable>();
  // A control that is not interactable gives no press feedback.
  if (selectable && selectable->IsInteractable()) ScaleTo(ClickDownScale);
}

// Does not ask whether the control is usable: it may have been disabled during the press, and the
// object must still return to its size.
void ButtonClickScale::OnPointerUp(PointerEventData&) { ScaleTo(ClickUpScale); }

void ButtonClickScale::OnDisable() {
  if (tween_) tween_->Kill();
  // Set at once, as the tween that would have brought it back has just been killed. All three axes
  // get ClickUpScale, whatever scale the object had before.
  GetTransform()->SetLocalScale(Vector3(ClickUpScale));
}

void ButtonClickSound::OnPointerClick(PointerEventData&) {
  if (!SystemInfos::GetIsAssetBundle() || !dataAttach) return;
  // An empty path means that there is nothing to play and is passed over silently.
  const std::string path = dataAttach->GetString(pathStrId);
  if (!path.empty()) HostAudio::PlayAudioClip(path, false);
}

void ClickSound::OnPointerClick(PointerEventData&) {
  // OnClick is one static callback shared by all instances, and a click does nothing while it is
  // unset.
  if (!audioAsset.IsEmpty() && OnClick) OnClick(audioAsset.bundleName, audioAsset.assetName);
}

void PressActivator::OnStart() {
  const Ref<Transform> parent = GetTransform()->GetParent();
  // A count set beforehand is kept; 0 is replaced by the number of children the parent has at this
  // moment.
  if (count == 0 && parent) count = parent->GetChildCount();
  // Taken once; every later return goes back to this index.
  real_index = GetTransform()->GetSiblingIndex();
}

void PressActivator::OnPointerDown(PointerEventData&) {
  is_click = true;
  // Later siblings are drawn on top, so the last index brings the object to the front: with a
  // count of 5, index 4.
  GetTransform()->SetSiblingIndex(count - 1);
}

void PressActivator::OnPointerUp(PointerEventData&) {
  is_click = false;
  GetTransform()->SetSiblingIndex(real_index);
}

// While the press is held, dragging off the object puts it back in its place and dragging onto it
// again raises it. Without a press, hovering changes nothing.
void PressActivator::OnPointerEnter(PointerEventData&) {
  if (is_click) GetTransform()->SetSiblingIndex(count - 1);
}

void PressActivator::OnPointerExit(PointerEventData&) {
  if (is_click) GetTransform()->SetSiblingIndex(real_index);
}

void PressActivator::OnDisable() {
  // Clears the flag as it reads it, so that a pointer entering after the object is enabled again
  // does not raise it. An object that was not pressed keeps its index.
  if (!std::exchange(is_click, false)) return;
  GetTransform()->SetSiblingIndex(real_index);
}

void ShrinkButton::OnStart() {
  const auto toggle = GetSceneObject()->GetComponent<Toggle>();
  if (!toggle) return;
  // Brings the row in line with the toggle's present value, since the listener added next hears
  // only later changes. This too runs as a tween.
  ShrinkOrUnShrink(toggle->IsOn());
  toggle->onValueChanged.AddListener(BindMethod(this, &Self::ToggleIsOnChange));
}

void ShrinkButton::ToggleIsOnChange(bool value) {
  // Old tweens must go first, or they would write the same width and position as the new ones. The
  // new ones start from wherever the old ones stopped.
  ClearTween();
  ShrinkOrUnShrink(value);
  if (value) CheckRedPoint();
}

void ShrinkButton::ClearTween() {
  // The list is emptied before the first Kill, so code run by a kill would find no stale handles
  // in it.
  for (const Tween::Handle& tween : std::exchange(tweenList, {})) tween->Kill();
}

void ShrinkButton::ShrinkOrUnShrink(bool value) {
  const int half = normalWidth / 2;
  // With normalWidth 100 and spaceing 10, opening runs to width 100 and x = -50, closing to width
  // -10 and x = 0.
  const float width = value ? static_cast<float>(normalWidth) : static_cast<float>(-spaceing);
  const float slideX = value ? static_cast<float>(-half) : 0.f;
  for (const ShrinkTransList& item : transList) {
    if (!item.sceneObj || !item.move) continue;
    const auto moveRect = item.move->GetComponent<RectTransform>();
    const auto itemRect = item.sceneObj->GetComponent<RectTransform>();
    if (!moveRect || !itemRect) continue;
    const Ref<CanvasGroup> group = item.sceneObj->GetComponent<CanvasGroup>();
    Tween::Handle size = Tween::To(itemRect.Get(), &RectTransform::GetSizeDelta, &RectTransform::SetSizeDelta,
                                   Vector2(width, itemRect->GetSizeDelta().y), changeTime);
    // Unscaled time keeps the row moving when the time scale is 0.
    size->SetEase(Ease::InOutQuad)->SetUnscaled()->OnUpdate([group, moveRect, half] {
      // Opacity follows the sliding part: with half = 50, x = -50 gives 1, x = -25 gives 0.5 and x
      // = 0 gives 0. A normalWidth of 0 or 1 makes half 0, and the check avoids dividing by it.
      if (group && moveRect && half != 0) group->SetAlpha(std::abs(moveRect->GetAnchoredPosition().x) / half);
    });
    const float fromX = moveRect->GetAnchoredPosition().x;
    Tween::Handle slide = Tween::To(fromX, slideX, changeTime,
                                    [moveRect](float x) {
                                      moveRect->SetAnchoredPosition({x, moveRect->GetAnchoredPosition().y});
                                    })
                              ->SetTarget(moveRect)
                              ->SetUnscaled();
    // The moving part must be active before it slides in, but on closing it is switched off only
    // at the end, so that the slide stays visible. The object is checked again there because it
    // may be gone by then.
    if (value) {
      item.move->SetActive(true);
    } else {
      slide->OnComplete([move = item.move] {
        if (move) move->SetActive(false);
      });
    }
    tweenList.push_back(std::move(size));
    tweenList.push_back(std::move(slide));
  }
}

int ShrinkButton::GetRedPoint() const {
  for (const ShrinkTransList& item : transList) {
    // Looks at the red point's own flag, so one inside a switched-off part still counts, provided
    // that its item is active in the hierarchy.
    if (item.redPoint && item.redPoint->IsActiveSelf() && item.sceneObj && item.sceneObj->IsActiveInHierarchy())
      return 1;
  }
  return 0;
}

void ShrinkButton::CheckRedPoint() {
  // The row's own mark sums up its items: one lit item is enough to show it.
  if (redPoint) redPoint->SetActive(GetRedPoint() == 1);
}

}  // namespace tavrine
