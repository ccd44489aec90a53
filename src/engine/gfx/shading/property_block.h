#pragma once

#include <span>
#include <vector>

#include "engine/gfx/resources/texture.h"
#include "engine/gfx/shading/names.h"
#include "engine/math/color.h"

namespace tavrine {

/// Shader values by name: what a material, a renderer's overrides and the globals are made of. A draw looks a value up
/// in the renderer's block, then the material, then the globals; one found nowhere is zero, or a grey texture.
/// Integers and colours are kept as floats and vectors. Overwriting a value, or refilling after Clear, allocates
/// nothing.
class PropertyBlock {
 public:
  void SetFloat(PropertyId id, float value) { SetNumbers(id, {&value, 1}); }
  void SetInt(PropertyId id, int value) { SetFloat(id, static_cast<float>(value)); }
  void SetVector(PropertyId id, const Vector4& value) { SetVectors(id, {&value, 1}); }
  void SetColor(PropertyId id, const Color& value) { SetVector(id, value.ToVector()); }
  void SetMatrix(PropertyId id, const Matrix4& value) { SetMatrices(id, {&value, 1}); }
  void SetVectors(PropertyId id, std::span<const Vector4> values) {
    SetNumbers(id, {reinterpret_cast<const float*>(values.data()), values.size() * 4});
  }
  void SetMatrices(PropertyId id, std::span<const Matrix4> values) {
    SetNumbers(id, {reinterpret_cast<const float*>(values.data()), values.size() * 16});
  }
  void SetNumbers(PropertyId id, std::span<const float> values);
  /// None removes the name's texture; it, or a texture destroyed later, gives way to the next place that is searched.
  void SetTexture(PropertyId id, Ref<Texture> texture);

  // Zero or none when absent.
  float GetFloat(PropertyId id) const;
  int GetInt(PropertyId id) const { return Saturate(GetFloat(id)); }
  Vector4 GetVector(PropertyId id) const;
  Color GetColor(PropertyId id) const { return Color(GetVector(id)); }
  Matrix4 GetMatrix(PropertyId id) const;
  std::span<const float> GetNumbers(PropertyId id) const;
  Ref<Texture> GetTexture(PropertyId id) const { return FindTexture(id); }
  Texture* FindTexture(PropertyId id) const;

  bool Has(PropertyId id) const;
  /// Whether both hold the same textures and the same numbers, those of the `ignored` names aside.
  bool HasSameValues(const PropertyBlock& other, std::span<const PropertyId> ignored = {}) const;
  bool IsEmpty() const { return numbers_.empty() && textures_.empty(); }
  void Clear();
  /// Changes with every write. Blocks of equal version hold equal values.
  uint64_t GetVersion() const { return version_; }

  struct NumberEntry {
    PropertyId id;
    int offset, size, capacity;
  };
  struct TextureEntry {
    PropertyId id;
    Ref<Texture> texture;
  };
  std::span<const NumberEntry> GetNumberEntries() const { return numbers_; }
  std::span<const TextureEntry> GetTextureEntries() const { return textures_; }

 private:
  uint64_t version_ = 0;
  /// Both sorted by id.
  std::vector<NumberEntry> numbers_;
  std::vector<TextureEntry> textures_;
  std::vector<float> data_;
};

/// The values and keywords that every draw sees. They last until changed, across cameras and frames.
class ShaderGlobals {
 public:
  static PropertyBlock& GetValues();
  static void SetKeyword(Keyword keyword, bool enabled);
  static bool IsKeywordEnabled(Keyword keyword);
  /// Changes whenever a keyword does.
  static uint64_t GetKeywordVersion();
  static void Clear();
};

}  // namespace tavrine
