/*
 * Sets up the typed asset pools and forwards their named calls to WebGLAssetPools, which does the
 * queueing, counting and unloading. Each Initialize describes its asset type and load limits in a
 * Setting and makes the pool known to AssetLoadPools, so it has to run before that pool is asked
 * for anything. Templates and skeletons also register themselves as the hook of their pool, which
 * lets them act after a load or just before an unload.
 */
#include "assets/pools/typed_pools.h"

#include "assets/loading/asset_load_pools.h"
#include "engine/animation/clips/animation_clip.h"
#include "engine/animation/skeleton_data.h"
#include "engine/base/log.h"
#include "engine/gfx/resources/mesh.h"
#include "engine/gfx/resources/sprite.h"
#include "engine/gfx/shading/material.h"
#include "engine/scene/scene_object.h"

namespace tavrine {

WebGLAssetPools::Setting MakeSlowPoolSetting(LoadRequester loadRequester) {
  // Where the budget applies, the pool's total cuts the group limits short: the group that may
  // start 8 loads still stops at 7, and a group that starts 5 leaves 2 for those after it.
  return {.loadRequester = loadRequester, .maxLoadCountInFrames = {1, 1, 3, 5, 8}, .maxTotalLoadCountInFrame = 7};
}

void InitializeBuiltinPool(WebGLAssetPools& pool, const TypeInfo& assetType, const WebGLAssetPools::Setting& setting) {
  // Requests are refused until Initialize has run, so this comes before the pool is offered to
  // others.
  pool.Initialize(assetType, setting);
  AssetLoadPools::AddBuiltinAssetPool(assetType, pool);
}

// Only the requester is given, so the limits keep the defaults of Setting and no hook is called.
void TexturePools::Initialize() { InitializeBuiltinPool(*this, Texture::StaticType(), {LoadRequester::TexturePool}); }

void MeshPools::Initialize() { InitializeBuiltinPool(*this, Mesh::StaticType(), {LoadRequester::MeshPool}); }

void AnimationClipPools::Initialize() {
  InitializeBuiltinPool(*this, AnimationClip::StaticType(), MakeSlowPoolSetting(LoadRequester::AnimationPool));
}

AssetLease<AnimationClip> AnimationClipPools::TryGetOrLoadClip(std::string_view bundleName, std::string_view assetName,
                                                               LoadPriority loadPriority, bool isRetryDownloadAgain) {
  // The retry flag matters only once the bundle's download has failed: true queues it again, false
  // leaves it failed.
  return TryGetOrLoadAsset(bundleName, assetName, loadPriority, isRetryDownloadAgain);
}

AssetLease<AnimationClip> AnimationClipPools::TryGetClip(std::string_view bundleName, std::string_view assetName) {
  return TryGetAsset(bundleName, assetName);
}

AssetLease<Mesh> MeshPools::TryGetOrLoadMesh(std::string_view bundleName, std::string_view assetName,
                                             LoadPriority loadPriority, bool isRetryDownloadAgain,
                                             WebGLMemory::MemoryTag memoryTag) {
  return TryGetOrLoadAsset(bundleName, assetName, loadPriority, isRetryDownloadAgain, memoryTag);
}

AssetLease<Texture> TexturePools::TryGetOrLoadTexture(std::string_view bundleName, std::string_view assetName,
                                                      LoadPriority loadPriority, bool isRetryDownloadAgain,
                                                      WebGLMemory::MemoryTag memoryTag) {
  return TryGetOrLoadAsset(bundleName, assetName, loadPriority, isRetryDownloadAgain, memoryTag);
}

AssetLease<Texture> TexturePools::TryGetTexture(std::string_view bundleName, std::string_view assetName) {
  return TryGetAsset(bundleName, assetName);
}

Ref<Texture> TexturePools::DetectionTexture(std::string_view bundleName, std::string_view assetName) const {
  // The pool may unload the texture while the caller still has this Ref, since the search for idle
  // assets goes by the reference count alone.
  return DetectionAsset(bundleName, assetName);
}

void SpritePools::Initialize() { InitializeBuiltinPool(*this, Sprite::StaticType(), {LoadRequester::SpritePool}); }

void TemplatePools::Initialize() {
  InitializeBuiltinPool(*this, SceneObject::StaticType(),
                        {.loadRequester = LoadRequester::TemplatePool,
                         .maxLoadCountInFrames = {1, 1, 2, 4, 8},
                         .maxTotalLoadCountInFrame = 7,
                         .isSceneObject = true,
                         .assetPool = this});
}

AssetLease<SceneObject> TemplatePools::TryGetOrLoadTemplate(std::string_view bundleName, std::string_view assetName,
                                                            LoadPriority loadPriority, bool isRetryDownloadAgain) {
  return TryGetOrLoadAsset(bundleName, assetName, loadPriority, isRetryDownloadAgain);
}

Ref<SceneObject> TemplatePools::DetectionTemplate(std::string_view bundleName, std::string_view assetName) const {
  return DetectionAsset(bundleName, assetName);
}

AssetLease<Sprite> SpritePools::TryGetOrLoadSprite(std::string_view bundleName, std::string_view spriteName,
                                                   WebGLAliasAtlas::AliasAtlasType, LoadPriority loadPriority,
                                                   bool isRetryDownloadAgain) {
  return TryGetOrLoadAsset(bundleName, spriteName, loadPriority, isRetryDownloadAgain);
}

void TemplatePools::OnLoadAsset(const std::string&, const std::string&, Object& asset) {
  if (templateHooks.onLoaded) templateHooks.onLoaded(static_cast<SceneObject&>(asset));
}

void TemplatePools::OnUnloadAsset(const std::string&, const std::string&, const Ref<Object>& asset) {
  // The pool calls this before it checks the asset, so an object that was destroyed elsewhere can
  // arrive here as null.
  const auto root = asset.As<SceneObject>();
  if (root && templateHooks.onUnloading) templateHooks.onUnloading(*root);
}

void SkeletonDataAssetPools::Initialize() {
  InitializeBuiltinPool(*this, SkeletonData::StaticType(),
                        {.loadRequester = LoadRequester::SkeletonPool, .assetPool = this});
}

AssetLease<SkeletonData> SkeletonDataAssetPools::TryGetSkeleton(std::string_view bundleName,
                                                                std::string_view assetName) {
  return TryGetAsset(bundleName, assetName);
}

// Runs before the pool destroys the data itself, while its skeleton and atlases can still be
// reached through it.
void SkeletonDataAssetPools::OnUnloadAsset(const std::string&, const std::string& assetName, const Ref<Object>& asset) {
  const auto data = asset.As<SkeletonData>();
  if (!data) return;
  DestroyImmediate(data->skeleton);
  // front() below relies on this check. With 0 or 2 atlases the count is logged and no atlas is
  // touched.
  if (data->atlases.size() != 1) {
    return Log::Error(
        Format("[SkeletonDataAssetPools]OnUnloadAsset  Error! {0}  {1}", assetName, data->atlases.size()));
  }
  const SkeletonData::Atlas& atlas = data->atlases.front();
  DestroyImmediate(atlas.file);
  if (!atlas.materials.empty()) DestroyImmediate(atlas.materials.front());
}

AssetLease<Texture> AnimGPUSkinPools::TryGetData(std::string_view bundleName, std::string_view assetName) {
  // A plain get leaves the memory tag alone, so the bytes stay under the GPU skin tag that
  // TryLoadClip asked for.
  return pools().TryGetTexture(bundleName, assetName);
}

}  // namespace tavrine
