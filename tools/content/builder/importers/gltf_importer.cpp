/*
 * Imports glTF models: GltfModel checks and loads the file and reads numbers from its accessors,
 * and ModelImporter builds meshes, a node tree, clips and renderers from them. Import works in a
 * fixed order: meshes, nodes, clips, options, then renderers, as renderers need all the others.
 * The GltfModel is shared state, whose root and nodes are filled during the import and read by the
 * clip importer and the skins. Values from the file are mirrored along x on their way in, and
 * triangles are turned round to match. Errors are thrown as DataError, with AtField around many
 * steps to tell which part of the file was being read.
 */
#include <charconv>
#include <glm/gtc/type_ptr.hpp>
#include <numeric>

#include "content/builder/importers/gltf_model.h"
#include "content/builder/project.h"
#include "engine/base/text.h"
#include "engine/gfx/components/mesh_renderer.h"
#include "engine/gfx/components/skinned_renderer.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

// Normalized integers are divided by the type's maximum, so an unsigned byte of 255 gives 1. A
// signed byte of -128 would give about -1.008 and is raised to -1. Floats ignore the flag.
template <class T>
double ReadComponent(ByteReader& reader, bool isNormalized) {
  const double value = reader.Read<T>();
  return isNormalized && std::is_integral_v<T> ? std::max(value / std::numeric_limits<T>::max(), -1.0) : value;
}

// Every instance of ReadComponent returns a double, so all cases have one pointer type and the
// caller can treat any component type alike.
auto ReaderOf(int componentType) {
  switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
      return &ReadComponent<int8_t>;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
      return &ReadComponent<uint8_t>;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
      return &ReadComponent<int16_t>;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
      return &ReadComponent<uint16_t>;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
      return &ReadComponent<uint32_t>;
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
      return &ReadComponent<float>;
    default:
      throw DataError("{0} is no component type", componentType);
  }
}

/// The element types that an attribute may have, as component counts, and whether it must be of floats.
struct AttributeKind {
  std::string_view name;
  std::array<int, 2> components;
  bool isFloat;
};
// Entries that leave out the last member get false and so accept integers as well as floats.
// COLOR_0 is the one with a choice of size, three or four components.
constexpr AttributeKind kAttributeKinds[] = {
    {"POSITION", {3, 3}, true}, {"NORMAL", {3, 3}, true}, {"TANGENT", {4, 4}, true}, {"TEXCOORD_0", {2, 2}},
    {"TEXCOORD_1", {2, 2}},     {"COLOR_0", {3, 4}},      {"JOINTS_0", {4, 4}},      {"WEIGHTS_0", {4, 4}}};

std::string_view TypeName(int components) {
  constexpr std::string_view kNames[] = {"", "SCALAR", "VEC2", "VEC3", "VEC4"};
  return components >= 1 && components <= 4 ? kNames[components] : "a matrix";
}

/// The indices of the triangles or lines that the primitive's mode draws, as lists of them.
std::vector<double> ToListed(int mode, const std::vector<double>& indices) {
  std::vector<double> listed;
  const size_t count = indices.size();
  switch (mode) {
    case TINYGLTF_MODE_TRIANGLES:
    case TINYGLTF_MODE_LINE:
      return indices;
    case TINYGLTF_MODE_LINE_LOOP:
    case TINYGLTF_MODE_LINE_STRIP:
      for (size_t i = 0; i + 1 < count; ++i) listed.insert(listed.end(), {indices[i], indices[i + 1]});
      // A loop also joins its end to its start. With two indices that would only draw the same
      // line again.
      if (mode == TINYGLTF_MODE_LINE_LOOP && count > 2) listed.insert(listed.end(), {indices.back(), indices[0]});
      return listed;
    case TINYGLTF_MODE_TRIANGLE_STRIP:
      for (size_t i = 0; i + 2 < count; ++i) {
        // Every second triangle of a strip runs the other way, so odd ones swap their last two
        // corners: indices 0, 1, 2, 3 give 0, 1, 2 and then 1, 3, 2.
        listed.insert(listed.end(), {indices[i], indices[i + 1 + i % 2], indices[i + 2 - i % 2]});
      }
      return listed;
    case TINYGLTF_MODE_TRIANGLE_FAN:
      // The shared first index goes last, which keeps the direction: 0, 1, 2, 3 give 1, 2, 0 and
      // then 2, 3, 0.
      for (size_t i = 0; i + 2 < count; ++i) listed.insert(listed.end(), {indices[i + 1], indices[i + 2], indices[0]});
      return listed;
    case TINYGLTF_MODE_POINTS:
      throw DataError("mode: points are not supported, only triangles and lines");
    default:
      throw DataError("mode: {0} is no mode of the format", mode);
  }
}

