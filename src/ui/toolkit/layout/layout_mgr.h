#pragma once

namespace tavrine {

class RectTransform;
class UIBehaviour;

/// Collects the layout requests of a frame, so that each tree is laid out once. Any UIBehaviour can be a marker.
class LayoutMgr {
 public:
  /// Ignored while the graphic pass runs.
  static void SetDirty(UIBehaviour* marker);
  static void OnDestroy(UIBehaviour* marker);
  /// For a rectangle whose object was switched on or off, which moves its neighbours in a layout group.
  static void OnReapplyDrivenProperties(RectTransform* rectTransform);

  /// Lays out everything collected, parents first. The canvas update calls it.
  static void Layout();
};

}  // namespace tavrine
