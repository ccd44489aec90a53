#pragma once

#include <map>
#include <optional>

#include "engine/gfx/shading/material.h"

namespace tavrine {

/// Names the bits by which effect, character and hair materials choose their in-shader post effects. The effect shader
/// keeps them in "_PostEffectType", the other two in y of "_VectorParams1". Any other material is left alone.
class OptimizeShaderKeywordAsset : public SettingsAsset {
  TAVRINE_OBJECT(OptimizeShaderKeywordAsset, SettingsAsset)

 public:
  struct Keyword {
    int mask = 0;
    std::string key;
    static void Declare(Declaration<Keyword>& type);
  };

  /// The table that was loaded last, or none.
  static Ref<OptimizeShaderKeywordAsset> GetInstance() { return instance_; }
  /// Unloads it.
  static void ClearInstance();

  /// Logs a key that the table lacks. Without a table there is no answer and no log; so too for the keys below.
  static std::optional<int> TryGetMask(std::string_view key);
  /// With `isSingle`, all other bits are cleared.
  static void EnableKeyword(const Ref<Material>& material, std::string_view key, bool isSingle = true);
  static void EnableKeyword(const Ref<Material>& material, int mask, bool isSingle = true);
  static void DisableKeyword(const Ref<Material>& material, std::string_view key);
  static void DisableKeyword(const Ref<Material>& material, int mask);
  static void DisablePostEffect(const Ref<Material>& material) { DisableKeyword(material, ~0); }

  /// Empty or 0 when absent. Of equal masks or keys, the first entry counts.
  std::string GetKeyword(int mask) const;
  int GetKeywordMask(std::string_view key) const;

  void OnLoaded() override;

  static inline std::string effectShaderName = "Srp/Standard/Effect";
  static inline std::string roleShaderName = "Srp/Standard/SrpRole";
  static inline std::string hairShaderName = "Srp/Standard/SrpRoleHairAlphaTestPass_Pbr";
  static PropertyId postEffectTypeID, hairRolePostEffectID;
  /// The character and hair shaders, which keep the bits in y of `hairRolePostEffectID`.
  static bool IsCharacterShader(std::string_view shaderName) {
    return shaderName == roleShaderName || shaderName == hairShaderName;
  }

  std::vector<Keyword> keywords;

 private:
  /// Logs `missingLine` with the key when the table lacks it.
  static std::optional<int> FindMask(std::string_view key, std::string_view missingLine);

  static inline Ref<OptimizeShaderKeywordAsset> instance_;

  std::map<std::string, int, std::less<>> key2IndexMap_;
  std::map<int, std::string> index2Keymap_;
};

/// Property ids that character effects look up often.
struct ShaderProperty {
  static PropertyId MainColor();
};

}  // namespace tavrine
