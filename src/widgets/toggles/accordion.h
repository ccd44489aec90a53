#pragma once

#include "ui/toolkit/controls/scroll_rect.h"
#include "ui/toolkit/controls/toggle.h"
#include "ui/toolkit/layout/layout_component.h"
#include "ui/toolkit/layout/layout_group.h"

namespace tavrine {

/// The root of an accordion: how its sections open and close.
class Accordion : public Behaviour {
  TAVRINE_OBJECT(Accordion, Behaviour)
 public:
  enum class Transition { Instant, Tween };

  Transition GetTransitionType() const { return transitionType; }
  void SetTransitionType(Transition type) { transitionType = type; }
  float GetTransitionDuration() const { return transitionDuration; }
  void SetTransitionDuration(float seconds) { transitionDuration = seconds; }

  Transition transitionType = Transition::Instant;
  float transitionDuration = 0.3f;
};

/// A section header: while on, its content is shown, at once or growing over the accordion's duration, and the
/// scroll view above scrolls so that the opening section is in view.
class AccordionElement : public Toggle {
  TAVRINE_OBJECT(AccordionElement, Toggle)
 public:
  /// Applies its state again; scripts see it as Refresh (the engine's own Refresh is another thing).
  void RefreshState();
  void OnValueChanged(bool state);
  /// The content's natural height.
  float GetExpandedHeight();
  void SetHeight(float height);
  /// Aims the scroll view at a position that shows this section whole, or its top when it is taller than the view.
  void AdjustScroll(ScrollRect& scrollRect);

  Ref<LayoutElement> content;

 protected:
  void OnWake() override;
  void OnFrame() override;

 private:
  void SetUpTween();
  void StepTween();
  void StepScroll();
  void SetSpacing(float spacing);

  Ref<LinearLayoutGroup> contentLayout;
  Ref<Accordion> accordion;
  Ref<RectTransform> rectTransform;
  Ref<ScrollRect> scrollRect;
  Ref<RectTransform> scrollTransform;
  float tweenFrom = 0, tweenTo = 0;
  float layoutSpacing = 0, spacingFrom = 0, spacingTo = 0;
  bool tweenActive = false;
  float tween = -1;
  float normalizePosition = -1;
  int tweenFrame = 0;
};

/// Places its children on a circle, `distance` from its centre, from `startAngle` on in equal steps.
class RadialLayoutGroup : public LayoutGroup {
  TAVRINE_OBJECT(RadialLayoutGroup, LayoutGroup)
 public:
  void CalculateRadial();
  void Arrange(int) override { CalculateRadial(); }

  float distance = 0;
  float minAngle = 0, maxAngle = 360, startAngle = 0;

 protected:
  LayoutSizes MeasureChildren(int) override { return {}; }
};

}  // namespace tavrine
