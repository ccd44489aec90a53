#pragma once

#include "ui/toolkit/controls/selectable.h"

namespace tavrine {

/// What sliders and scrollbars share: a value, and a handle that is dragged along its parent rectangle to set it.
class TrackControl : public Selectable,
                     public IInitializePotentialDragHandler,
                     public IDragHandler,
                     public IMoveHandler {
  TAVRINE_OBJECT(TrackControl, Selectable)
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  float GetValue() const { return value_; }
  /// Held to what the control allows. A change raises the event before it returns.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);

  Direction GetDirection() const { return direction_; }
  void SetDirection(Direction direction);
  Ref<RectTransform> GetHandleRect() const { return handleRect_; }
  void SetHandleRect(Ref<RectTransform> handle);

  void OnPointerDown(PointerEventData& event) override;
  void OnInitializePotentialDrag(PointerEventData& event) override { event.useDragThreshold = false; }
  void OnDrag(PointerEventData& event) override;
  void OnMove(AxisEventData& event) override;

  UIEvent<float> onValueChanged;

 protected:
  virtual float Limit(float value) const = 0;
  /// What an arrow key adds.
  virtual float GetStep() const = 0;
  /// Where the middle of the handle is, as a share of the track.
  virtual float GetHandleShare() const = 0;
  virtual void MoveHandleTo(float share) = 0;
  virtual void UpdateVisuals() = 0;
  /// The rectangle that shares are measured in.
  virtual Ref<RectTransform> GetTrack() const;

  /// Anchors `rect` between two shares of its parent.
  void Span(RectTransform& rect, float from, float to) const;
  void OnEnable() override;

 private:
  int GetAxis() const { return direction_ < Direction::BottomToTop ? 0 : 1; }
  bool IsReversed() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }
  std::optional<float> GetShareUnder(const PointerEventData& event) const;

  float value_ = 0;
  Direction direction_ = Direction::LeftToRight;
  Ref<RectTransform> handleRect_;
  /// How far from its middle the handle was taken.
  float grip_ = 0;
};

/// A number in a range. The fill grows with it: a filled image by its amount, anything else by its anchors.
class Slider : public TrackControl {
  TAVRINE_OBJECT(Slider, TrackControl)
 public:
  float GetMinValue() const { return minValue_; }
  float GetMaxValue() const { return maxValue_; }
  bool GetWholeNumbers() const { return wholeNumbers_; }
  void SetMinValue(float value) { ChangeRange(minValue_, value); }
  void SetMaxValue(float value) { ChangeRange(maxValue_, value); }
  void SetWholeNumbers(bool isOn) { ChangeRange(wholeNumbers_, isOn); }
  float GetNormalizedValue() const { return InverseLerp(minValue_, maxValue_, GetValue()); }
  void SetNormalizedValue(float share) { SetValue(Lerp(minValue_, maxValue_, share)); }
  Ref<RectTransform> GetFillRect() const { return fillRect_; }
  void SetFillRect(Ref<RectTransform> fill) { ChangeRange(fillRect_, fill); }

 private:
  template <class T>
  void ChangeRange(T& setting, const T& value) {
    setting = value;
    SetValue(GetValue());
  }

  float Limit(float value) const override;
  float GetStep() const override { return wholeNumbers_ ? 1 : (maxValue_ - minValue_) / 10; }
  float GetHandleShare() const override { return GetNormalizedValue(); }
  void MoveHandleTo(float share) override { SetNormalizedValue(share); }
  void UpdateVisuals() override;
  Ref<RectTransform> GetTrack() const override;

  float minValue_ = 0, maxValue_ = 1;
  bool wholeNumbers_ = false;
  Ref<RectTransform> fillRect_;
};

/// A position from 0 to 1, with a handle whose length shows how much is in view.
class Scrollbar : public TrackControl {
  TAVRINE_OBJECT(Scrollbar, TrackControl)
 public:
  /// The handle's share of the track.
  float GetSize() const { return size_; }
  void SetSize(float size);

 private:
  float Limit(float value) const override { return Clamp01(value); }
  float GetStep() const override { return 0.1f; }
  float GetHandleShare() const override { return GetValue() * (1 - size_) + size_ / 2; }
  void MoveHandleTo(float share) override;
  void UpdateVisuals() override;

  float size_ = 0.2f;
};

}  // namespace tavrine
