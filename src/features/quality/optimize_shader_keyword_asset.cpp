/*
 * Switches the bits that select in-shader post effects on materials, either by mask or by a key
 * from the loaded table. The key overloads resolve the mask through FindMask and hand it to the
 * mask overloads, which edit the material in ChangeBits and then bring the shader keyword into
 * line. The table is one static instance whose two lookup maps OnLoaded builds; calls that pass a
 * mask work without it.
 */
#include "features/quality/optimize_shader_keyword_asset.h"

#include "engine/base/log.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

using Table = OptimizeShaderKeywordAsset;

constexpr const char* kPostEffectKeyword = "ENABLE_POST_EFFECT";

/// Clears and then sets bits. Gives the new value for an effect material, whose keyword must follow.
std::optional<int> ChangeBits(const Ref<Material>& material, int cleared, int set) {
  if (!material || !material->GetShader()) return std::nullopt;
  const std::string& shader = material->GetShader()->GetName();
  if (shader == Table::effectShaderName && material->HasProperty(Table::postEffectTypeID)) {
    // Clearing comes first, so a bit in both arguments ends up set. Bits 5 with `cleared` 1 and
    // `set` 2 give 4, then 6.
    const int bits = (material->GetInt(Table::postEffectTypeID) & ~cleared) | set;
    material->SetInt(Table::postEffectTypeID, bits);
    return bits;
  }
  if (Table::IsCharacterShader(shader) && material->HasProperty(Table::hairRolePostEffectID)) {
    Vector4 params = material->GetVector(Table::hairRolePostEffectID);
    // The bits live in a float here, so they pass through an integer and back; x, z and w are
    // written back as they were.
    params.y = static_cast<float>((Saturate(params.y) & ~cleared) | set);
    material->SetVector(Table::hairRolePostEffectID, params);
  }
  // Character materials end here too: their bits have changed, but without a value the callers
  // leave the keyword alone.
  return std::nullopt;
}

}  // namespace

PropertyId OptimizeShaderKeywordAsset::postEffectTypeID("_PostEffectType");
PropertyId OptimizeShaderKeywordAsset::hairRolePostEffectID("_VectorParams1");

void OptimizeShaderKeywordAsset::Keyword::Declare(Declaration<Keyword>& type) {
  type.Field("mask", &Keyword::mask).Field("key", &Keyword::key);
}

TAVRINE_DEFINE(OptimizeShaderKeywordAsset, "OptimizeShaderKeywordAsset") { type.Field("keywords", &Self::keywords); }

void OptimizeShaderKeywordAsset::OnLoaded() {
  instance_ = this;
  key2IndexMap_.clear();
  index2Keymap_.clear();
  for (const Keyword& keyword : keywords) {
    // `emplace` does not overwrite, which is why the first of two equal entries wins in both maps.
    key2IndexMap_.emplace(keyword.key, keyword.mask);
    index2Keymap_.emplace(keyword.mask, keyword.key);
  }
}

void OptimizeShaderKeywordAsset::ClearInstance() { DestroyImmediate(std::exchange(instance_, nullptr)); }

std::optional<int> OptimizeShaderKeywordAsset::FindMask(std::string_view key, std::string_view missingLine) {
  if (!instance_) return std::nullopt;
  const auto found = instance_->key2IndexMap_.find(key);
  if (found != instance_->key2IndexMap_.end()) return found->second;
  Log::Error(Format(missingLine, key));
  return std::nullopt;
}

std::optional<int> OptimizeShaderKeywordAsset::TryGetMask(std::string_view key) {
  return FindMask(key, "EnableKeyword Fail! Not Exist Key:{0}");
}

void OptimizeShaderKeywordAsset::EnableKeyword(const Ref<Material>& material, std::string_view key, bool isSingle) {
  if (const auto mask = TryGetMask(key)) EnableKeyword(material, *mask, isSingle);
}

void OptimizeShaderKeywordAsset::EnableKeyword(const Ref<Material>& material, int mask, bool isSingle) {
  // A mask of 4 on bits 3 gives 4 when single, and 7 otherwise.
  if (ChangeBits(material, isSingle ? ~0 : 0, mask)) material->EnableKeyword(kPostEffectKeyword);
}

void OptimizeShaderKeywordAsset::DisableKeyword(const Ref<Material>& material, std::string_view key) {
  if (const auto mask = FindMask(key, "DisableKeyword Fail! Not Exist Key:{0}")) DisableKeyword(material, *mask);
}

void OptimizeShaderKeywordAsset::DisableKeyword(const Ref<Material>& material, int mask) {
  const std::optional<int> left = ChangeBits(material, mask, 0);
  // The keyword goes only with the last bit: taking 1 from 3 leaves 2 and keeps it, taking 2 more
  // leaves 0 and drops it.
  if (left && *left <= 0) material->DisableKeyword(kPostEffectKeyword);
}

std::string OptimizeShaderKeywordAsset::GetKeyword(int mask) const {
  const auto found = index2Keymap_.find(mask);
  return found == index2Keymap_.end() ? "" : found->second;
}

int OptimizeShaderKeywordAsset::GetKeywordMask(std::string_view key) const {
  const auto found = key2IndexMap_.find(key);
  return found == key2IndexMap_.end() ? 0 : found->second;
}

PropertyId ShaderProperty::MainColor() {
  static const PropertyId mainColor("_MainColor");
  return mainColor;
}

}  // namespace tavrine
