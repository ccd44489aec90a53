#pragma once

#include <set>

#include "assets/pools/typed_pools.h"

namespace tavrine {

class SpriteAtlas;

/// An image that chooses between a sprite and its copies in the alias atlases.
class IAliasAtlasImage {
 public:
  /// Gives its sprite back and chooses again.
  virtual void ReloadAliasAtlas() = 0;

 protected:
  virtual ~IAliasAtlasImage() = default;
};

/// Serves the sprites of the UI, each from the one atlas of its bundle. An atlas is held while any of its sprites is.
class SpriteAtlasPools final : public Singleton<SpriteAtlasPools>,
                               public ISpritePools,
                               private WebGLAssetPools::IAssetPool {
 public:
  using AliasAtlasType = WebGLAliasAtlas::AliasAtlasType;

  static constexpr std::string_view imageAtlasName = "images_atlas.spriteatlas";

  void Initialize();
  void Update();
  /// Leases from before give nothing back.
  void OnGameStop();

  /// A lease of one reference on the sprite's atlas, empty while the sprite cannot be had.
  AssetLease<Sprite> TryGetOrLoadSprite(std::string_view bundleName, std::string_view spriteName,
                                        AliasAtlasType aliasAtlasType, LoadPriority loadPriority,
                                        bool isRetryDownloadAgain) override;
  AssetLease<Sprite> TryGetSprite(std::string_view bundleName, std::string_view spriteName);
  /// True once the sprite can be had. The first request for a bundle decides the priority of its atlas.
  bool TryLoadSprite(std::string_view bundleName, std::string_view spriteName, AliasAtlasType aliasAtlasType,
                     LoadPriority loadPriority, bool isRetryDownloadAgain);
  void ReleaseSprite(std::string_view bundleName, std::string_view spriteName) override;

  /// Whoever has to wait for a sprite counts itself in, once. The load ends when the last of them cancels.
  void IncReqLoadCount(std::string_view bundleName);
  void TryCancleLoadAsset(std::string_view bundleName, std::string_view assetName) override;

  bool IsExistsSprite(std::string_view bundleName, std::string_view spriteName) const;
  bool IsExistsAtlas(std::string_view bundleName) const;

  /// Images that show a sprite of the newbie atlas are reloaded, once, when the role has outgrown it.
  void TryAddXinshou0AliasAtlasImageAttach(Ref<IAliasAtlasImage> imageAttach, std::string_view bundleName);
  void TryRemoveXinshou0AliasAtlasImageAttach(const Ref<IAliasAtlasImage>& imageAttach);

  /// Of the atlas textures: those held now, their bytes, and the bytes of all since launch.
  int GetSpriteAtlasCount() const { return atlasCount_; }
  int64_t GetSpriteAtlasMemSize() const { return atlasMemSize_; }
  int64_t GetTotalLoadTextureSize() const { return totalLoadAssetSize_; }

  /// The atlases themselves.
  WebGLAssetPools pools;

 private:
  enum class LoadState { None, Loading, Loaded };
  enum class Xinshuo0AliasImageAttachReloadState { None, WaitReload, Reload };

  struct SpriteAtlasItem {
    /// Remembered until it is unloaded.
    Ref<SpriteAtlas> atlas;
    /// Held while Loaded.
    AssetLease<Object> atlasLease;
    LoadState loadState = LoadState::None;
    LoadPriority loadPriority = LoadPriority::UISprite;
    WebGLMemory::MemoryTag memoryTag = WebGLMemory::MemoryTag::Defualt;
    StringMap<Ref<Sprite>> sprites;
    StringSet errorSprite;
    std::vector<Ref<Texture>> atlasTextures;
    int64_t textureMemSize = 0;
    int refCount = 0, reqLoadCount = 0;
  };

  SpriteAtlasItem& FindOrAdd(std::string_view bundleName, LoadPriority loadPriority);
  Ref<Sprite> FindSprite(std::string_view bundleName, std::string_view spriteName) const;
  bool TakeOutSprite(SpriteAtlasItem& item, std::string_view bundleName, std::string_view spriteName);
  void RecordTexture(SpriteAtlasItem& item, const Ref<Texture>& texture, std::string_view bundleName);
  void TryReloadXinshou0Images();
  void OnUnloadAsset(const std::string& bundleName, const std::string& assetName, const Ref<Object>& asset) override;

  /// Set while initialised.
  std::shared_ptr<const LeaseRun> run_;
  StringMap<SpriteAtlasItem> spriteAtlasDic_;
  std::vector<Ref<Sprite>> waitDestroySprites_;
  int atlasCount_ = 0;
  int64_t atlasMemSize_ = 0, totalLoadAssetSize_ = 0;
  std::set<Ref<IAliasAtlasImage>> aliasXinshou0AtlasImageAttachs_;
  Xinshuo0AliasImageAttachReloadState xinshuo0AliasAtalsReloadState_ = Xinshuo0AliasImageAttachReloadState::None;
  bool isNeedCheckAliasAtlasWarm_ = true;
};

}  // namespace tavrine
