#pragma once

#include <string>

#include "engine/base/bytes.h"

namespace tavrine {

/// Sprites that are on screen together at certain stages of the game also have copies in a few combined atlases, so
/// that fewer atlases are downloaded and drawn. This says when to show such a copy in place of a sprite.
class WebGLAliasAtlas {
 public:
  /// The alias atlas that an image prefers.
  enum class AliasAtlasType { None, MainUI, MainUITask };

  struct Atlas {
    std::string_view aliasName, abName;
  };
  static constexpr Atlas kLogin{"Login", "uis/icons/aliasatlas/login_atlas"};
  static constexpr Atlas kXinshou0{"Xinshou0", "uis/icons/aliasatlas/xinshou0_atlas"};
  static constexpr Atlas kMainUI{"MainUI", "uis/icons/aliasatlas/mainui_atlas"};
  static constexpr Atlas kMainUITask{"MainUITask", "uis/icons/aliasatlas/mainuitask_atlas"};
  static constexpr Atlas kItemIcon{"ItemIcon", "uis/icons/aliasatlas/itemicon_atlas"};
  static constexpr Atlas kCommon{"Common", "uis/icons/aliasatlas/common_atlas"};
  static constexpr Atlas kAll[] = {kLogin, kXinshou0, kMainUI, kMainUITask, kItemIcon, kCommon};

  /// The main UI's own atlas.
  static constexpr std::string_view atlasABName_MainUI = "uis/view/mainui/images_atlas";
  /// Up to this role level everything shown should be in the newbie atlas, which stays in use up to the second.
  static constexpr int aliasAtlasName_Xinshou0_Level = 3, aliasAtlasName_Xinshou0_MaxLevel = 10;

  /// Replaces the table. Throws DataError.
  static void ReadDataInBuffer(ByteView section);
  /// False, with empty names, when the sprite is to be shown from its own atlas. The results may be written over the
  /// names that were asked for.
  static bool TryGetAliasName(std::string_view abName, std::string_view assetName, AliasAtlasType useAliasAtlasType,
                              std::string& aliasAbName, std::string& aliasAssetName);

  /// In development, logs a sprite that was taken from another atlas than it should have been collected into.
  static void TryCheckAliasAtlasWarm(std::string_view abName, std::string_view spriteName,
                                     AliasAtlasType aliasAtlasType);
  static bool IsNeedCheckAliasAtlasWarm();
};

}  // namespace tavrine
