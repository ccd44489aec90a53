// Writes the materials that other passes have given ids as the material section of the init configuration.

#include "assets/materials/material_tables.h"
#include "content/passes/attach_writer.h"
#include "engine/assets/resources.h"
#include "engine/base/text.h"
#include "engine/gfx/shading/material.h"

namespace tavrine {
namespace {

using PropertyType = MaterialTables::PropertyType;

constexpr std::string_view kShaderBundle = "shaders";
/// Its materials are there to be loaded by name.
constexpr std::string_view kMaterialBundle = "misc/material";
constexpr std::string_view kScaleOffsetEnding = "_ST";

// Narrows a number or throws, so that no index or count is cut off silently: 40000 as int16_t
// throws, since the largest is 32767.
template <class Narrow>
Narrow Fit(int64_t value, std::string_view what) {
  if (!std::in_range<Narrow>(value)) throw DataError("{0} is too large for the material database: {1}", what, value);
  return static_cast<Narrow>(value);
}

/// One of the section's tables. Equal entries share an index.
class Table {
 public:
  // Returns the index of an equal entry or appends a new one. Interning A, B, A gives 0, 1, 0,
  // because count_ is read before Append raises it.
  template <class Index>
  Index Intern(const ByteWriter& entry) {
    const auto [place, isNew] = indices_.try_emplace(entry.GetBytes(), count_);
    if (isNew) Append(entry);
    return Fit<Index>(place->second, "a table");
  }
  // Adds an entry without looking for an equal one and without making it known to Intern. The
  // materials use this directly, so that two identical materials still take a place each.
  void Append(const ByteWriter& entry) {
    entries_.WriteBytes(entry.GetBytes());
    ++count_;
  }
  // The count comes first, then the entries back to back with no lengths or offsets between them.
  Bytes Write() const { return ByteWriter().Write<int32_t>(count_).WriteBytes(entries_.GetBytes()).Take(); }

 private:
  std::map<Bytes, int> indices_;
  ByteWriter entries_;
  int count_ = 0;
};

/// The entries by name, since the numbers of names depend on what else the process has seen.
template <class Entry>
std::map<std::string, Entry> SortByName(std::span<const Entry> entries) {
  std::map<std::string, Entry> sorted;
  // emplace keeps the first entry if a name comes twice.
  for (const Entry& entry : entries) sorted.emplace(entry.id.ToString(), entry);
  return sorted;
}

class DatabaseWriter {
 public:
  explicit DatabaseWriter(ContentProject& project) : project_(project) {
    // Id 0 stands for no material.
    materials_.Append(ByteWriter().Write<int64_t>(0).Write<uint8_t>(0));
  }

  // Builds one record of indices into the other tables, which grow as needed. The entry made by
  // the constructor takes index 0, so the first material added here gets 1, and the order of the
  // calls decides the rest.
  void AddMaterial(const Material& material) {
    ByteWriter record;
    record.Write<int16_t>(AddShader(material.GetShader()));
    // A record has no room for the switch, so the materials of a shader are instanced when all of them allow it.
    const auto [allows, isFirst] = instancingByTemplate_.try_emplace(
        MaterialTables::GetTemplateName(material.GetShader()->GetName()), material.enableInstancing);
    // One material without instancing turns it off for the whole template, and later ones can't
    // turn it on again.
    allows->second = allows->second && material.enableInstancing;
    record.Write<int16_t>(AddProperties(material.GetValues()));
    record.Write<int16_t>(
        keywords_.Intern<int16_t>(ByteWriter().WriteText<int16_t>(Join(material.GetKeywords(), " "))));
    record.Write<int16_t>(Fit<int16_t>(material.GetRenderQueue(), "the queue"));

    auto textures = SortByName(material.GetValues().GetTextureEntries());
    // Empty slots go before the count is written, since the count must match the indices that
    // follow it.
    std::erase_if(textures, [](const auto& texture) { return !texture.second.texture; });
    record.Write<uint8_t>(Fit<uint8_t>(textures.size(), "the number of textures"));
    for (const auto& [name, entry] : textures) record.Write<uint16_t>(AddTexture(name, entry.texture));
    materials_.Append(record);
  }

  /// The boot loads this bundle alone, so it must hold the shaders as well as their template materials.
  void AddTemplateMaterials() {
    // Call this after the last AddMaterial: the map lists only shaders that were met there, and
    // the instancing flags are final only then.
    for (const auto& [name, shader] : shadersByTemplate_) {
      ProjectAsset* asset = project_.Locate(shader);
      if (asset && asset->bundle != kShaderBundle && !asset->bundle.starts_with(kPackagedPrefix)) {
        // The old bundle goes into the name to keep shaders from different bundles apart: "Lit"
        // from "ui/fx" becomes "ui_fx_Lit". Packaged shaders stay where they are.
        asset->name = Format("{0}_{1}", Replace(asset->bundle, "/", "_"), asset->name);
        asset->bundle = kShaderBundle;
      }
      const std::string origin = asset ? asset->origin : shader->GetName();
      AtField(origin, [&] {
        const Ref<Material> material = Material::Create(shader);
        // Both maps use the template name as key, so this finds the flag combined over the
        // shader's materials.
        material->enableInstancing = instancingByTemplate_[name];
        project_.Add({std::string(kShaderBundle), name, material, origin});
      });
    }
  }

