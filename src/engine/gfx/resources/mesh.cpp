/*
 * Holds geometry in memory and sends it to OpenGL when it is needed. Edit hands out the arrays and
 * marks the device copy stale; GetDeviceArrays then calls Upload, which checks the indices and
 * packs the vertex arrays into one buffer. While the mesh is stale, counts and the attribute mask
 * come from the arrays, and afterwards from values noted by Upload. That is what lets FreeArrays
 * drop the arrays of an unreadable mesh.
 */
#include "engine/gfx/resources/mesh.h"

#include "engine/base/log.h"
#include "engine/gfx/device/gl_state.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

using BoneIndices = std::vector<std::array<uint8_t, 4>>;

// One vertex array in the terms that glVertexAttribPointer needs. It points into the MeshData,
// which must stay unchanged while this is used.
struct VertexArray {
  const void* data;
  size_t count, stride;
  int components;
  GLenum type;
  bool isNormalized;
};

template <class T>
VertexArray Describe(const std::vector<T>& values) {
  // Elements of four bytes are colours or bone indices; all others consist of floats, so a Vector3
  // of 12 bytes has 3 components. Only colours are normalized to 0..1, while bone indices reach
  // the shader as whole values.
  constexpr bool isBytes = sizeof(T) == 4;
  return {values.data(),
          values.size(),
          sizeof(T),
          isBytes ? 4 : static_cast<int>(sizeof(T) / 4),
          GLenum{isBytes ? GL_UNSIGNED_BYTE : GL_FLOAT},
          std::is_same_v<T, Color32>};
}

/// In the order of gl::Attribute.
std::array<VertexArray, 8> ListArrays(const MeshData& data) {
  return {Describe(data.positions), Describe(data.normals), Describe(data.tangents),    Describe(data.colors),
          Describe(data.uv0),       Describe(data.uv1),     Describe(data.boneIndices), Describe(data.boneWeights)};
}

// Checks that sub-meshes lie within the indices, and indices within the positions. Comparing
// `count` with what remains after `start` avoids overflow in start + count: of 6 indices, start 3
// leaves 3, so a count of 4 is outside.
bool IsSound(const MeshData& data) {
  const auto isOutside = [&](const MeshData::SubMesh& part) {
    return part.start < 0 || part.count < 0 || part.count > std::ssize(data.indices) - part.start;
  };
  // The empty case comes first because the maximum of an empty range is undefined.
  return std::ranges::none_of(data.subMeshes, isOutside) &&
         (data.indices.empty() || std::ranges::max(data.indices) < data.positions.size());
}

/// A unit square that faces along `normal`, at that distance from the origin.
void AddFace(MeshData& data, const Vector3& normal, const Vector3& up, float distance) {
  const Vector3 right = glm::cross(normal, up);
  // Must precede the loop, while the size is still the index of the first new corner. The second
  // face of a cube starts at 4 and gets 4, 5, 6, 6, 7, 4.
  data.AddQuad(data.positions.size());
  // Clockwise as seen from the front, the order that AddQuad expects.
  for (const Vector2& corner : {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)}) {
    data.positions.push_back(normal * distance + right * (corner.x - 0.5f) + up * (corner.y - 0.5f));
    data.normals.push_back(normal);
    data.tangents.emplace_back(right, -1);
    data.uv0.emplace_back(corner, 0, 0);
  }
}

}  // namespace

/// As one block, like the other arrays.
template <>
struct Codec<BoneIndices> {
  static void Read(BoneIndices& field, const Value& value, FieldReader& reader) {
    Bytes bytes;
    Codec<Bytes>::Read(bytes, value, reader);
    // Whole groups of four only: 10 bytes make 2 entries and the last 2 bytes are dropped.
    field.resize(bytes.size() / 4);
    std::copy_n(bytes.begin(), field.size() * 4, reinterpret_cast<uint8_t*>(field.data()));
  }
  static Value Write(const BoneIndices& field, FieldWriter&) {
    return ToBytes(ByteView(reinterpret_cast<const uint8_t*>(field.data()), field.size() * 4));
  }
};

