/*
 * Turns a guid, or the names given to LoadSprite, into a sprite and puts it on the object's image
 * or sprite renderer. Enabling starts the load, each frame repeats the request until a sprite
 * comes back, and disabling gives the sprite up or cancels the request. The names, useAtlas and
 * loadState_ belong together, since they tell which pool was asked and for what. The shared
 * material is held separately, from waking to destruction.
 */
#include "assets/attach/sprite_attach.h"

#include "assets/attach/attach_ui_targets.h"
#include "assets/materials/material_datas.h"
#include "assets/pools/sprite_atlas_pools.h"
#include "content/packs/string_pool.h"
#include "content/packs/webgl_database.h"
#include "core/system_infos.h"
#include "engine/gfx/components/camera.h"
#include "engine/gfx/components/sprite_renderer.h"
#include "engine/scene/declaration.h"

namespace tavrine {

TAVRINE_DEFINE(SpriteAttach, "SrpEngine.WebGL.SpriteAttach") {
  type.Field("guidStrId", &Self::guidStrId).Field("useAtlas", &Self::useAtlas);
  type.Field("materialId", &Self::materialId).Field("billBoard", &Self::billBoard);
}

void SpriteAttach::LoadSprite(int bundleNameId, int assetNameId, bool isInAtlas) {
  std::string abName = StringPool::LuaStringById(bundleNameId), assetName = StringPool::LuaStringById(assetNameId);
  if (abName == abName_ && assetName == assetName_ && isInAtlas == useAtlas) return;
  // This has to come before the names and useAtlas change, because cancelling a load needs the old
  // names and the pool they were asked from.
  TryReleaseSprite();
  abName_ = std::move(abName);
  assetName_ = std::move(assetName);
  useAtlas = isInAtlas;
  TryUseAliasAtlas();
  if (IsActiveAndEnabled()) TryGetSprite(true);
}

void SpriteAttach::OnWake() {
  if (SystemInfos::GetIsAssetBundle()) material_ = MaterialDatas::GetSharedMaterial(materialId);
  if (!material_) return;
  if (AttachUITargets::setImageMaterial) AttachUITargets::setImageMaterial(*this, material_);
  if (const auto renderer = GetComponent<SpriteRenderer>()) renderer->SetSharedMaterial(material_);
}

void SpriteAttach::OnEnable() {
  if (SystemInfos::GetIsAssetBundle()) {
    // Names set by LoadSprite while the component was disabled take precedence over the guid.
    if (abName_.empty() && guidStrId > 0) WebGLDatabase::GuidToPath(guidStrId, abName_, assetName_);
    TryUseAliasAtlas();
  }
  TryGetSprite(true);
}

void SpriteAttach::OnFrame() {
  TryGetSprite(false);
  if (!billBoard) return;
  if (!cameraTransform_) {
    const Ref<Camera> camera = Camera::GetMain();
    if (!camera) return;
    cameraTransform_ = camera->GetTransform();
  }
  GetTransform()->SetForward(-cameraTransform_->GetForward());
}

void SpriteAttach::OnDestroy() {
  // material_ is only set after OnWake asked for the shared material, so it also tells whether
  // there is one to give back.
  if (material_) MaterialDatas::ReleaseSharedMaterial(materialId);
}

ISpritePools& SpriteAttach::GetPools() const {
  if (useAtlas) return SpriteAtlasPools::Instance();
  return SpritePools::Instance();
}

void SpriteAttach::TryUseAliasAtlas() {
  std::string abName, assetName;
  if (useAtlas &&
      WebGLAliasAtlas::TryGetAliasName(abName_, assetName_, WebGLAliasAtlas::AliasAtlasType::None, abName, assetName)) {
    abName_ = std::move(abName);
    assetName_ = std::move(assetName);
  }
}

void SpriteAttach::TryGetSprite(bool isRetryDownloadAgain) {
  if (loadState_ == LoadState::Loaded || abName_.empty() || assetName_.empty()) return;
  // The atlas is asked without the file extension: "icon.png" is cut from 8 characters to 4.
  // Without a dot, find gives npos and min keeps the whole name.
  if (useAtlas) assetName_.resize(std::min(assetName_.size(), assetName_.find('.')));
  sprite_ = GetPools().TryGetOrLoadSprite(abName_, assetName_, WebGLAliasAtlas::AliasAtlasType::None,
                                          LoadPriority::UISprite, isRetryDownloadAgain);
  // Counts once for each load: the state is still None on the first try and Loading on the
  // repeats.
  if (useAtlas && loadState_ != LoadState::Loading) SpriteAtlasPools::Instance().IncReqLoadCount(abName_);
  loadState_ = sprite_ ? LoadState::Loaded : LoadState::Loading;
  Show(sprite_.Get());
}

void SpriteAttach::TryReleaseSprite() {
  const LoadState loadState = std::exchange(loadState_, LoadState::None);
  sprite_.Release();
  if (loadState == LoadState::Loading) GetPools().TryCancleLoadAsset(abName_, assetName_);
}

void SpriteAttach::Show(const Ref<Sprite>& sprite) {
  if (AttachUITargets::showImageSprite && AttachUITargets::showImageSprite(*this, sprite)) return;
  if (const auto renderer = GetComponent<SpriteRenderer>()) {
    // Without a sprite it draws nothing, so its switch is left to those who hide it for other reasons.
    renderer->sprite = sprite;
  }
}

}  // namespace tavrine
