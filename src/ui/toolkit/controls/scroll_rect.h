#pragma once

#include "ui/toolkit/base/ui_behaviour.h"
#include "ui/toolkit/events/event_handlers.h"
#include "ui/toolkit/events/ui_event.h"

namespace tavrine {

class Scrollbar;

// clang-format off
/// Moves its content behind its viewport by drag, wheel, scrollbar or code. It moves in unscaled time.
class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler, public IBeginDragHandler, public IDragHandler,
                   public IEndDragHandler, public IScrollHandler {
  // clang-format on
  TAVRINE_OBJECT(ScrollRect, UIBehaviour)
 public:
  /// What happens at the ends: nothing, a stretch that springs back, or a stop.
  enum class MovementType { Unrestricted, Elastic, Clamped };

  /// `viewport`, or else its own rectangle.
  Ref<RectTransform> GetViewRect() const { return viewport ? viewport : GetRectTransform(); }

  /// From (0, 0), which shows the bottom left of the content, to (1, 1); values outside that range are allowed. Along
  /// an axis with nothing to scroll it reads as left, or top.
  Vector2 GetNormalizedPosition() const;
  void SetNormalizedPosition(const Vector2& position);
  float GetHorizontalNormalizedPosition() const { return GetNormalizedPosition().x; }
  float GetVerticalNormalizedPosition() const { return GetNormalizedPosition().y; }
  void SetHorizontalNormalizedPosition(float position) { ScrollTo(0, position); }
  void SetVerticalNormalizedPosition(float position) { ScrollTo(1, position); }
  void StopMovement() { velocity = {}; }

  void OnInitializePotentialDrag(PointerEventData& event) override;
  void OnBeginDrag(PointerEventData& event) override;
  void OnDrag(PointerEventData& event) override;
  void OnEndDrag(PointerEventData& event) override;
  void OnScroll(PointerEventData& event) override;

  Ref<RectTransform> content, viewport;
  bool horizontal = true, vertical = true;
  MovementType movementType = MovementType::Elastic;
  /// About how many seconds springing back takes.
  float elasticity = 0.1f;
  bool inertia = true;
  /// The share of its speed that is left after a second.
  float decelerationRate = 0.135f;
  /// How far a notch of the wheel goes.
  float scrollSensitivity = 30;
  /// Of the content, in units a second.
  Vector2 velocity;
  /// Raised with the normalised position in the late step of each frame in which the content moved or a size changed.
  UIEvent<Vector2> onValueChanged;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnLateFrame() override;

 private:
  /// Both in the viewport's space. The content counts as at least as large as the view.
  struct Extents {
    Vector2 GetRange() const { return content.GetSize() - view.GetSize(); }
    bool operator==(const Extents&) const = default;

    Rect view, content;
  };

  Extents GetExtents() const;
  Vector2 GetAxes() const { return {horizontal, vertical}; }
  /// What would bring the content back within its ends, were it moved by `shift`.
  Vector2 GetWayBack(const Vector2& shift = {}) const;
  void Move(const Vector2& by);
  void ScrollTo(int axis, float position);
  void Coast(float seconds);
  void UpdateScrollbars(const Extents& extents);

  Ref<Scrollbar> horizontalScrollbar_, verticalScrollbar_;

  /// The pointer that drags; others are ignored meanwhile.
  std::optional<int> dragPointer_;
  Vector2 pointerStart_, contentStart_;
  Vector2 lastPosition_;
  /// None until the first late step after enabling.
  std::optional<Extents> lastExtents_;
};

}  // namespace tavrine
