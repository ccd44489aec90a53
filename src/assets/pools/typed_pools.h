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

/// The pool that everyone uses for assets of type T. Its operations are those of WebGLAssetPools, with typed results;
/// each member offers them under its own names as well. A get answers with a lease, which gives its reference back
/// when dropped; an asset of another type is answered with an empty lease, and its reference given back:
///
///     texture_ = TexturePools::Instance().TryGetOrLoadTexture(bundleName, assetName, LoadPriority::Normal, false);
template <class T, class Self>
class TypedPools : public WebGLAssetPools, public Singleton<Self> {
 public:
  AssetLease<T> TryGetAsset(std::string_view bundleName, std::string_view assetName) {
    return WebGLAssetPools::TryGetAsset(bundleName, assetName).template As<T>();
  }
  AssetLease<T> TryGetOrLoadAsset(std::string_view bundleName, std::string_view assetName, LoadPriority loadPriority,
                                  bool isRetryDownloadAgain, MemoryTag memoryTag = MemoryTag::Defualt) {
    return WebGLAssetPools::TryGetOrLoadAsset(bundleName, assetName, loadPriority, isRetryDownloadAgain, memoryTag)
        .template As<T>();
  }
  /// Takes no reference.
  Ref<T> DetectionAsset(std::string_view bundleName, std::string_view assetName) const {
    return WebGLAssetPools::DetectionAsset(bundleName, assetName).template As<T>();
  }
  /// Leases from before give nothing back.
  void OnGameStop() { Destroy(); }

  /// For the profilers: the assets held now, their bytes, and the bytes of every load since launch.
  int GetAssetCount() const { return assetCount; }
  int64_t GetAssetSize() const { return assetSize; }
  int64_t GetTotalLoadAssetSize() const { return totalLoadAssetSize; }
};

/// The setting of a pool whose assets are slow to load.
WebGLAssetPools::Setting MakeSlowPoolSetting(LoadRequester loadRequester);
/// Initialises `pool` and has AssetLoadPools serve that type from it.
void InitializeBuiltinPool(WebGLAssetPools& pool, const TypeInfo& assetType, const WebGLAssetPools::Setting& setting);

/// Where a component gets its sprites, whether they are assets of their own or lie in an atlas.
class ISpritePools {
 public:
  virtual AssetLease<Sprite> TryGetOrLoadSprite(std::string_view bundleName, std::string_view spriteName,
                                                WebGLAliasAtlas::AliasAtlasType aliasAtlasType,
                                                LoadPriority loadPriority, bool isRetryDownloadAgain) = 0;
  /// Gives one reference back by name, as a lease does when it is dropped.
  virtual void ReleaseSprite(std::string_view bundleName, std::string_view spriteName) = 0;
  virtual void TryCancleLoadAsset(std::string_view bundleName, std::string_view assetName) = 0;

 protected:
  ~ISpritePools() = default;
};

class TexturePools final : public TypedPools<Texture, TexturePools> {
 public:
  void Initialize();

  AssetLease<Texture> TryGetOrLoadTexture(std::string_view bundleName, std::string_view assetName,
                                          LoadPriority loadPriority, bool isRetryDownloadAgain,
                                          MemoryTag memoryTag = MemoryTag::Defualt);
  AssetLease<Texture> TryGetTexture(std::string_view bundleName, std::string_view assetName);
  bool TryLoadTexture(std::string_view bundleName, std::string_view assetName, LoadPriority loadPriority,
                      bool isRetryDownloadAgain, MemoryTag memoryTag = MemoryTag::Defualt) {
    return TryLoadAsset(bundleName, assetName, loadPriority, isRetryDownloadAgain, memoryTag);
  }
  void ReleaseTexture(std::string_view bundleName, std::string_view assetName) { ReleaseAsset(bundleName, assetName); }
  void TryCancleLoadTexture(std::string_view bundleName, std::string_view assetName) {
    TryCancleLoadAsset(bundleName, assetName);
  }
  bool IsExistsTexture(std::string_view bundleName, std::string_view assetName) const {
    return IsExistsAsset(bundleName, assetName);
  }
  bool IsLoadTextureFail(std::string_view bundleName, std::string_view assetName) const {
    return IsLoadAssetFail(bundleName, assetName);
  }
  Ref<Texture> DetectionTexture(std::string_view bundleName, std::string_view assetName) const;

  int GetTextureCount() const { return GetAssetCount(); }
  int64_t GetTextureSize() const { return GetAssetSize(); }
  int64_t GetTotalLoadTextureSize() const { return GetTotalLoadAssetSize(); }
};

class MeshPools final : public TypedPools<Mesh, MeshPools> {
 public:
  void Initialize();

  AssetLease<Mesh> TryGetOrLoadMesh(std::string_view bundleName, std::string_view assetName, LoadPriority loadPriority,
                                    bool isRetryDownloadAgain, MemoryTag memoryTag = MemoryTag::Defualt);
  void ReleaseMesh(std::string_view bundleName, std::string_view assetName) { ReleaseAsset(bundleName, assetName); }

  int GetMeshCount() const { return GetAssetCount(); }
  int64_t GetMeshSize() const { return GetAssetSize(); }
  int64_t GetTotalLoadMeshSize() const { return GetTotalLoadAssetSize(); }
};

