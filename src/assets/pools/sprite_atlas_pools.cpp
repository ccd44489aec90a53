/*
 * Hands out single sprites while loading and unloading whole atlases. The inner `pools` loads the
 * atlas of a bundle; a record for each bundle holds one lease on it, the sprites taken out so far
 * and the number of sprite leases still owed. The last sprite to come back returns the atlas
 * lease, but the record stays until OnUnloadAsset, so a new request can revive it. That method
 * also queues the sprites for Update to destroy and takes the texture sizes off the memory totals.
 */
#include "assets/pools/sprite_atlas_pools.h"

#include "core/game_state.h"
#include "core/system_infos.h"
#include "core/webgl_logs.h"
#include "engine/base/log.h"
#include "engine/gfx/resources/sprite.h"

namespace tavrine {
namespace {

// Spreads the cost of a large atlas: 100 sprites take 50 frames.
constexpr int kSpritesDestroyedPerFrame = 2;

/// A view cannot show without its atlas, while an icon can wait.
LoadPriority ChoosePriority(std::string_view bundleName, LoadPriority asked) {
  using Alias = WebGLAliasAtlas;
  // Only the plain sprite priority is ever raised; any other choice of the caller stands.
  if (asked != LoadPriority::UISprite) return asked;
  for (const std::string_view name :
       {Alias::kXinshou0.abName, Alias::kMainUI.abName, Alias::atlasABName_MainUI, Alias::kMainUITask.abName}) {
    // Exact names are tested before the prefixes, so they win where both would match.
    if (bundleName == name) return LoadPriority::WxSync;
  }
  for (const std::string_view prefix : {"uis/view/", "uis/images/", "uis/icons/aliasatlas/"}) {
    if (bundleName.starts_with(prefix)) return LoadPriority::UIRenderSync;
  }
  return asked;
}

}  // namespace

void SpriteAtlasPools::Initialize() {
  WebGLAssetPools::Setting setting = MakeSlowPoolSetting(LoadRequester::SpriteAtlasPool);
  setting.assetPool = this;
  InitializeBuiltinPool(pools, SpriteAtlas::StaticType(), setting);
  run_ = std::make_shared<const LeaseRun>(BindMethod(this, &SpriteAtlasPools::ReleaseSprite));
}

void SpriteAtlasPools::Update() {
  pools.Update();
  for (int count = 0; count < kSpritesDestroyedPerFrame && !waitDestroySprites_.empty(); ++count) {
    DestroyImmediate(waitDestroySprites_.back());
    waitDestroySprites_.pop_back();
  }
}

void SpriteAtlasPools::OnGameStop() {
  // Dropped first, so that leases ending during or after the stop no longer reach ReleaseSprite.
  run_ = nullptr;
  pools.Destroy();
  // Cleared after the inner pool is destroyed, so an unload reported during that still finds its
  // record.
  spriteAtlasDic_.clear();
  waitDestroySprites_.clear();
  atlasMemSize_ = atlasCount_ = 0;
  aliasXinshou0AtlasImageAttachs_.clear();
  xinshuo0AliasAtalsReloadState_ = Xinshuo0AliasImageAttachReloadState::None;
  isNeedCheckAliasAtlasWarm_ = true;
}

AssetLease<Sprite> SpriteAtlasPools::TryGetOrLoadSprite(std::string_view bundleName, std::string_view spriteName,
                                                        AliasAtlasType aliasAtlasType, LoadPriority loadPriority,
                                                        bool isRetryDownloadAgain) {
  if (AssetLease<Sprite> sprite = TryGetSprite(bundleName, spriteName)) return sprite;
  // Loading may reload the very image whose names these are.
  const std::string bundle(bundleName), sprite(spriteName);
  const bool hasLoaded = TryLoadSprite(bundle, sprite, aliasAtlasType, loadPriority, isRetryDownloadAgain);
  // TryLoadSprite only makes the sprite available and counts nothing; the reference is taken by
  // this second lookup.
  return hasLoaded ? TryGetSprite(bundle, sprite) : nullptr;
}

AssetLease<Sprite> SpriteAtlasPools::TryGetSprite(std::string_view bundleName, std::string_view spriteName) {
  Ref<Sprite> sprite = FindSprite(bundleName, spriteName);
  if (!sprite) return nullptr;
  // FindSprite has just found the record, so the pointer is not null. The count matches the one
  // reference that the lease below owes.
  ++FindValue(spriteAtlasDic_, bundleName)->refCount;
  return {std::move(sprite), run_, bundleName, spriteName};
}

bool SpriteAtlasPools::TryLoadSprite(std::string_view bundleName, std::string_view spriteName,
                                     AliasAtlasType aliasAtlasType, LoadPriority loadPriority,
                                     bool isRetryDownloadAgain) {
  SpriteAtlasItem& item = FindOrAdd(bundleName, loadPriority);
  // Also entered for an atlas whose last sprite came back: its lease is gone, and a new one is
  // needed before the kept sprites may be used.
  if (item.loadState != LoadState::Loaded) {
    item.loadState = LoadState::Loading;
    item.atlasLease =
        pools.TryGetOrLoadAsset(bundleName, imageAtlasName, item.loadPriority, isRetryDownloadAgain, item.memoryTag);
    // Still loading. The state stays Loading, which lets TryCancleLoadAsset call the load off, and
    // the caller has to ask again.
    if (!item.atlasLease) return false;
    item.atlas = item.atlasLease.Get().As<SpriteAtlas>();
    item.loadState = LoadState::Loaded;
  }
  if (FindSprite(bundleName, spriteName)) return true;
  // A name once found missing fails here without another search or log entry, until the record is
  // erased.
  if (item.errorSprite.contains(spriteName) || !TakeOutSprite(item, bundleName, spriteName)) return false;
  if (isNeedCheckAliasAtlasWarm_) WebGLAliasAtlas::TryCheckAliasAtlasWarm(bundleName, spriteName, aliasAtlasType);
  TryReloadXinshou0Images();
  return true;
}

void SpriteAtlasPools::ReleaseSprite(std::string_view bundleName, std::string_view spriteName) {
  SpriteAtlasItem* item = FindValue(spriteAtlasDic_, bundleName);
  if (!item) return;
  if (item->refCount == 0) {
    return Log::Error(Format("[SpriteAtlasPools] ReleaseSprite!!! {0} {1}，引用小于0", bundleName, spriteName));
  }
  if (--item->refCount > 0) return;
  // Hides the kept sprites from FindSprite, since no lease holds their atlas any more.
  item->loadState = LoadState::None;
  // Comes last because OnUnloadAsset erases this record, should the pool unload the atlas inside
  // the call.
  item->atlasLease.Release();
}

void SpriteAtlasPools::IncReqLoadCount(std::string_view bundleName) {
  // Counts only once TryLoadSprite has made the record; an earlier call has no effect.
  if (SpriteAtlasItem* item = FindValue(spriteAtlasDic_, bundleName)) ++item->reqLoadCount;
}

void SpriteAtlasPools::TryCancleLoadAsset(std::string_view bundleName, std::string_view assetName) {
  SpriteAtlasItem* item = FindValue(spriteAtlasDic_, bundleName);
  if (!item) return;
  if (item->reqLoadCount == 0) {
    return Log::Error(Format("[SpriteAtlasPools] TryCancleLoadAsset BigBug, 引用计数小于0, {0}, {1}, {2}", bundleName,
                             assetName, -1));
  }
  // With three requests waiting, only the third cancellation stops the load, and only if it has
  // not finished.
  if (--item->reqLoadCount == 0 && item->loadState == LoadState::Loading) {
    pools.TryCancleLoadAsset(bundleName, imageAtlasName);
  }
}

bool SpriteAtlasPools::IsExistsSprite(std::string_view bundleName, std::string_view spriteName) const {
  return static_cast<bool>(FindSprite(bundleName, spriteName));
}

bool SpriteAtlasPools::IsExistsAtlas(std::string_view bundleName) const {
  const SpriteAtlasItem* item = FindValue(spriteAtlasDic_, bundleName);
  // Does not ask for the Loaded state, so unlike IsExistsSprite it still reports an idle atlas
  // that has not been unloaded.
  return item && item->atlas;
}

void SpriteAtlasPools::TryAddXinshou0AliasAtlasImageAttach(Ref<IAliasAtlasImage> imageAttach,
                                                           std::string_view bundleName) {
  // Once the images have been reloaded, no more are taken in until OnGameStop resets the state.
  if (xinshuo0AliasAtalsReloadState_ == Xinshuo0AliasImageAttachReloadState::Reload ||
      bundleName != WebGLAliasAtlas::kXinshou0.abName)
    return;
  xinshuo0AliasAtalsReloadState_ = Xinshuo0AliasImageAttachReloadState::WaitReload;
  aliasXinshou0AtlasImageAttachs_.insert(std::move(imageAttach));
}

void SpriteAtlasPools::TryRemoveXinshou0AliasAtlasImageAttach(const Ref<IAliasAtlasImage>& imageAttach) {
  aliasXinshou0AtlasImageAttachs_.erase(imageAttach);
}

SpriteAtlasPools::SpriteAtlasItem& SpriteAtlasPools::FindOrAdd(std::string_view bundleName, LoadPriority loadPriority) {
  // The first request fixes the priority and memory tag for the life of the record; the priority
  // of later ones is ignored.
  if (SpriteAtlasItem* known = FindValue(spriteAtlasDic_, bundleName)) return *known;
  WebGLLoadUtility::CheckPriority(loadPriority);
  SpriteAtlasItem& item = spriteAtlasDic_[std::string(bundleName)];
  item.loadPriority = ChoosePriority(bundleName, loadPriority);
  // Tested after ChoosePriority, so a raised atlas keeps the default tag. The sizes are added and
  // removed under this tag, so it must not change in between.
  if (item.loadPriority == LoadPriority::UISprite) item.memoryTag = WebGLMemory::MemoryTag::UIIconSpriteAtlas;
  return item;
}

Ref<Sprite> SpriteAtlasPools::FindSprite(std::string_view bundleName, std::string_view spriteName) const {
  const SpriteAtlasItem* item = FindValue(spriteAtlasDic_, bundleName);
  // Sprites of an atlas that is not Loaded count as absent, although the record may still hold
  // them.
  const auto* sprite = item && item->loadState == LoadState::Loaded ? FindValue(item->sprites, spriteName) : nullptr;
  return sprite && *sprite ? *sprite : nullptr;
}

bool SpriteAtlasPools::TakeOutSprite(SpriteAtlasItem& item, std::string_view bundleName, std::string_view spriteName) {
  const Ref<Sprite> sprite = item.atlas ? item.atlas->GetSprite(spriteName) : nullptr;
  if (!sprite) {
    item.errorSprite.emplace(spriteName);
    WebGLLogs::LogError(WebGLLogType::Error_One,
                        Format("[SpriteAtlasPools] TryLoadSprite，不存在Sprite {0} {1}", bundleName, spriteName));
    return false;
  }
  item.sprites[std::string(spriteName)] = sprite;
  if (!SystemInfos::GetIsAssetBundle()) return true;
  if (!sprite->texture) {
    Log::Error(Format("图集异常，尝试删除图集重新打包！ {0}", bundleName));
    return false;
  }
  RecordTexture(item, sprite->texture, bundleName);
  return true;
}

void SpriteAtlasPools::RecordTexture(SpriteAtlasItem& item, const Ref<Texture>& texture, std::string_view bundleName) {
  // Sprites of one atlas usually share a texture, which must be charged once and not for each
  // sprite.
  if (std::ranges::count(item.atlasTextures, texture) > 0) return;
  const int64_t size = WebGLMemory::CalcAssetMemSize(texture.Get());
  item.atlasTextures.push_back(texture);
  item.textureMemSize += size;
  // Counts textures, not bundles: an atlas of two textures adds 2, and OnUnloadAsset takes 2 off.
  ++atlasCount_;
  atlasMemSize_ += size;
  totalLoadAssetSize_ += size;
  WebGLMemory::graphicMem += size;
  WebGLMemory::IncMemoryTagSize(item.memoryTag, size);

  if (!SystemInfos::GetIsDebugMode()) return;
  texture->SetName(bundleName);
  if (item.atlasTextures.size() < 2) return;
  Log::Error(Format("[SpriteAtlasPools] 为了加载速度和内存释放，不建议使用1张以上2048图集，请拆分: {0}, {1}张2048",
                    bundleName, item.atlasTextures.size()));
}

void SpriteAtlasPools::TryReloadXinshou0Images() {
  if (xinshuo0AliasAtalsReloadState_ != Xinshuo0AliasImageAttachReloadState::WaitReload ||
      GameState::roleLevel <= WebGLAliasAtlas::aliasAtlasName_Xinshou0_MaxLevel)
    return;
  // Set before the loop, because a reloading image may load a sprite and so come back here; the
  // state then ends that inner call.
  xinshuo0AliasAtalsReloadState_ = Xinshuo0AliasImageAttachReloadState::Reload;
  isNeedCheckAliasAtlasWarm_ = false;
  // The set is swapped out first, so images that remove themselves while reloading do not disturb
  // the loop.
  for (const Ref<IAliasAtlasImage>& image : std::exchange(aliasXinshou0AtlasImageAttachs_, {})) {
    if (image) Guarded([&] { image->ReloadAliasAtlas(); });
  }
  isNeedCheckAliasAtlasWarm_ = true;
}

void SpriteAtlasPools::OnUnloadAsset(const std::string& bundleName, const std::string& assetName,
                                     const Ref<Object>& asset) {
  // Also when no sprite was ever taken out of it.
  if (const auto atlas = asset.As<SpriteAtlas>()) DestroyImmediate(atlas->texture);
  // Any other asset of the bundle must leave the atlas record alone.
  const auto record = assetName == imageAtlasName ? spriteAtlasDic_.find(bundleName) : spriteAtlasDic_.end();
  if (record == spriteAtlasDic_.end()) return;

  const SpriteAtlasItem& item = record->second;
  if (item.refCount != 0) {
    Log::Error(Format("[SpriteAtlasPools] OnUnloadAsset BigBug!!! {0} {1} {2}，引于不为0", bundleName, assetName,
                      item.refCount));
  }
  for (const auto& [name, sprite] : item.sprites) waitDestroySprites_.push_back(sprite);
  atlasCount_ -= static_cast<int>(item.atlasTextures.size());
  // Uses the sum stored at recording time, as the atlas texture has already been destroyed above.
  atlasMemSize_ -= item.textureMemSize;
  WebGLMemory::graphicMem -= item.textureMemSize;
  WebGLMemory::DecMemoryTagSize(item.memoryTag, item.textureMemSize);
  // `item` refers into this record, so erasing comes last. The remembered missing names go with
  // it, and a reloaded atlas is searched afresh.
  spriteAtlasDic_.erase(record);
}

}  // namespace tavrine
