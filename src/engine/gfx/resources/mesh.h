#pragma once

#include <array>
#include <optional>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/math/color.h"
#include "engine/math/geometry.h"

namespace tavrine {

/// The arrays of a mesh. A vertex array counts only when it is as long as `positions`.
struct MeshData {
  enum class Topology { Triangles, Lines };

  /// A run of `indices`, drawn with one material.
  struct SubMesh {
    int start = 0, count = 0;
    Topology topology = Topology::Triangles;
    static void Declare(Declaration<SubMesh>& type);
  };

  /// Empties every array and keeps its memory.
  void Clear();
  /// Two triangles over four vertices that go round clockwise from `first`.
  void AddQuad(uint32_t first) {
    indices.insert(indices.end(), {first, first + 1, first + 2, first + 2, first + 3, first});
  }
  static void Declare(Declaration<MeshData>& type);

  std::vector<Vector3> positions, normals;
  std::vector<Vector4> tangents;
  std::vector<Color32> colors;
  std::vector<Vector4> uv0, uv1;
  /// Four bones a vertex, heaviest first.
  std::vector<std::array<uint8_t, 4>> boneIndices;
  std::vector<Vector4> boneWeights;
  /// From the mesh's space to each bone's.
  std::vector<Matrix4> bindPoses;
  std::vector<uint32_t> indices;
  /// With none, all indices are one sub-mesh of triangles.
  std::vector<SubMesh> subMeshes;
};

/// Geometry. It reaches the device when first drawn and again after each Edit, so it may change every frame. A mesh
/// whose indices leave its vertices logs an error and draws nothing.
class Mesh : public Asset {
  TAVRINE_OBJECT(Mesh, Asset)

 public:
  static Ref<Mesh> Create(MeshData data);
  /// Shared: one unit wide, around the origin. The quad lies in the xy plane and faces -z.
  static Ref<Mesh> GetQuad();
  static Ref<Mesh> GetCube();

  /// Empty once the mesh is unreadable.
  const MeshData& GetData() const { return data_; }
  /// For writing at once. The bounds follow the new positions, unless SetBounds is called afterwards.
  MeshData& Edit();
  void Clear() { Edit().Clear(); }
  /// Frees the arrays as soon as the device has them. Counts and bounds stay.
  void MakeUnreadable();
  bool IsReadable() const { return readable_; }

  int GetVertexCount() const;
  /// How many kinds of vertex array it has.
  int GetAttributeCount() const;
  int GetSubMeshCount() const;
  /// An empty one for an index out of range.
  MeshData::SubMesh GetSubMesh(int index) const;
  bool IsSkinned() const;

  const Bounds& GetBounds() const;
  void SetBounds(const Bounds& bounds);
  /// Changes with every Edit and SetBounds.
  uint32_t GetVersion() const { return version_; }

  /// For the device layer: uploads what changed and returns the vertex array object, or 0 with nothing to draw.
  unsigned GetDeviceArrays();

 protected:
  void OnDestroy() override;

 private:
  unsigned GetAttributeMask() const;
  void Upload();
  void FreeArrays();

  MeshData data_;
  mutable std::optional<Bounds> bounds_;
  uint32_t version_ = 1;
  bool readable_ = true, stale_ = true, drawable_ = false;
  /// What the device holds.
  int vertexCount_ = 0, indexCount_ = 0;
  unsigned attributeMask_ = 0, arrays_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
};

}  // namespace tavrine
