/*
 * Vertices go straight into the target mesh in the order they are added, while the indices wait in
 * a separate list for each batch until they are written out at the end. A build is therefore one
 * Begin, then an Add for each mesh in drawing order, then one End. Batch states and their contents
 * live in two parallel vectors under the same index, and only the first batchCount_ entries belong
 * to the current build.
 */
#include "engine/canvas/canvas_batcher.h"

namespace tavrine {
namespace {

// More per group means fewer groups to test but more rectangles to walk when a group is hit.
constexpr size_t kAreasPerGroup = 16;
// Stands for an unknown area. It overlaps whatever lies within its range, so later meshes cannot
// slip in front of such a mesh.
constexpr Rect kEverywhere{-1e9f, -1e9f, 2e9f, 2e9f};
constexpr float kFlatness = 0.1f;

// A stream that is missing or of another length is replaced as a whole, so that the target's
// streams stay as long as its positions.
template <class T>
void AppendStream(std::vector<T>& target, const std::vector<T>& source, size_t count, const T& fallback) {
  if (source.size() == count) {
    target.insert(target.end(), source.begin(), source.end());
  } else {
    target.insert(target.end(), count, fallback);
  }
}

}  // namespace

void CanvasBatcher::Coverage::Add(const Rect& area) {
  // With 16 to a group, the 17th rectangle, at index 16, opens group 1. The group starts as that
  // rectangle, so the union below never includes a stray origin.
  if (areas.size() % kAreasPerGroup == 0) groups.push_back(area);
  areas.push_back(area);
  Rect& group = groups.back();
  group = Rect::FromMinMax(glm::min(group.GetMin(), area.GetMin()), glm::max(group.GetMax(), area.GetMax()));
}

bool CanvasBatcher::Coverage::Overlaps(const Rect& area) const {
  // What was added last lies nearest in most layouts.
  for (size_t group = groups.size(); group-- > 0;) {
    if (!groups[group].Overlaps(area)) continue;
    const size_t end = std::min(areas.size(), (group + 1) * kAreasPerGroup);
    for (size_t at = group * kAreasPerGroup; at < end; ++at) {
      if (areas[at].Overlaps(area)) return true;
    }
  }
  return false;
}

void CanvasBatcher::Begin(MeshData& target) {
  target_ = &target;
  target.Clear();
  batchCount_ = 0;
}

void CanvasBatcher::Add(const MeshData& mesh, const Matrix4& matrix, const Color& tint, const State& state) {
  const auto isOutside = [&](uint32_t index) { return index >= mesh.positions.size(); };
  // A mesh that is no list of whole triangles, or has an index past its positions, is dropped
  // before anything is appended.
  if (mesh.indices.empty() || mesh.indices.size() % 3 != 0 || std::ranges::any_of(mesh.indices, isOutside)) return;

  const uint32_t first = target_->positions.size();
  Rect area = AppendVertices(mesh, matrix, tint);
  // An area that is not known cannot be cut, so such a mesh is kept and its clip rectangle is left
  // to the shader values set in End.
  if (const auto& clip = state.clipRect; clip && area != kEverywhere) {
    area = area.Intersect(*clip);
    if (area.width <= 0 || area.height <= 0) return;
  }
  Contents& contents = contents_[ChooseBatch(area, state)];
  contents.coverage.Add(area);
  for (const uint32_t index : mesh.indices) contents.indices.push_back(first + index);
}

void CanvasBatcher::End() {
  static const PropertyId kMainTex("_MainTex"), kClipRect("_CanvasClipRect");
  for (size_t at = 0; at < batchCount_; ++at) {
    const std::vector<uint32_t>& indices = contents_[at].indices;
    // The start is read before the indices are appended: batches of 6 and 12 indices become the
    // ranges (0, 6) and (6, 12). Sub-mesh and batch share their index.
    target_->subMeshes.push_back({static_cast<int>(target_->indices.size()), static_cast<int>(indices.size())});
    target_->indices.insert(target_->indices.end(), indices.begin(), indices.end());

    Batch& batch = batches_[at];
    const Rect clip = batch.state.clipRect.value_or(kEverywhere);
    batch.values.SetTexture(kMainTex, batch.state.texture);
    batch.values.SetVector(kClipRect, {clip.GetMin(), clip.GetMax()});
  }
  // Spare batches must not keep assets from being unloaded.
  for (Batch& spare : std::span(batches_).subspan(batchCount_)) {
    spare.state = {};
    spare.values.Clear();
  }
}

Rect CanvasBatcher::AppendVertices(const MeshData& mesh, const Matrix4& matrix, const Color& tint) {
  Vector3 min(kInfinity), max(-kInfinity);
  for (const Vector3& position : mesh.positions) {
    const Vector3& placed = target_->positions.emplace_back(MultiplyPoint(matrix, position));
    min = glm::min(min, placed);
    max = glm::max(max, placed);
  }
  const size_t count = mesh.positions.size();
  AppendStream(target_->uv0, mesh.uv0, count, {});
  AppendStream(target_->uv1, mesh.uv1, count, {});
  AppendStream(target_->colors, mesh.colors, count, {255, 255, 255, 255});
  if (tint != kWhite) {
    for (Color32& color : std::span(target_->colors).last(count)) color = Color32(color.ToColor() * tint);
  }
  // Off the canvas's plane, what it covers depends on the camera.
  return min.z > -kFlatness && max.z < kFlatness ? Rect::FromMinMax(min, max) : kEverywhere;
}

size_t CanvasBatcher::ChooseBatch(const Rect& area, const State& state) {
  // The earliest possible batch leaves the most freedom to what follows.
  size_t chosen = batchCount_;
  // Walks back from the newest batch and stops at the first that the area overlaps, since going
  // beneath it would change the picture. That batch itself may still be joined, as its indices are
  // drawn in order. With batches A, B and a new mesh of state A, it joins the first when clear of
  // B, and otherwise opens a third.
  for (size_t at = batchCount_; at-- > 0;) {
    if (batches_[at].state == state) chosen = at;
    if (at > 0 && contents_[at].coverage.Overlaps(area)) break;
  }
  if (chosen < batchCount_) return chosen;

  // Entries left from earlier builds are reused, and both vectors grow together.
  if (++batchCount_ > batches_.size()) {
    batches_.emplace_back();
    contents_.emplace_back();
  }
  batches_[chosen].state = state;
  contents_[chosen].coverage.areas.clear();
  contents_[chosen].coverage.groups.clear();
  contents_[chosen].indices.clear();
  return chosen;
}

}  // namespace tavrine
