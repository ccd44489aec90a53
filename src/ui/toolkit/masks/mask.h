#pragma once

#include "ui/toolkit/drawables/maskable_graphic.h"

namespace tavrine {

/// Shows the drawables below its object only where the drawable on its object is not transparent. Each of up to eight
/// nested masks takes one bit of the stencil.
class Mask : public UIBehaviour, public IMaterialModifier, public IRaycastFilter {
  TAVRINE_OBJECT(Mask, UIBehaviour)
 public:
  static constexpr int kDeepest = 8;

  /// How many masks lie above the component's object, as far up as its sorting canvas.
  static int CountAbove(const Component& component);

  Ref<Graphic> GetGraphic() const { return GetComponent<Graphic>(); }
  /// It and its drawable are enabled.
  bool IsMasking() const;
  bool GetShowMaskGraphic() const { return showMaskGraphic_; }
  void SetShowMaskGraphic(bool shows);

  Ref<Material> GetModifiedMaterial(Ref<Material> base) override;
  bool IsRaycastLocationValid(const Vector2& screenPoint, const Ref<Camera>& camera) override;

 protected:
  void OnEnable() override { ReportSwitch(); }
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void ReportSwitch();
  void ReleaseMaterials();

  bool showMaskGraphic_ = true;
  Ref<Material> maskMaterial_, unmaskMaterial_;
};

/// Has the drawables under changed masks find their stencil materials again, once a frame.
class MaskMgr {
 public:
  static void SetDirty(tavrine::Mask& mask);
  /// For the mask on the drawable's own object.
  static void SetDirty(MaskableGraphic& graphic);
  static void OnDestroy(tavrine::Mask& mask);
  static void Mask();
};

/// Shared copies of materials with stencil settings, kept for as long as anyone holds them.
class StencilMaterial {
 public:
  struct Settings {
    int reference = 0;
    StencilOperation operation = StencilOperation::Keep;
    Comparison comparison = Comparison::Always;
    int colorMask = 15, readMask = 255, writeMask = 255;

    bool operator==(const Settings&) const = default;
  };

  /// Match it with Remove. A material whose shader has no stencil properties is answered as it is, with a warning.
  static Ref<Material> Add(const Ref<Material>& base, const Settings& settings);
  /// Harmless for none, and for a material that is no such copy.
  static void Remove(const Ref<Material>& material);
};

}  // namespace tavrine
