#pragma once

#include <string>
#include <vector>

#include "assets/materials/texture_properties.h"
#include "engine/base/bytes.h"
#include "engine/gfx/shading/names.h"
#include "engine/math/math.h"

namespace tavrine {

class Material;

/// The material section of the init configuration, read and checked: every index leads to an entry of its table. The
/// byte layout is in docs/content-formats.md.
struct MaterialTables {
  static constexpr int kTableCount = 7;

  enum class PropertyType : uint8_t { Float, Color, Vector, ScaleOffset };

  struct PropertyItem {
    PropertyId id;
    PropertyType type;
    /// A float is its x.
    Vector4 value;

    void ApplyTo(Material& material) const;
  };
  struct ShaderItem {
    std::string name;
    /// Its default values.
    int propertiePoolIndex;
  };
  struct MaterialDataItem {
    int shaderIndex, propertiePoolIndex, keywordIndex, renderQueue;
    TextureProperties textures;
  };

  /// Tables that the section lacks are empty. Throws DataError.
  static MaterialTables Read(ByteView section);
  /// The asset of the bundle "shaders" that brings a shader: "srp_effect.mat" for "Srp/Effect".
  static std::string GetTemplateName(std::string_view shaderName);

  std::vector<std::vector<PropertyItem>> propertiesPools;
  std::vector<std::vector<std::string>> keywordsPools;
  std::vector<ShaderItem> shaders;
  /// By material id. The first is never handed out.
  std::vector<MaterialDataItem> matDatas;
};

}  // namespace tavrine
