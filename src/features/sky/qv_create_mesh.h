#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/resources/mesh.h"

namespace tavrine {

/// How a sky sphere's texture is laid over it.
enum class UVMode {
  Sphere = 0,
  Panorama = 1,
  PanoramaMirrorDown = 2,
  Dome = 3,
  DomeMirrorDown = 4,
  DomeDouble = 5,
  FishEyeMirrored = 6,
  FishEye360 = 7,
};

/// Builds unit spheres for sky objects from a subdivided octahedron. Vertices on the octahedron's seams are repeated
/// for every triangle corner, with normals nudged towards the triangle, so that each corner's texture coordinates
/// come from its own side of a seam and no triangle wraps across the texture.
class QVCreateMesh {
 public:
  /// The arrays while they are filled. The seam step appends beyond their first size.
  struct MeshData {
    /// Hands the arrays to `Mesh` as one sub-mesh; its bounds follow the positions.
    void Apply();

    Ref<tavrine::Mesh> Mesh;
    std::vector<int> Triangles;
    std::vector<Vector3> Vertices, Normals;
    std::vector<Vector4> Tangents;
    std::vector<Vector2> UV;
  };

  /// One triangle, with the corners that lie on a seam.
  struct SharedTriangle {
    int Index = 0;
    int A = 0, B = 0, C = 0;
    bool AShared = false, BShared = false, CShared = false;
  };

  /// Subdivisions outside 0 to 6 are brought into that range, with a warning. The mesh is named `name` followed by
  /// the mode's name. Throws for a mode that is none of UVMode's.
  static Ref<Mesh> Create(std::string_view name, int resolution, UVMode uvMode);
  static float WrapFloat(float v) { return v < 0 ? v + 1 : v > 1 ? v - 1 : v; }
  /// The texture coordinates of a point on the unit sphere.
  static Vector2 GetUV(const Vector3& normal, UVMode uvMode);

 private:
  static void CreateOctahedron(MeshData& data, int r);
  static void Normalize(MeshData& data);
  static void CreateTangents(MeshData& data);
  static void FixSeams(MeshData& data);
  static void CreateUV(MeshData& data, UVMode uvMode);
};

}  // namespace tavrine