/// Gives the array an entry for each vertex from `first` on. Earlier primitives that lacked it get `absent`.
template <class T, class Convert>
void Append(std::vector<T>& array, size_t first, const std::vector<Vector4>& values, const T& absent, Convert convert) {
  // An array stays empty until some primitive brings values for it, so a mesh without colors, for
  // example, stores none.
  if (values.empty() && array.empty()) return;
  // If a first primitive of 10 vertices had no colors and the second brings 5, this adds 10
  // fillers before them. With no values it only pads up to `first`, and the current primitive's
  // own gap is filled by a later call.
  array.resize(first, absent);
  std::ranges::transform(values, std::back_inserter(array), convert);
}

/// Each vertex gets the mean of its triangles' normals, weighted by their areas.
void AddNormals(MeshData& mesh, size_t firstVertex, const MeshData::SubMesh& part) {
  // Needs the part's indices to be in the mesh already, in their final order, since the direction
  // of the normals follows from it. The new entries start at zero, and a part made of lines keeps
  // them so.
  mesh.normals.resize(mesh.positions.size());
  if (part.topology != MeshData::Topology::Triangles) return;
  for (int at = part.start; at + 2 < part.start + part.count; at += 3) {
    const auto corners = std::span(mesh.indices).subspan(at, 3);
    const Vector3& first = mesh.positions[corners[0]];
    // The cross product is twice as long as the triangle's area, so adding it up without
    // normalizing gives the weighting.
    const Vector3 normal = glm::cross(mesh.positions[corners[1]] - first, mesh.positions[corners[2]] - first);
    for (const uint32_t corner : corners) mesh.normals[corner] += normal;
  }
  for (Vector3& normal : std::span(mesh.normals).subspan(firstVertex)) {
    // Vertices of no triangle, or of ones without area, stay at zero; normalizing them would
    // divide by zero.
    if (normal != Vector3()) normal = glm::normalize(normal);
  }
}

void SortInfluences(std::array<uint8_t, 4>& bones, Vector4& weights) {
  // Puts the strongest influence first and moves each bone along with its weight. Weights 0.1,
  // 0.6, 0.3, 0 give the order 1, 2, 0, 3. The stable sort leaves equal weights in the file's
  // order.
  std::array order = {0, 1, 2, 3};
  std::ranges::stable_sort(order, std::greater(), [&](int i) { return weights[i]; });
  bones = {bones[order[0]], bones[order[1]], bones[order[2]], bones[order[3]]};
  weights = {weights[order[0]], weights[order[1]], weights[order[2]], weights[order[3]]};
}

struct ModelOptions {
  static void Declare(Declaration<ModelOptions>& type) { type.Field("materials", &ModelOptions::materials); }

  /// By the names that the file gives its materials; "*" stands for all others.
  std::map<std::string, Ref<Material>> materials;
};

class ModelImporter {
 public:
  explicit ModelImporter(SourceFile& file) : file_(file), model_(file), data_(model_.data) {}

