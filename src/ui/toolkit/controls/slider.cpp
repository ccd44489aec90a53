/*
 * Turns pointer positions and arrow moves into a limited value, and the value back into anchors
 * for the handle and fill. A position becomes a share of the track from its start, MoveHandleTo
 * maps that share to a value, and SetValue limits it, updates the visuals and then raises the
 * event.
 */
#include "ui/toolkit/controls/slider.h"

#include "ui/toolkit/drawables/image.h"
#include "ui/toolkit/events/ui_event_codec.h"

namespace tavrine {

TAVRINE_DEFINE(TrackControl, "Engine.UI.TrackControl") {
  type.Field("value", &Self::value_)
      .Field("direction", &Self::direction_)
      .Field("handleRect", &Self::handleRect_)
      .Field("onValueChanged", &Self::onValueChanged)
      .Operation("SetValue", &Self::SetValue);
}

void TrackControl::SetValue(float value) {
  const float before = value_;
  SetValueWithoutNotify(value);
  // The limited value is compared, so setting 2 on a slider from 0 to 1 that already stands at 1
  // raises nothing.
  if (value_ != before) onValueChanged.Invoke(value_);
}

void TrackControl::SetValueWithoutNotify(float value) {
  // NaN leaves the old value in place.
  if (!std::isnan(value)) value_ = Limit(value);
  UpdateVisuals();
}

void TrackControl::SetDirection(Direction direction) {
  direction_ = direction;
  UpdateVisuals();
}

void TrackControl::SetHandleRect(Ref<RectTransform> handle) {
  handleRect_ = std::move(handle);
  UpdateVisuals();
}

void TrackControl::OnEnable() {
  Selectable::OnEnable();
  // The stored value may lie outside the limits, so it is limited again, without an event.
  SetValueWithoutNotify(value_);
}

void TrackControl::OnPointerDown(PointerEventData& event) {
  Selectable::OnPointerDown(event);
  const auto share = GetShareUnder(event);
  if (!share || !Accepts(event)) return;
  const auto onHandle = handleRect_ ? event.GetPositionIn(*handleRect_) : std::nullopt;
  const bool isOnHandle = onHandle && handleRect_->GetRect().Contains(*onHandle);
  // Taken at 0.55 with its middle at 0.5, the handle has a grip of 0.05, and a drag to 0.65 puts
  // the middle at 0.6 without a jump. A press beside the handle moves its middle to the pointer
  // instead.
  grip_ = isOnHandle ? *share - GetHandleShare() : 0;
  if (!isOnHandle) MoveHandleTo(*share);
}

void TrackControl::OnDrag(PointerEventData& event) {
  const auto share = GetShareUnder(event);
  if (share && Accepts(event)) MoveHandleTo(*share - grip_);
}

void TrackControl::OnMove(AxisEventData& event) {
  if (IsUsable()) SetValue(value_ + event.moveVector[GetAxis()] * (IsReversed() ? -GetStep() : GetStep()));
}

Ref<RectTransform> TrackControl::GetTrack() const {
  return handleRect_ ? handleRect_->GetParent().As<RectTransform>() : nullptr;
}

std::optional<float> TrackControl::GetShareUnder(const PointerEventData& event) const {
  const auto track = GetTrack();
  const auto point = track ? event.GetPositionIn(*track) : std::nullopt;
  if (!point) return std::nullopt;
  const float length = track->GetRect().GetSize()[GetAxis()];
  if (length <= 0) return std::nullopt;
  const float share = (*point - track->GetRect().GetMin())[GetAxis()] / length;
  return IsReversed() ? 1 - share : share;
}

void TrackControl::Span(RectTransform& rect, float from, float to) const {
  Vector2 min(0), max(1);
  // Across the axis the anchors stay at 0 and 1. When reversed, a span from 0 to 0.3 becomes 0.7
  // to 1.
  min[GetAxis()] = IsReversed() ? 1 - to : from;
  max[GetAxis()] = IsReversed() ? 1 - from : to;
  rect.SetAnchors(min, max);
}

TAVRINE_DEFINE(Slider, "Engine.UI.Slider") {
  type.Field("minValue", &Self::minValue_)
      .Field("maxValue", &Self::maxValue_)
      .Field("wholeNumbers", &Self::wholeNumbers_)
      .Field("fillRect", &Self::fillRect_);
}

float Slider::Limit(float value) const {
  value = Clamp(value, minValue_, maxValue_);
  return wholeNumbers_ ? std::nearbyint(value) : value;
}

void Slider::UpdateVisuals() {
  const float share = GetNormalizedValue();
  if (const auto handle = GetHandleRect()) Span(*handle, share, share);
  if (!fillRect_) return;
  const auto image = fillRect_->GetComponent<Image>();
  const bool isFilled = image && image->GetImageType() == Image::Type::Filled;
  if (isFilled) image->SetFillAmount(share);
  // A filled image is cut by its amount, so its anchors cover the whole track, or the share would
  // shorten it twice.
  Span(*fillRect_, 0, isFilled ? 1 : share);
}

Ref<RectTransform> Slider::GetTrack() const {
  // Without a handle the parent of the fill is the track, so the slider can still be pressed and
  // dragged.
  return GetHandleRect() || !fillRect_ ? TrackControl::GetTrack() : fillRect_->GetParent().As<RectTransform>();
}

TAVRINE_DEFINE(Scrollbar, "Engine.UI.Scrollbar") { type.Field("size", &Self::size_); }

void Scrollbar::SetSize(float size) {
  if (!std::isnan(size)) size_ = Clamp01(size);
  UpdateVisuals();
}

void Scrollbar::MoveHandleTo(float share) {
  // The inverse of GetHandleShare. With size 0.2, value 1 has its middle at 0.9, and (0.9 - 0.1) /
  // 0.8 gives 1 again. A handle of size 1 has no room to move, and the division would be by zero.
  if (size_ < 1) SetValue((share - size_ / 2) / (1 - size_));
}

void Scrollbar::UpdateVisuals() {
  if (const auto handle = GetHandleRect()) Span(*handle, GetHandleShare() - size_ / 2, GetHandleShare() + size_ / 2);
}

}  // namespace tavrine
