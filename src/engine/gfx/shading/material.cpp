/*
 * Stores a shader together with the values, textures and keywords set for it, and converts them to
 * and from stored data. The codecs write names instead of ids and rebuild the ids on reading.
 * Reading a vector tries the material's own values first and the shader's declared default next.
 * The keyword mask is cached for the material's own shader, so whatever changes the keywords or
 * the shader must reset it.
 */
#include "engine/gfx/shading/material.h"

#include "engine/gfx/shading/engine_properties.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

// Builds the name once per texture property, "_MainTex" giving "_MainTex_ST", and then answers
// from the map without joining strings again.
PropertyId ScaleOffsetOf(PropertyId texture) {
  static std::map<PropertyId, PropertyId> known;
  const auto [place, isNew] = known.try_emplace(texture);
  if (isNew) place->second = texture.ToString() + "_ST";
  return place->second;
}

Vector4 GetScaleOffset(const PropertyBlock& values, PropertyId texture) {
  const PropertyId id = ScaleOffsetOf(texture);
  // Scale 1 and offset 0 leave texture coordinates unchanged.
  return values.Has(id) ? values.GetVector(id) : Vector4(1, 1, 0, 0);
}

/// By name, since the numbers of names differ from process to process.
struct StoredValues {
  static void Declare(Declaration<StoredValues>& type) {
    type.Field("numbers", &StoredValues::numbers).Field("textures", &StoredValues::textures);
  }

  std::map<std::string, std::vector<float>> numbers;
  std::map<std::string, Ref<Texture>> textures;
};

}  // namespace

template <>
struct Codec<Keyword> {
  static void Read(Keyword& field, const Value& value, FieldReader&) { field = value.AsText(); }
  static Value Write(Keyword field, FieldWriter&) { return field.ToString(); }
};

template <>
struct Codec<Material::ShaderLink> {
  static void Read(Material::ShaderLink& field, const Value& value, FieldReader& reader) {
    const std::string* name = value.GetIf<std::string>();
    // Only text that starts with "Engine/" is looked up by name; everything else is read as an
    // ordinary reference.
    if (!name || !name->starts_with("Engine/")) return Codec<Ref<Shader>>::Read(field, value, reader);
    field = {Shader::Find(*name)};
    if (!field) throw DataError("no shader \"{0}\" is built in", *name);
  }
  static Value Write(const Material::ShaderLink& field, FieldWriter& writer) {
    // Read finds a built-in shader again only if its name starts with "Engine/", so each one needs
    // that prefix.
    return field && field->IsBuiltIn() ? Value(field->GetName()) : Codec<Ref<Shader>>::Write(field, writer);
  }
};

template <>
struct Codec<PropertyBlock> {
  static void Read(PropertyBlock& field, const Value& value, FieldReader& reader) {
    StoredValues stored;
    // Read completely before the field is cleared, so that data which fails to read leaves the old
    // values in place.
    Codec<StoredValues>::Read(stored, value, reader);
    field.Clear();
    for (const auto& [name, numbers] : stored.numbers) field.SetNumbers(name, numbers);
    for (const auto& [name, texture] : stored.textures) field.SetTexture(name, texture);
  }
  static Value Write(const PropertyBlock& field, FieldWriter& writer) {
    // The maps sort by name, so the output does not depend on the order in which values were set.
    StoredValues stored;
    for (const auto& entry : field.GetNumberEntries()) {
      std::ranges::copy(field.GetNumbers(entry.id), std::back_inserter(stored.numbers[entry.id.ToString()]));
    }
    for (const auto& entry : field.GetTextureEntries()) stored.textures[entry.id.ToString()] = entry.texture;
    return Codec<StoredValues>::Write(stored, writer);
  }
};

TAVRINE_DEFINE(Material, "Engine.Material") {
  type.Field("shader", &Material::shader_)
      .Field("queue", &Material::queue_)
      .Field("keywords", &Material::keywords_)
      .Field("values", &Material::values_)
      .Field("enableInstancing", &Material::enableInstancing);
}