  void Import() {
    // The root comes first, because the names of further meshes and of clips are made from its
    // name and the node paths end at it.
    model_.root = SceneObject::CreateTemplate("");
    file_.Add(model_.root);
    for (size_t i = 0; i < data_.meshes.size(); ++i) AtField(Format("meshes[{0}]", i), [&] { AddMesh(i); });

    // Entries keep the file's node numbers, so joints and animation targets can look nodes up
    // directly. Nodes that the scene does not reach stay null.
    model_.nodes.resize(data_.nodes.size());
    if (!data_.scenes.empty()) {
      // A file that names no default scene has a negative number here, and its first scene is
      // taken.
      for (const int node : GltfModel::At(data_.scenes, std::max(data_.defaultScene, 0)).nodes) {
        AddNode(node, model_.root->GetTransform());
      }
    }
    // Looking for a material may import a source that refers to the clips.
    const Value options = file_.GetOptions();
    ImportGltfClips(file_, model_, options["clips"]);
    // "clips" is taken out because ImportGltfClips has handled it, and ModelOptions declares only
    // "materials". This must precede AddRenderer, which looks materials up in options_.
    file_.AtSideFile([&] { options_ = file_.Read<ModelOptions>(options.Without({"clips"})); });
    // Renderers wait for a second pass because a skin may name joints anywhere in the tree, even
    // nodes placed after the one that wears it.
    for (size_t i = 0; i < data_.nodes.size(); ++i) {
      const Ref<Transform>& placed = model_.nodes[i];
      if (placed && data_.nodes[i].mesh >= 0) {
        AtField(Format("nodes[{0}]", i), [&] { AddRenderer(data_.nodes[i], *placed->GetSceneObject()); });
      }
    }
  }

 private:
  void AddMesh(size_t index) {
    const tinygltf::Mesh& source = data_.meshes[index];
    // Meshes may share a name, and the first is the file's own.
    const std::string name = UniqueName(meshNames_, source.name, index);
    const auto mesh = file_.AddNew<Mesh>(meshes_.empty() ? "" : Format("{0}_{1}.mesh", model_.root->GetName(), name));
    // One mesh is added for each entry of data_.meshes, in order, so a node's mesh number is also
    // the index here.
    meshes_.push_back(mesh);
    MeshData& data = mesh->Edit();
    for (size_t i = 0; i < source.primitives.size(); ++i) {
      AtField(Format("primitives[{0}]", i), [&] {
        const tinygltf::Primitive& primitive = source.primitives[i];
        if (!primitive.targets.empty()) throw DataError("targets: morph targets are not supported");
        const size_t first = data.positions.size();
        // The order matters: AddIndices counts the vertices added since `first`, and AddNormals
        // needs the sub-mesh that AddIndices appends.
        AddVertices(primitive, data);
        AddIndices(primitive, first, data);
        if (!primitive.attributes.contains("NORMAL")) AddNormals(data, first, data.subMeshes.back());
      });
    }
    // The last primitives may lack arrays that earlier ones have.
    AddVertexArrays({}, data.positions.size(), 0, data);
    // Either array may be empty when the mesh has only joints or only weights, and then nothing is
    // sorted.
    for (size_t i = 0; i < std::min(data.boneIndices.size(), data.boneWeights.size()); ++i) {
      SortInfluences(data.boneIndices[i], data.boneWeights[i]);
    }
  }

  /// Throws unless the accessor's elements are of a type that the attribute may have.
  void CheckKind(const std::string& attribute, int index) const {
    // Attributes missing from the table pass unchecked, and AddVertexArrays does not look at them
    // either.
    const auto kind = std::ranges::find(kAttributeKinds, attribute, &AttributeKind::name);
    const tinygltf::Accessor& accessor = data_.accessors[index];
    const int components = tinygltf::GetNumComponentsInType(accessor.type);
    const auto fail = [&](std::string_view wanted) {
      throw DataError("attributes.{0}: accessors[{1}] holds {2}{3}, not {4}", attribute, index, TypeName(components),
                      accessor.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT ? " of floats" : " of integers", wanted);
    };
    if (kind == std::end(kAttributeKinds)) return;
    if (components < kind->components[0] || components > kind->components[1]) {
      // Names both sizes where there is a choice, so COLOR_0 reports "VEC3 or VEC4" and NORMAL
      // just "VEC3".
      fail(Format(
          "{0}{1}", TypeName(kind->components[0]),
          kind->components[1] != kind->components[0] ? " or " + std::string(TypeName(kind->components[1])) : ""));
    }
    if (kind->isFloat && accessor.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT) fail("floats");
  }

