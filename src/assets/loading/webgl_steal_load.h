#pragma once

#include "engine/base/bytes.h"

namespace tavrine {

struct TypeInfo;

/// Loads assets into memory shortly before the role's level makes them likely to be needed: one at a time, at
/// background priority, and only from files that are local already. A new role first gets the assets of its own
/// profession and sex, all at once.
class WebGLStealLoad {
 public:
  enum class AssetType { Unknown, Texture, Mesh, SceneObject, AnimClip, SpriteAtlas };
  enum class LoadState { None, WaitLoad, Loading, Loaded };

  static inline LoadState steaLoadState = LoadState::None;
  /// The next record, and the last one inside the window of levels.
  static inline int stealLoadIndex = 0, targetLoadIndex = 0;

  /// Takes the list for the device's memory class, and passes on the index of low-detail packs that follows the lists.
  /// Throws DataError.
  static void ReadDataInBuffer(ByteView section);
  /// Nothing happens before the role's profession and sex are known.
  static void StartSteal();
  static void Update();
  static void OnRoleLevelChange();
  static void Clear();
  /// Switches the new role's batch on. It outlasts Clear.
  static void SetIsUseProfSexXinshou0Load(bool value);

  /// Null for a value that names no kind of asset.
  static const TypeInfo* TryGetType(AssetType assetType);
};

}  // namespace tavrine
