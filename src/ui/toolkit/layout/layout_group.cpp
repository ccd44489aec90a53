/*
 * Measures and places the children of a layout group. Measure gathers the children that take part
 * and sums up their sizes for one axis; Arrange later walks the same list, so it must follow a
 * Measure. A linear group lines children up along its main axis and lets them share the room
 * across it, and both ways end in PlaceInCell and PlaceChild.
 */
#include "ui/toolkit/layout/layout_group.h"

#include "engine/scene/declaration.h"
#include "ui/toolkit/layout/layout_rebuilder.h"

namespace tavrine {

void Padding::Declare(Declaration<Padding>& type) {
  type.Field("left", &Padding::left)
      .Field("right", &Padding::right)
      .Field("top", &Padding::top)
      .Field("bottom", &Padding::bottom);
}

TAVRINE_DEFINE(LayoutGroup, "Engine.UI.LayoutGroup") {
  type.Field("padding", &Self::padding_).Field("childAlignment", &Self::childAlignment_);
}

void LayoutGroup::Measure(int axis) {
  children_.clear();
  for (Transform* child : GetTransform()->GetChildren()) {
    auto* rect = Cast<RectTransform>(child);
    if (!rect || !rect->GetSceneObject()->IsActiveSelf()) continue;
    const auto element = rect->GetComponent<LayoutElement>();
    // A disabled LayoutElement has no say, so its ignoreLayout doesn't take the child out.
    if (!element || !element->IsEnabled() || !element->GetIgnoreLayout()) children_.push_back(rect);
  }
  sizes_[axis] = MeasureChildren(axis);
}

void LayoutGroup::PlaceChild(RectTransform& child, int axis, float start, float size) {
  const Vector2& pivot = child.GetPivot();
  if (axis == 0) return child.SetPlacement(0, 0, start + size * pivot.x, size);
  // Start counts down from the top edge while y grows upwards, hence the minus. With start 10,
  // size 100 and a pivot of 0.5 the pivot lands at -60; along x it would be 60.
  child.SetPlacement(1, 1, -start - size * (1 - pivot.y), size);
}

TAVRINE_DEFINE(LinearLayoutGroup, "Engine.UI.LinearLayoutGroup") {
  type.Field("spacing", &Self::spacing_)
      .Field("childControlWidth", &Self::controlWidth_)
      .Field("childControlHeight", &Self::controlHeight_)
      .Field("childForceExpandWidth", &Self::expandWidth_)
      .Field("childForceExpandHeight", &Self::expandHeight_);
}
TAVRINE_DEFINE(HorizontalLayoutGroup, "Engine.UI.HorizontalLayoutGroup") {}
TAVRINE_DEFINE(VerticalLayoutGroup, "Engine.UI.VerticalLayoutGroup") {}

LayoutSizes LinearLayoutGroup::GetChildSizes(RectTransform& child, int axis) const {
  const float own = child.GetRect().GetSize()[axis];
  // A child whose size the group doesn't control asks for exactly what it has, with no share of
  // spare room unless expansion is forced.
  LayoutSizes sizes = IsControlling(axis) ? LayoutRebuilder::GetSizes(child, axis) : LayoutSizes{own, own, 0};
  if (axis == 0 ? expandWidth_ : expandHeight_) sizes.flexible = std::max(sizes.flexible, 1.f);
  return sizes;
}

LayoutSizes LinearLayoutGroup::MeasureChildren(int axis) {
  const bool isAlong = axis == mainAxis_;
  // Children 30 and 50 wide with spacing 10 and 5 of padding on either side need 30 + 50 + 10 + 10
  // = 100 along the main axis, but 50 + 10 = 60 across it.
  const auto join = [isAlong](float& total, float size) { total = isAlong ? total + size : std::max(total, size); };
  LayoutSizes total{0, 0, 0};
  for (const Ref<RectTransform>& child : GetChildren()) {
    const LayoutSizes sizes = GetChildSizes(*child, axis);
    join(total.min, sizes.min);
    join(total.preferred, sizes.preferred);
    join(total.flexible, sizes.flexible);
  }
  // The empty case is kept apart because the unsigned size minus one would wrap to a huge number.
  const float gaps = isAlong && !GetChildren().empty() ? spacing_ * (GetChildren().size() - 1) : 0;
  const float margins = gaps + GetPadding().GetSum(axis);
  return {total.min + margins, total.preferred + margins, total.flexible};
}

void LinearLayoutGroup::Arrange(int axis) {
  const float room = GetRectTransform()->GetRect().GetSize()[axis];
  // The measured total already includes the padding, so the main axis gets the full room; across,
  // the padding is taken off here.
  axis == mainAxis_ ? ArrangeAlong(axis, room) : ArrangeAcross(axis, room - GetPadding().GetSum(axis));
}

void LinearLayoutGroup::ArrangeAlong(int axis, float room) {
  const LayoutSizes total = GetLayoutSizes(axis);
  const float spare = std::max(room - total.preferred, 0.f);
  // Below the preferred total, children shrink evenly towards their minimum: for totals of 40 and
  // 100, a room of 70 gives 0.5, so a child asking for 20 to 50 gets 35. Above it, the spare room
  // is split by flexible shares.
  const float toPreferred = InverseLerp(total.min, total.preferred, room);
  const float perShare = total.flexible > 0 ? spare / total.flexible : 0;

  // Flexible children use up the spare room, so alignment shifts the row only when there are none.
  float start = GetPadding().GetStart(axis) + (total.flexible > 0 ? 0 : spare * GetAlignment(axis));
  for (const Ref<RectTransform>& child : GetChildren()) {
    const LayoutSizes sizes = GetChildSizes(*child, axis);
    const float size = Lerp(sizes.min, sizes.preferred, toPreferred) + sizes.flexible * perShare;
    PlaceInCell(*child, axis, start, size);
    start += size + spacing_;
  }
}

void LinearLayoutGroup::ArrangeAcross(int axis, float room) {
  for (const Ref<RectTransform>& child : GetChildren()) {
    const LayoutSizes sizes = GetChildSizes(*child, axis);
    // In a room of 100, a child that prefers 60 stays at 60, or fills the 100 if it is flexible.
    // Its minimum holds even where the room is smaller.
    const float size = Clamp(room, sizes.min, sizes.flexible > 0 ? kInfinity : sizes.preferred);
    PlaceInCell(*child, axis, GetPadding().GetStart(axis) + (room - size) * GetAlignment(axis), size);
  }
}

void LinearLayoutGroup::PlaceInCell(RectTransform& child, int axis, float start, float size) const {
  // An uncontrolled child keeps its size and is aligned within its cell: 50 in a cell of 90 at
  // alignment 0.5 moves by 20.
  const float own = IsControlling(axis) ? size : child.GetRect().GetSize()[axis];
  PlaceChild(child, axis, start + (size - own) * GetAlignment(axis), own);
}

}  // namespace tavrine