  // Checks all attributes before the mesh is touched. Positions are then added first, since their
  // number is what the other arrays are measured against.
  void AddVertices(const tinygltf::Primitive& primitive, MeshData& mesh) const {
    if (!primitive.attributes.contains("POSITION")) throw DataError("attributes: there is no POSITION");
    for (const auto& [name, index] : primitive.attributes) CheckKind(name, index);
    const size_t first = mesh.positions.size();
    AtField("attributes.POSITION", [&] {
      for (const Vector3 position : model_.ReadVectors(primitive.attributes.at("POSITION"))) {
        mesh.positions.push_back(GltfModel::Mirror(position));
      }
    });
    AddVertexArrays(primitive.attributes, first, mesh.positions.size() - first, mesh);
  }

  // Brings the optional arrays level with the positions. Called without attributes, it reads
  // nothing and just pads the arrays that exist up to `first`, which is how AddMesh closes them
  // off.
  void AddVertexArrays(const std::map<std::string, int>& attributes, size_t first, size_t count, MeshData& mesh) const {
    const auto read = [&](const char* name, const Vector4& fill = {}) {
      if (!attributes.contains(name)) return std::vector<Vector4>();
      std::vector<Vector4> values;
      AtField(Format("attributes.{0}", name), [&] { values = model_.ReadVectors(attributes.at(name), fill); });
      // The arrays run parallel to the positions, so one entry more or less would shift the data
      // of every later primitive.
      if (values.size() != count) throw DataError("attributes.{0}: it and POSITION differ in length", name);
      return values;
    };
    // The format's pictures start at the top.
    const auto toUv = [](const Vector4& v) { return Vector4(v.x, 1 - v.y, 0, 0); };
    const auto toBones = [](const Vector4& v) {
      // Checked before the numbers are narrowed to bytes, as a number too large for a byte could
      // otherwise end up naming another bone.
      if (!glm::all(glm::lessThan(glm::abs(v), Vector4(SkinnedRenderer::kMaxBones))))
        throw DataError("it has too many bones");
      return std::array{Saturate<uint8_t>(v.x), Saturate<uint8_t>(v.y), Saturate<uint8_t>(v.z), Saturate<uint8_t>(v.w)};
    };
    Append(mesh.normals, first, read("NORMAL"), {}, [](const Vector3& v) { return GltfModel::Mirror(v); });
    // Mirroring flips x as for normals. It also reverses handedness, so the sign in w, which gives
    // the bitangent's direction, flips too.
    Append(mesh.tangents, first, read("TANGENT"), {}, [](const Vector4& v) { return v * Vector4(-1, 1, 1, -1); });
    // Colors of three components take their alpha of 1 from the fill, and vertices of primitives
    // without colors turn white.
    Append(mesh.colors, first, read("COLOR_0", Vector4(1)), Color32(kWhite),
           [](const Vector4& v) { return Color32(Color(v)); });
    Append(mesh.uv0, first, read("TEXCOORD_0"), {}, toUv);
    Append(mesh.uv1, first, read("TEXCOORD_1"), {}, toUv);
    Append(mesh.boneIndices, first, read("JOINTS_0"), {}, toBones);
    Append(mesh.boneWeights, first, read("WEIGHTS_0"), {}, std::identity());
  }

