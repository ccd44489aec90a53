#pragma once

#include "engine/canvas/rect_transform.h"
#include "ui/toolkit/layout/layout_element.h"

namespace tavrine {

/// Lays out one tree: a rectangle and, as far as layout groups reach, its descendants. Widths come first, so that
/// heights can depend on them.
class LayoutRebuilder {
 public:
  /// At the next canvas update, the whole tree that the rectangle belongs to.
  static void MarkLayoutForRebuild(RectTransform& rect);
  /// Now, from the rectangle down.
  static void ForceRebuildLayoutImmediate(RectTransform& rect);

  /// The top of the chain of layout groups above the rectangle; itself when its parent has none.
  static RectTransform& FindRoot(RectTransform& rect);
  /// Whether the rebuild that is running covers the rectangle.
  static bool IsRebuilding(RectTransform& rect);

  /// What the object's enabled layout elements ask for together, as last measured. No size is negative.
  static LayoutSizes GetSizes(RectTransform& rect, int axis);
  /// These two measure first.
  static float GetPreferredWidth(RectTransform& rect);
  static float GetPreferredHeight(RectTransform& rect);
};

}  // namespace tavrine
