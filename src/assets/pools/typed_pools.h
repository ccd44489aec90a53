#pragma once

#include "assets/pools/webgl_alias_atlas.h"
#include "assets/pools/webgl_asset_pools.h"
#include "core/utility/singleton.h"

namespace tavrine {

class AnimationClip;
class Mesh;
class SceneObject;
class SkeletonData;
class Sprite;
class Texture;

/// The pool that everyone uses for assets of type T. Its operations are those of WebGLAssetPools, with typed results:
///
///     texture_ = TexturePools::Instance().TryGetOrLoadAsset(bundleName, assetName, LoadPriority::Normal, false);
template <class T, class Self>
class TypedPools : public WebGLAssetPools, public Singleton<Self> {
 public:
  Ref<T> TryGetAsset(std::string_view bundleName, std::string_view assetName) {
    return WebGLAssetPools::TryGetAsset(bundleName, assetName).template As<T>();
  }
  Ref<T> TryGetOrLoadAsset(std::string_view bundleName, std::string_view assetName, LoadPriority loadPriority,
                           bool isRetryDownloadAgain, MemoryTag memoryTag = MemoryTag::Defualt) {
    return WebGLAssetPools::TryGetOrLoadAsset(bundleName, assetName, loadPriority, isRetryDownloadAgain, memoryTag)
        .template As<T>();
  }
  Ref<T> DetectionAsset(std::string_view bundleName, std::string_view assetName) const {
    return WebGLAssetPools::DetectionAsset(bundleName, assetName).template As<T>();
  }
  void OnGameStop() { Destroy(); }
};

/// The setting of a pool whose assets are slow to load.
WebGLAssetPools::Setting MakeSlowPoolSetting(LoadRequester loadRequester);
/// Initialises `pool` and has AssetLoadPools serve that type from it.
void InitializeBuiltinPool(WebGLAssetPools& pool, const TypeInfo& assetType, const WebGLAssetPools::Setting& setting);

/// Where a component gets its sprites, whether they are assets of their own or lie in an atlas.
class ISpritePools {
 public:
  virtual Ref<Sprite> TryGetOrLoadSprite(std::string_view bundleName, std::string_view spriteName,
                                         WebGLAliasAtlas::AliasAtlasType aliasAtlasType, LoadPriority loadPriority,
                                         bool isRetryDownloadAgain) = 0;
  virtual void ReleaseSprite(std::string_view bundleName, std::string_view spriteName) = 0;
  virtual void TryCancleLoadAsset(std::string_view bundleName, std::string_view assetName) = 0;

 protected:
  ~ISpritePools() = default;
};

class TexturePools final : public TypedPools<Texture, TexturePools> {
 public:
  void Initialize();
};

class MeshPools final : public TypedPools<Mesh, MeshPools> {
 public:
  void Initialize();
};

class AnimationClipPools final : public TypedPools<AnimationClip, AnimationClipPools> {
 public:
  void Initialize();
};

class SpritePools final : public TypedPools<Sprite, SpritePools>, public ISpritePools {
 public:
  void Initialize();
  Ref<Sprite> TryGetOrLoadSprite(std::string_view bundleName, std::string_view spriteName,
                                 WebGLAliasAtlas::AliasAtlasType, LoadPriority loadPriority,
                                 bool isRetryDownloadAgain) override;
  void ReleaseSprite(std::string_view bundleName, std::string_view spriteName) override {
    ReleaseAsset(bundleName, spriteName);
  }
  void TryCancleLoadAsset(std::string_view bundleName, std::string_view assetName) override {
    WebGLAssetPools::TryCancleLoadAsset(bundleName, assetName);
  }
};

/// A template has its avatars and shared materials from its load to its unload.
class TemplatePools final : public TypedPools<SceneObject, TemplatePools>, private WebGLAssetPools::IAssetPool {
 public:
  void Initialize();

 private:
  void OnLoadAsset(const std::string& bundleName, const std::string& assetName, Object& asset) override;
  void OnUnloadAsset(const std::string& bundleName, const std::string& assetName, const Ref<Object>& asset) override;
};

/// A skeleton's files are unloaded with it.
class SkeletonDataAssetPools final : public TypedPools<SkeletonData, SkeletonDataAssetPools>,
                                     private WebGLAssetPools::IAssetPool {
 public:
  void Initialize();

 private:
  void OnUnloadAsset(const std::string& bundleName, const std::string& assetName, const Ref<Object>& asset) override;
};

/// Clips for skinning on the GPU are textures, counted under a memory tag of their own.
class AnimGPUSkinPools {
 public:
  static bool TryLoadClip(std::string_view bundleName, std::string_view assetName, LoadPriority loadPriority,
                          bool isRetryDownloadAgain) {
    return TexturePools::Instance().TryLoadAsset(bundleName, assetName, loadPriority, isRetryDownloadAgain,
                                                 WebGLMemory::MemoryTag::GpuSkinTexture);
  }
  static Ref<Texture> TryGetData(std::string_view bundleName, std::string_view assetName);
  static void ReleaseClip(std::string_view bundleName, std::string_view assetName) {
    TexturePools::Instance().ReleaseAsset(bundleName, assetName);
  }
  static void TryCancleLoadAsset(std::string_view bundleName, std::string_view assetName) {
    TexturePools::Instance().TryCancleLoadAsset(bundleName, assetName);
  }
};

}  // namespace tavrine
