/*
 * Gives a nested canvas its place among the sorting orders of its group and passes a rectangular
 * mask's clipping on to the drawables below it. The object joins a group when it starts and
 * changes groups when its parent changes; SetOverrideOrder takes the first order offered and
 * reports back how many it used. Clipping runs only while isSupportClip is set: enabling registers
 * with the mask above, whose rectangle arrives through SetClipRect, and disabling undoes both.
 */
#include "ui/ordering/ui_override_order.h"

#include <algorithm>

#include "engine/gfx/components/camera.h"
#include "engine/scene/declaration.h"
#include "ui/toolkit/base/canvas_scaler.h"

namespace tavrine {

// Only two opposite corners are projected, so the result fits a root that is not turned against
// the camera.
Vector4 ToScreenClipRect(const Rect& rect, const Transform& root, const Camera& camera) {
  // The device's textures start at the bottom, as the screen does, so no row is flipped.
  const Vector3 low = camera.WorldToScreenPoint(root.TransformPoint({rect.x, rect.y, 0}));
  const Vector3 high = camera.WorldToScreenPoint(root.TransformPoint({rect.x + rect.width, rect.y + rect.height, 0}));
  return {low.x, low.y, high.x, high.y};
}

void RectMaskLink::Follow(const Component& self, const Ref<IClippable>& clippable) {
  // The search starts at the parent, so a mask on the member's own object does not count.
  const Ref<Transform> parent = self.GetTransform()->GetParent();
  const Ref<RectMask2D> mask = parent ? parent->GetComponentInParent<RectMask2D>() : nullptr;
  if (mask == lastMask_) return;
  if (lastMask_) lastMask_->RemoveClippable(clippable);
  lastMask_ = mask;
  if (mask) mask->AddClippable(clippable);
}

void RectMaskLink::Leave(const Ref<IClippable>& clippable) {
  if (const Ref<RectMask2D> mask = std::exchange(lastMask_, nullptr)) mask->RemoveClippable(clippable);
}

TAVRINE_DEFINE(UIOverrideOrder, "Tavrine.UIOverrideOrder") {
  type.Field("isSupportClip", &UIOverrideOrder::isSupportClip)
      .Field("incOrder", &UIOverrideOrder::incOrder)
      .Field("orderOffset", &UIOverrideOrder::orderOffset)
      .Field("forceOrder", &UIOverrideOrder::forceOrder);
}

Ref<SceneObject> UIOverrideOrder::GetTarget() { return IsDying() ? nullptr : GetSceneObject(); }

Ref<RectTransform> UIOverrideOrder::GetRectTransform() {
  if (!m_RectTransform) m_RectTransform = GetTransform().As<RectTransform>();
  return m_RectTransform;
}

void UIOverrideOrder::SetOverrideOrder(int order, int /*orderInterval*/, int maxOrder, bool /*enabledBloom*/,
                                       int& reported) {
  reported = 0;
  const Ref<Canvas> canvas = GetComponent<Canvas>();
  if (!canvas) return;
  canvas->SetOverrideSorting(true);
  // With order 10 and incOrder 3 the block is 10 to 12: top is 12 and 3 orders are reported. A
  // maxOrder of 11 cuts it to 10 and 11, and 2 are reported. forceOrder and orderOffset move the
  // canvas but leave the count as it is.
  const int top = std::min(maxOrder, order + incOrder - 1);
  canvas->sortingOrder = forceOrder > 0 ? forceOrder : top + orderOffset;
  reported = top - order + 1;
}

void UIOverrideOrder::ResetRootCanvas() {
  OverrideOrderGroupMgr& groups = OverrideOrderGroupMgr::Instance();
  groups.RemoveFromGroup(std::exchange(groupCanvas_, nullptr), this);
  if (GetComponentInParent<CanvasScaler>(true)) groupCanvas_ = groups.AddToGroup(this);
}

void UIOverrideOrder::SetClipRect(const Rect& clipRect, bool validRect) {
  if (!isSupportClip) return;
  for (const Ref<MaskableGraphic>& graphic : GetComponentsInChildren<MaskableGraphic>()) {
    if (graphic && graphic->IsActive()) graphic->SetClipRect(clipRect, validRect);
  }
}

void UIOverrideOrder::OnStart() { groupCanvas_ = OverrideOrderGroupMgr::Instance().AddToGroup(this); }
void UIOverrideOrder::OnEnable() { TryAddClip(); }
void UIOverrideOrder::OnDisable() { TryRemoveClip(); }

void UIOverrideOrder::OnDestroy() {
  OverrideOrderGroupMgr::Instance().RemoveFromGroup(std::exchange(groupCanvas_, nullptr), this);
}

void UIOverrideOrder::OnParentChanged() {
  ResetRootCanvas();
  OverrideOrderGroupMgr::Instance().SetGroupCanvasDirty(groupCanvas_);
  TryAddClip();
}

void UIOverrideOrder::TryAddClip() {
  if (isSupportClip) mask_.Follow(*this, this);
}

void UIOverrideOrder::TryRemoveClip() {
  if (!isSupportClip) return;
  // Before leaving, since the drawables would otherwise keep the last rectangle with no mask left
  // to update it.
  SetClipRect({}, false);
  mask_.Leave(this);
}

}  // namespace tavrine