  // Appends one sub-mesh, even for a primitive without indices, so that sub-meshes and primitives
  // keep the same numbering.
  void AddIndices(const tinygltf::Primitive& primitive, size_t firstVertex, MeshData& mesh) const {
    const int mode = primitive.mode < 0 ? TINYGLTF_MODE_TRIANGLES : primitive.mode;
    const bool isLines =
        mode == TINYGLTF_MODE_LINE || mode == TINYGLTF_MODE_LINE_LOOP || mode == TINYGLTF_MODE_LINE_STRIP;
    const size_t vertexCount = mesh.positions.size() - firstVertex;
    // Without an index accessor the vertices are drawn in order: 0, 1, 2 and so on.
    std::vector<double> indices(vertexCount);
    std::iota(indices.begin(), indices.end(), 0);
    if (primitive.indices >= 0) {
      const tinygltf::Accessor& accessor = data_.accessors[primitive.indices];
      // Signed and float components are refused by type, before any value is read.
      if (accessor.type != TINYGLTF_TYPE_SCALAR || accessor.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT ||
          accessor.componentType == TINYGLTF_COMPONENT_TYPE_BYTE ||
          accessor.componentType == TINYGLTF_COMPONENT_TYPE_SHORT) {
        throw DataError("indices: accessors[{0}] holds no unsigned whole numbers", primitive.indices);
      }
      indices = model_.ReadNumbers(primitive.indices);
    }
    indices = ToListed(mode, indices);
    // Front faces go round clockwise here.
    for (size_t i = 0; !isLines && i + 2 < indices.size(); i += 3) std::swap(indices[i + 1], indices[i + 2]);

    // Must come before the loop below, while the size of mesh.indices is still the place where
    // this part starts.
    mesh.subMeshes.push_back({static_cast<int>(mesh.indices.size()), static_cast<int>(indices.size()),
                              isLines ? MeshData::Topology::Lines : MeshData::Topology::Triangles});
    for (const double index : indices) {
      // Tested while the index is still a double, so that the cast below only sees numbers in
      // range.
      if (!(index >= 0 && index < vertexCount)) {
        throw DataError("indices: {0} is no vertex, as there are {1}", index, vertexCount);
      }
      // The file counts from the primitive's own first vertex, the mesh from its very first: with
      // firstVertex 10, index 2 becomes 12.
      mesh.indices.push_back(firstVertex + static_cast<uint32_t>(index));
    }
  }

  void AddNode(int index, const Ref<Transform>& parent) {
    const tinygltf::Node& node = GltfModel::At(data_.nodes, index);
    // This also ends cycles, because a node is entered in model_.nodes before its children are
    // visited.
    if (model_.nodes[index]) throw DataError("node {0} is in the scene twice", index);
    const std::string name = node.name.empty() ? Format("Node{0}", index) : node.name;
    const Ref<Transform> transform = model_.nodes[index] = SceneObject::Create(name, parent)->GetTransform();

    Vector3 position, scale(1);
    Quaternion rotation;
    if (node.translation.size() == 3) position = glm::make_vec3(node.translation.data());
    if (node.scale.size() == 3) scale = glm::make_vec3(node.scale.data());
    // The file stores x, y, z, w, while the constructor wants w first.
    if (const auto& q = node.rotation; q.size() == 4) rotation = Quaternion(q[3], q[0], q[1], q[2]);
    if (node.matrix.size() == 16) {
      const Matrix4 matrix = glm::make_mat4(node.matrix.data());
      const glm::mat3 axes(matrix);
      position = matrix[3];
      // The lengths of the axes are the scale. A negative determinant means a reflection, which no
      // rotation can express, so the sign goes to x: axes (-2, 0, 0), (0, 1, 0), (0, 0, 1) give
      // the scale (-2, 1, 1). Shear is lost, as a pose of position, rotation and scale cannot hold
      // it.
      scale = {std::copysign(glm::length(axes[0]), glm::determinant(axes)), glm::length(axes[1]), glm::length(axes[2])};
      rotation = LookRotation(axes[2], axes[1]);
    }
    // The scale is passed unmirrored, since factors along the axes stay the same when x is
    // flipped.
    transform->SetLocalPose(GltfModel::Mirror(position), GltfModel::Mirror(glm::normalize(rotation)), scale);
    for (const int child : node.children) AddNode(child, transform);
  }

  void AddRenderer(const tinygltf::Node& node, SceneObject& object) {
    const Ref<Mesh>& mesh = GltfModel::At(meshes_, node.mesh);
    std::vector<Ref<Material>> materials;
    // One material for each primitive, in order, which matches the sub-meshes that AddMesh made.
    // Primitives that share a material repeat it.
    for (const tinygltf::Primitive& primitive : data_.meshes[node.mesh].primitives) {
      materials.push_back(FindMaterial(primitive.material));
    }
    if (node.skin < 0) {
      object.AddComponent<MeshFilter>()->SetMesh(mesh);
      return object.AddComponent<MeshRenderer>()->SetSharedMaterials(materials);
    }
    const auto renderer = object.AddComponent<SkinnedRenderer>();
    renderer->SetSharedMaterials(materials);
    // The mesh must be set before AddSkin, which reaches it through the renderer.
    renderer->mesh = mesh;
    AddSkin(GltfModel::At(data_.skins, node.skin), *renderer);
  }

