#pragma once

#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/base/callback.h"

namespace tavrine {

class Bundle;

/// The shaders that ShaderWarmup compiles ahead of need, each through a material of its own, and their order.
class ShaderWarmupSetting : public SettingsAsset {
  TAVRINE_OBJECT(ShaderWarmupSetting, SettingsAsset)

 public:
  static constexpr std::string_view kName = "shaderwarmup.asset";
  static constexpr std::string_view kCollectionName = "allvariants.shadervariants";

  /// Other is warmed first, then the rest in this order.
  enum class ShaderGroup { RolePhong, RolePbr, MapPhong, MapPbr, Effect, Other };

  struct MaterialGroupItem {
    ShaderGroup group = ShaderGroup::Other;
    /// A material's key.
    std::string name;

    static void Declare(Declaration<MaterialGroupItem>& type);
  };
  struct VariantItem {
    std::string shaderName, keywords, passName;

    static void Declare(Declaration<VariantItem>& type);
  };

  /// "<key>.mat" is the material through which a shader is warmed.
  static std::string GetMaterialKey(std::string_view shaderName);

  std::vector<MaterialGroupItem> materialGroups;
  std::vector<VariantItem> shaderVariants;
};

/// Compiles shader variants in time-boxed batches while the player is in the menus, so that no frame of the game has
/// to.
class ShaderWarmup {
 public:
  /// With the bundle "shaders".
  static void Initialize(Bundle& bundle);
  static void Update();
  static void Clear();

  /// The times are seconds: until the first batch, and between batches.
  static void StartWarmup(float delay, float interval);
  static void StopWarmup();
  /// Hurries through the rest and calls back; at once when it is not initialised.
  static void WamrupAll(Action callback);
};

}  // namespace tavrine
