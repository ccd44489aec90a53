#pragma once

#include "engine/gfx/shading/property_block.h"
#include "engine/gfx/shading/shader.h"

namespace tavrine {

/// A shader with values and keywords. Any name may be set, declared or not. A declared property that was never set has
/// the shader's default; all others come from the globals.
class Material : public Asset {
  TAVRINE_OBJECT(Material, Asset)

 public:
  /// Named after the shader.
  static Ref<Material> Create(Ref<Shader> shader);
  /// A full copy, name included.
  static Ref<Material> Copy(const Material& original);
  /// Takes the values, keywords and queue of `other`, but keeps its own shader.
  void CopyProperties(const Material& other);

  Ref<Shader> GetShader() const { return shader_; }
  void SetShader(Ref<Shader> shader);
  /// -1 when absent.
  int FindPass(std::string_view name) const { return shader_ ? shader_->FindPass(name) : -1; }
  int GetPassCount() const { return shader_ ? shader_->GetPassCount() : 0; }
  int GetRenderQueue() const {
    return queue_ >= 0 ? queue_ : shader_ ? shader_->GetSource().queue : RenderQueue::kOpaque;
  }
  /// -1 returns to the shader's.
  void SetRenderQueue(int queue) { queue_ = queue; }

  /// Whether the shader declares it.
  bool HasProperty(PropertyId id) const { return shader_ && shader_->GetSource().FindProperty(id); }

  void SetFloat(PropertyId id, float value) { values_.SetFloat(id, value); }
  void SetInt(PropertyId id, int value) { values_.SetInt(id, value); }
  void SetVector(PropertyId id, const Vector4& value) { values_.SetVector(id, value); }
  void SetColor(PropertyId id, const Color& value) { values_.SetColor(id, value); }
  void SetMatrix(PropertyId id, const Matrix4& value) { values_.SetMatrix(id, value); }
  void SetVectors(PropertyId id, std::span<const Vector4> values) { values_.SetVectors(id, values); }
  void SetTexture(PropertyId id, Ref<Texture> texture) { values_.SetTexture(id, texture); }
  /// Shaders read scale and offset together as the vector "<name>_ST".
  void SetTextureScale(PropertyId id, const Vector2& scale);
  void SetTextureOffset(PropertyId id, const Vector2& offset);

  float GetFloat(PropertyId id) const { return GetVector(id).x; }
  int GetInt(PropertyId id) const { return Saturate(GetFloat(id)); }
  Vector4 GetVector(PropertyId id) const;
  Color GetColor(PropertyId id) const { return Color(GetVector(id)); }
  Matrix4 GetMatrix(PropertyId id) const { return values_.GetMatrix(id); }
  Ref<Texture> GetTexture(PropertyId id) const { return values_.GetTexture(id); }
  Vector2 GetTextureScale(PropertyId id) const;
  Vector2 GetTextureOffset(PropertyId id) const;
  /// "_MainTex".
  Ref<Texture> GetMainTexture() const;
  void SetMainTexture(Ref<Texture> texture);
  /// Forgets every value and texture that was set.
  void ClearValues() { values_.Clear(); }
  /// What was set, without the shader's defaults.
  const PropertyBlock& GetValues() const { return values_; }

  /// The empty keyword is ignored.
  void SetKeyword(Keyword keyword, bool enabled);
  void EnableKeyword(Keyword keyword) { SetKeyword(keyword, true); }
  void DisableKeyword(Keyword keyword) { SetKeyword(keyword, false); }
  bool IsKeywordEnabled(Keyword keyword) const;
  std::vector<std::string> GetKeywords() const;
  void SetKeywords(const std::vector<std::string>& keywords);
  /// Its keywords as bits of that shader's.
  uint64_t GetKeywordMask(const ShaderAsset& shader) const;

  /// Kept for content and scripts; an instanced draw works with any material.
  bool enableInstancing = false;
  /// It is a renderer's own copy, and is destroyed with that renderer.
  bool belongsToRenderer = false;

  void OnFieldsRead() override { keywordMask_.reset(); }

  /// Stored as a reference, or by name for a shader that is built in.
  struct ShaderLink : Ref<Shader> {};

 private:
  ShaderLink shader_;
  int queue_ = -1;
  std::vector<Keyword> keywords_;
  PropertyBlock values_;
  mutable std::optional<uint64_t> keywordMask_;
};

}  // namespace tavrine
