#pragma once

#include <string_view>
#include <vector>

#include "assets/materials/texture_properties.h"
#include "engine/base/bytes.h"
#include "engine/scene/ref.h"

namespace tavrine {

class Bundle;
class Material;

/// The material database. Content names a material by an id; this builds it on demand, without its textures, shares it
/// among its users, and recycles it for the next material of its shader. Misuse is logged and never thrown.
class MaterialDatas {
 public:
  /// Replaces the tables. Throws DataError, and then changes nothing.
  static void ReadDataInBuffer(ByteView section);
  /// Loads each shader's template material.
  static void Initialize(Bundle& shaders);
  /// Resets one released material and pools it.
  static void Update();
  /// Destroys every material that it made. The tables stay.
  static void OnGameStop();

  /// Takes a reference. None for id 0, an unknown id or a missing shader, and before Initialize.
  static Ref<Material> GetSharedMaterial(int materialId);
  static void ReleaseSharedMaterial(int materialId);
  static TextureProperties GetSharedMaterialAttachTextures(int materialId);

  /// A private copy of a shared material, which also gets the textures that arrive later. It holds no reference:
  /// release it before the shared material. A clone is its own clone; any other material has none.
  static Ref<Material> GetClonedMaterial(const Ref<Material>& material);
  static void ReleaseClonedMaterial(const Ref<Material>& clonedMaterial);
  /// A counted clone with the keyword enabled, the same for all who ask for that pair.
  static Ref<Material> GetSharedKeywordClonedMaterial(const Ref<Material>& material, std::string_view keyword);
  static void ReleaseSharedKeywordClonedMaterial(const Ref<Material>& clonedMaterial);
  static bool IsCloneMaterial(const Ref<Material>& material);
  /// Appends the clones of both kinds.
  static void TryGetClonedMaterials(const Ref<Material>& sharedMaterial, std::vector<Ref<Material>>& clones);

  /// Shared materials and clones that are handed out.
  static int GetUsingMaterialCount();
  static int GetMaterialPoolCount();
};

}  // namespace tavrine