class AnimationClipPools final : public TypedPools<AnimationClip, AnimationClipPools> {
 public:
  void Initialize();

  AssetLease<AnimationClip> TryGetOrLoadClip(std::string_view bundleName, std::string_view assetName,
                                             LoadPriority loadPriority, bool isRetryDownloadAgain);
  AssetLease<AnimationClip> TryGetClip(std::string_view bundleName, std::string_view assetName);
  bool TryLoadClip(std::string_view bundleName, std::string_view assetName, LoadPriority loadPriority,
                   bool isRetryDownloadAgain) {
    return TryLoadAsset(bundleName, assetName, loadPriority, isRetryDownloadAgain);
  }
  void ReleaseClip(std::string_view bundleName, std::string_view assetName) { ReleaseAsset(bundleName, assetName); }

  int GetClipCount() const { return GetAssetCount(); }
};

class SpritePools final : public TypedPools<Sprite, SpritePools>, public ISpritePools {
 public:
  void Initialize();
  /// The alias atlases are the atlas pool's; this one has none.
  AssetLease<Sprite> TryGetOrLoadSprite(std::string_view bundleName, std::string_view spriteName,
                                        WebGLAliasAtlas::AliasAtlasType, LoadPriority loadPriority,
                                        bool isRetryDownloadAgain) override;
  void ReleaseSprite(std::string_view bundleName, std::string_view spriteName) override {
    ReleaseAsset(bundleName, spriteName);
  }
  void TryCancleLoadAsset(std::string_view bundleName, std::string_view assetName) override {
    WebGLAssetPools::TryCancleLoadAsset(bundleName, assetName);
  }

  int GetSpriteCount() const { return GetAssetCount(); }
  /// Of the sprites' textures.
  int64_t GetTextureSize() const { return GetAssetSize(); }
  int64_t GetTotalLoadTextureSize() const { return GetTotalLoadAssetSize(); }
};

/// A template has its avatars and shared materials from its load to its unload.
class TemplatePools final : public TypedPools<SceneObject, TemplatePools>, private WebGLAssetPools::IAssetPool {
 public:
  void Initialize();

  AssetLease<SceneObject> TryGetOrLoadTemplate(std::string_view bundleName, std::string_view assetName,
                                               LoadPriority loadPriority, bool isRetryDownloadAgain);
  void ReleaseTemplate(std::string_view bundleName, std::string_view assetName) { ReleaseAsset(bundleName, assetName); }
  bool IsLoadTemplateFail(std::string_view bundleName, std::string_view assetName) const {
    return IsLoadAssetFail(bundleName, assetName);
  }
  Ref<SceneObject> DetectionTemplate(std::string_view bundleName, std::string_view assetName) const;

  int GetTemplateCount() const { return GetAssetCount(); }

  /// What a template's own components do once it has loaded and before it unloads. Those components use this pool,
  /// so their folder connects these.
  struct TemplateHooks {
    void (*onLoaded)(SceneObject& root);
    void (*onUnloading)(SceneObject& root);
  };
  static inline TemplateHooks templateHooks;

 private:
  void OnLoadAsset(const std::string& bundleName, const std::string& assetName, Object& asset) override;
  void OnUnloadAsset(const std::string& bundleName, const std::string& assetName, const Ref<Object>& asset) override;
};

/// A skeleton's files are unloaded with it.
class SkeletonDataAssetPools final : public TypedPools<SkeletonData, SkeletonDataAssetPools>,
                                     private WebGLAssetPools::IAssetPool {
 public:
  void Initialize();

  AssetLease<SkeletonData> TryGetSkeleton(std::string_view bundleName, std::string_view assetName);
  bool TryLoadSkeleton(std::string_view bundleName, std::string_view assetName, LoadPriority loadPriority,
                       bool isRetryDownloadAgain) {
    return TryLoadAsset(bundleName, assetName, loadPriority, isRetryDownloadAgain);
  }
  void ReleaseSkeleton(std::string_view bundleName, std::string_view assetName) { ReleaseAsset(bundleName, assetName); }
  void TryCancleLoadSkeleton(std::string_view bundleName, std::string_view assetName) {
    TryCancleLoadAsset(bundleName, assetName);
  }

  int GetSkeletonCount() const { return GetAssetCount(); }

 private:
  void OnUnloadAsset(const std::string& bundleName, const std::string& assetName, const Ref<Object>& asset) override;
};

/// Clips for skinning on the GPU are textures, counted under a memory tag of their own.
class AnimGPUSkinPools {
 public:
  static TexturePools& pools() { return TexturePools::Instance(); }

  static bool TryLoadClip(std::string_view bundleName, std::string_view assetName, LoadPriority loadPriority,
                          bool isRetryDownloadAgain) {
    return pools().TryLoadTexture(bundleName, assetName, loadPriority, isRetryDownloadAgain,
                                  WebGLMemory::MemoryTag::GpuSkinTexture);
  }
  static AssetLease<Texture> TryGetData(std::string_view bundleName, std::string_view assetName);
  static void ReleaseClip(std::string_view bundleName, std::string_view assetName) {
    pools().ReleaseTexture(bundleName, assetName);
  }
  static void TryCancleLoadAsset(std::string_view bundleName, std::string_view assetName) {
    pools().TryCancleLoadTexture(bundleName, assetName);
  }
};

}  // namespace tavrine
