/*
 * Builds a unit sphere mesh by cutting an octahedron into rings and pushing its vertices out to
 * length 1. Create sizes the arrays for the rings, then runs the steps in a fixed order:
 * positions, normals, tangents, seam splitting, texture coordinates, and last the copy into the
 * mesh. The tangent step finds the poles at the two ends of the arrays, so it has to come before
 * the seam step appends vertices; the coordinates come from the normals that the seam step nudges,
 * so they have to come after it.
 */
#include "features/sky/qv_create_mesh.h"

#include <cmath>

#include "engine/base/enum.h"
#include "engine/base/format.h"
#include "engine/base/log.h"

namespace tavrine {
namespace {

constexpr int kMinSubdivisions = 0, kMaxSubdivisions = 6;
const Vector3 kDown(0, -1, 0), kUpPole(0, 1, 0);
const Vector3 kDirections[] = {{-1, 0, 0}, {0, 0, -1}, {1, 0, 0}, {0, 0, 1}};
constexpr float kPole = 0.70710677f;
const Vector4 kPoleTangents[] = {
    {-kPole, 0, -kPole, -1}, {kPole, 0, -kPole, -1}, {kPole, 0, kPole, -1}, {-kPole, 0, kPole, -1}};
constexpr float kSeamNudge = 0.0001f;

/// Writes the triangles and the vertices of one ring of the octahedron.
struct OctahedronWriter {
  using Strip = void (OctahedronWriter::*)(int steps, int top, int bottom);

  void Triangle(int a, int b, int c) {
    data.Triangles[t++] = a;
    data.Triangles[t++] = b;
    data.Triangles[t++] = c;
  }
  // One of the four sides between a ring of s segments and the ring of s - 1 below it: 2 * s - 1
  // triangles. `top` is the next vertex to be written, so top - 1 is the corner already there.
  void LowerStrip(int s, int top, int bottom) {
    for (int k = 0; k <= s - 2; ++k) {
      Triangle(bottom + k, top + k - 1, top + k);
      Triangle(bottom + k, top + k, bottom + k + 1);
    }
    Triangle(bottom + s - 1, top + s - 2, top + s - 1);
  }
  // Here the ring above is the shorter one, with s segments against s + 1, which makes 2 * s + 1
  // triangles.
  void UpperStrip(int s, int top, int bottom) {
    for (int k = 0; k <= s; ++k) {
      Triangle(bottom + k, top + k - 1, bottom + k + 1);
      if (k < s) Triangle(top + k - 1, top + k, bottom + k + 1);
    }
  }
  /// The ring `i` of a half whose pole is `pole`; `grow` gives how far the previous ring's start moves per side.
  void Ring(int i, float p, const Vector3& pole, Strip strip, int (*grow)(int)) {
    // Writes 4 * i + 1 vertices: the start, then i along each side. The strip goes before its
    // side's vertices because its indices count from v as it stands.
    Vector3 from = data.Vertices[v++] = Lerp(pole, kForward, p);
    for (const Vector3& direction : kDirections) {
      (this->*strip)(i, v, vb);
      const Vector3 to = Lerp(pole, direction, p);
      for (int k = 1; k <= i; ++k) data.Vertices[v++] = Lerp(from, to, static_cast<float>(k) / i);
      from = to;
      vb += grow(i);
    }
    vb = v - 4 * i - 1;
  }

