/*
 * Turns a list of positions into a camera-facing ribbon mesh in two stages. ComputeBounds first
 * calls PlacePoints, which fills the world-space points with width, colour and u. CollectPieces
 * then builds the mesh from those points for one camera. It doesn't place them itself, so changed
 * positions show only after the bounds are computed again.
 */
#include "engine/gfx/components/line_renderer.h"

#include "engine/gfx/components/camera.h"
#include "engine/scene/declaration.h"

namespace tavrine {

void AppendRibbon(MeshData& mesh, std::span<const RibbonPoint> points, const Camera& camera) {
  if (points.size() < 2) return;
  const Vector3 eye = camera.GetTransform()->GetPosition(), forward = camera.GetTransform()->GetForward();
  for (size_t i = 0; i < points.size(); ++i) {
    const RibbonPoint& point = points[i];
    // The direction runs from the previous point to the next, which bends the ribbon evenly at
    // corners. At either end the point itself stands in for the missing neighbour.
    const Vector3 along = points[std::min(i + 1, points.size() - 1)].position - points[i > 0 ? i - 1 : 0].position;
    // All view rays of an orthographic camera are parallel, so its forward axis serves for every
    // point.
    const Vector3 view = camera.orthographic ? forward : Normalized(point.position - eye);
    const Vector3 left = Normalized(glm::cross(view, Normalized(along))) * (point.width / 2);
    const auto first = static_cast<uint32_t>(mesh.positions.size());
    // Joins this point's two vertices to the previous pair by two triangles. In an empty mesh the
    // second point has first = 2 and adds 0, 1, 3 and 3, 2, 0.
    if (i > 0) mesh.indices.insert(mesh.indices.end(), {first - 2, first - 1, first + 1, first + 1, first, first - 2});
    for (const float v : {0.f, 1.f}) {
      mesh.positions.push_back(point.position + left * (2 * v - 1));
      mesh.colors.emplace_back(point.color);
      mesh.uv0.emplace_back(point.u, v, 0, 0);
    }
  }
}

TAVRINE_DEFINE(LineRenderer, "Engine.LineRenderer") {
  type.Field("positions", &LineRenderer::positions)
      .Field("useWorldSpace", &LineRenderer::useWorldSpace)
      .Field("loop", &LineRenderer::loop)
      .Field("startWidth", &LineRenderer::startWidth)
      .Field("endWidth", &LineRenderer::endWidth)
      .Field("startColor", &LineRenderer::startColor)
      .Field("endColor", &LineRenderer::endColor);
}

void LineRenderer::PlacePoints() {
  points_.clear();
  // A loop repeats its first point at the end: four positions give five points, and index 4 wraps
  // to 0. Two positions or fewer are never closed.
  const size_t count = positions.size() + (loop && positions.size() > 2);
  float length = 0;
  for (size_t i = 0; i < count; ++i) {
    const Vector3& given = positions[i % positions.size()];
    const Vector3 position = useWorldSpace ? given : GetTransform()->TransformPoint(given);
    if (i > 0) length += glm::distance(position, points_.back().position);
    // Here u is the distance travelled so far; the next loop scales it by the full length. Points
    // at 0, 1 and 4 along a line end with u of 0, 0.25 and 1.
    points_.push_back({.position = position, .u = length});
  }
  for (RibbonPoint& point : points_) {
    point.u = InverseLerp(0, length, point.u);
    point.width = Lerp(startWidth, endWidth, point.u);
    point.color = Lerp(startColor, endColor, point.u);
  }
}

Bounds LineRenderer::ComputeBounds() {
  PlacePoints();
  // Starts at a real point so that the world's origin isn't drawn into the box.
  Bounds bounds{points_.empty() ? GetTransform()->GetPosition() : points_.front().position};
  // Pads by half the width in every direction, because the ribbon turns with the camera. The width
  // may be negative.
  for (const RibbonPoint& point : points_) bounds.Encapsulate({point.position, Vector3(std::abs(point.width) / 2)});
  return bounds;
}

void LineRenderer::CollectPieces(const Camera& camera, std::vector<Piece>& pieces) {
  if (!mesh_) mesh_ = New<Mesh>();
  // One mesh serves all cameras and is rebuilt for each, so pieces collected earlier refer to the
  // new shape too.
  mesh_->Clear();
  AppendRibbon(mesh_->Edit(), points_, camera);
  Renderer::CollectPieces(camera, pieces);
}

void LineRenderer::OnDestroy() {
  DestroyImmediate(mesh_);
  Renderer::OnDestroy();
}

}  // namespace tavrine
