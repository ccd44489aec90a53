/*
 * Turns anchors, pivot, anchored position and size delta into a local position and a rectangle.
 * The setters store their values and end in Recalculate, which passes a changed rectangle on to
 * the children before it notifies the object's behaviours. Writes to the plain position take the
 * opposite way, through OnPositionSet, which derives the anchored position from it.
 */
#include "engine/canvas/rect_transform.h"

#include "engine/canvas/canvas_behaviour.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

int CheckAxis(int axis) {
  if (axis != 0 && axis != 1) throw Error("{0} is no axis of a rectangle", axis);
  return axis;
}

}  // namespace

TAVRINE_DEFINE(RectTransform, "Engine.RectTransform") {
  type.Field("anchorMin", &RectTransform::anchorMin_)
      .Field("anchorMax", &RectTransform::anchorMax_)
      .Field("pivot", &RectTransform::pivot_)
      .Field("anchoredPosition", &RectTransform::anchoredPosition_)
      .Field("sizeDelta", &RectTransform::sizeDelta_);
}

Ref<RectTransform> RectTransform::Create(std::string_view name, Ref<Transform> parent) {
  const auto rectangle = SceneObject::Create(name, parent)->AddComponent<RectTransform>();
  // Zero puts the pivot on its anchor point, and the call also works out the rectangle for this
  // parent.
  rectangle->SetAnchoredPosition({});
  return rectangle;
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  const Vector2 min = rect_.GetMin(), max = rect_.GetMax();
  return {TransformPoint({min, 0}), TransformPoint({min.x, max.y, 0}), TransformPoint({max, 0}),
          TransformPoint({max.x, min.y, 0})};
}

void RectTransform::SetAnchors(const Vector2& min, const Vector2& max) {
  anchorMin_ = min;
  anchorMax_ = max;
  Recalculate();
}

void RectTransform::SetPivot(const Vector2& pivot) {
  pivot_ = pivot;
  Recalculate();
}

void RectTransform::SetAnchoredPosition(const Vector2& position) {
  anchoredPosition_ = position;
  Recalculate();
}

void RectTransform::SetAnchoredPosition3D(const Vector3& position) {
  // Depth is written first and on its own, because Recalculate keeps whatever local z it finds.
  if (position.z != GetLocalPosition().z) PlaceAt({Vector2(GetLocalPosition()), position.z});
  SetAnchoredPosition(position);
}

void RectTransform::SetSizeDelta(const Vector2& size) {
  sizeDelta_ = size;
  Recalculate();
}

void RectTransform::SetOffsets(const Vector2& min, const Vector2& max) {
  // The size must be set first, as the position is derived from it. Offsets of (10, 20) and (-10,
  // -20) with a centred pivot give a size delta of (-20, -40) and a position of (0, 0).
  sizeDelta_ = max - min;
  SetAnchoredPosition(min + sizeDelta_ * pivot_);
}

void RectTransform::Stretch() {
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  SetOffsets({}, {});
}

void RectTransform::SetSize(int axis, float size) {
  // In a parent 200 wide, anchors at 0.25 and 0.75 lie 100 apart, so a size of 150 needs a delta
  // of 50. A wrong axis throws here, before anything is changed.
  const float betweenAnchors = (GetParentRect().GetSize() * (anchorMax_ - anchorMin_))[CheckAxis(axis)];
  sizeDelta_[axis] = size - betweenAnchors;
  Recalculate();
}

void RectTransform::SetPlacement(int axis, float anchor, float position, float size) {
  // Both anchors coincide along this axis, so the delta is the whole size, whatever the parent
  // measures.
  sizeDelta_[CheckAxis(axis)] = size;
  anchorMin_[axis] = anchorMax_[axis] = anchor;
  anchoredPosition_[axis] = position;
  Recalculate();
}

void RectTransform::OnFieldsRead() {
  Transform::OnFieldsRead();
  Recalculate();
}

void RectTransform::OnPositionSet() {
  // In a template, a new rectangle starts at its anchors, wherever the plain transform that it replaces stood.
  if (!isPlaced_ && owner_->IsTemplate()) return;
  // The inverse of the placement in Recalculate. The rectangle needs no update, since it does not
  // depend on the position.
  anchoredPosition_ = Vector2(GetLocalPosition()) - GetAnchorPoint(GetParentRect());
}

void RectTransform::Refresh() {
  const bool isActiveSelf = owner_->IsActiveSelf();
  if (std::exchange(wasActiveSelf_, isActiveSelf) != isActiveSelf) activeChanged(this);
}

Rect RectTransform::GetParentRect() const {
  const auto* parent = Cast<RectTransform>(GetParent().Get());
  return parent ? parent->rect_ : Rect();
}

Vector2 RectTransform::GetAnchorPoint(const Rect& parent) const {
  // The pivot's fraction is taken between the anchors. In a parent of 200 by 100 from (-100, -50),
  // anchors (0, 0) and (1, 1) with a pivot of (0.25, 0.25) give (-50, -25).
  return parent.GetMin() + parent.GetSize() * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
}

void RectTransform::Recalculate() {
  isPlaced_ = true;
  const Rect parent = GetParentRect();
  const Vector3 position(GetAnchorPoint(parent) + anchoredPosition_, GetLocalPosition().z);
  if (position != GetLocalPosition()) PlaceAt(position);

  const Vector2 size = parent.GetSize() * (anchorMax_ - anchorMin_) + sizeDelta_;
  // The offset keeps the local origin on the pivot: 200 by 100 with a pivot of (0.5, 0) starts at
  // (-100, 0).
  const Rect rect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
  // Compared as bits: a rectangle that is not a number would otherwise change for ever.
  if (std::memcmp(&rect, &rect_, sizeof rect) == 0) return;
  // Stored before the children are visited, because they read it through GetParentRect. When it
  // has not changed, the return above ends the descent, as nothing else here affects them.
  rect_ = rect;
  for (size_t i = 0; i < GetChildren().size(); ++i) {
    if (auto* child = Cast<RectTransform>(GetChildren()[i])) child->Recalculate();
  }
  // Comes last, so that a behaviour hearing of the change finds the rectangles below already up to
  // date.
  CanvasBehaviour::Notify(*owner_, &CanvasBehaviour::OnRectChanged);
}

}  // namespace tavrine