void MeshData::SubMesh::Declare(Declaration<SubMesh>& type) {
  type.Field("start", &SubMesh::start).Field("count", &SubMesh::count).Field("topology", &SubMesh::topology);
}

void MeshData::Declare(Declaration<MeshData>& type) {
  type.Field("positions", &MeshData::positions)
      .Field("normals", &MeshData::normals)
      .Field("tangents", &MeshData::tangents)
      .Field("colors", &MeshData::colors)
      .Field("uv0", &MeshData::uv0)
      .Field("uv1", &MeshData::uv1)
      .Field("boneIndices", &MeshData::boneIndices)
      .Field("boneWeights", &MeshData::boneWeights)
      .Field("bindPoses", &MeshData::bindPoses)
      .Field("indices", &MeshData::indices)
      .Field("subMeshes", &MeshData::subMeshes);
}

void MeshData::Clear() {
  [](auto&... arrays) { (arrays.clear(), ...); }(positions, normals, tangents, colors, uv0, uv1, boneIndices,
                                                 boneWeights, bindPoses, indices, subMeshes);
}

TAVRINE_DEFINE(Mesh, "Engine.Mesh") { type.Field("data", &Mesh::data_).Field("bounds", &Mesh::bounds_); }

Ref<Mesh> Mesh::Create(MeshData data) {
  const auto mesh = New<Mesh>();
  // Going through Edit marks the mesh for upload and clears any cached bounds.
  mesh->Edit() = std::move(data);
  return mesh;
}

Ref<Mesh> Mesh::GetQuad() {
  static Ref<Mesh> quad;
  if (!quad) AddFace((quad = New<Mesh>())->Edit(), -kForward, kUp, 0);
  return quad;
}

Ref<Mesh> Mesh::GetCube() {
  static Ref<Mesh> cube;
  if (cube) return cube;
  cube = New<Mesh>();
  for (const Vector3& normal : {kRight, -kRight, kUp, -kUp, kForward, -kForward}) {
    // `up` must not be parallel to the normal, or their cross product would be zero and the face
    // would collapse. The top and bottom therefore use kForward.
    AddFace(cube->Edit(), normal, normal.y == 0 ? kUp : kForward, 0.5f);
  }
  return cube;
}

// Everything is marked before the caller writes, so the writing must be finished before the next
// upload or call to GetBounds. A mesh that was unreadable becomes readable again, but starts with
// only its bind poses and sub-meshes.
MeshData& Mesh::Edit() {
  readable_ = stale_ = true;
  bounds_.reset();
  ++version_;
  return data_;
}

void Mesh::MakeUnreadable() {
  readable_ = false;
  // If the device is up to date, the arrays can go now; otherwise Upload frees them after sending
  // them.
  if (!stale_) FreeArrays();
}

void Mesh::FreeArrays() {
  // Caches the bounds while the positions still exist. Bind poses and sub-meshes are kept because
  // IsSkinned and GetSubMesh go on reading them.
  GetBounds();
  data_ = {.bindPoses = std::move(data_.bindPoses), .subMeshes = std::move(data_.subMeshes)};
}

// Bit n stands for attribute n. With 8 positions, 8 normals and 4 entries in uv0, the mask is 3:
// uv0 is left out because its length differs.
unsigned Mesh::GetAttributeMask() const {
  if (!stale_) return attributeMask_;
  unsigned mask = 0;
  for (unsigned bit = 1; const VertexArray& array : ListArrays(data_)) {
    if (array.count > 0 && array.count == data_.positions.size()) mask |= bit;
    bit <<= 1;
  }
  return mask;
}

int Mesh::GetVertexCount() const { return stale_ ? static_cast<int>(data_.positions.size()) : vertexCount_; }
int Mesh::GetAttributeCount() const { return std::popcount(GetAttributeMask()); }
int Mesh::GetSubMeshCount() const { return std::max<int>(data_.subMeshes.size(), 1); }

MeshData::SubMesh Mesh::GetSubMesh(int index) const {
  if (index < 0 || index >= GetSubMeshCount()) return {};
  if (!data_.subMeshes.empty()) return data_.subMeshes[index];
  // Without sub-meshes, index 0 covers all indices, even after the index array has been freed.
  return {0, stale_ ? static_cast<int>(data_.indices.size()) : indexCount_};
}

