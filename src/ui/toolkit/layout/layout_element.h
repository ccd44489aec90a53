#pragma once

namespace tavrine {

class RectTransform;

/// The sizes that something asks for along one axis. A negative one is left to others.
struct LayoutSizes {
  float min = -1, preferred = -1;
  /// Its share of the room left when everyone has the preferred size.
  float flexible = -1;
};

/// A component that tells the layout how large its rectangle should be. Axis 0 is x and 1 is y; widths are settled
/// before heights are asked for.
class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;

  /// Brings GetLayoutSizes up to date. Children are measured before their parents.
  virtual void Measure(int /*axis*/) {}
  virtual LayoutSizes GetLayoutSizes(int axis) = 0;
  /// Where several elements of one object give a size, the highest priority holds, and then the largest size.
  virtual int GetLayoutPriority() const { return 0; }
};

/// A component that places rectangles.
class ILayoutController {
 public:
  virtual ~ILayoutController() = default;

  /// Parents are arranged before their children.
  virtual void Arrange(int axis) = 0;
  /// True when it places its children, false when it sizes its own rectangle.
  virtual bool IsLayoutGroup() const = 0;
};

}  // namespace tavrine