  void AddSkin(const tinygltf::Skin& skin, SkinnedRenderer& renderer) const {
    const size_t count = skin.joints.size();
    if (count == 0 || count > SkinnedRenderer::kMaxBones) throw DataError("a skin cannot have {0} bones", count);
    // Bones keep the order of the joints, because the vertices' JOINTS_0 numbers and the bind
    // matrices both count by it.
    for (const int joint : skin.joints) renderer.bones.push_back(GltfModel::At(model_.nodes, joint));
    // With no skeleton named, the first joint serves as root; the check above ensures that there
    // is one.
    renderer.rootBone = skin.skeleton < 0 ? renderer.bones.front() : GltfModel::At(model_.nodes, skin.skeleton);

    MeshData& mesh = renderer.mesh->Edit();
    // With 4 joints the numbers 0 to 3 are valid. All four influences of a vertex are tested, even
    // those with a weight of 0.
    const auto isUnknown = [&](const auto& bones) { return std::ranges::max(bones) >= count; };
    if (std::ranges::any_of(mesh.boneIndices, isUnknown)) throw DataError("a vertex names a bone that the skin lacks");
    mesh.bindPoses.assign(count, Matrix4());
    if (skin.inverseBindMatrices < 0) return;
    const std::vector<double> numbers = model_.ReadNumbers(skin.inverseBindMatrices);
    // Each bone takes 16 numbers, bone i starting at i * 16. Matrices beyond the last bone are
    // ignored.
    if (numbers.size() < count * 16) throw DataError("the skin has too few bind matrices");
    for (size_t i = 0; i < count; ++i) mesh.bindPoses[i] = GltfModel::Mirror(Matrix4(glm::make_mat4(&numbers[i * 16])));
  }

  /// The side file's choice, a material source of the same name, or else the one that the file describes.
  Ref<Material> FindMaterial(int index) {
    // A primitive without a material has a negative index and so an empty name. It can still match
    // "*", but no material source is looked up for it.
    const std::string name = index < 0 ? "" : GltfModel::At(data_.materials, index).name;
    for (const std::string& key : {name, std::string("*")}) {
      // The exact name is tried before "*". The test for an empty key keeps nameless materials
      // from matching an entry with an empty name.
      if (!key.empty() && options_.materials.contains(key)) return options_.materials.at(key);
    }
    const Ref<Object> source =
        name.empty() ? nullptr : file_.GetProject().Find(file_.GetBundle(), name + ".mat", Material::StaticType());
    return source ? source.As<Material>() : madeMaterials_.Get(index);
  }

  SourceFile& file_;
  // Stays above data_ and madeMaterials_: members are initialized in the order of declaration, and
  // both are built from this one.
  GltfModel model_;
  const tinygltf::Model& data_;
  ModelOptions options_;
  GltfMaterials madeMaterials_{file_, model_};
  std::vector<Ref<Mesh>> meshes_;
  std::set<std::string> meshNames_;
};

void ImportModel(SourceFile& file) { ModelImporter(file).Import(); }

const Importer text(".gltf", &ImportModel);
const Importer binary(".glb", &ImportModel);
// Buffers need no import of their own, as the model beside them reads them.
const Importer buffers(".bin", [](SourceFile&) {});

/// The JSON part of a text or binary file.
std::string_view FindJson(ByteView file, bool isBinary) {
  if (!isBinary) return AsText(file);
  ByteReader reader(file);
  constexpr uint32_t kMagic = 0x46546C67, kJsonChunk = 0x4E4F534A;
  if (reader.Read<uint32_t>() != kMagic) throw DataError("it is no binary glTF file");
  if (const auto version = reader.Read<uint32_t>(); version != 2)
    throw DataError("glTF {0} is not read, only 2.0", version);
  // The total length of the file, read only to step past it.
  reader.Read<uint32_t>();
  // A chunk gives its length before its type, so the length is kept until the type has been
  // checked.
  const auto length = reader.Read<uint32_t>();
  if (reader.Read<uint32_t>() != kJsonChunk) throw DataError("its first chunk is no JSON");
  return AsText(reader.ReadBytes(length));
}

