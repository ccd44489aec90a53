/*
 * Finds the drawables under a screen point. Enabled raycasters keep themselves in one shared list,
 * and RaycastAll has each append its hits to the caller's vector. It then sorts the whole vector
 * by a common key, so hits from different canvases and cameras fall into one order, front to back.
 */
#include "ui/toolkit/events/graphic_raycaster.h"

#include "engine/canvas/screen_points.h"
#include "engine/gfx/components/camera.h"
#include "engine/scene/declaration.h"
#include "ui/toolkit/drawables/graphic.h"

namespace tavrine {
namespace {

SafeList<Ref<GraphicRaycaster>> raycasters;

// The sort is descending, so a larger key lies in front. A canvas without a camera gets infinite
// depth and comes before those with one; the distance is negated so that the nearer canvas wins.
auto GetDrawingOrder(const RaycastResult& hit) {
  return std::tuple(hit.camera ? hit.camera->depth : kInfinity, hit.sortingOrder, -hit.distance, hit.canvasOrder,
                    hit.depth);
}

}  // namespace

std::optional<Vector2> PointerEventData::GetPositionIn(const RectTransform& rect) const {
  return ScreenPoints::ToLocal(rect, position, pointerPressRaycast.camera);
}

TAVRINE_DEFINE(GraphicRaycaster, "Engine.UI.GraphicRaycaster") { type.Requires<Canvas>(); }

void GraphicRaycaster::OnEnable() { entry_ = raycasters.Add(this); }
void GraphicRaycaster::OnDisable() { raycasters.Remove(entry_); }

void GraphicRaycaster::RaycastAll(const Vector2& position, std::vector<RaycastResult>& results) {
  raycasters.ForEach([&](const Ref<GraphicRaycaster>& raycaster) { raycaster->Raycast(position, results); });
  std::ranges::sort(results, std::greater(), GetDrawingOrder);
}

void GraphicRaycaster::Raycast(const Vector2& position, std::vector<RaycastResult>& results) const {
  const auto canvas = GetComponent<Canvas>();
  if (!canvas || !canvas->IsActiveAndEnabled()) return;
  const Ref<Camera> camera = canvas->GetEventCamera();
  if (camera && !camera->GetPixelRect().Contains(position)) return;

  const Ref<Canvas> sorting = canvas->GetSortingCanvas();
  const Vector3 origin = sorting->GetTransform()->GetPosition();
  // One distance, measured at the sorting canvas's origin, serves the whole canvas, so its
  // drawables are told apart by their own depth alone.
  const float distance = camera ? camera->WorldToViewportPoint(origin).z : 0;
  for (const Ref<Graphic>& graphic : GraphicRegistry::GetGraphicsForCanvas(canvas)) {
    if (!graphic || !graphic->raycastTarget || !graphic->IsActive()) continue;
    if (graphic->GetDepth() < 0 || graphic->GetCanvasRenderer()->IsCulled()) continue;
    // The cheap rectangle test runs first; the drawable's own Raycast can still refuse the point.
    if (!ScreenPoints::IsInside(*graphic->GetRectTransform(), position, camera) || !graphic->Raycast(position, camera))
      continue;
    results.push_back({graphic->GetSceneObject(), camera, sorting->sortingOrder, distance, sorting->GetEnableOrder(),
                       graphic->GetDepth()});
  }
}

}  // namespace tavrine
