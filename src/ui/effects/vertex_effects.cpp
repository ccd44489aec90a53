/*
 * Runs a vertex effect over a mesh: the quads are unrolled into a borrowed triangle stream, Modify
 * edits it, and the mesh is rebuilt when Modify returns true.
 */
#include "ui/effects/vertex_effects.h"

#include "engine/scene/declaration.h"

namespace tavrine {

std::vector<UIVertex> UIVertexListPool::Get() {
  if (!list) return {};
  // The exchange empties the pool, so a second borrower meanwhile gets a list of its own. clear()
  // drops the vertices but keeps the capacity, which is what the pool saves.
  std::vector<UIVertex> spare = *std::exchange(list, std::nullopt);
  spare.clear();
  return spare;
}

void UIVertexListPool::Release(std::vector<UIVertex> spare) {
  if (!list) list = std::move(spare);
}

TAVRINE_DEFINE(UIVertexEffect, "Engine.UI.UIVertexEffect") {}

void UIVertexEffect::ModifyMesh(VertexHelper& mesh) {
  if (!IsActiveAndEnabled() || mesh.GetVertexCount() == 0) return;
  std::vector<UIVertex> stream = UIVertexListPool::Get();
  mesh.GetUIVertexStream(stream);
  if (Modify(stream)) {
    mesh.Clear();
    mesh.AddUIVertexTriangleStream(stream);
  }
  // Runs after a false result too, or the spare would be lost.
  UIVertexListPool::Release(std::move(stream));
}

Rect VertexBounds(std::span<const UIVertex> vertices, const Rect& otherwise) {
  if (vertices.empty()) return otherwise;
  Vector2 low(vertices[0].position), high = low;
  for (const UIVertex& vertex : vertices) {
    low = glm::min(low, Vector2(vertex.position));
    high = glm::max(high, Vector2(vertex.position));
  }
  return Rect::FromMinMax(low, high);
}

Color32 EffectColor(const Color& color, bool useGraphicAlpha, uint8_t alpha) {
  return ScaleAlpha(Color32(color), useGraphicAlpha, alpha);
}

}  // namespace tavrine
