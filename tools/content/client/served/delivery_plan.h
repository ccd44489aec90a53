#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/base/value.h"

namespace tavrine {

/// What "content.json" says about how the bundles reach the player: which travel together, and which are fetched or
/// loaded ahead of their use. Wherever bundles are listed, a name that ends in "*" stands for all that begin so.
struct DeliveryPlan {
  static constexpr std::string_view kFileName = "content.json";

  enum class AssetType { Texture = 1, Mesh, SceneObject, AnimClip, SpriteAtlas };
  using Names = std::vector<std::string>;
  using Renames = std::vector<std::pair<std::string, std::string>>;

  struct Pack {
    /// "login_baseres" is served as "lzmas/login_baseres_brotli".
    std::string name;
    Names bundles;
  };
  struct BackgroundDownload {
    Names bundles;
    int level;
    /// Whether devices of the low memory class do it too.
    bool lowMemory;
  };
  struct BackgroundLoad {
    std::string bundle, asset;
    AssetType type;
    /// A negative profession or sex is any.
    int16_t level, prof, sex;
    bool lowMemory;
  };
  struct SubPackage {
    int level = 201;
    int kilobytesPerSecond = 500;
    Names bundles;
  };

  /// Throws Error, naming the field.
  static DeliveryPlan Parse(const Value& source);

  std::vector<Pack> packs;
  /// Both sorted by level.
  std::vector<BackgroundDownload> backgroundDownloads;
  std::vector<BackgroundLoad> backgroundLoads;
  SubPackage subPackage;
  /// Old and new names of the host's members, for scripts that were written or rewritten to use the new ones.
  Renames renames;
};

}  // namespace tavrine
