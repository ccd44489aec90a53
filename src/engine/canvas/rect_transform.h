#pragma once

#include <array>

#include "engine/math/geometry.h"
#include "engine/scene/transform.h"

namespace tavrine {

/// A transform with a rectangle, placed against its parent's. Anchors and pivot are fractions from the bottom left; the
/// local origin is the pivot. The rectangles of a whole tree follow every write at once.
class RectTransform : public Transform {
  TAVRINE_OBJECT(RectTransform, Transform)
 public:
  /// A new scene object with a rectangle.
  static Ref<RectTransform> Create(std::string_view name, Ref<Transform> parent = nullptr);

  /// Raised for a rectangle whose own object was switched on or off, so that a layout around it can follow.
  static inline Callback<void(RectTransform*)> activeChanged;

  /// In its own space.
  const Rect& GetRect() const { return rect_; }
  /// Bottom left, top left, top right, bottom right.
  std::array<Vector3, 4> GetWorldCorners() const;

  const Vector2& GetAnchorMin() const { return anchorMin_; }
  const Vector2& GetAnchorMax() const { return anchorMax_; }
  const Vector2& GetPivot() const { return pivot_; }
  /// Of the pivot, from the matching point between the anchors.
  const Vector2& GetAnchoredPosition() const { return anchoredPosition_; }
  Vector3 GetAnchoredPosition3D() const { return {anchoredPosition_, GetLocalPosition().z}; }
  /// How much larger it is than the box between its anchors.
  const Vector2& GetSizeDelta() const { return sizeDelta_; }
  /// Of its lower left and upper right corners from their anchors.
  Vector2 GetOffsetMin() const { return anchoredPosition_ - sizeDelta_ * pivot_; }
  Vector2 GetOffsetMax() const { return anchoredPosition_ + sizeDelta_ * (1.f - pivot_); }

  void SetAnchorMin(const Vector2& anchor) { SetAnchors(anchor, anchorMax_); }
  void SetAnchorMax(const Vector2& anchor) { SetAnchors(anchorMin_, anchor); }
  void SetAnchors(const Vector2& min, const Vector2& max);
  void SetPivot(const Vector2& pivot);
  void SetAnchoredPosition(const Vector2& position);
  void SetAnchoredPosition3D(const Vector3& position);
  void SetSizeDelta(const Vector2& size);
  void SetOffsetMin(const Vector2& offset) { SetOffsets(offset, GetOffsetMax()); }
  void SetOffsetMax(const Vector2& offset) { SetOffsets(GetOffsetMin(), offset); }
  void SetOffsets(const Vector2& min, const Vector2& max);
  /// Makes it cover its parent.
  void Stretch();

  // Axis 0 is x and 1 is y.
  /// Keeps the anchors.
  void SetSize(int axis, float size);
  /// Along one axis, puts both anchors at `anchor`, the pivot at `position` from there, and sets the size.
  void SetPlacement(int axis, float anchor, float position, float size);

  void OnFieldsRead() override;

 protected:
  void OnParentChanged() override { Recalculate(); }
  void OnPositionSet() override;

 private:
  void Refresh() override;
  Rect GetParentRect() const;
  /// Where an anchored position of zero puts the pivot, in the parent's space.
  Vector2 GetAnchorPoint(const Rect& parent) const;
  void Recalculate();

  Vector2 anchorMin_{0.5f}, anchorMax_{0.5f}, pivot_{0.5f}, anchoredPosition_, sizeDelta_{100};
  Rect rect_{-50, -50, 100, 100};
  bool isPlaced_ = false, wasActiveSelf_ = true;
};

}  // namespace tavrine
