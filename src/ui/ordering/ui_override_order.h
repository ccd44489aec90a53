#pragma once

#include <algorithm>
#include <ranges>

#include "ui/ordering/override_order_group_mgr.h"
#include "ui/toolkit/masks/rect_mask_2d.h"

namespace tavrine {

/// The rectangular mask that a member of a sorting-order group is clipped by. Masks stop at canvases that override
/// the sorting, and members sit on such canvases or make them, so the member registers itself with the mask.
class RectMaskLink {
 public:
  /// Registers with the nearest rectangular mask above `self`, when that is another than before.
  void Follow(const Component& self, const Ref<IClippable>& clippable);
  /// Unregisters and forgets the mask.
  void Leave(const Ref<IClippable>& clippable);
  const Ref<RectMask2D>& GetMask() const { return lastMask_; }

 private:
  Ref<RectMask2D> lastMask_;
};

/// A rectangle in the root canvas's space as screen pixels through that camera: x min, y min, x max, y max.
Vector4 ToScreenClipRect(const Rect& rect, const Transform& root, const Camera& camera);

/// Added to the order a particle system's renderer recorded, so that particles sort after every mesh.
inline constexpr int kParticleOrderOffset = 60000;
/// The rendering layer that the group's bloom lights.
inline constexpr uint32_t kUIBloomLayer = 512;

/// Hands the renderers of a member, sorted by the order each recorded (`item.order`), the orders from `first` up: those
/// that recorded equal orders share one, and none goes past `maxOrder` - 1. `apply(item, order)` puts an order on a
/// renderer that is still there. Gives how many orders it took after the first.
template <class Items, class Apply>
int SpreadOrders(const Items& sorted, int first, int maxOrder, Apply apply) {
  if (std::ranges::empty(sorted)) return 0;
  const int limit = maxOrder - 1;
  int order = std::min(limit, first), taken = 0, key = (*std::ranges::begin(sorted)).order;
  for (const auto& item : sorted) {
    if (!item.renderer) continue;
    if (item.order != key) {
      order = std::min(limit, order + 1);
      ++taken;
      key = item.order;
    }
    apply(item, order);
  }
  return taken;
}

/// Gives the canvas on its object a block of the group's orders, so that a nested canvas draws in hierarchy order
/// among the effects and models of its group.
class UIOverrideOrder : public UIBehaviour, public IOverrideOrder, public IClippable {
  TAVRINE_OBJECT(UIOverrideOrder, UIBehaviour)
 public:
  Ref<SceneObject> GetTarget() override;
  /// Reserves `incOrder` orders (fewer at the top of the range); the canvas takes `forceOrder` when that is above 0,
  /// else the top of the block plus `orderOffset`.
  void SetOverrideOrder(int order, int orderInterval, int maxOrder, bool enabledBloom, int& incOrder) override;
  /// Leaves its group and joins the one above it now.
  void ResetRootCanvas();

  void RecalculateClipping() override {}
  /// Hands the rectangle to every active maskable drawable on and below its object.
  void SetClipRect(const Rect& clipRect, bool validRect) override;

  const Ref<Canvas>& GetGroupCanvas() const { return groupCanvas_; }
  Ref<RectTransform> GetRectTransform();

  bool isSupportClip = false;
  int incOrder = 1;
  int orderOffset = 0;
  int forceOrder = 0;

 protected:
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnParentChanged() override;

 private:
  void TryAddClip();
  void TryRemoveClip();

  Ref<Canvas> groupCanvas_;
  RectMaskLink mask_;
  Ref<RectTransform> m_RectTransform;
};

}  // namespace tavrine
