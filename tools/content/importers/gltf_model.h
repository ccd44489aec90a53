#pragma once

#include <tiny_gltf.h>

#include "content/builder/source_file.h"
#include "engine/scene/transform.h"

namespace tavrine {

/// A glTF file being imported. The format is right-handed, so x is mirrored on the way in: a model looks the same and
/// still faces +z. Whatever is out of place in the file throws DataError.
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

  /// An accessor's numbers, element after element, as they are in the file; normalised integers become fractions.
  std::vector<double> ReadNumbers(int accessor) const;
  /// Its elements, which have up to four numbers; the rest is taken from `fill`.
  std::vector<Vector4> ReadVectors(int accessor, const Vector4& fill = {}) const;

  tinygltf::Model data;
  /// The template's root, and the object of each node; none for a node outside the scene.
  Ref<SceneObject> root;
  std::vector<Ref<Transform>> nodes;
};

/// Adds each animation as "<model>@<animation>.anim" and, if the model has a skin, an avatar under the file's name.
/// `options` has further stored fields for the clips, by animation.
void ImportGltfClips(SourceFile& file, const GltfModel& model, const Value& options);

}  // namespace tavrine
