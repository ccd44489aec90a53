#pragma once

#include "assets/pools/asset_lease.h"
#include "engine/scene/component.h"

namespace tavrine {

class ISpritePools;
class Material;
class Sprite;

/// Stands in for the sprite and the material of the image or sprite renderer on its object, which it hides until the
/// sprite is there. It holds the sprite while it is enabled.
class SpriteAttach : public Behaviour {
  TAVRINE_OBJECT(SpriteAttach, Behaviour)

 public:
  /// Shows another sprite. The names are ids from StringPool::LuaStringToId.
  void LoadSprite(int bundleNameId, int assetNameId, bool isInAtlas);

  void OnWake() override;
  void OnEnable() override;
  void OnFrame() override;
  void OnDisable() override { TryReleaseSprite(); }

  int guidStrId = 0;
  /// The sprite is taken from its bundle's atlas.
  bool useAtlas = false;
  int materialId = 0;
  /// Keeps the object facing the main camera.
  bool billBoard = false;

 protected:
  void OnDestroy() override;

 private:
  enum class LoadState { None, Loading, Loaded };

  ISpritePools& GetPools() const;
  void TryUseAliasAtlas();
  void TryGetSprite(bool isRetryDownloadAgain);
  void TryReleaseSprite();
  void Show(const Ref<Sprite>& sprite);

  std::string abName_, assetName_;
  LoadState loadState_ = LoadState::None;
  /// Held while Loaded.
  AssetLease<Sprite> sprite_;
  Ref<Material> material_;
  Ref<Transform> cameraTransform_;
};

}  // namespace tavrine
