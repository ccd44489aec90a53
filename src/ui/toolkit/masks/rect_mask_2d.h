#pragma once

#include "ui/toolkit/drawables/maskable_graphic.h"

namespace tavrine {

/// Clips what lies below its object to its rectangle, and hides drawables that lie wholly outside. It needs no stencil.
class RectMask2D : public UIBehaviour, public IRaycastFilter {
  TAVRINE_OBJECT(RectMask2D, UIBehaviour)
 public:
  /// The nearest enabled one above the component's object, as far up as its sorting canvas.
  static Ref<RectMask2D> FindAbove(const Component& component);

  /// `clippable` is a component. It is given the rectangle at the next canvas update and whenever that changes.
  void AddClippable(const Ref<IClippable>& clippable);
  void RemoveClippable(const Ref<IClippable>& clippable);
  /// The box around its own rectangle, in the root canvas's space.
  Rect GetCanvasRect() const;
  void PerformClipping();

  bool IsRaycastLocationValid(const Vector2& screenPoint, const Ref<Camera>& camera) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class RectMask2DMgr;

  struct Target {
    /// Whether it is a drawable that has moved since the last call.
    bool TakeMove();

    Ref<IClippable> clippable;
    /// None for one that is no drawable.
    Ref<MaskableGraphic> graphic;
    /// Where it was when it was last culled; a version of zero for never.
    uint32_t version = 0;
    Rect rect;
  };

  std::vector<Target> targets_;
  Rect clipRect_;
  bool m_ShouldRecalculateClipRects = true;
  ListHandle entry_;
};

/// Keeps drawables with their rectangular masks, and has the masks clip once a frame.
class RectMask2DMgr {
 public:
  static void SetDirty(RectMask2D& mask);
  static void SetDirty(MaskableGraphic& graphic);
  static void OnDestroy(RectMask2D& mask);
  static void OnDestroy(MaskableGraphic& graphic);
  static void Cull();

  /// The box around a rectangle, in the space of that root canvas.
  static Rect GetRootCanvasRect(const RectTransform& rectangle, const Canvas& root);
};

}  // namespace tavrine
