#include "ui/effects/vertex_effects.h"

#include "engine/scene/declaration.h"

namespace tavrine {

namespace {
constexpr float kTolerance = 9.99999944e-11f;
}

std::vector<UIVertex> UIVertexListPool::Get() {
  if (!list) return {};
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
  UIVertexListPool::Release(std::move(stream));
}

bool UIVertexEffect::IsFar(const Color& a, const Color& b) {
  const Color d{a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
  return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a >= kTolerance;
}

bool UIVertexEffect::IsFar(const Vector2& a, const Vector2& b) {
  const Vector2 d = a - b;
  return d.x * d.x + d.y * d.y >= kTolerance;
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
  Color32 bytes(color);
  if (useGraphicAlpha) bytes.a = static_cast<uint8_t>(bytes.a * alpha / 255);
  return bytes;
}

}  // namespace tavrine