  // The order is part of the format. Each table holds indices only into tables that stand before
  // it.
  Bytes Write() const {
    return WriteSections({names_.Write(), float4s_.Write(), properties_.Write(), textures_.Write(), keywords_.Write(),
                          shaders_.Write(), materials_.Write()});
  }

 private:
  int16_t AddName(std::string_view name) {
    return names_.Intern<int16_t>(
        ByteWriter().WriteText<int16_t>(name).Write<int32_t>(project_.served.GetStringId(name)));
  }

  // Writes the values as one list and interns it whole. Sorting by name makes equal sets of values
  // equal in bytes, so that materials with the same values share a list.
  int16_t AddProperties(const PropertyBlock& values) {
    const auto entries = SortByName(values.GetNumberEntries());
    ByteWriter list;
    list.Write<int16_t>(Fit<int16_t>(entries.size(), "the number of values"));
    for (const auto& [fullName, entry] : entries) {
      std::string_view name = fullName;
      if (entry.size == 1) {
        list.Write<int16_t>(AddName(name)).Write<PropertyType>(PropertyType::Float);
        // A single float stands in the list itself, while a vector is replaced by its index in
        // float4s_.
        list.Write<float>(values.GetFloat(entry.id));
        continue;
      }
      const bool isScaleOffset = name.ends_with(kScaleOffsetEnding);
      // The type now carries what the ending said: "_MainTex_ST" is listed as "_MainTex" with
      // ScaleOffset. The view stays valid because it points into the map's key.
      if (isScaleOffset) name.remove_suffix(kScaleOffsetEnding.size());
      list.Write<int16_t>(AddName(name));
      list.Write<PropertyType>(isScaleOffset ? PropertyType::ScaleOffset : PropertyType::Vector);
      list.Write<int32_t>(float4s_.Intern<int32_t>(ByteWriter().Write<Vector4>(values.GetVector(entry.id))));
    }
    return properties_.Intern<int16_t>(list);
  }

  // Runs for every material, yet a shader met again yields the same bytes and so the same index.
  int16_t AddShader(const Ref<Shader>& shader) {
    const auto [listed, isNew] =
        shadersByTemplate_.try_emplace(MaterialTables::GetTemplateName(shader->GetName()), shader);
    // Two different shaders may not share a template name, as only one template material could be
    // made for it.
    if (listed->second != shader) throw DataError("shader: another one is also named \"{0}\"", shader->GetName());
    PropertyBlock defaults;
    // Only float and vector defaults are recorded; properties of other kinds are passed over.
    for (const ShaderSource::Property& property : shader->GetSource().properties) {
      if (property.kind == ShaderSource::Property::Kind::Float) defaults.SetFloat(property.id, property.value.x);
      if (property.kind == ShaderSource::Property::Kind::Vector) defaults.SetVector(property.id, property.value);
    }
    return shaders_.Intern<int16_t>(
        ByteWriter().WriteText<int16_t>(shader->GetName()).Write<int16_t>(AddProperties(defaults)));
  }

  // A slot is the name's index followed by the texture's ids for LOD 0 and LOD 1, so the same
  // texture under another name is a separate entry.
  uint16_t AddTexture(std::string_view name, const Ref<Texture>& texture) {
    ByteWriter slot;
    slot.Write<int16_t>(AddName(name));
    for (const int lodLevel : {0, 1}) {
      slot.Write<uint16_t>(
          Fit<uint16_t>(GetGuidId(project_, texture, lodLevel), "a texture's place in the string table"));
    }
    return textures_.Intern<uint16_t>(slot);
  }

  ContentProject& project_;
  Table names_, float4s_, properties_, textures_, keywords_, shaders_, materials_;
  // Holds the first shader seen under each template name. Being sorted, it also fixes the order in
  // which the template materials are added.
  std::map<std::string, Ref<Shader>> shadersByTemplate_;
  std::map<std::string, bool> instancingByTemplate_;
};

void WriteMaterialDatabase(ContentProject& project) {
  // With no materials the project's material section is left untouched.
  if (project.databaseMaterials.empty()) return;
  DatabaseWriter writer(project);
  for (const Ref<Object>& material : project.databaseMaterials) {
    const ProjectAsset* asset = project.Locate(material);
    // The record is taken before the material may be dropped from its bundle below.
    AtField(asset ? asset->origin : material->GetName(), [&] { writer.AddMaterial(*material.As<Material>()); });
    // Left in its bundle, it would make that depend on the bundles of its textures.
    if (asset && asset->bundle != kMaterialBundle) project.DropUnlessReferenced(material);
  }
  // This needs the shaders and flags gathered by the whole loop above.
  writer.AddTemplateMaterials();
  project.served.materialSection = writer.Write();
}

const BuildPass materialDatabase(kMaterialDatabaseOrder, &WriteMaterialDatabase);

}  // namespace
}  // namespace tavrine
