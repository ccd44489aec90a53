#include "ui/toolkit/base/canvas_scaler.h"

#include "engine/canvas/canvas.h"
#include "engine/scene/declaration.h"

namespace tavrine {

TAVRINE_DEFINE(CanvasScaler, "Engine.UI.CanvasScaler") {
  type.Requires<Canvas>()
      .Field("uiScaleMode", &CanvasScaler::uiScaleMode)
      .Field("scaleFactor", &CanvasScaler::scaleFactor)
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
      .Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
}

void CanvasScaler::Apply() {
  const auto canvas = GetComponent<Canvas>();
  if (!canvas || !canvas->IsRootCanvas()) return;
  const bool followsScreen =
      uiScaleMode == ScaleMode::ScaleWithScreenSize && canvas->GetRenderMode() != Canvas::RenderMode::WorldSpace;
  canvas->SetScaleFactor(followsScreen ? GetScaleFor(canvas->GetPixelRect().GetSize()) : scaleFactor);
  canvas->SetReferencePixelsPerUnit(referencePixelsPerUnit);
}

void CanvasScaler::OnDisable() {
  // A canvas that is only being hidden keeps its scale, and so its texts their meshes.
  const auto canvas = GetComponent<Canvas>();
  if (canvas && owner_->IsActiveInHierarchy()) canvas->SetScaleFactor(1);
}

float CanvasScaler::GetScaleFor(const Vector2& screen) const {
  const Vector2 ratio = screen / referenceResolution;
  if (screenMatchMode == ScreenMatchMode::Expand) return std::min(ratio.x, ratio.y);
  if (screenMatchMode == ScreenMatchMode::Shrink) return std::max(ratio.x, ratio.y);
  // A geometric mean, so that twice the width and half the height cancel out.
  const float match = Clamp01(matchWidthOrHeight);
  return std::pow(ratio.x, 1 - match) * std::pow(ratio.y, match);
}

}  // namespace tavrine
