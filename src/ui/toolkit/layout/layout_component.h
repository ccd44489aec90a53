#pragma once

#include "ui/toolkit/base/ui_behaviour.h"
#include "ui/toolkit/layout/layout_element.h"
#include "ui/toolkit/layout/layout_mgr.h"

namespace tavrine {

/// The base of the components that take part in layout: whatever can change their outcome asks for a new one.
class LayoutComponent : public UIBehaviour {
  TAVRINE_OBJECT(LayoutComponent, UIBehaviour)
 public:
  /// Nothing while it is off.
  void SetDirty() {
    if (IsActiveAndEnabled()) LayoutMgr::SetDirty(this);
  }
  void OnRectChanged() override;

 protected:
  LayoutComponent() = default;

  template <class T>
  void Change(T& setting, const T& value) {
    if (std::exchange(setting, value) != value) SetDirty();
  }

  void OnEnable() override { SetDirty(); }
  void OnDisable() override { LayoutMgr::SetDirty(this); }
  void OnDestroy() override { LayoutMgr::OnDestroy(this); }
  void OnParentChanged() override { SetDirty(); }
};

/// Overrides the sizes that the other components of its object ask for.
class LayoutElement : public LayoutComponent, public ILayoutElement {
  TAVRINE_OBJECT(LayoutElement, LayoutComponent)
 public:
  /// Whether the parent's layout group leaves this rectangle alone.
  bool GetIgnoreLayout() const { return ignoreLayout_; }
  void SetIgnoreLayout(bool ignore) { Change(ignoreLayout_, ignore); }

  // -1 leaves a size to the other components.
  float GetMinWidth() const { return minWidth_; }
  float GetMinHeight() const { return minHeight_; }
  float GetPreferredWidth() const { return preferredWidth_; }
  float GetPreferredHeight() const { return preferredHeight_; }
  float GetFlexibleWidth() const { return flexibleWidth_; }
  float GetFlexibleHeight() const { return flexibleHeight_; }
  void SetMinWidth(float width) { Change(minWidth_, width); }
  void SetMinHeight(float height) { Change(minHeight_, height); }
  void SetPreferredWidth(float width) { Change(preferredWidth_, width); }
  void SetPreferredHeight(float height) { Change(preferredHeight_, height); }
  void SetFlexibleWidth(float share) { Change(flexibleWidth_, share); }
  void SetFlexibleHeight(float share) { Change(flexibleHeight_, share); }

  LayoutSizes GetLayoutSizes(int axis) override;
  int GetLayoutPriority() const override { return layoutPriority_; }
  void SetLayoutPriority(int priority) { Change(layoutPriority_, priority); }

 private:
  void OnRectChanged() override {}

  bool ignoreLayout_ = false;
  float minWidth_ = -1, minHeight_ = -1;
  float preferredWidth_ = -1, preferredHeight_ = -1;
  float flexibleWidth_ = -1, flexibleHeight_ = -1;
  int layoutPriority_ = 1;
};

/// Gives its rectangle the size that the layout elements of its object ask for.
class ContentSizeFitter : public LayoutComponent, public ILayoutController {
  TAVRINE_OBJECT(ContentSizeFitter, LayoutComponent)
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };

  FitMode GetHorizontalFit() const { return horizontalFit_; }
  FitMode GetVerticalFit() const { return verticalFit_; }
  void SetHorizontalFit(FitMode fit) { Change(horizontalFit_, fit); }
  void SetVerticalFit(FitMode fit) { Change(verticalFit_, fit); }

  void Arrange(int axis) override;
  bool IsLayoutGroup() const override { return false; }

 private:
  FitMode horizontalFit_ = FitMode::Unconstrained, verticalFit_ = FitMode::Unconstrained;
};

/// Keeps its rectangle's width divided by its height at a ratio.
class AspectRatioFitter : public LayoutComponent, public ILayoutController {
  TAVRINE_OBJECT(AspectRatioFitter, LayoutComponent)
 public:
  enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, CoverParent };

  AspectMode GetAspectMode() const { return aspectMode_; }
  float GetAspectRatio() const { return aspectRatio_; }
  void SetAspectMode(AspectMode mode) { Change(aspectMode_, mode); }
  /// A ratio that is not a positive number leaves the rectangle alone.
  void SetAspectRatio(float ratio) { Change(aspectRatio_, ratio); }

  void Arrange(int axis) override;
  bool IsLayoutGroup() const override { return false; }

 private:
  AspectMode aspectMode_ = AspectMode::None;
  float aspectRatio_ = 1;
};

}  // namespace tavrine
