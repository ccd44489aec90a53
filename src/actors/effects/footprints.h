#pragma once

#include <vector>

#include "engine/assets/asset.h"
#include "engine/math/math.h"
#include "engine/scene/component.h"

namespace tavrine {

class Material;
class Mesh;

/// One kind of footprint: its material, the texture's corners, its size and how long it lasts.
class Footprint : public Asset {
  TAVRINE_OBJECT(Footprint, Asset)

 public:
  const Ref<Material>& GetMaterial() const { return material; }

  Ref<Material> material;
  /// Front left, front right, back left and back right.
  Vector2 uv1{0, 0}, uv2{1, 0}, uv3{0, 1}, uv4{1, 1};
  /// Across the foot and along it, in metres.
  Vector2 size{0.15f, 0.5f};
  /// Seconds until the footprint's end, and the length of its fade, which the shader applies.
  float duration = 5, fadeout = 1;
  /// Above the ground point.
  float groundOffset = 0.02f;
};

/// Keeps the footprints of one kind in one mesh, as a ring of slots in which the newest overwrites the oldest. The
/// shader fades each out by its second texture coordinates: the end time, in seconds since the scene was loaded, and
/// the fade's length.
class FootprintMesh : public Behaviour {
  TAVRINE_OBJECT(FootprintMesh, Behaviour)

 public:
  /// Before the first footprint. Allocates every array that the footprints use.
  void Initialize(int maxCount, const Ref<Material>& material);
  /// At ground point `pos`, with unit vectors along the foot and across it. Logged and ignored before Initialize.
  void AddFootprint(const Footprint& footprint, const Vector3& pos, const Vector3& fwd, const Vector3& rht);

  Ref<Mesh> mesh;
  std::vector<Vector3> vertices, normals;
  std::vector<Vector2> uvs, times;
  std::vector<uint32_t> triangles;
  int footprintIndex = 0, maxFootprints = 64;
};

}  // namespace tavrine