bool Mesh::IsSkinned() const {
  constexpr unsigned kSkinArrays = 1 << gl::kBoneIndices | 1 << gl::kBoneWeights;
  return !data_.bindPoses.empty() && (GetAttributeMask() & kSkinArrays) == kSkinArrays;
}

// Worked out on first request and kept until Edit resets it. Without positions, a default Bounds
// is stored.
const Bounds& Mesh::GetBounds() const {
  if (bounds_) return *bounds_;
  if (data_.positions.empty()) return bounds_.emplace();
  Vector3 min(kInfinity), max(-kInfinity);
  for (const Vector3& position : data_.positions) {
    min = glm::min(min, position);
    max = glm::max(max, position);
  }
  return bounds_.emplace(Bounds::FromMinMax(min, max));
}

void Mesh::SetBounds(const Bounds& bounds) {
  bounds_ = bounds;
  // Tells users of GetVersion about the change; the device arrays hold no bounds, so nothing
  // becomes stale.
  ++version_;
}

unsigned Mesh::GetDeviceArrays() {
  if (stale_ && !IsDying()) Upload();
  return drawable_ ? arrays_ : 0;
}

void Mesh::Upload() {
  // Must come before stale_ is cleared, since GetAttributeMask would then return the mask of the
  // previous upload.
  attributeMask_ = GetAttributeMask();
  vertexCount_ = static_cast<int>(data_.positions.size());
  indexCount_ = static_cast<int>(data_.indices.size());
  // Cleared even if the checks below fail, so a bad mesh logs its error once for each edit and not
  // at every draw.
  stale_ = drawable_ = false;
  if (!IsSound(data_)) return Log::Error(Format("[Mesh] {0}: its indices lie outside its arrays", GetName()));
  if (indexCount_ == 0) return;

  // A mesh uploaded a second time is likely to change again, so the driver is told to expect it.
  const GLenum usage = arrays_ ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  if (!arrays_) {
    glGenVertexArrays(1, &arrays_);
    vertexBuffer_ = gl::NewBuffer();
    indexBuffer_ = gl::NewBuffer();
  }
  gl::BindArrays(arrays_);
  // The vertex array object records this binding, so it has to be bound first.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexCount_ * sizeof(uint32_t), data_.indices.data(), usage);

  const auto arrays = ListArrays(data_);
  const auto sizeOf = [&](size_t attribute) {
    return attributeMask_ >> attribute & 1 ? arrays[attribute].count * arrays[attribute].stride : 0;
  };
  size_t total = 0;
  for (size_t attribute = 0; attribute < arrays.size(); ++attribute) total += sizeOf(attribute);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  // Reserves room for all arrays, which follow one another without interleaving. For 4 vertices
  // with positions, normals and colours, they start at 0, 48 and 96, and the total is 112 bytes.
  glBufferData(GL_ARRAY_BUFFER, total, nullptr, usage);
  // The step adds the size of the attribute just handled and only then moves to the next.
  for (size_t attribute = 0, offset = 0; attribute < arrays.size(); offset += sizeOf(attribute++)) {
    const VertexArray& array = arrays[attribute];
    if (sizeOf(attribute) == 0) {
      // The vertex array object remembers its attributes, so one enabled by an earlier upload must
      // be turned off.
      glDisableVertexAttribArray(attribute);
      continue;
    }
    glBufferSubData(GL_ARRAY_BUFFER, offset, sizeOf(attribute), array.data);
    glVertexAttribPointer(attribute, array.components, array.type, array.isNormalized, 0,
                          reinterpret_cast<void*>(offset));
    glEnableVertexAttribArray(attribute);
  }
  drawable_ = true;
  // Completes a MakeUnreadable that was called before the data had reached the device.
  if (!readable_) FreeArrays();
}

void Mesh::OnDestroy() {
  gl::DeleteArrays(arrays_);
  gl::DeleteBuffer(vertexBuffer_);
  gl::DeleteBuffer(indexBuffer_);
}

}  // namespace tavrine