  QVCreateMesh::MeshData& data;
  int v = 4, vb = 0, t = 0;
};

using SeamLists = std::vector<std::pair<Vector3, std::vector<QVCreateMesh::SharedTriangle>>>;

/// The triangles with a corner on a seam, gathered per position of that corner, in the order the positions are first
/// met. A triangle stands once under each of its seam corners.
SeamLists ListSeamTriangles(const QVCreateMesh::MeshData& data) {
  using SharedTriangle = QVCreateMesh::SharedTriangle;
  SeamLists lists;
  // The reference lasts until another position is added, which may move the lists, so the caller
  // pushes at once.
  const auto listOf = [&](const Vector3& position) -> std::vector<SharedTriangle>& {
    for (auto& [key, records] : lists) {
      if (key == position) return records;
    }
    return lists.emplace_back(position, std::vector<SharedTriangle>()).second;
  };
  const auto onSeam = [&](int index) {
    const Vector3& p = data.Vertices[index];
    return p.x == 0 || p.y == 0 || p.z == 0;
  };
  for (int index = 0; index + 2 < static_cast<int>(data.Triangles.size()); index += 3) {
    SharedTriangle record{index, data.Triangles[index], data.Triangles[index + 1], data.Triangles[index + 2]};
    const std::pair<int, bool SharedTriangle::*> corners[] = {{record.A, &SharedTriangle::AShared},
                                                              {record.B, &SharedTriangle::BShared},
                                                              {record.C, &SharedTriangle::CShared}};
    for (const auto& [vertex, flag] : corners) {
      if (!onSeam(vertex)) continue;
      record.*flag = true;
      // Stored by value, so a copy carries the flags up to its own corner: three seam corners give
      // copies with one, two and three flags.
      listOf(data.Vertices[vertex]).push_back(record);
    }
  }
  return lists;
}

/// Gives the triangle corner at `position` in the index list a vertex of its own, whose normal is nudged towards the
/// triangle's other two corners.
void SplitCorner(QVCreateMesh::MeshData& data, int position, int corner, int other1, int other2) {
  const Vector3 v = data.Vertices[corner];
  const Vector3 mean = ((data.Vertices[other1] - v) + (data.Vertices[other2] - v)) * 0.5f;
  Vector3 normal = v;
  for (int axis = 0; axis < 3; ++axis) {
    // At (0, 0, 1) a triangle on the +x side gets x 0.0001 and so a longitude of about -0.000016
    // in GetUV, one on the -x side about 0.000016. The two sides of a seam thus get coordinates of
    // their own.
    if (mean[axis] > 0) normal[axis] += kSeamNudge;
    if (mean[axis] < 0) normal[axis] -= kSeamNudge;
  }
  const Vector4 tangent = data.Tangents[data.Triangles[position]];
  data.Triangles[position] = static_cast<int>(data.Vertices.size());
  data.Vertices.push_back(v);
  data.Normals.push_back(normal);
  data.Tangents.push_back(tangent);
  data.UV.emplace_back(0, 0);
}

// Maps the angle from the axis to a distance from the centre (0.5, 0.5): a theta of half pi with a
// range of pi and phi 0 gives (1, 0.5).
Vector2 DomeUV(float theta, float phi, float range) {
  return {theta / range * std::cos(phi) + 0.5f, theta / range * std::sin(phi) + 0.5f};
}

}  // namespace

void QVCreateMesh::MeshData::Apply() {
  tavrine::MeshData& target = Mesh->Edit();
  target.positions = Vertices;
  target.normals = Normals;
  target.tangents = Tangents;
  target.uv0.assign(UV.size(), Vector4(0));
  for (size_t i = 0; i < UV.size(); ++i) target.uv0[i] = {UV[i], 0, 0};
  target.indices.assign(Triangles.begin(), Triangles.end());
  target.subMeshes.clear();
}

Ref<Mesh> QVCreateMesh::Create(std::string_view name, int resolution, UVMode uvMode) {
  // A bad mode is refused before anything is made.
  GetUV(kUpPole, uvMode);
  if (resolution < kMinSubdivisions) {
    Log::Warning("Sphere subdivisions increased to minimum, which is 0.");
    resolution = kMinSubdivisions;
  } else if (resolution > kMaxSubdivisions) {
    Log::Warning("Sphere subdivisions decreased to maximum, which is 6.");
    resolution = kMaxSubdivisions;
  }
  const int r = 1 << resolution;
  MeshData data;
  data.Mesh = Mesh::Create({});
  data.Mesh->SetName(std::string(name) + std::string(EnumOf<UVMode>().ToText(static_cast<int>(uvMode))));
  // For r = 2: 4 * 9 - 12 + 3 = 27, which is 4 + 5 + 9 + 5 + 4 from pole to pole. FixSeams adds to
  // this.
  const size_t vertexCount = 4 * (r + 1) * (r + 1) - 6 * r + 3;
  data.Vertices.assign(vertexCount, Vector3(0));
  data.Normals.assign(vertexCount, Vector3(0));
  data.Tangents.assign(vertexCount, Vector4(0));
  data.UV.assign(vertexCount, Vector2(0));
  data.Triangles.assign(24 * r * r, 0);
  CreateOctahedron(data, r);
  Normalize(data);
  CreateTangents(data);
  FixSeams(data);
  CreateUV(data, uvMode);
  data.Apply();
  return data.Mesh;
}

void QVCreateMesh::CreateOctahedron(MeshData& data, int r) {
  // Each pole has four vertices, one for each side, so that each can have its own tangent.
  for (int i = 0; i < 4; ++i) data.Vertices[i] = kDown;
  OctahedronWriter writer{data};
  for (int i = 1; i <= r; ++i) {
    writer.Ring(i, static_cast<float>(i) / r, kDown, &OctahedronWriter::LowerStrip,
                [](int i) { return i < 2 ? 1 : i - 1; });
  }
  // The ring at r is the equator and is already written, so the upper half starts one smaller.
  for (int i = r - 1; i >= 1; --i) {
    writer.Ring(i, static_cast<float>(i) / r, kUpPole, &OctahedronWriter::UpperStrip, [](int i) { return i + 1; });
  }
  for (int j = 0; j < 4; ++j) {
    writer.Triangle(writer.vb + j, writer.v + j, writer.vb + j + 1);
    data.Vertices[writer.v + j] = kUpPole;
  }
}

void QVCreateMesh::Normalize(MeshData& data) {
  for (size_t i = 0; i < data.Vertices.size(); ++i) {
    data.Normals[i] = data.Vertices[i] = Normalized(data.Vertices[i]);
  }
}

void QVCreateMesh::CreateTangents(MeshData& data) {
  for (size_t i = 0; i < data.Vertices.size(); ++i) {
    const Vector3 flat = Normalized(Vector3(data.Vertices[i].x, 0, data.Vertices[i].z));
    data.Tangents[i] = {-flat.z, 0, flat.x, -1};
  }
  const size_t last = data.Tangents.size() - 4;
  // Straight up or down there is no horizontal direction to derive a tangent from, so the pole
  // vertices take fixed ones.
  for (size_t i = 0; i < 4; ++i) data.Tangents[i] = data.Tangents[last + i] = kPoleTangents[i];
}

void QVCreateMesh::FixSeams(MeshData& data) {
  for (const auto& [position, records] : ListSeamTriangles(data)) {
    for (const SharedTriangle& record : records) {
      if (record.AShared) SplitCorner(data, record.Index, record.A, record.B, record.C);
      if (record.BShared) SplitCorner(data, record.Index + 1, record.B, record.A, record.C);
      if (record.CShared) SplitCorner(data, record.Index + 2, record.C, record.A, record.B);
    }
  }
}

Vector2 QVCreateMesh::GetUV(const Vector3& n, UVMode uvMode) {
  const float x = n.x, y = n.y, z = n.z;
  const float longitude = std::atan2(x, z) / (-2 * kPi);
  const float aroundY = std::sqrt(x * x + z * z), aroundZ = std::sqrt(x * x + y * y);
  Vector2 uv;
  switch (uvMode) {
    case UVMode::Sphere:
      uv = {longitude, std::asin(y) / kPi + 0.5f};
      break;
    case UVMode::Panorama:
      uv = {longitude, Clamp01(y)};
      break;
    case UVMode::PanoramaMirrorDown:
      uv = {longitude, std::abs(y)};
      break;
    case UVMode::Dome:
      // Below the horizon y is held at 0, which puts directions other than straight down on the
      // rim, 0.5 from the centre.
      uv = DomeUV(std::atan2(aroundY, std::max(y, 0.0f)), std::atan2(z, x), kPi);
      break;
    case UVMode::DomeMirrorDown:
      uv = DomeUV(std::atan2(aroundY, std::abs(y)), std::atan2(z, x), kPi);
      break;
    case UVMode::DomeDouble:
      uv = DomeUV(std::atan2(aroundY, std::abs(y)), std::atan2(z, x), kPi);
      // The upper half goes to the right half of the texture and the lower to the left: 0.5
      // becomes 0.75 or 0.25.
      uv.x = (uv.x + (y >= 0 ? 1.0f : 0.0f)) * 0.5f;
      break;
    case UVMode::FishEyeMirrored:
      uv = DomeUV(std::atan2(aroundZ, std::abs(z)), std::atan2(y, x), kPi);
      break;
    case UVMode::FishEye360:
      // z keeps its sign, so the angle runs to pi; the doubled range fits the whole sphere into a
      // radius of 0.5.
      uv = DomeUV(std::atan2(aroundZ, z), std::atan2(y, x), 2 * kPi);
      break;
    default:
      throw Error("Invalid uv mode: " + EnumOf<UVMode>().ToText(static_cast<int>(uvMode)));
  }
  return {WrapFloat(uv.x), WrapFloat(uv.y)};
}

void QVCreateMesh::CreateUV(MeshData& data, UVMode uvMode) {
  for (size_t i = 0; i < data.Normals.size(); ++i) data.UV[i] = GetUV(data.Normals[i], uvMode);
}

}  // namespace tavrine
