/*
 * Makes objects, animators, colours, controls and sprites follow the toggle on their own object.
 * Follow finds the toggle, applies its present state and then subscribes to changes; Unfollow
 * removes that subscription. Followers that swap a look must record the original before calling
 * Follow, which may replace it at once. Colour fades advance frame by frame, and the animator
 * follower may wait until its animator is ready.
 */
#include "widgets/toggles/toggle_followers.h"

#include <limits>

#include "engine/animation/animator/animator.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/scene/declaration.h"

namespace tavrine {

TAVRINE_DEFINE(ToggleFollower, "Tavrine.ToggleFollower") {}
TAVRINE_DEFINE(ToggleActivator, "Tavrine.ToggleActivator") {
  type.Field("actives", &Self::actives)
      .Field("deactives", &Self::deactives)
      .Field("activesOnly", &Self::activesOnly)
      .Field("deactivesOnly", &Self::deactivesOnly)
      .Field("transitionTime", &Self::transitionTime);
}
TAVRINE_DEFINE(ToggleAnimator, "Tavrine.ToggleAnimator") {
  type.Field("animator", &Self::animator).Field("stateName", &Self::stateName);
}
TAVRINE_DEFINE(ToggleColor, "Tavrine.ToggleColor") {
  type.Field("graphic", &Self::graphic)
      .Field("toggledColor", &Self::toggledColor)
      .Field("transitTime", &Self::transitTime)
      .Field("autoHide", &Self::autoHide);
}
TAVRINE_DEFINE(ToggleInteractable, "Tavrine.ToggleInteractable") {
  type.Field("actives", &Self::actives).Field("deactives", &Self::deactives);
}
TAVRINE_DEFINE(ToggleSprite, "Tavrine.ToggleSprite") {
  type.Field("image", &Self::image).Field("toggledSprite", &Self::toggledSprite);
}
TAVRINE_DEFINE(UIToggleSprite, "Tavrine.UIToggleSprite") { type.Field("toggledSprite", &Self::toggledSprite); }
TAVRINE_DEFINE(ToggleClickHandler, "Tavrine.ToggleClickHandler") {}

namespace {

/// Zero within rounding: below the larger of a millionth of itself and eight times the smallest positive float.
bool IsApproximatelyZero(float value) {
  // The comparison is strict, so the second bound is what lets 0 itself pass. An alpha of 0.001
  // does not, as it is far above a millionth of itself.
  return std::abs(value) < std::max(1e-6f * std::abs(value), std::numeric_limits<float>::denorm_min() * 8);
}

void SetAllActive(const std::vector<Ref<SceneObject>>& objects, bool active) {
  for (const Ref<SceneObject>& object : objects) {
    if (object) object->SetActive(active);
  }
}

}  // namespace

// `quiet` silences only the error. Without a toggle nothing is subscribed, and OnEnable and
// Unfollow then do nothing.
void ToggleFollower::Follow(bool quiet) {
  toggle = GetSceneObject()->GetComponent<Toggle>();
  if (!toggle) {
    if (!quiet) Log::Error(Format("{0} on {1} has no toggle", GetType().GetShortName(), GetSceneObject()->GetName()));
    return;
  }
  // The current state brings no event, so it is applied by hand before listening begins.
  Apply(toggle->IsOn());
  toggle->onValueChanged.AddListener(BindMethod(this, &ToggleFollower::OnChanged));
}

void ToggleFollower::Unfollow() {
  if (toggle) toggle->onValueChanged.RemoveListener(BindMethod(this, &ToggleFollower::OnChanged));
}

// Brings the follower up to date with the toggle on enabling; before Follow has found a toggle
// this does nothing.
void ToggleFollower::OnEnable() {
  if (toggle) Apply(toggle->IsOn());
}

void ToggleActivator::OnToggleChanged(bool isOn) {
  SetAllActive(actives, isOn);
  // An object in both lists ends up in the state set here, the opposite of the toggle.
  SetAllActive(deactives, !isOn);
  // The two "Only" lists go one way: these objects are switched on but never off here, and those
  // of `deactivesOnly` are switched off but never on.
  if (isOn) SetAllActive(activesOnly, true);
  if (!isOn) SetAllActive(deactivesOnly, false);
}

void ToggleActivator::Transite(const Ref<SceneObject>& object, bool isOn) {
  if (object) object->SetActive(isOn);
}

// The group must exist when the fade starts, and is tested again after each wait because it may go
// meanwhile. With 0.5 s in all and 0.3 s left, a fade from 1 to 0 stands at alpha 0.6.
Routine ToggleActivator::TransiteFade(Ref<CanvasGroup> group, float alphaTarget, bool activeTarget) {
  const float start = group->GetAlpha();
  float left = transitionTime;
  while (left > 0) {
    left -= Time::GetDeltaTime();
    if (group) group->SetAlpha(start + (alphaTarget - start) * Clamp01(1 - left / transitionTime));
    co_await NextFrame();
  }
  if (group) group->GetSceneObject()->SetActive(activeTarget);
}

bool ToggleAnimator::IsAnimatorReady() const {
  return animator && animator->IsInitialized() && animator->IsActiveAndEnabled();
}

void ToggleAnimator::OnToggleChanged(bool isOn) {
  if (IsAnimatorReady()) return animator->SetBool(stateName, isOn);
  if (!IsActiveAndEnabled()) return;
  // Leaves a single wait running however often the toggle changes before the animator is ready.
  StopAllRoutines();
  StartRoutine(SetWhenReady());
}

Routine ToggleAnimator::SetWhenReady() {
  co_await Until([this] { return IsAnimatorReady(); });
  // Reads the toggle now instead of keeping the value that began the wait, so only the latest
  // state reaches the animator.
  if (toggle) animator->SetBool(stateName, toggle->IsOn());
}

void ToggleColor::OnWake() {
  // Taken before Follow, which may already paint the toggled colour over it.
  if (graphic) color = graphic->GetColor();
  Follow();
}

// Needs a graphic; both callers have checked for one.
void ToggleColor::HideIfClear() {
  if (autoHide && IsApproximatelyZero(graphic->GetColor().a)) graphic->SetEnabled(false);
}

void ToggleColor::OnValueChanged(bool isOn) {
  if (!graphic) return;
  if (transitTime > 0) {
    // Starts from the colour now shown, so a change in mid-fade turns back without a jump, though
    // it takes the full time again.
    colorFrom = graphic->GetColor();
    colorTo = isOn ? toggledColor : color;
    leftTime = transitTime;
    // An earlier fade to a clear colour may have disabled the graphic, so it is enabled before the
    // new fade begins.
    if (autoHide) graphic->SetEnabled(true);
    return;
  }
  graphic->SetColor(isOn ? toggledColor : color);
  if (isOn && autoHide) graphic->SetEnabled(true);
  if (!isOn) HideIfClear();
}

void ToggleColor::OnFrame() {
  if (leftTime <= 0 || !graphic) return;
  leftTime -= Time::GetDeltaTime();
  if (leftTime > 0)
    return graphic->SetColor(
        Color(glm::mix(colorFrom.ToVector(), colorTo.ToVector(), Clamp01(1 - leftTime / transitTime))));
  // The last step sets the target exactly, and only then can its alpha be tested for hiding.
  // Before that, with 0.1 s left of 0.4 s, the mix is 0.75 of the way.
  graphic->SetColor(colorTo);
  HideIfClear();
}

void ToggleInteractable::OnToggleChanged(bool isOn) {
  for (const Ref<Selectable>& control : actives) {
    if (control) control->SetInteractable(isOn);
  }
  // A control in both lists ends up following the opposite of the toggle.
  for (const Ref<Selectable>& control : deactives) {
    if (control) control->SetInteractable(!isOn);
  }
}

void ToggleSprite::OnWake() {
  // Must come before Follow, or the toggled sprite could be recorded as the original.
  if (image) origin = image->GetSprite();
  Follow();
}

void ToggleSprite::OnValueChanged(bool isOn) {
  if (image) image->SetSprite(isOn ? toggledSprite : origin);
}

void UIToggleSprite::OnWake() {
  const auto own = GetSceneObject()->GetComponent<Toggle>();
  if (!own) return;
  // The image comes from the toggle's own target graphic instead of a field. Without one, the
  // toggle is still followed but no sprite changes.
  if (const auto target = own->GetTargetGraphic()) image = target->GetSceneObject()->GetComponent<Image>();
  if (image) origin = image->GetSprite();
  Follow(true);
}

void UIToggleSprite::OnValueChanged(bool isOn) {
  if (image) image->SetSprite(isOn ? toggledSprite : origin);
}

void ToggleClickHandler::OnPointerClick(PointerEventData& event) {
  // A click with no handler set is dropped.
  if (PointerClickEvent) PointerClickEvent(Share(event));
}

}  // namespace tavrine
