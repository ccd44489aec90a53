/*
 * Loads the sprite of an Image or the texture of a RawImage through the asset pools and keeps a
 * lease on it while it is shown. Names come from the template's data or from a script; enabling,
 * or a load with a callback, puts the attach in a waiting queue, whose frame step calls UpdateLoad
 * until it returns true. UpdateLoad leaves the pool request and the display to TryShow, then runs
 * the pending callback. loadState tells Release whether there is a request to withdraw, and the
 * names must still be those of the request at that moment.
 */
#include "ui/pictures/image_attach.h"

#include "content/packs/string_pool.h"
#include "core/system_infos.h"
#include "engine/gfx/shading/material.h"
#include "engine/scene/declaration.h"
#include "ui/pictures/ui_lods.h"
#include "ui/toolkit/drawables/image.h"
#include "ui/views/ui_base_view.h"

namespace tavrine {

TAVRINE_DEFINE(PictureAttach, "PictureAttach") {
  type.Field("bundleName", &Self::bundleName).Field("assetName", &Self::assetName).Field("uiData", &Self::uiData);
  type.Field("bundleNameStrId", &Self::bundleNameStrId).Field("assetNameStrId", &Self::assetNameStrId);
}

bool PictureAttach::UpdateLoad(bool isRetryDownloadAgain) {
  if (!IsActiveAndEnabled() && !loadComplete) return false;
  // A state from before a restart means nothing now: it starts over at None, with no request to
  // withdraw, because the pools have forgotten it.
  if (std::exchange(run_, currentRun_) != currentRun_) {
    loadState = LoadState::None;
    picture.Release();
  }
  if (loadState == LoadState::LoadedAndNeedRelease || !HasNames()) return true;
  // Showing runs callbacks, which may destroy this or begin another load with a callback of its own.
  const Ref<PictureAttach> self = this;
  if (!TryShow(isRetryDownloadAgain)) return false;
  // The callback is taken out before it runs, so it may set a new one and is not called twice.
  // None here means that the picture was released again during TryShow, so the load is not
  // complete.
  if (self && loadState != LoadState::None) std::exchange(loadComplete, {})();
  return true;
}

void PictureAttach::TryReadData() {
  // Read once only, or enabling later would put the template's names over those a script has set.
  if (isDataReaded || !uiData || !SystemInfos::GetIsAssetBundle()) return;
  isDataReaded = true;
  bundleName = uiData->GetString(bundleNameStrId);
  assetName = uiData->GetString(assetNameStrId);
}

void PictureAttach::Release() {
  const LoadState state = std::exchange(loadState, LoadState::None);
  picture.Release();
  // A request exists only in state Loading of the current run, and CancelRequest names it by
  // bundleName and assetName, so callers change those afterwards.
  if (state == LoadState::Loading && run_ == currentRun_) CancelRequest();
}

void PictureAttach::TryRelease() {
  if (loadState != LoadState::Loading || !loadComplete) Release();
}

TAVRINE_DEFINE(ImageAttach, "ImageAttach") { type.Field("useAliasAtlasType", &Self::useAliasAtlasType); }

void ImageAttach::LoadSprite(std::string bundle, std::string sprite, Action complete) {
  TryReadData();
  // Compared with the names before any alias, since a script does not ask by the alias atlas's
  // names.
  const bool isOther = bundle != GetOwnBundleName() || sprite != GetOwnAssetName();
  isDynamicLoad = true;
  loadComplete = std::move(complete);
  // With a callback, a sprite already shown is given back and asked for again, so that the frame
  // step comes to call it. A load of the same sprite still under way goes on instead, and only its
  // callback is replaced.
  if (isOther || (loadComplete && loadState != LoadState::Loading)) SetNames(std::move(bundle), std::move(sprite));
  if (loadComplete || (isOther && IsActiveAndEnabled())) Enqueue();
  HideIfEmpty();
}

void ImageAttach::LoadSpriteInId(int bundleNameId, int assetNameId, Action complete) {
  isUseNativeSize = false;
  LoadSprite(StringPool::LuaStringById(bundleNameId), StringPool::LuaStringById(assetNameId), std::move(complete));
}

void ImageAttach::LoadNativeSizeSpriteInId(int bundleNameId, int assetNameId, Action complete) {
  LoadSpriteInId(bundleNameId, assetNameId, std::move(complete));
  // Set last, since LoadSpriteInId clears it.
  isUseNativeSize = true;
}

void ImageAttach::SetImageEnabled(bool enabled) {
  isHadSetImageEnableState = true;
  if (image) image->SetEnabled(enabled);
}

void ImageAttach::ReloadAliasAtlas() {
  if (!uiData || !SystemInfos::GetIsAssetBundle() || !IsAliased()) return;
  // The original names go back in, and SetNames looks the alias up afresh, which may give another
  // atlas or none.
  SetNames(aliasOrignalAbName, aliasOrignalAssetName);
  // The other atlas may have to be downloaded first.
  if (IsActiveAndEnabled() || loadComplete) Enqueue();
  UpdateLoad(false);
}

void ImageAttach::OnEnable() {
  if (!image) {
    image = GetComponent<Image>();
    TryReadData();
    // In any other state the names were settled by a load that began before the first enabling,
    // and a request under way must be withdrawn by the names it was made with.
    if (loadState == LoadState::None) TryUseAliasAtlasName();
  }
  HideIfEmpty();
  Enqueue();
}

void ImageAttach::OnDisable() {
  if (!loadComplete) ImageAttachs::RemoveImageAttach(*this);
  TryRelease();
}

void ImageAttach::OnDestroy() {
  Release();
  ImageAttachs::RemoveImageAttach(*this);
  SpriteAtlasPools::Instance().TryRemoveXinshou0AliasAtlasImageAttach(this);
}

bool ImageAttach::TryShow(bool isRetryDownloadAgain) {
  SpriteAtlasPools& pools = SpriteAtlasPools::Instance();
  const Ref<ImageAttach> self = this;
  const bool wasAliased = IsAliased();
  const std::string aliasBundle = wasAliased ? bundleName : "";
  AssetLease<Sprite> sprite =
      pools.TryGetOrLoadSprite(bundleName, assetName, useAliasAtlasType, LoadPriority::UISprite, isRetryDownloadAgain);
  // The pool may have reloaded this very image from inside that call. The sprite then goes back with its lease.
  if (wasAliased && (!self || bundleName != aliasBundle || loadState == LoadState::LoadedAndNeedRelease)) return false;

  if (!sprite) {
    // The state turns to Loading on the first miss only, so later frames neither count the request
    // again nor set the placeholder again.
    if (std::exchange(loadState, LoadState::Loading) == LoadState::Loading) return false;
    pools.IncReqLoadCount(bundleName);
    // Low-detail sprites are kept under the real atlas's bundle name, so the alias name would not
    // find one.
    if (const auto placeholder = image ? UILods::TryGetLodSprite(GetOwnBundleName(), GetOwnAssetName()) : nullptr) {
      image->SetSprite(placeholder);
      image->SetIsForceRenderingOff(false);
    }
    return false;
  }

  // One that has never woken is not told of its destruction, so it must not hold a reference: the lease goes here.
  if (!image || !IsAwake()) {
    // This state does not end UpdateLoad early, so once the object is enabled the sprite is asked
    // for again, and this time held.
    loadState = LoadState::LoadedAndDonotRelease;
    image = GetComponent<Image>();
    if (image && loadComplete) Show(sprite.Get());
    return true;
  }
  loadState = LoadState::LoadedAndNeedRelease;
  // Taken before the move, which leaves `sprite` without it.
  const Ref<Sprite> shown = sprite.Get();
  picture = std::move(sprite);
  Show(shown);
  if (isDynamicLoad && !isHadSetImageEnableState) image->SetEnabled(true);
  return true;
}

void ImageAttach::CancelRequest() { SpriteAtlasPools::Instance().TryCancleLoadAsset(bundleName, assetName); }

void ImageAttach::SetNames(std::string bundle, std::string sprite) {
  Release();
  bundleName = std::move(bundle);
  assetName = std::move(sprite);
  aliasOrignalAbName.clear();
  aliasOrignalAssetName.clear();
  TryUseAliasAtlasName();
}

void ImageAttach::TryUseAliasAtlasName() {
  std::string bundle, sprite;
  // Names that are already an alias stay, or the alias would be stored as the original.
  if (IsAliased() || !WebGLAliasAtlas::TryGetAliasName(bundleName, assetName, useAliasAtlasType, bundle, sprite))
    return;
  aliasOrignalAbName = std::exchange(bundleName, std::move(bundle));
  aliasOrignalAssetName = std::exchange(assetName, std::move(sprite));
}

void ImageAttach::Enqueue() {
  ImageAttachs::AddImageAttach(*this);
  SpriteAtlasPools::Instance().TryAddXinshou0AliasAtlasImageAttach(this, bundleName);
}

void ImageAttach::HideIfEmpty() {
  if (image && HasNames()) image->SetIsForceRenderingOff(!image->GetSprite() || !image->GetSprite()->texture);
}

void ImageAttach::Show(const Ref<Sprite>& sprite) {
  image->SetIsForceRenderingOff(false);
  image->SetSprite(sprite);
  // After SetSprite, since the size comes from the sprite.
  if (isUseNativeSize) image->SetNativeSize();
}

TAVRINE_DEFINE(RawImageAttach, "RawImageAttach") {
  type.Field("isSyncLoad", &Self::isSyncLoad).Field("isResolutionImageAdapter", &Self::isResolutionImageAdapter);
  type.Field("isLimitScale", &Self::isLimitScale);
}

void RawImageAttach::LoadTexture(std::string bundle, std::string texture, Action complete) {
  TryReadData();
  const bool isOther = bundle != bundleName || texture != assetName;
  isDynamicLoad = true;
  loadComplete = std::move(complete);
  // Before the names change; a repeated load with a callback starts over, as for a sprite.
  if (isOther || (loadComplete && loadState != LoadState::Loading)) Release();
  bundleName = std::move(bundle);
  assetName = std::move(texture);
  if (loadComplete || (isOther && IsActiveAndEnabled())) RawImageAttachs::AddImageAttach(*this);
  HideIfEmpty();
}

void RawImageAttach::LoadTextureInId(int bundleNameId, int assetNameId, Action complete) {
  LoadTexture(StringPool::LuaStringById(bundleNameId), StringPool::LuaStringById(assetNameId), std::move(complete));
}

void RawImageAttach::Clear() {
  loadComplete = {};
  // First, while the names still say what to give back.
  Release();
  // Names that the template gave stay, so enabling the object again can load them.
  if (!std::exchange(isDynamicLoad, false)) return;
  bundleName.clear();
  assetName.clear();
}

void RawImageAttach::SetRenderingCallback(RenderingCallback callback, std::string key) {
  renderingCallback = std::move(callback);
  callbackKey = std::move(key);
}

void RawImageAttach::OnEnable() {
  if (!rawImage) rawImage = GetComponent<RawImage>();
  TryReadData();
  RawImageAttachs::AddImageAttach(*this);
  HideIfEmpty();
  // A raw image that kept its texture while hidden reports it at once, without waiting for the
  // frame step.
  if (rawImage && HasNames() && rawImage->GetTexture()) CallRenderingCallback();
}

void RawImageAttach::HideIfEmpty() {
  if (rawImage && HasNames()) rawImage->SetIsForceRenderingOff(!rawImage->GetTexture());
}

void RawImageAttach::OnDisable() {
  if (!loadComplete) RawImageAttachs::RemoveImageAttach(*this);
  TryRelease();
  TryResumeUIBaseViewFullScreen();
}

void RawImageAttach::OnDestroy() {
  SetRenderingCallback({}, {});
  Release();
  RawImageAttachs::RemoveImageAttach(*this);
}

bool RawImageAttach::TryShow(bool isRetryDownloadAgain) {
  AssetLease<Texture> lease = TexturePools::Instance().TryGetOrLoadTexture(
      bundleName, assetName, isSyncLoad ? LoadPriority::UIRenderSync : LoadPriority::UIRawImage, isRetryDownloadAgain,
      WebGLMemory::MemoryTag::UIRawImage);
  const Ref<Texture> texture = lease.Get();
  if (!texture) {
    if (std::exchange(loadState, LoadState::Loading) == LoadState::Loading || !rawImage) return false;
    if (const Ref<Texture> placeholder = UILods::TryGetLodTexture(assetName)) Show(placeholder);
    return false;
  }

  // As for a sprite, one that has never woken holds no reference.
  if (!rawImage || !IsAwake()) {
    loadState = LoadState::LoadedAndDonotRelease;
    lease.Release();
    rawImage = GetComponent<RawImage>();
    if (!rawImage || !loadComplete) return true;
    Show(texture);
  } else {
    loadState = LoadState::LoadedAndNeedRelease;
    picture = std::move(lease);
    Show(texture);
    if (isDynamicLoad) rawImage->SetEnabled(true);
    const Ref<Material> material = rawImage->GetOwnMaterial();
    // The default material is left alone, since other graphics draw with it.
    if (material && material != Graphic::GetDefaultGraphicMaterial()) material->SetMainTexture(texture);
    TrySetUIBaseViewFullScreen(*texture);
    UILods::OnCollectLoadTexture(*this, bundleName, assetName, *texture);
  }
  CallRenderingCallback();
  return true;
}

void RawImageAttach::CancelRequest() { TexturePools::Instance().TryCancleLoadTexture(bundleName, assetName); }

void RawImageAttach::Show(const Ref<Texture>& texture) {
  rawImage->SetIsForceRenderingOff(false);
  rawImage->SetTexture(texture);
}

void RawImageAttach::CallRenderingCallback() {
  // Copies, since it may replace itself.
  const RenderingCallback callback = renderingCallback;
  const std::string key = callbackKey;
  Guarded([&] { callback(key); });
}

void RawImageAttach::TrySetUIBaseViewFullScreen(const Texture& texture) {
  // The size in the view: a 1280 by 720 texture at a local scale of 1.5 counts as 1920 by 1080.
  const Vector2 size = Vector2(texture.GetWidth(), texture.GetHeight()) * Vector2(GetTransform()->GetLocalScale());
  if (!UIBaseViews::IsFullScreenViewRawImage(bundleName) || !UIBaseViews::CoversReferenceResolution(size)) {
    // An earlier texture may have set the flag, so one that does not qualify has to take it back.
    return TryResumeUIBaseViewFullScreen();
  }
  if (!uibaseView) uibaseView = GetComponentInParent<UIBaseView>(true);
  if (uibaseView) uibaseView->SetIsUseFullScreenBackground(true);
}

void RawImageAttach::TryResumeUIBaseViewFullScreen() {
  if (uibaseView) uibaseView->SetIsUseFullScreenBackground(false);
}

}  // namespace tavrine