/// Keeps a picture's file as it is: the model's materials decode those that they use.
bool KeepPicture(tinygltf::Image* image, int, std::string*, std::string*, int, int, const unsigned char* bytes,
                 int size, void*) {
  image->image.assign(bytes, bytes + size);
  return true;
}

/// A uri as the loader reads it: "+" is a space, and "%" with two hexadecimal digits the byte that they give.
std::string DecodeUriPath(std::string_view uri) {
  std::string path;
  for (size_t at = 0; at < uri.size(); ++at) {
    uint8_t byte = 0;
    // Both digits must parse: "%20" becomes a space, while "%4G" stops after the 4 and is kept as
    // written, as is a "%" with fewer than two characters after it.
    const bool isEscape = uri[at] == '%' && at + 2 < uri.size() &&
                          std::from_chars(&uri[at + 1], &uri[at + 3], byte, 16).ptr == &uri[at + 3];
    path += isEscape ? static_cast<char>(byte) : uri[at] == '+' ? ' ' : uri[at];
    if (isEscape) at += 2;
  }
  return path;
}

/// The loader would only say that it found no file of that name, without saying which buffer wanted it or where.
void CheckBufferFiles(const Value& root, const SourceFile& file) {
  // A missing "buffers", or one that is no list, gives null and the loop is skipped.
  const auto* buffers = root["buffers"].GetIf<Value::List>();
  for (size_t index = 0; buffers && index < buffers->size(); ++index) {
    const auto* uri = (*buffers)[index]["uri"].GetIf<std::string>();
    // Buffers without a uri and those embedded as "data:" need no file. FindBeside is called only
    // for the errors that it throws.
    if (uri && !uri->starts_with("data:")) AtField(Format("buffers[{0}].uri", index), [&] { FindBeside(file, *uri); });
  }
}

/// The file that a model names by its "uri", if it lies inside the source folder `root`.
std::optional<Path> FindModelFile(const std::string& path, void* root) {
  const Path& folder = *static_cast<const Path*>(root);
  // Dots are resolved before the comparison: in the folder /src, the path /src/a/../b.bin becomes
  // b.bin, while /other/b.bin becomes ../other/b.bin and shows that it lies outside.
  return PathInside(folder, Path(path).lexically_normal().lexically_relative(folder).string());
}

}  // namespace

// The JSON is parsed and checked here before the loader sees the file, so that problems are
// reported by field. The loader then reads the file again through the callbacks below.
GltfModel::GltfModel(const SourceFile& file) {
  const std::string path = file.GetPath();
  const bool isBinary = ToLower(path).ends_with(".glb");
  const Bytes bytes = file.ReadBytes();
  const Value root = Value::FromJson(FindJson(bytes, isBinary));
  CheckGltfJson(root);
  CheckBufferFiles(root, file);

  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(&KeepPicture, nullptr);
  // A model may keep its buffers in files beside it, but never reach out of the sources.
  Path sources = file.GetProject().GetFolder().lexically_normal();
  // The callbacks capture nothing and get the folder through user_data, so `sources` must live
  // until loading is done. Paths are not expanded, and no writer is given.
  loader.SetFsCallbacks(
      {.FileExists =
           [](const std::string& path, void* root) {
             const auto found = FindModelFile(path, root);
             return found && is_regular_file(*found);
           },
       .ExpandFilePath = [](const std::string& path, void*) { return path; },
       .ReadWholeFile =
           [](std::vector<unsigned char>* bytes, std::string* error, const std::string& path, void* root) {
             const auto found = FindModelFile(path, root);
             auto read = found ? ReadFile(*found) : std::nullopt;
             if (read) bytes->assign(read->begin(), read->end());
             if (!read && error) *error += Format("cannot read {0} inside the sources\n", path);
             return read.has_value();
           },
       .WriteWholeFile = nullptr,
       .user_data = &sources});
  std::string error, warning;
  const bool isLoaded = isBinary ? loader.LoadBinaryFromFile(&data, &error, &warning, path)
                                 : loader.LoadASCIIFromFile(&data, &error, &warning, path);
  // The loader may report several lines; they are joined into one message. Its warnings are
  // dropped.
  if (!isLoaded) throw DataError(Replace(Trim(error), "\n", " "));
}