Ref<Material> Material::Create(Ref<Shader> shader) {
  const auto material = New<Material>();
  if (shader) material->SetName(shader->GetName());
  material->SetShader(std::move(shader));
  return material;
}

Ref<Material> Material::Copy(const Material& original) {
  const auto material = Create(original.shader_);
  // Create has named the copy after the shader, so the name is set afterwards. `belongsToRenderer`
  // is not carried over: the copy belongs to whoever asked for it.
  material->SetName(original.GetName());
  material->CopyProperties(original);
  material->enableInstancing = original.enableInstancing;
  return material;
}

void Material::CopyProperties(const Material& other) {
  values_ = other.values_;
  keywords_ = other.keywords_;
  queue_ = other.queue_;
  keywordMask_.reset();
}

void Material::SetShader(Ref<Shader> shader) {
  shader_ = {std::move(shader)};
  // The bits of the mask are numbered by the shader, so the old mask means nothing to a new one.
  // Values, keywords and queue stay.
  keywordMask_.reset();
}

// GetFloat, GetInt and GetColor come through here and so see the shader's defaults too; GetMatrix
// and GetTexture read only what was set.
Vector4 Material::GetVector(PropertyId id) const {
  const auto* declared = shader_ && !values_.Has(id) ? shader_->GetSource().FindProperty(id) : nullptr;
  return declared ? declared->value : values_.GetVector(id);
}

void Material::SetTextureScale(PropertyId id, const Vector2& scale) {
  // Both halves share one vector, so the other half is read back and written again. With offset
  // (0.5, 0), setting scale (2, 2) stores (2, 2, 0.5, 0).
  SetVector(ScaleOffsetOf(id), {scale, GetTextureOffset(id)});
}

void Material::SetTextureOffset(PropertyId id, const Vector2& offset) {
  SetVector(ScaleOffsetOf(id), {GetTextureScale(id), offset});
}

Vector2 Material::GetTextureScale(PropertyId id) const { return GetScaleOffset(values_, id); }

Vector2 Material::GetTextureOffset(PropertyId id) const {
  const Vector4 both = GetScaleOffset(values_, id);
  return {both.z, both.w};
}

Ref<Texture> Material::GetMainTexture() const { return GetTexture(EngineProperties::Get().mainTexture); }
void Material::SetMainTexture(Ref<Texture> texture) { SetTexture(EngineProperties::Get().mainTexture, texture); }

void Material::SetKeyword(Keyword keyword, bool enabled) {
  // Leaving early when nothing changes keeps the list free of duplicates and the cached mask
  // valid.
  if (keyword == Keyword() || IsKeywordEnabled(keyword) == enabled) return;
  if (enabled) {
    keywords_.push_back(keyword);
  } else {
    std::erase(keywords_, keyword);
  }
  keywordMask_.reset();
}

bool Material::IsKeywordEnabled(Keyword keyword) const { return std::ranges::count(keywords_, keyword) > 0; }

std::vector<std::string> Material::GetKeywords() const {
  std::vector<std::string> names;
  for (const Keyword keyword : keywords_) names.push_back(keyword.ToString());
  return names;
}

void Material::SetKeywords(const std::vector<std::string>& keywords) {
  keywords_.clear();
  keywordMask_.reset();
  // Going through EnableKeyword drops repeated names.
  for (const std::string& keyword : keywords) EnableKeyword(keyword);
}

uint64_t Material::GetKeywordMask(const ShaderAsset& shader) const {
  // The cache holds the mask for the material's own shader only; for any other it is worked out at
  // each call.
  if (shader_ != &shader) return shader.GetKeywordMask(keywords_);
  if (!keywordMask_) keywordMask_ = shader.GetKeywordMask(keywords_);
  return *keywordMask_;
}

}  // namespace tavrine
