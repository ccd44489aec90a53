/*
 * Moves a content rectangle behind a view and keeps it within its ends as the movement type
 * demands. Drag, wheel and ScrollTo each work out a shift and pass it to Move, which changes the
 * anchored position at once. The late step then coasts or springs the content when no pointer
 * drags it, or measures its speed when one does, so that letting go carries on at that speed.
 * Last, it compares the extents with those of the previous late step, and updates the scrollbars
 * and raises the event if they differ.
 */
#include "ui/toolkit/controls/scroll_rect.h"

#include "engine/base/clock.h"
#include "ui/toolkit/controls/slider.h"
#include "ui/toolkit/events/ui_event_codec.h"
#include "ui/toolkit/layout/layout_rebuilder.h"

namespace tavrine {
namespace {

/// Rounding leaves less than this, which must not count as a distance to scroll.
constexpr float kNegligible = 0.01f;
// In units a second. Decay alone never reaches zero, so slower movement is ended outright.
constexpr float kSlowestSpeed = 1;
/// How quickly the measured speed follows the finger, per second.
constexpr float kSpeedFollowRate = 10;

/// How far content follows a pull past its end: half as far at first, and never further than the view is long.
float Stretch(float pull, float viewLength) {
  // With a view 100 long, a pull of 10 moves about 4.8 and a pull of 100 about 33. The absolute
  // value keeps the sign of the pull.
  return viewLength > 0 ? pull * viewLength / (std::abs(pull) + 2 * viewLength) : 0;
}

/// Advances a critically damped spring that is `distance` from its rest, and returns how far it moves.
float Spring(float distance, float& speed, float settleSeconds, float seconds) {
  // Uses the exact solution for the elapsed time, so the path does not depend on the frame rate.
  // From rest at distance 10 with 0.1 to settle, a step of 0.05 s has stiffness 20, leaves about
  // 7.4 and returns about 2.6. The lower bound avoids a division by zero.
  const float stiffness = 2 / std::max(settleSeconds, 1e-4f);
  const float decay = std::exp(-stiffness * seconds);
  const float push = (speed - stiffness * distance) * seconds;
  speed = (speed - stiffness * push) * decay;
  const float left = (distance - push) * decay;
  // Both must be small, since a spring can pass its rest at speed. Returning the full distance
  // then lands exactly on the end.
  if (std::abs(left) > kNegligible || std::abs(speed) > kSlowestSpeed) return distance - left;
  speed = 0;
  return distance;
}

}  // namespace

TAVRINE_DEFINE(ScrollRect, "Engine.UI.ScrollRect") {
  type.Requires<RectTransform>()
      .Field("content", &Self::content)
      .Field("viewport", &Self::viewport)
      .Field("horizontal", &Self::horizontal)
      .Field("vertical", &Self::vertical)
      .Field("movementType", &Self::movementType)
      .Field("elasticity", &Self::elasticity)
      .Field("inertia", &Self::inertia)
      .Field("decelerationRate", &Self::decelerationRate)
      .Field("scrollSensitivity", &Self::scrollSensitivity)
      .Field("horizontalScrollbar", &Self::horizontalScrollbar_)
      .Field("verticalScrollbar", &Self::verticalScrollbar_)
      .Field("onValueChanged", &Self::onValueChanged)
      .Operation("SetHorizontalNormalizedPosition", &Self::SetHorizontalNormalizedPosition)
      .Operation("SetVerticalNormalizedPosition", &Self::SetVerticalNormalizedPosition);
}

ScrollRect::Extents ScrollRect::GetExtents() const {
  const Ref<RectTransform> view = GetViewRect();
  // Equal rectangles leave a range of zero, so nothing scrolls.
  if (!content) return {view->GetRect(), view->GetRect()};

  // Local poses, where they lead to the viewport, keep the result exact wherever the view is in the world.
  const Matrix4 toView = content->GetParent() == view ? Compose(content->GetLocalPosition(),
                                                                content->GetLocalRotation(), content->GetLocalScale())
                                                      : view->GetWorldToLocal() * content->GetLocalToWorld();
  const Rect own = content->GetRect();
  // The box around the transformed corners, so scaled or rotated content is measured as it appears
  // in the view.
  const Bounds bounds = Bounds::FromMinMax({own.GetMin(), 0}, {own.GetMax(), 0}).Transformed(toView);
  // Content smaller than the view is padded to its size, shared out by the pivot. Content 60 high
  // in a view of 100 with pivot y 1 gets all 40 below, so it rests at the top.
  const Vector2 missing = glm::max(view->GetRect().GetSize() - Vector2(bounds.GetSize()), 0.f);
  const Vector2 min = Vector2(bounds.GetMin()) - missing * content->GetPivot();
  return {view->GetRect(), Rect::FromMinMax(min, min + Vector2(bounds.GetSize()) + missing)};
}

// For a view from 0 to 100 and content from -50 to 250, the range is 200 and the position 50 / 200
// = 0.25.
Vector2 ScrollRect::GetNormalizedPosition() const {
  const Extents extents = GetExtents();
  const Vector2 range = extents.GetRange(), scrolled = extents.view.GetMin() - extents.content.GetMin();
  return {range.x > kNegligible ? scrolled.x / range.x : 0, range.y > kNegligible ? scrolled.y / range.y : 1};
}

void ScrollRect::SetNormalizedPosition(const Vector2& position) {
  ScrollTo(0, position.x);
  ScrollTo(1, position.y);
}

// Solves the normalised position for the shift: in a view from 0 to 100 with content from -50 to
// 250, position 1 needs 0 - 200 + 50 = -150. The horizontal and vertical flags are not consulted,
// and positions outside 0 to 1 are carried out; the late step brings the content back if the
// movement type has ends.
void ScrollRect::ScrollTo(int axis, float position) {
  if (!content || !std::isfinite(position)) return;
  // A view that has just opened has not been laid out yet.
  if (!lastExtents_) LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
  const Extents extents = GetExtents();
  Vector2 shift;
  shift[axis] = (extents.view.GetMin() - position * extents.GetRange() - extents.content.GetMin())[axis];
  // A request for the place already shown leaves the velocity alone.
  if (std::abs(shift[axis]) <= kNegligible) return;
  velocity[axis] = 0;
  Move(shift);
}

// For a view from 0 to 100 and content from -50 to 250, a shift of 60 would leave a gap of 10 at
// the low end, so the answer is -10. Content is never smaller than the view here, so at most one
// of the two terms is nonzero on an axis. The step drops rounding remains, which would otherwise
// keep the spring working.
Vector2 ScrollRect::GetWayBack(const Vector2& shift) const {
  if (movementType == MovementType::Unrestricted) return {};
  const Extents extents = GetExtents();
  const Vector2 back = glm::min(extents.view.GetMin() - extents.content.GetMin() - shift, 0.f) +
                       glm::max(extents.view.GetMax() - extents.content.GetMax() - shift, 0.f);
  return back * GetAxes() * glm::step(kNegligible / 10, glm::abs(back));
}

// Uses `content` unchecked, so callers test it first.
void ScrollRect::Move(const Vector2& by) {
  if (by == Vector2()) return;
  content->SetAnchoredPosition(content->GetAnchoredPosition() + by);
}

// Pressing catches content that is still coasting, even if no drag follows.
void ScrollRect::OnInitializePotentialDrag(PointerEventData& event) {
  if (event.button == MouseButton::Left && !dragPointer_) StopMovement();
}

void ScrollRect::OnBeginDrag(PointerEventData& event) {
  const auto point = event.GetPositionIn(*GetViewRect());
  if (event.button != MouseButton::Left || !point || !content || dragPointer_) return;
  dragPointer_ = event.pointerId;
  pointerStart_ = *point;
  contentStart_ = content->GetAnchoredPosition();
}

// The target is measured from where the drag began and not from the last event, so stretching does
// not add up over events. `shift + back` ends exactly at the limit, and `-back` is the pull beyond
// it, which only the elastic type follows in part.
void ScrollRect::OnDrag(PointerEventData& event) {
  const auto point = event.GetPositionIn(*GetViewRect());
  if (dragPointer_ != event.pointerId || !point || !content) return;
  const Vector2 shift = (contentStart_ + *point - pointerStart_ - content->GetAnchoredPosition()) * GetAxes();
  const Vector2 back = GetWayBack(shift), view = GetViewRect()->GetRect().GetSize();
  const Vector2 stretch(Stretch(-back.x, view.x), Stretch(-back.y, view.y));
  Move(shift + back + (movementType == MovementType::Elastic ? stretch : Vector2()));
}

// The velocity stays, and the next late step coasts with it.
void ScrollRect::OnEndDrag(PointerEventData& event) {
  if (dragPointer_ == event.pointerId) dragPointer_.reset();
}

// The way back is added in full, so the wheel stops at the ends even for the elastic type.
void ScrollRect::OnScroll(PointerEventData& event) {
  if (!content) return;
  Vector2 shift = -event.scrollDelta * scrollSensitivity;
  // Most mice have one wheel, which then serves a row too.
  if (!vertical && shift.x == 0) shift.x = -shift.y;
  // Applied after the wheel was handed to the row, or that movement would be lost with the
  // vertical axis.
  shift *= GetAxes();
  StopMovement();
  Move(shift + GetWayBack(shift));
}

// Forgetting the extents makes the next late step lay out the content and report its position even
// if nothing moved.
void ScrollRect::OnEnable() {
  lastExtents_.reset();
  if (horizontalScrollbar_)
    horizontalScrollbar_->onValueChanged.AddListener(BindMethod(this, &Self::SetHorizontalNormalizedPosition));
  if (verticalScrollbar_)
    verticalScrollbar_->onValueChanged.AddListener(BindMethod(this, &Self::SetVerticalNormalizedPosition));
}

// A pointer kept here would shut out other drags after enabling again.
void ScrollRect::OnDisable() {
  dragPointer_.reset();
  StopMovement();
  if (horizontalScrollbar_)
    horizontalScrollbar_->onValueChanged.RemoveListener(BindMethod(this, &Self::SetHorizontalNormalizedPosition));
  if (verticalScrollbar_)
    verticalScrollbar_->onValueChanged.RemoveListener(BindMethod(this, &Self::SetVerticalNormalizedPosition));
}

void ScrollRect::OnLateFrame() {
  if (!content) return;
  if (!lastExtents_) LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
  const float seconds = Time::GetUnscaledDeltaTime();
  if (!dragPointer_) {
    Coast(seconds);
  } else if (inertia && seconds > 0) {
    // Blending evens out jerky input: at 0.02 s a frame, the speed goes a fifth of the way to the
    // latest measurement.
    velocity = Lerp(velocity, (content->GetAnchoredPosition() - lastPosition_) / seconds, seconds * kSpeedFollowRate);
  }
  // Stored while coasting too, so the first frame of a drag measures from the frame before it.
  lastPosition_ = content->GetAnchoredPosition();

  const Extents extents = GetExtents();
  // The new extents are stored before listeners run, so a move made by a listener is noticed in
  // the next late step.
  if (std::exchange(lastExtents_, extents) == extents) return;
  UpdateScrollbars(extents);
  onValueChanged.Invoke(GetNormalizedPosition());
}

void ScrollRect::Coast(float seconds) {
  const Vector2 back = GetWayBack();
  Vector2 shift;
  for (const int axis : {0, 1}) {
    float& speed = velocity[axis];
    // Past an end the spring takes over this axis and continues from its current speed, so a fast
    // throw overshoots and returns.
    if (movementType == MovementType::Elastic && back[axis] != 0) {
      shift[axis] = Spring(back[axis], speed, elasticity, seconds);
      continue;
    }
    // Raising to the power of the time makes the slowing independent of the frame rate: at 0.135,
    // a speed of 1000 is about 367 after half a second. Without inertia, or on a disabled axis, it
    // drops to zero at once.
    speed *= inertia ? GetAxes()[axis] * std::pow(Clamp01(decelerationRate), seconds) : 0;
    if (!std::isfinite(speed) || std::abs(speed) < kSlowestSpeed) speed = 0;
    shift[axis] = speed * seconds;
  }
  // Shortens the step to end exactly at the limit, and stops only the axis that hit it.
  if (movementType == MovementType::Clamped) {
    const Vector2 stop = GetWayBack(shift);
    shift += stop;
    velocity *= Vector2(stop.x == 0, stop.y == 0);
  }
  Move(shift);
}

void ScrollRect::UpdateScrollbars(const Extents& extents) {
  const Vector2 position = GetNormalizedPosition();
  // Content pulled past its end shrinks the handle: with a view of 100, content of 400 and 20
  // beyond, it is 80 / 400 = 0.2 instead of 0.25.
  const Vector2 inView = (extents.view.GetSize() - glm::abs(GetWayBack())) / extents.content.GetSize();
  for (const int axis : {0, 1}) {
    const Ref<Scrollbar>& scrollbar = axis == 0 ? horizontalScrollbar_ : verticalScrollbar_;
    if (!scrollbar) continue;
    scrollbar->SetSize(inView[axis]);
    // Notifying would come back through ScrollTo as a request to scroll.
    scrollbar->SetValueWithoutNotify(position[axis]);
  }
}

}  // namespace tavrine