Path FindBeside(const SourceFile& file, std::string_view uri) {
  // The uri counts from the model's own folder: for props/chair.gltf, "../tex/a%20b.bin" gives
  // "tex/a b.bin".
  const Path path = (file.GetRelativePath().parent_path() / DecodeUriPath(uri)).lexically_normal();
  const auto found = PathInside(file.GetProject().GetFolder(), path.string());
  // Tested before the file system is asked, so nothing outside the sources is looked up.
  if (!found) throw DataError("\"{0}\" leads out of the sources", uri);
  if (!is_regular_file(*found)) throw DataError("there is no file {0}", path.string());
  return *found;
}

Matrix4 GltfModel::Mirror(const Matrix4& matrix) {
  // Flipping on both sides makes the matrix take mirrored input and give mirrored output. A
  // translation of (2, 3, 4) becomes (-2, 3, 4), and a scale along x stays as it was.
  const Matrix4 flip = Compose({}, {}, {-1, 1, 1});
  return flip * matrix * flip;
}

std::vector<double> GltfModel::ReadNumbers(int index) const {
  std::vector<double> numbers;
  AtField(Format("accessors[{0}]", index), [&] { numbers = ReadAccessor(At(data.accessors, index)); });
  return numbers;
}

// Returns all components in one flat list, element after element, so an accessor of 10 VEC3 gives
// 30 numbers.
std::vector<double> GltfModel::ReadAccessor(const tinygltf::Accessor& accessor) const {
  if (accessor.sparse.isSparse) throw DataError("sparse accessors are not supported");
  if (accessor.bufferView < 0) throw DataError("it has no bufferView, and only sparse ones may lack one");
  const tinygltf::BufferView& view = At(data.bufferViews, accessor.bufferView);
  // Offsets below count from the start of the view, not of the buffer.
  ByteReader reader(ByteReader(At(data.buffers, view.buffer).data).Slice(view.byteOffset, view.byteLength));
  const auto read = ReaderOf(accessor.componentType);
  const int components = tinygltf::GetNumComponentsInType(accessor.type), stride = accessor.ByteStride(view);
  // The loader gives a negative stride for one that does not fit the component type.
  if (stride <= 0) throw DataError("it has a wrong stride");

  std::vector<double> numbers;
  for (size_t element = 0; element < accessor.count; ++element) {
    // Seeking for each element skips whatever is interleaved between them: with an offset of 12
    // and a stride of 20, element 2 starts at 52.
    reader.Seek(accessor.byteOffset + element * stride);
    for (int i = 0; i < components; ++i) {
      numbers.push_back(read(reader, accessor.normalized));
      // Refusing these here spares the code that uses the numbers from testing for them.
      if (!std::isfinite(numbers.back())) throw DataError("element {0} holds a number that is not finite", element);
    }
  }
  return numbers;
}

std::vector<Vector4> GltfModel::ReadVectors(int accessor, const Vector4& fill) const {
  const std::vector<double> numbers = ReadNumbers(accessor);
  const size_t components = tinygltf::GetNumComponentsInType(data.accessors[accessor].type);
  // A Vector4 has room for four components, and the nine of a 3x3 matrix would run past its end.
  if (components > 4) throw DataError("accessors[{0}] holds no vectors", accessor);
  std::vector<Vector4> vectors(numbers.size() / components, fill);
  // With three components, numbers[4] goes to vectors[1][1]. Components that the file lacks keep
  // their value from `fill`.
  for (size_t i = 0; i < numbers.size(); ++i) vectors[i / components][i % components] = numbers[i];
  return vectors;
}

}  // namespace tavrine
