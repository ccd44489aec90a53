/*
 * Opens and closes accordion sections, and sets children out on a circle. A toggle change either
 * applies at once or arms a tween, which OnFrame then advances. The tween measures the content on
 * a later frame, and while opening it lets AdjustScroll choose a scroll target that StepScroll
 * approaches over the following frames. Negative values mean idle or not yet set in `tween`,
 * `tweenFrom` and `normalizePosition`.
 */
#include "widgets/toggles/accordion.h"

#include <cmath>

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/scene/declaration.h"
#include "ui/toolkit/layout/layout_rebuilder.h"

namespace tavrine {

TAVRINE_DEFINE(Accordion, "Tavrine.Accordion") {
  type.Field("transitionType", &Self::transitionType).Field("transitionDuration", &Self::transitionDuration);
}
TAVRINE_DEFINE(AccordionElement, "Tavrine.AccordionElement") { type.Field("content", &Self::content); }
TAVRINE_DEFINE(RadialLayoutGroup, "Tavrine.RadialLayoutGroup") {
  type.Field("distance", &Self::distance)
      .Field("minAngle", &Self::minAngle)
      .Field("maxAngle", &Self::maxAngle)
      .Field("startAngle", &Self::startAngle);
}

void AccordionElement::OnWake() {
  Toggle::OnWake();
  if (!content) {
    Log::Error(
        Format("[AccordionElement] content没有指定LayoutElement，将导致BUG!!!, {0}", GetSceneObject()->GetName()));
    return;
  }
  // Content without a row or column has no spacing to tween; its height still does.
  contentLayout = content->GetSceneObject()->GetComponent<LinearLayoutGroup>();
  // Remembered before any tween runs, because the tween overwrites the layout's spacing with
  // values between 0 and this one.
  if (contentLayout) layoutSpacing = contentLayout->GetSpacing();
  accordion = GetSceneObject()->GetComponentInParent<Accordion>();
  rectTransform = GetSceneObject()->GetComponent<RectTransform>();
  scrollRect = GetSceneObject()->GetComponentInParent<ScrollRect>();
  if (scrollRect) scrollTransform = scrollRect->GetSceneObject()->GetComponent<RectTransform>();
  onValueChanged.AddListener(BindMethod(this, &AccordionElement::OnValueChanged));
  // Applies the starting state, which brings no change event. With the Tween transition, this too
  // goes through a tween.
  OnValueChanged(IsOn());
}

void AccordionElement::RefreshState() { OnValueChanged(IsOn()); }

void AccordionElement::OnValueChanged(bool state) {
  if (!content) return;
  if (accordion && accordion->transitionType == Accordion::Transition::Tween) {
    tween = accordion->transitionDuration;
    tweenFrame = Time::GetFrameCount();
    // Asks StepTween to call SetUpTween, since the height cannot be measured yet. Opening content
    // is activated now so that it can be laid out; closing content stays active until the tween
    // ends.
    tweenFrom = -1;
    if (state) content->GetSceneObject()->SetActive(true);
    return;
  }
  if (accordion && accordion->transitionType != Accordion::Transition::Instant) return;
  content->GetSceneObject()->SetActive(state);
  // -1 lifts the fixed height so that the natural one counts; 0 collapses the content. An element
  // with no accordion above it also takes this path.
  content->SetPreferredHeight(state ? -1 : 0);
}

float AccordionElement::GetExpandedHeight() {
  if (!content) return 0;
  const float before = content->GetPreferredHeight();
  // The fixed height is lifted only for the measurement and then put back, so a tween in progress
  // keeps its value.
  content->SetPreferredHeight(-1);
  const float height = LayoutRebuilder::GetPreferredHeight(*content->GetSceneObject()->GetComponent<RectTransform>());
  content->SetPreferredHeight(before);
  return height;
}

void AccordionElement::SetHeight(float height) {
  if (content) content->SetPreferredHeight(height);
}

void AccordionElement::SetSpacing(float spacing) {
  if (contentLayout) contentLayout->SetSpacing(spacing);
}

void AccordionElement::OnFrame() {
  const Ref<ToggleGroup> group = GetGroup();
  // Another section of the group is open, so this one gives up its scroll target and does not pull
  // against it.
  if (group && !IsOn() && group->AnyTogglesOn()) normalizePosition = -1;
  StepScroll();
  if (tween >= 0) StepTween();
}

void AccordionElement::StepScroll() {
  if (normalizePosition < 0 || !scrollRect) return;
  // The speed is 2.5 scroll ranges per second. With a frame of 0.02 s the step is 0.05: from 0.3
  // towards 0.42 it goes 0.35, 0.4, then lands on 0.42 and clears the target.
  const float step = Time::GetDeltaTime() * 2.5f;
  const float position = scrollRect->GetVerticalNormalizedPosition();
  if (std::abs(position - normalizePosition) <= step) {
    scrollRect->SetVerticalNormalizedPosition(std::exchange(normalizePosition, -1));
  } else {
    scrollRect->SetVerticalNormalizedPosition(position + (normalizePosition > position ? step : -step));
  }
}

void AccordionElement::SetUpTween() {
  const bool opening = IsOn();
  const float expanded = GetExpandedHeight();
  tweenFrom = opening ? 0 : expanded;
  tweenTo = opening ? expanded : 0;
  spacingFrom = opening ? 0 : layoutSpacing;
  spacingTo = opening ? layoutSpacing : 0;
  tweenActive = opening;
}

// Runs only while `tween` is not negative, which OnValueChanged brings about only when there is
// content and an accordion.
void AccordionElement::StepTween() {
  if (tweenFrom < 0) {
    // A frame after the change, so that the layout has settled.
    if (Time::GetFrameCount() <= tweenFrame) return;
    SetUpTween();
  }
  // The share of the way still to go; a tween of no length has none, rather than the 0 / 0 that would spoil the
  // layout for good.
  const float duration = accordion->transitionDuration;
  const float share = duration > 0 ? Clamp01(tween / duration) : 0;
  // Opening to 200 over 0.3 s with 0.15 s left gives a share of 0.5 and a height of 100.
  content->SetPreferredHeight(tweenTo + (tweenFrom - tweenTo) * share);
  SetSpacing(spacingTo + share * (spacingFrom - spacingTo));
  tween -= Time::GetDeltaTime();
  if (tween <= 0) {
    content->SetPreferredHeight(tweenTo);
    content->GetSceneObject()->SetActive(tweenActive);
    tween = -1;
  }
  // Repeated on each opening step, because the growing height moves the section's bottom edge.
  if (tweenActive && scrollRect) AdjustScroll(*scrollRect);
}

void AccordionElement::AdjustScroll(ScrollRect& scroll) {
  if (!scroll.content) return;
  const Transform& list = *scroll.content;
  const auto spacingOf = scroll.content->GetSceneObject()->GetComponent<LinearLayoutGroup>();
  const float spacing = spacingOf ? spacingOf->GetSpacing() : 0;
  const Ref<Transform> body = content->GetTransform();
  float total = 0, top = 0, bottom = 0;
  for (int i = 0; i < list.GetChildCount(); ++i) {
    const Ref<Transform> child = list.GetChild(i);
    if (!child->GetSceneObject()->IsActiveInHierarchy()) continue;
    // `top` is the length before the header and `bottom` the length through the body, both
    // measured down the list.
    if (child == GetTransform()) top = total;
    if (const auto rect = child->GetSceneObject()->GetComponent<RectTransform>()) {
      total += LayoutRebuilder::GetPreferredHeight(*rect);
    }
    if (i + 1 < list.GetChildCount()) total += spacing;
    if (child == body) bottom = total;
  }
  const float view = scroll.GetViewRect()->GetRect().height;
  const float overflow = total - view;
  // Everything fits, so there is nothing to scroll; this also keeps the divisions below away from
  // zero.
  if (overflow <= 0) return;
  const float shown = overflow * (1 - scroll.GetVerticalNormalizedPosition());
  if (top >= shown && bottom <= view + shown) return;
  // With a total of 1000 and a view of 400, the overflow is 600. A section from 500 to 700 gives e
  // = 0.5, so position 0.5 shows 300 to 700. One from 300 to 800 is taller than the view, so its
  // top is aligned instead.
  const float e = bottom - top >= view ? top / overflow : (bottom - view) / overflow;
  normalizePosition = Clamp01(1 - e);
}

void RadialLayoutGroup::CalculateRadial() {
  const int count = GetTransform()->GetChildCount();
  if (count == 0) return;
  // Divided by the count, so the last child stops one step short of the end: four children over
  // 360 degrees stand at 0, 90, 180 and 270, and none overlap.
  const float step = (maxAngle - minAngle) / static_cast<float>(count);
  for (int i = 0; i < count; ++i) {
    const auto child = GetTransform()->GetChild(i)->GetSceneObject()->GetComponent<RectTransform>();
    // A child without a rectangle still uses up its step.
    if (!child) continue;
    const float angle = glm::radians(step * static_cast<float>(i) + startAngle);
    child->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    child->SetPivot({0.5f, 0.5f});
    child->SetLocalPosition({distance * std::cos(angle), distance * std::sin(angle), 0});
  }
}

}  // namespace tavrine
