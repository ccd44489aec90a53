#pragma once

#include "ui/toolkit/drawables/graphic.h"

namespace tavrine {

class RectMask2D;

/// Something that a rectangular mask clips. One that is no drawable joins with RectMask2D::AddClippable.
class IClippable {
 public:
  virtual ~IClippable() = default;
  /// The masks above it may have changed.
  virtual void RecalculateClipping() = 0;
  /// In the root canvas's space. It is not valid when the masks leave nothing, or when it has left its mask.
  virtual void SetClipRect(const Rect& clipRect, bool validRect) = 0;
};

/// Calls `visit(M&)` for each mask of that kind which reaches the component, nearest first, until it returns true.
/// Masks reach the descendants of their object, but not into a canvas that overrides the sorting.
template <class M, class Visit>
void SearchMasksAbove(const Component& component, Visit visit) {
  for (Ref<Transform> at = component.GetTransform(); at->GetParent();) {
    if (const auto canvas = at->GetComponent<Canvas>(); canvas && canvas->GetOverrideSorting()) return;
    at = at->GetParent();
    if (const auto mask = at->GetComponent<M>(); mask && mask->IsActive() && visit(*mask)) return;
  }
}

/// A drawable that obeys the stencil and rectangular masks above it, as far up as its sorting canvas.
class MaskableGraphic : public Graphic, public IClippable, public IMaterialModifier {
  TAVRINE_OBJECT(MaskableGraphic, Graphic)
 public:
  bool IsMaskable() const { return m_Maskable; }
  void SetMaskable(bool maskable);
  /// The box around its rectangle, in the root canvas's space.
  Rect GetRootCanvasRect();

  /// The stencil masks above it may have changed.
  void RecalculateMasking() { SetMaterialDirty(GraphicDirtyType::maskStencil); }
  void RecalculateClipping() override;
  void SetClipRect(const Rect& clipRect, bool validRect) override;
  /// Hides it while it lies outside the rectangle.
  virtual void Cull(const Rect& clipRect, bool validRect);
  Ref<Material> GetModifiedMaterial(Ref<Material> base) override;

  /// With true when a rectangular mask hides it, and with false when it shows again.
  Callback<void(bool)> onCullStateChanged;

 protected:
  MaskableGraphic() = default;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnParentChanged() override;
  void OnCanvasResolved() override;

 private:
  void ForgetMasks();
  void UpdateCull(bool isCulled);

  bool m_Maskable = true;
  /// False keeps it out of stencil masks only.
  bool m_MaskStencilable = true;
  /// It still knows its rectangular mask from the last time it was enabled.
  bool m_SkipSetRectMaskDirtyInEnable = false;
  Ref<Material> maskMaterial_;
  Ref<RectMask2D> parentMask_;
  Ref<Canvas> sortingCanvas_;
};

}  // namespace tavrine
