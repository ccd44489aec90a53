#pragma once

#include <tiny_gltf.h>
#include <set>

#include "content/builder/source_file.h"
#include "engine/gfx/resources/texture.h"
#include "engine/gfx/shading/material.h"
#include "engine/scene/transform.h"

namespace tavrine {

/// A glTF file being imported. The format is right-handed, so x is mirrored on the way in: a model looks the same and
/// still faces +z. Whatever is out of place in the file throws DataError, named by its place in the file.
struct GltfModel {
  explicit GltfModel(const SourceFile& file);

  /// The entry that an index in the file stands for.
  template <class T>
  static const T& At(const std::vector<T>& list, int index) {
    if (index < 0 || index >= std::ssize(list)) throw DataError("the index {0} refers to nothing", index);
    return list[index];
  }
  static Vector3 Mirror(const Vector3& v) { return {-v.x, v.y, v.z}; }
  static Quaternion Mirror(const Quaternion& q) { return {q.w, q.x, -q.y, -q.z}; }
  static Matrix4 Mirror(const Matrix4& matrix);

  /// An accessor's numbers, element after element, as they are in the file; normalised integers become fractions. A
  /// number that is not finite is an error.
  std::vector<double> ReadNumbers(int accessor) const;
  std::vector<double> ReadAccessor(const tinygltf::Accessor& accessor) const;
  /// Its elements, which have up to four numbers; the rest is taken from `fill`.
  std::vector<Vector4> ReadVectors(int accessor, const Vector4& fill = {}) const;

  tinygltf::Model data;
  /// The template's root, and the object of each node; none for a node outside the scene.
  Ref<SceneObject> root;
  std::vector<Ref<Transform>> nodes;
};

/// A name for the `index`th entry of a list, unique among `taken`, where it is noted: its own, or else the index. A
/// name that an earlier entry has gets the index behind it.
std::string UniqueName(std::set<std::string>& taken, const std::string& name, size_t index);

/// The file that a model names by a "uri" that is no "data:" address, which must lie inside the sources. Throws
/// DataError that names the path it looked for.
Path FindBeside(const SourceFile& file, std::string_view uri);

/// Throws DataError, naming the property, for a file that is no glTF 2.0, that needs an extension, that has a property
/// of the wrong kind or an index that refers to nothing, or whose views and accessors reach past their data.
void CheckGltfJson(const Value& root);

/// The material that the file gives the primitives with the material `index`, or with none for -1. The first call for
/// each adds it, and the textures that it needs, as "<model>_<name>.mat" and "<model>_<name>.png" or ".jpg".
class GltfMaterials {
 public:
  GltfMaterials(SourceFile& file, const GltfModel& model) : file_(file), model_(model) {}
  Ref<Material> Get(int index);

 private:
  Ref<Texture2D> GetTexture(int index);
  Ref<Material> Make(int index);
  /// False when the material has no such picture.
  bool SetTexture(Material& material, std::string_view property, const tinygltf::TextureInfo& picture,
                  std::string_view place);

  SourceFile& file_;
  const GltfModel& model_;
  std::map<int, Ref<Material>> materials_;
  std::map<int, Ref<Texture2D>> textures_;
  std::set<std::string> materialNames_, textureNames_;
};

/// Adds each animation as "<model>@<animation>.anim" and, if the model has a skin, an avatar under the file's name.
/// `options` has further stored fields for the clips, by animation.
void ImportGltfClips(SourceFile& file, const GltfModel& model, const Value& options);

}  // namespace tavrine
