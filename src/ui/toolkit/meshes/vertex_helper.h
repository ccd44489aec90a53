#pragma once

#include <span>
#include <vector>

#include "engine/gfx/resources/mesh.h"
#include "engine/text/text_generator.h"

namespace tavrine {

/// The UI shaders read nothing beyond position, colour and two texture coordinates, so one record serves as both.
using SimpleUIVertex = UIVertex;

/// Builds the mesh of a drawable. Quads are the triangles 0, 1, 2 and 2, 3, 0. A quad with second texture coordinates
/// gives the vertices before it that have none the default one. The second coordinate reaches the mesh only when every
/// vertex has one, and reads as zero otherwise. An index out of range does nothing.
class VertexHelper {
 public:
  using Quad = std::span<const UIVertex, 4>;

  static constexpr int kVertexLimit = 65000;

  void Clear() { data_.Clear(); }
  /// Starts from what a mesh holds.
  void Load(const Mesh& mesh);
  /// Throws Error at kVertexLimit vertices.
  void FillMesh(Mesh& mesh) const;

  int GetVertexCount() const { return static_cast<int>(data_.positions.size()); }
  int GetIndexCount() const { return static_cast<int>(data_.indices.size()); }

  void AddVertPosColorUV0(const Vector3& position, Color32 color, const Vector4& uv0);
  void AddSimpleUIVertexPosColorUV0(const SimpleUIVertex& v) { AddVertPosColorUV0(v.position, v.color, v.uv0); }
  void AddTriangle(int a, int b, int c);
  /// Bottom left, top left, top right, bottom right.
  void AddRect(const Rect& rect, Color32 color, const Rect& uv);
  void AddUIVertexQuadPosColorUV0(Quad quad);
  void AddUIVertexQuadPosColorUV01(Quad quad);
  void AddUIVertexQuad(Quad quad) { AddUIVertexQuadPosColorUV0(quad); }
  void AddSimpleUIVertexQuadPosColorUV0(Quad quad) { AddUIVertexQuadPosColorUV0(quad); }
  void AddSimpleUIVertexQuadPosColorUV01(Quad quad) { AddUIVertexQuadPosColorUV01(quad); }

  /// These two leave the second coordinate alone while the mesh has none.
  void PopulateUIVertex(UIVertex& vertex, int index) const;
  void SetUIVertex(const UIVertex& vertex, int index);
  /// These two always read and write it.
  void PopulateSimpleUIVertex(SimpleUIVertex& vertex, int index) const;
  void SetSimpleUIVertex(const SimpleUIVertex& vertex, int index);

  /// Replaces the contents of `stream` by three vertices for each triangle.
  void GetUIVertexStream(std::vector<UIVertex>& stream) const;
  void AddUIVertexTriangleStream(std::span<const UIVertex> stream);

 private:
  bool HasVertex(int index) const { return index >= 0 && index < GetVertexCount(); }
  bool HasUv1() const { return data_.uv1.size() == data_.positions.size(); }

  MeshData data_;
};

}  // namespace tavrine
