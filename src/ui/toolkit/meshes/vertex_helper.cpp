/*
 * Collects vertices and triangles in parallel arrays and copies them into a mesh. Positions,
 * colours and first texture coordinates grow together, while the second coordinates may lag behind
 * and are padded when a method needs them. Effects read everything as a flat triangle stream, call
 * Clear and append the changed stream.
 */
#include "ui/toolkit/meshes/vertex_helper.h"

namespace tavrine {

void VertexHelper::Load(const Mesh& mesh) {
  data_ = mesh.GetData();
  // Padding keeps these arrays as long as the positions, since the methods below index all of them
  // after checking only the vertex count.
  data_.colors.resize(data_.positions.size(), UIVertex().color);
  data_.uv0.resize(data_.positions.size());
}

void VertexHelper::FillMesh(Mesh& mesh) const {
  // 64999 vertices pass and 65000 throw. The check comes before Edit, so a refused mesh keeps its
  // contents.
  if (GetVertexCount() >= kVertexLimit) throw Error("Mesh can not have more than 65000 vertices");
  MeshData& target = mesh.Edit();
  target.Clear();
  target.positions = data_.positions;
  target.colors = data_.colors;
  target.uv0 = data_.uv0;
  if (HasUv1()) target.uv1 = data_.uv1;
  target.indices = data_.indices;
}

void VertexHelper::AddVertPosColorUV0(const Vector3& position, Color32 color, const Vector4& uv0) {
  data_.positions.push_back(position);
  data_.colors.push_back(color);
  data_.uv0.push_back(uv0);
}

void VertexHelper::AddTriangle(int a, int b, int c) {
  for (const int index : {a, b, c}) data_.indices.push_back(index);
}

void VertexHelper::AddRect(const Rect& rect, Color32 color, const Rect& uv) {
  // The indices go in first, while the vertex count is still the index of the quad's first corner.
  data_.AddQuad(GetVertexCount());
  for (const Vector2& corner : {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)}) {
    // A rectangle at (10, 20) of size (4, 6) puts corner (0, 1) at (10, 26).
    AddVertPosColorUV0({rect.GetMin() + rect.GetSize() * corner, 0}, color,
                       {uv.GetMin() + uv.GetSize() * corner, 0, 0});
  }
}

void VertexHelper::AddUIVertexQuadPosColorUV0(Quad quad) {
  data_.AddQuad(GetVertexCount());
  for (const UIVertex& vertex : quad) AddSimpleUIVertexPosColorUV0(vertex);
}

void VertexHelper::AddUIVertexQuadPosColorUV01(Quad quad) {
  // Vertices added without a second coordinate take the default, so that each one keeps its own.
  data_.uv1.resize(data_.positions.size());
  AddUIVertexQuadPosColorUV0(quad);
  for (const UIVertex& vertex : quad) data_.uv1.push_back(vertex.uv1);
}

void VertexHelper::PopulateUIVertex(UIVertex& vertex, int index) const {
  if (!HasVertex(index)) return;
  vertex = {data_.positions[index], data_.colors[index], data_.uv0[index], HasUv1() ? data_.uv1[index] : vertex.uv1};
}

void VertexHelper::SetUIVertex(const UIVertex& vertex, int index) {
  if (!HasVertex(index)) return;
  data_.positions[index] = vertex.position;
  data_.colors[index] = vertex.color;
  data_.uv0[index] = vertex.uv0;
  if (HasUv1()) data_.uv1[index] = vertex.uv1;
}

void VertexHelper::PopulateSimpleUIVertex(SimpleUIVertex& vertex, int index) const {
  if (!HasVertex(index)) return;
  // Set beforehand, because PopulateUIVertex keeps the vertex's own value while the second
  // coordinates are incomplete.
  vertex.uv1 = index < std::ssize(data_.uv1) ? data_.uv1[index] : Vector4();
  PopulateUIVertex(vertex, index);
}

void VertexHelper::SetSimpleUIVertex(const SimpleUIVertex& vertex, int index) {
  if (!HasVertex(index)) return;
  // Makes HasUv1 true, without which SetUIVertex would leave out the second coordinate.
  data_.uv1.resize(data_.positions.size());
  SetUIVertex(vertex, index);
}

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
  // A shared vertex is repeated for each index that uses it, so a quad of 4 vertices and 6 indices
  // gives 6 records.
  stream.assign(data_.indices.size(), {});
  for (size_t at = 0; at < stream.size(); ++at) PopulateSimpleUIVertex(stream[at], data_.indices[at]);
}

void VertexHelper::AddUIVertexTriangleStream(std::span<const UIVertex> stream) {
  data_.uv1.resize(data_.positions.size());
  // An incomplete last triangle is dropped: of 8 vertices, 8 / 3 * 3 = 6 are added.
  for (const UIVertex& vertex : stream.first(stream.size() / 3 * 3)) {
    data_.indices.push_back(GetVertexCount());
    AddSimpleUIVertexPosColorUV0(vertex);
    data_.uv1.push_back(vertex.uv1);
  }
}

}  // namespace tavrine
