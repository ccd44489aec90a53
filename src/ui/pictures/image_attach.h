#pragma once

#include "assets/pools/sprite_atlas_pools.h"
#include "ui/pictures/picture_attach.h"

namespace tavrine {

class Image;
class RawImage;
class UIBaseView;

/// Gives an Image a sprite of a bundle's atlas, or that sprite's copy in an alias atlas.
class ImageAttach : public PictureAttach, public IAliasAtlasImage {
  TAVRINE_OBJECT(ImageAttach, PictureAttach)
 public:
  /// Shows another sprite, named without a file ending. `complete` may be none; it replaces a pending callback, and is
  /// called in the frame step that sets the sprite, even if the image is hidden.
  void LoadSprite(std::string bundle, std::string sprite, Action complete);
  /// With names from StringPool::LuaStringToId. The second gives the image the size of the sprite.
  void LoadSpriteInId(int bundleNameId, int assetNameId, Action complete);
  void LoadNativeSizeSpriteInId(int bundleNameId, int assetNameId, Action complete);
  /// From then on a script's load no longer enables the image.
  void SetImageEnabled(bool enabled);
  void SetUseAliasType(WebGLAliasAtlas::AliasAtlasType type) { useAliasAtlasType = type; }

  void ReloadAliasAtlas() override;
  void OnEnable() override;
  void OnDisable() override;

  WebGLAliasAtlas::AliasAtlasType useAliasAtlasType = WebGLAliasAtlas::AliasAtlasType::None;

 protected:
  void OnDestroy() override;
  bool TryShow(bool isRetryDownloadAgain) override;
  void CancelRequest() override;

 private:
  bool IsAliased() const { return !aliasOrignalAbName.empty(); }
  /// The names as the template or the script gave them.
  const std::string& GetOwnBundleName() const { return IsAliased() ? aliasOrignalAbName : bundleName; }
  const std::string& GetOwnAssetName() const { return IsAliased() ? aliasOrignalAssetName : assetName; }
  void SetNames(std::string bundle, std::string sprite);
  void TryUseAliasAtlasName();
  void Enqueue();
  /// Keeps an image that has names but no sprite texture yet from drawing.
  void HideIfEmpty();
  void Show(const Ref<Sprite>& sprite);

  Ref<Image> image;
  bool isUseNativeSize = false, isHadSetImageEnableState = false;
  /// Empty unless an alias atlas has replaced the names.
  std::string aliasOrignalAbName, aliasOrignalAssetName;
};

/// Gives a RawImage its texture, and tells the view above it when that is a full-screen background.
class RawImageAttach : public PictureAttach {
  TAVRINE_OBJECT(RawImageAttach, PictureAttach)
 public:
  using RenderingCallback = Callback<void(const std::string& key)>;

  /// As ImageAttach::LoadSprite; a texture's name has its file ending.
  void LoadTexture(std::string bundle, std::string texture, Action complete);
  void LoadTextureInId(int bundleNameId, int assetNameId, Action complete);
  /// Drops the pending callback and a script's names, and gives the texture back.
  void Clear();
  /// Called each time the texture is put on the raw image.
  void SetRenderingCallback(RenderingCallback callback, std::string key);

  void OnEnable() override;
  void OnDisable() override;

  /// The texture is as urgent as a view's own atlas.
  bool isSyncLoad = false;
  bool isResolutionImageAdapter = false, isLimitScale = false;

 protected:
  void OnDestroy() override;
  bool TryShow(bool isRetryDownloadAgain) override;
  void CancelRequest() override;

 private:
  /// Keeps a raw image that has names but no texture yet from drawing.
  void HideIfEmpty();
  void Show(const Ref<Texture>& texture);
  void CallRenderingCallback();
  void TrySetUIBaseViewFullScreen(const Texture& texture);
  void TryResumeUIBaseViewFullScreen();

  Ref<RawImage> rawImage;
  RenderingCallback renderingCallback;
  std::string callbackKey;
  Ref<UIBaseView> uibaseView;
};

using ImageAttachs = WaitingAttachs<ImageAttach>;
using RawImageAttachs = WaitingAttachs<RawImageAttach>;

}  // namespace tavrine
