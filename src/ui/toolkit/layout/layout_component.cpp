/*
 * Holds the layout components that size their own rectangle, and the rule by which a changed
 * rectangle asks for a new layout. LayoutElement only reports sizes; the two fitters act in
 * Arrange, one from the sizes its object asks for, the other from a ratio.
 */
#include "ui/toolkit/layout/layout_component.h"

#include "engine/scene/declaration.h"
#include "ui/toolkit/layout/layout_rebuilder.h"

namespace tavrine {

TAVRINE_DEFINE(LayoutComponent, "Engine.UI.LayoutComponent") { type.Requires<RectTransform>(); }

void LayoutComponent::OnRectChanged() {
  // Layout itself resizes rectangles; without this check each rebuild would ask for the next.
  if (!LayoutRebuilder::IsRebuilding(*GetRectTransform())) SetDirty();
}

TAVRINE_DEFINE(LayoutElement, "Engine.UI.LayoutElement") {
  type.Field("ignoreLayout", &Self::ignoreLayout_)
      .Field("minWidth", &Self::minWidth_)
      .Field("minHeight", &Self::minHeight_)
      .Field("preferredWidth", &Self::preferredWidth_)
      .Field("preferredHeight", &Self::preferredHeight_)
      .Field("flexibleWidth", &Self::flexibleWidth_)
      .Field("flexibleHeight", &Self::flexibleHeight_)
      .Field("layoutPriority", &Self::layoutPriority_);
}

LayoutSizes LayoutElement::GetLayoutSizes(int axis) {
  if (axis == 0) return {minWidth_, preferredWidth_, flexibleWidth_};
  return {minHeight_, preferredHeight_, flexibleHeight_};
}

TAVRINE_DEFINE(ContentSizeFitter, "Engine.UI.ContentSizeFitter") {
  type.Field("horizontalFit", &Self::horizontalFit_).Field("verticalFit", &Self::verticalFit_);
}

void ContentSizeFitter::Arrange(int axis) {
  const FitMode fit = axis == 0 ? horizontalFit_ : verticalFit_;
  if (fit == FitMode::Unconstrained) return;
  const LayoutSizes sizes = LayoutRebuilder::GetSizes(*GetRectTransform(), axis);
  GetRectTransform()->SetSize(axis, fit == FitMode::MinSize ? sizes.min : sizes.preferred);
}

TAVRINE_DEFINE(AspectRatioFitter, "Engine.UI.AspectRatioFitter") {
  type.Field("aspectMode", &Self::aspectMode_).Field("aspectRatio", &Self::aspectRatio_);
}

// It works in both passes, because the height that a width follows may be set only in the second.
void AspectRatioFitter::Arrange(int) {
  // Written as a negation so that NaN is refused along with zero and negative ratios.
  if (aspectMode_ == AspectMode::None || !(aspectRatio_ > 0) || std::isinf(aspectRatio_)) return;
  RectTransform& rect = *GetRectTransform();
  if (aspectMode_ == AspectMode::WidthControlsHeight) return rect.SetSize(1, rect.GetRect().width / aspectRatio_);
  if (aspectMode_ == AspectMode::HeightControlsWidth) return rect.SetSize(0, rect.GetRect().height * aspectRatio_);

  const auto parent = rect.GetParent().As<RectTransform>();
  if (!parent) return;
  const Vector2 room = parent->GetRect().GetSize();
  // The two candidates are the parent's width and the width that its height would give. In a 400
  // by 300 parent with ratio 2 they are 400 and 600: fitting gives 400 by 200, covering 600 by
  // 300.
  const auto [fitting, covering] = std::minmax({room.x, room.y * aspectRatio_});
  const float width = aspectMode_ == AspectMode::FitInParent ? fitting : covering;
  rect.SetAnchors({0, 0}, {1, 1});
  rect.SetAnchoredPosition({0, 0});
  // The anchors span the parent, so the size is stored as a difference from it: 400 by 200 in that
  // parent becomes (0, -100).
  rect.SetSizeDelta(Vector2(width, width / aspectRatio_) - room);
}

}  // namespace tavrine
