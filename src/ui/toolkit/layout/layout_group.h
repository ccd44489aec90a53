#pragma once

#include "engine/text/text_style.h"
#include "ui/toolkit/layout/layout_component.h"

namespace tavrine {

/// The margins inside a rectangle.
struct Padding {
  static void Declare(Declaration<Padding>& type);

  /// Along an axis, which runs from the left or from the top.
  float GetStart(int axis) const { return axis == 0 ? left : top; }
  float GetSum(int axis) const { return axis == 0 ? left + right : top + bottom; }
  bool operator==(const Padding&) const = default;

  float left = 0, right = 0, top = 0, bottom = 0;
};

/// Places the active children of its object, except those whose LayoutElement opts out, and asks for the room they
/// need.
class LayoutGroup : public LayoutComponent, public ILayoutElement, public ILayoutController {
  TAVRINE_OBJECT(LayoutGroup, LayoutComponent)
 public:
  const Padding& GetPadding() const { return padding_; }
  void SetPadding(const Padding& padding) { Change(padding_, padding); }
  TextAnchor GetChildAlignment() const { return childAlignment_; }
  void SetChildAlignment(TextAnchor alignment) { Change(childAlignment_, alignment); }

  void Measure(int axis) final;
  LayoutSizes GetLayoutSizes(int axis) final { return sizes_[axis]; }
  bool IsLayoutGroup() const final { return true; }

 protected:
  /// What the group asks for, padding included.
  virtual LayoutSizes MeasureChildren(int axis) = 0;

  /// As of the last Measure.
  const std::vector<Ref<RectTransform>>& GetChildren() const { return children_; }
  /// The share of spare room that lies to the left, or above.
  float GetAlignment(int axis) const {
    return axis == 0 ? GetLeftShare(childAlignment_) : GetTopShare(childAlignment_);
  }
  /// Anchors the child to the top left corner; `start` counts from the left edge, or down from the top one.
  static void PlaceChild(RectTransform& child, int axis, float start, float size);

  void OnChildrenChanged() override { SetDirty(); }

 private:
  Padding padding_;
  TextAnchor childAlignment_ = TextAnchor::UpperLeft;
  std::vector<Ref<RectTransform>> children_;
  std::array<LayoutSizes, 2> sizes_;
};

/// A row or a column. Children get their minimum sizes first, then their preferred ones as far as the room goes, and
/// share the rest by their flexible sizes.
class LinearLayoutGroup : public LayoutGroup {
  TAVRINE_OBJECT(LinearLayoutGroup, LayoutGroup)
 public:
  float GetSpacing() const { return spacing_; }
  void SetSpacing(float spacing) { Change(spacing_, spacing); }

  // Without control, a child keeps its own size and is aligned in the room that it gets.
  bool GetChildControlWidth() const { return controlWidth_; }
  bool GetChildControlHeight() const { return controlHeight_; }
  void SetChildControlWidth(bool isOn) { Change(controlWidth_, isOn); }
  void SetChildControlHeight(bool isOn) { Change(controlHeight_, isOn); }

  // Expansion makes every child flexible.
  bool GetChildForceExpandWidth() const { return expandWidth_; }
  bool GetChildForceExpandHeight() const { return expandHeight_; }
  void SetChildForceExpandWidth(bool isOn) { Change(expandWidth_, isOn); }
  void SetChildForceExpandHeight(bool isOn) { Change(expandHeight_, isOn); }

  void Arrange(int axis) override;

 protected:
  explicit LinearLayoutGroup(int mainAxis) : mainAxis_(mainAxis) {}
  LayoutSizes MeasureChildren(int axis) override;

 private:
  bool IsControlling(int axis) const { return axis == 0 ? controlWidth_ : controlHeight_; }
  LayoutSizes GetChildSizes(RectTransform& child, int axis) const;
  void PlaceInCell(RectTransform& child, int axis, float start, float size) const;
  void ArrangeAlong(int axis, float room);
  void ArrangeAcross(int axis, float room);

  int mainAxis_;
  float spacing_ = 0;
  bool controlWidth_ = true, controlHeight_ = true;
  bool expandWidth_ = true, expandHeight_ = true;
};

class HorizontalLayoutGroup : public LinearLayoutGroup {
  TAVRINE_OBJECT(HorizontalLayoutGroup, LinearLayoutGroup)
 public:
  HorizontalLayoutGroup() : LinearLayoutGroup(0) {}
};

class VerticalLayoutGroup : public LinearLayoutGroup {
  TAVRINE_OBJECT(VerticalLayoutGroup, LinearLayoutGroup)
 public:
  VerticalLayoutGroup() : LinearLayoutGroup(1) {}
};

}  // namespace tavrine
