/*
 * Builds footprints as flat quads in a single mesh. Initialize sizes the arrays for a fixed number
 * of slots, and each AddFootprint fills one slot, moves the ring index on and copies the arrays
 * into the mesh. Nothing here removes an old footprint: it stays in its slot, with its end time,
 * until the ring comes round.
 */
#include "actors/effects/footprints.h"

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/gfx/components/mesh_renderer.h"
#include "engine/gfx/resources/mesh.h"
#include "engine/gfx/shading/material.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

// A footprint is a quad: four corners, and two triangles of three indices each.
constexpr int kCorners = 4, kIndices = 6;

template <class From, class To>
void CopyInto(const std::vector<From>& from, std::vector<To>& to, auto convert) {
  to.resize(from.size());
  std::ranges::transform(from, to.begin(), convert);
}

}  // namespace

TAVRINE_DEFINE(Footprint, "Tavrine.Footprint") {
  type.Field("material", &Self::material).Field("uv1", &Self::uv1).Field("uv2", &Self::uv2);
  type.Field("uv3", &Self::uv3).Field("uv4", &Self::uv4).Field("size", &Self::size);
  type.Field("duration", &Self::duration).Field("fadeout", &Self::fadeout).Field("groundOffset", &Self::groundOffset);
}

TAVRINE_DEFINE(FootprintMesh, "Tavrine.FootprintMesh") {}

// Calling it again empties the arrays and restarts the ring but keeps the mesh, whose contents
// change only at the next AddFootprint. A negative count becomes 0.
void FootprintMesh::Initialize(int maxCount, const Ref<Material>& material) {
  maxFootprints = std::max(maxCount, 0);
  if (const auto renderer = GetComponent<Renderer>()) renderer->SetSharedMaterial(material);
  const auto corners = static_cast<size_t>(maxFootprints * kCorners);
  vertices.assign(corners, Vector3(0));
  normals.assign(corners, Vector3(0));
  uvs.assign(corners, Vector2(0));
  times.assign(corners, Vector2(0));
  // Unused slots have all their indices at 0, which makes triangles without area, so nothing is
  // drawn for them.
  triangles.assign(static_cast<size_t>(maxFootprints * kIndices), 0);
  footprintIndex = 0;
  if (mesh) return;
  const auto filter = GetSceneObject()->GetOrAddComponent<MeshFilter>();
  if (!filter->GetMesh()) filter->SetMesh(Mesh::Create({}));
  mesh = filter->GetMesh();
  mesh->SetName("Footprints Mesh");
}

// Writing into slots that were never made would run past the arrays.
void FootprintMesh::AddFootprint(const Footprint& footprint, const Vector3& pos, const Vector3& fwd,
                                 const Vector3& rht) {
  if (!mesh || maxFootprints <= 0 || std::ssize(vertices) < maxFootprints * kCorners) {
    return Log::Error(
        Format("FootprintMesh {0}: a footprint came before Initialize, or there are no slots", GetName()));
  }
  const int slot = footprintIndex;
  // Half extents, since `pos` is the middle of the print: a size of (0.15, 0.5) reaches 0.075 to
  // each side and 0.25 to front and back.
  const Vector3 along = fwd * (footprint.size.y / 2), across = rht * (footprint.size.x / 2);
  const Vector3 lift = kUp * footprint.groundOffset;
  const Vector3 corners[] = {pos + along - across + lift, pos + along + across + lift, pos - along - across + lift,
                             pos - along + across + lift};
  const Vector2 coordinates[] = {footprint.uv1, footprint.uv2, footprint.uv3, footprint.uv4};
  // The end is stored as a moment, not a duration: a print made at 12 s that lasts 5 s gets 17.
  const Vector2 life(Time::GetTimeSinceLevelLoad() + footprint.duration, footprint.fadeout);
  const auto first = static_cast<uint32_t>(slot * kCorners);
  for (uint32_t corner = 0; corner < kCorners; ++corner) {
    vertices[first + corner] = corners[corner];
    normals[first + corner] = kUp;
    uvs[first + corner] = coordinates[corner];
    times[first + corner] = life;
  }
  // The triangles share the edge between corners 1 and 2. Slot 2 has its first vertex at 8, so it
  // writes 8, 9, 10, 10, 9, 11 to indices 12 to 17.
  const uint32_t quad[] = {first, first + 1, first + 2, first + 2, first + 1, first + 3};
  std::ranges::copy(quad, triangles.begin() + slot * kIndices);
  footprintIndex = slot + 1 >= maxFootprints ? 0 : slot + 1;

  // Every footprint copies all the slots, so its cost grows with maxFootprints and not with the
  // number of prints in use.
  MeshData& data = mesh->Edit();
  data.positions = vertices;
  data.normals = normals;
  CopyInto(uvs, data.uv0, [](const Vector2& uv) { return Vector4(uv, 0, 0); });
  CopyInto(times, data.uv1, [](const Vector2& life) { return Vector4(life, 0, 0); });
  data.indices = triangles;
}

}  // namespace tavrine
