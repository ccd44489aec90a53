/*
 * Holds what one object draws and marks the canvas that last merged it as stale when that changes.
 * The merge itself is the canvas's work, which reaches back here through AddTo.
 */
#include "engine/canvas/canvas_renderer.h"

#include "engine/canvas/canvas.h"
#include "engine/canvas/canvas_group.h"
#include "engine/scene/declaration.h"

namespace tavrine {

TAVRINE_DEFINE(CanvasRenderer, "Engine.CanvasRenderer") {}

void CanvasRenderer::SetMesh(Ref<Mesh> mesh) {
  mesh_ = std::move(mesh);
  Invalidate();
}

float CanvasRenderer::GetInheritedAlpha() const { return CanvasGroup::GetEffectOn(*this).alpha; }

int CanvasRenderer::GetDepth() const {
  // The depth counts only while both merge counts agree: a renderer left at 4 when its canvas is
  // at 5 was not reached by the last merge and answers -1.
  return canvas_ && canvas_->IsActiveAndEnabled() && canvas_->mergeCount_ == mergeCount_ ? depth_ : -1;
}

void CanvasRenderer::OnWake() { GetTransform()->moved += BindMethod(this, &CanvasRenderer::Invalidate); }
void CanvasRenderer::OnDestroy() { GetTransform()->moved -= BindMethod(this, &CanvasRenderer::Invalidate); }

void CanvasRenderer::OnParentChanged() {
  if (IsActiveAndEnabled()) InvalidateCanvasAbove();
}

void CanvasRenderer::Invalidate() {
  if (GetDepth() >= 0) canvas_->isStale_ = true;
}

void CanvasRenderer::InvalidateCanvasAbove() {
  // A renderer that was just enabled or moved may have no valid depth, with which Invalidate would
  // do nothing, so the canvas is looked up through the hierarchy instead.
  if (const Ref<Canvas> canvas = Canvas::FindAbove(*this)) canvas->GetSortingCanvas()->isStale_ = true;
}

void CanvasRenderer::AddTo(CanvasBatcher& batcher, const Ref<Material>& material, const Matrix4& matrix,
                           float alpha) const {
  if (isCulled_ || !material || !mesh_ || color_.a * alpha <= 0) return;
  batcher.Add(mesh_->GetData(), matrix, color_.WithAlpha(color_.a * alpha), {material, texture_, clipRect_});
}

}  // namespace tavrine
