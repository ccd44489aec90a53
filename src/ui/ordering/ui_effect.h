#pragma once

#include <array>

#include "engine/canvas/canvas_group.h"
#include "engine/particles/particle_system.h"
#include "ui/ordering/override_order_group_mgr.h"
#include "ui/toolkit/drawables/maskable_graphic.h"

namespace tavrine {

class ClearMaskGraphic;

/// Makes the particle systems and other renderers below it behave as UI: they draw in hierarchy order through the
/// sorting-order group, on the UI effect layer, faded by the canvas groups above, clipped by the rectangular mask
/// above, inside a stencil mask when asked, and still moving while the game's time stands still. Every value goes
/// into per-renderer blocks, so shared materials stay as they are except for the clipping keyword. It draws nothing.
class UIEffect : public MaskableGraphic, public IOverrideOrder {
  TAVRINE_OBJECT(UIEffect, MaskableGraphic)
 public:
  /// One renderer below it.
  struct RendererItem {
    void SetOrignalOrder(int sortingOrder);
    void SetRendererSortingOrder(int sortingOrder) const;
    /// `rect` in screen pixels: x min, y min, x max, y max.
    void EnableMaskClipRect(const Vector4& rect);
    void DisableMaskClipRect();
    /// Gives back its block and its clone.
    void Release();

    Ref<Renderer> renderer;
    Ref<Material> clonedMaterial;
    int orignalOrder = 0;
    /// Sorts after every mesh's order.
    int order = 0;
    bool isClipRect = false;
  };

  Ref<SceneObject> GetTarget() override;
  /// Equal renderer orders keep sharing one order, distinct ones take consecutive orders below `maxOrder`.
  void SetOverrideOrder(int order, int orderInterval, int maxOrder, bool enabledBloom, int& incOrder) override;
  bool SharesOrderWithNamesakes() const override { return true; }
  /// `clipRect` in the root canvas's space.
  void SetClipRect(const Rect& clipRect, bool validRect) override;
  void GraphicUpdateComplete() override;
  /// Shows or hides the renderers when a rectangular mask culls the effect.
  void CullChanged(bool cull);
  void SetIsSupportMask(bool isSupportMask);

  const std::vector<RendererItem>& GetRendererItems() const { return renderDic_; }
  const Ref<Canvas>& GetGroupCanvas() const { return groupCanvas_; }
  const Ref<ClearMaskGraphic>& GetClearMaskGraphic() const { return clearMaskGraphic_; }

  bool IsIgnoreTimeScale = false;
  bool needOffZTest = false;
  int orderOffset = 0;
  /// Above 0, the first order it takes instead of the one the group offers.
  int overrideSortingOrder = 0;
  float canvasDefaultGroupAlpha = 1;
  bool isSupportMask = false;

  /// The property ids and unmasked values of compare function, reference, operation, write mask, read mask and
  /// colour mask.
  static const std::array<PropertyId, 6>& StencilPropertyIds();
  static constexpr std::array<int, 6> stencilPropertyValue{8, 0, 0, 255, 255, 15};

 protected:
  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
  void OnDestroy() override;
  void OnParentChanged() override;
  void OnCanvasGroupChanged() override;
  void OnPopulateMesh(VertexHelper& mesh) override;

 private:
  void ResetRootCanvas();
  void ResetRootCamera();
  void RegisterRenderers();
  void Register(const Ref<Renderer>& renderer);
  void ResetCanvasGroupList();
  void UpdateAlpha();
  void TrySetZTestOff();
  void ResumeClipMaskState();
  void TryAddClearMaskGraphic();
  void TryRemoveClearMaskGraphic();
  void UpdateEffectInTimeScaleZero();

  Ref<Transform> rootCanvasTransform_;
  Ref<Canvas> groupCanvas_;
  /// In the order the renderers were registered.
  std::vector<RendererItem> renderDic_;
  /// Indices into renderDic_ by `order`; built on first use.
  std::vector<size_t> sortOrderList_;
  bool isOffZTest_ = false;
  std::optional<std::vector<Ref<ParticleSystem>>> particleSystems_;
  float deltaTime_ = 0, timeAtLastFrame_ = 0;
  bool isCliped_ = false;
  std::vector<Ref<CanvasGroup>> canvasGroupList_;
  float canvasGroupAlpha_ = 1;
  bool isMasked_ = false;
  Ref<ClearMaskGraphic> clearMaskGraphic_;
  Ref<Camera> rootCamera_;
  Callback<void(bool)> cullListener_;

  /// One conversion serves every effect: an equal rectangle reuses the screen rectangle of the last.
  static inline Rect lastVaildClipRect_;
  static inline Vector4 materialClipRect_;
};

/// Added by effects below a stencil mask: it zeroes the stencil after the mask's children and writes no colour.
class ClearMaskGraphic : public MaskableGraphic {
  TAVRINE_OBJECT(ClearMaskGraphic, MaskableGraphic)
 public:
  Ref<Material> GetModifiedMaterial(Ref<Material> base) override;

 protected:
  void OnDisable() override;

 private:
  Ref<Material> m_UnmaskMaterial;
};

}  // namespace tavrine
