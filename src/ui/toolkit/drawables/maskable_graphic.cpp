/*
 * Connects a drawable to the two kinds of mask above it. For rectangular masks it queues itself
 * with RectMask2DMgr, and RecalculateClipping then finds the mask and joins it. For stencil masks
 * it marks its material dirty, and GetModifiedMaterial supplies a variant that tests the stencil.
 * A change of parent or sorting canvas restarts both searches.
 */
#include "ui/toolkit/drawables/maskable_graphic.h"

#include "engine/scene/declaration.h"
#include "ui/toolkit/base/canvas_renderer_visibles.h"
#include "ui/toolkit/base/canvas_update_registry.h"
#include "ui/toolkit/base/ui_startup.h"
#include "ui/toolkit/masks/mask.h"
#include "ui/toolkit/masks/rect_mask_2d.h"

namespace tavrine {

TAVRINE_DEFINE(MaskableGraphic, "Engine.UI.MaskableGraphic") {
  type.Field("maskable", &MaskableGraphic::m_Maskable).Field("maskStencilable", &MaskableGraphic::m_MaskStencilable);
}

void MaskableGraphic::SetMaskable(bool maskable) {
  if (std::exchange(m_Maskable, maskable) != maskable) ForgetMasks();
}

Rect MaskableGraphic::GetRootCanvasRect() {
  const Ref<Canvas>& canvas = GetCanvas();
  return canvas ? RectMask2DMgr::GetRootCanvasRect(*GetRectTransform(), *canvas->GetRootCanvas()) : Rect();
}

void MaskableGraphic::RecalculateClipping() {
  // A search made while inactive finds no mask by design, so it must not count as known at the
  // next enabling.
  m_SkipSetRectMaskDirtyInEnable = IsActive();
  const Ref<RectMask2D> mask = m_Maskable && IsActive() ? RectMask2D::FindAbove(*this) : nullptr;
  // A destroyed mask tests false but keeps a nonzero id, so its clipping is still cleared, while
  // RemoveClippable is called only on a live one.
  if (const Ref<RectMask2D> old = std::exchange(parentMask_, mask); old != mask && old.GetId() != 0) {
    if (old) old->RemoveClippable(this);
    SetClipRect({}, false);
    UpdateCull(false);
  }
  if (mask) mask->AddClippable(this);
}

void MaskableGraphic::SetClipRect(const Rect& clipRect, bool validRect) {
  GetCanvasRenderer()->SetClipRect(validRect ? std::optional(clipRect) : std::nullopt);
}

void MaskableGraphic::Cull(const Rect& clipRect, bool validRect) {
  UpdateCull(!validRect || !clipRect.Overlaps(GetRootCanvasRect()));
}

Ref<Material> MaskableGraphic::GetModifiedMaterial(Ref<Material> base) {
  // A mask on its own object brings a material that tests the outer masks too.
  const auto ownMask = GetComponent<Mask>();
  const int depth = m_Maskable && m_MaskStencilable && !(ownMask && ownMask->IsMasking()) ? Mask::CountAbove(*this) : 0;
  // One low bit for each mask above, up to the limit: depth 2 gives (1 << 2) - 1 = 3, so a pixel
  // passes only where both bits are set.
  const int bits = (1 << std::min(depth, Mask::kDeepest)) - 1;
  const Ref<Material> masked =
      depth > 0 ? StencilMaterial::Add(
                      base, {.reference = bits, .comparison = Comparison::Equal, .readMask = bits, .writeMask = 0})
                : nullptr;
  // If the result is the base itself it is not remembered, so it will not be handed to Remove
  // later. Remove gets null when no variant was held.
  StencilMaterial::Remove(std::exchange(maskMaterial_, masked != base ? masked : nullptr));
  return masked ? masked : base;
}

void MaskableGraphic::OnEnable() {
  Base::OnEnable();
  const bool knowsMask = UIStartup::s_IsAssetBunlde && m_SkipSetRectMaskDirtyInEnable;
  // One that is no longer maskable but still has a mask must search once more, to leave it.
  if ((m_Maskable || parentMask_) && !knowsMask) RectMask2DMgr::SetDirty(*this);
  if (m_MaskStencilable) MaskMgr::SetDirty(*this);
}

void MaskableGraphic::OnDisable() {
  Base::OnDisable();
  if (maskMaterial_) {
    StencilMaterial::Remove(std::exchange(maskMaterial_, nullptr));
    // The variant has just been given back, so the next material rebuild must obtain a new one.
    RecalculateMasking();
  }
  MaskMgr::SetDirty(*this);
}

void MaskableGraphic::OnDestroy() {
  Base::OnDestroy();
  RectMask2DMgr::OnDestroy(*this);
}

void MaskableGraphic::OnParentChanged() {
  Base::OnParentChanged();
  ForgetMasks();
}

void MaskableGraphic::OnCanvasResolved() {
  const Ref<Canvas> old = std::exchange(sortingCanvas_, GetCanvas()->GetSortingCanvas());
  // Masks do not reach into a canvas that overrides sorting, so another sorting canvas can mean
  // other masks. The first one found replaces nothing and needs no new search.
  if (old != sortingCanvas_ && old.GetId() != 0) ForgetMasks();
}

void MaskableGraphic::ForgetMasks() {
  // Cleared even while inactive, so that the next enabling searches again.
  m_SkipSetRectMaskDirtyInEnable = false;
  if (IsActive()) RectMask2DMgr::SetDirty(*this);
  if (m_MaskStencilable) RecalculateMasking();
}

void MaskableGraphic::UpdateCull(bool isCulled) {
  constexpr auto kReason = CanvasRendererVisibles::RenderingReason::Maskable;
  if (CanvasRendererVisibles::IsCull(GetCanvasRenderer(), kReason) == isCulled) return;
  CanvasRendererVisibles::SetCull(GetCanvasRenderer(), isCulled, kReason);
  UIProfilings::Mark("MaskableGraphic.cullingChanged");
  OnCullingChanged();
  onCullStateChanged(isCulled);
}

}  // namespace tavrine
