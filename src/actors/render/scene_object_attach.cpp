/*
 * Keeps one pooled instance of a named template under its own object. Enabling asks for it after
 * delayTime, while a new name or a change of the forced switch goes straight to DoUpdateAttachObj,
 * which lets go of the old instance before it asks for another. OnLoadComplete takes the arrival,
 * runs the caller's callback and then hands the instance to the quality override and the post
 * effects. ReleaseInstance is the one way out, and its counter lets a completion notice that its
 * own callback has released or replaced the instance.
 */
#include "actors/render/scene_object_attach.h"

#include "content/packs/string_pool.h"
#include "core/scheduling/srp_scheduler.h"
#include "core/system_infos.h"
#include "engine/base/text.h"
#include "engine/scene/declaration.h"
#include "engine/scene/transform.h"
#include "features/effects/qv_post_effect_helper.h"
#include "features/effects/srp_effect.h"
#include "host/webgl_channel_agent.h"
#include "host/webgl_device.h"

namespace tavrine {

TAVRINE_DEFINE(SceneObjectAttach, "Game.SceneObjectAttach") {
  type.Field("bundleName", &Self::bundleName_).Field("bundleNameStrId", &Self::bundleNameStrId);
  type.Field("assetName", &Self::assetName_).Field("assetNameStrId", &Self::assetNameStrId);
  type.Field("delayTime", &Self::delayTime).Field("hideInWx", &Self::hideInWx);
}

std::string SceneObjectAttach::ToTemplateName(std::string_view assetName) {
  constexpr std::string_view kExtension = ".template";
  // Lower case comes first, so "Fx_Hit.TEMPLATE" gives "fx_hit.template" without a second
  // extension, and "Fx_Hit" gives the same.
  std::string name = ToLower(assetName);
  if (!name.ends_with(kExtension)) name += kExtension;
  return name;
}

void SceneObjectAttach::TryReadData() {
  // The flag is set only in asset bundle mode, and the table is then read once. The setters call
  // this first too, so a later read cannot overwrite a name they have set.
  if (!SystemInfos::GetIsAssetBundle() || std::exchange(isDataReaded_, true)) return;
  // Both ids must be positive; otherwise both names stay as they are.
  if (bundleNameStrId <= 0 || assetNameStrId <= 0) return;
  bundleName_ = StringPool::GetString(bundleNameStrId);
  assetName_ = StringPool::GetString(assetNameStrId);
}

void SceneObjectAttach::OnEnable() {
  if (!isAutoEnable) return;
  UpdateAttachObj();
  // DoUpdateAttachObj refuses while disable_ is set, so a delayed request that fires after
  // OnDisable loads nothing.
  disable_ = false;
}

void SceneObjectAttach::OnDisable() {
  ReleaseInstance(true);
  isForceRendereringOff_ = false;
  disable_ = true;
}

void SceneObjectAttach::StartLoad() {
  if (!disable_) return;
  isAutoEnable = true;
  // On an inactive object only the flag is set, and the load starts with the next OnEnable.
  if (IsActiveAndEnabled()) OnEnable();
}

void SceneObjectAttach::ChangeAsset(int bundleNameId, int assetNameId, SceneObjects::Completion complete) {
  const std::string bundleName = StringPool::LuaStringById(bundleNameId);
  const std::string assetName = StringPool::LuaStringById(assetNameId);
  if (bundleName == GetBundleName() && assetName == GetAssetName()) return;
  SetBundleName(bundleName);
  SetAssetName(assetName);
  if (bundleName.empty() || assetName.empty()) return ReleaseInstance(false);
  // If DoUpdateAttachObj stops early, for instance while disabled, the callback waits here for the
  // next load that completes.
  callback_ = std::move(complete);
  DoUpdateAttachObj();
}

void SceneObjectAttach::SetIsDisableEffect(bool isDisableEffect) {
  isDisableEffect_ = isDisableEffect;
  if (isDisableEffect) return ReleaseInstance(false);
  UpdateAttachObj();
}

void SceneObjectAttach::SetIsSceneOptimize(bool isDisableEffect, int effectOverrideQualityLevel) {
  // Stored before the switch, which may start a request whose completion reads it.
  effectOverrideQualityLevel_ = effectOverrideQualityLevel;
  SetIsDisableEffect(isDisableEffect);
}

void SceneObjectAttach::SetIsForceRenderingOff(bool value) {
  // Both directions use the same call: switching on releases the instance and stops at the flag,
  // switching off goes on to a new request.
  if (std::exchange(isForceRendereringOff_, value) != value) DoUpdateAttachObj();
}

void SceneObjectAttach::UpdateAttachObj() {
  // hideInWx is tested only on this path, so ChangeAsset still loads on those hosts.
  if (isDisableEffect_ || (hideInWx && (WebGLChannelAgent::IsWeixin() || WebGLDevice::IsMobileWeb()))) return;
  const auto request = [self = Ref<Self>(this)] {
    // The component may be gone when the delay ends, so the reference is tested first.
    if (self) self->DoUpdateAttachObj();
  };
  SRPScheduler::Instance().Delay(request, delayTime);
}

void SceneObjectAttach::DoUpdateAttachObj() {
  // Releasing first means that two delayed requests firing one after the other still leave a
  // single instance.
  ReleaseInstance(false);
  if (disable_ || isDisableEffect_ || isForceRendereringOff_) return;
  // The getters also read the string table if that is still due, so the fields used below are up
  // to date.
  if (GetBundleName().empty() || GetAssetName().empty()) return;
  const auto complete = [self = Ref<Self>(this)](int id, Ref<SceneObject> go) {
    if (self) self->OnLoadComplete(id, go);
  };
  const int id = SceneObjects::Create(ToLower(bundleName_), ToTemplateName(assetName_), true, complete,
                                      LoadPriority::AttachEffect, GetTransform());
  // A refusal has been answered already, and its callback may have asked for something else.
  if (id > 0) goItemId_ = id;
}

void SceneObjectAttach::OnLoadComplete(int id, const Ref<SceneObject>& go) {
  isGoLoaded_ = static_cast<bool>(go);
  const int releaseCount = releaseCount_;
  // The callback is moved out before it runs, so it is called once, and one set by a ChangeAsset
  // inside it is kept for the new load.
  std::exchange(callback_, {})(id, go);
  // The callback may have released the instance, or asked for another that has arrived already.
  if (isGoLoaded_ && releaseCount == releaseCount_) loadedGo_ = go;
  if (const auto effect = loadedGo_ ? loadedGo_->GetComponent<SRPEffect>() : nullptr) {
    effect->SetOverrideQualityLevel(effectOverrideQualityLevel_);
  }
  if (!postEffectHelper_) return;
  postEffectHelper_->SetRenderList(std::nullopt);
  postEffectHelper_->RefreshPostEffect();
}

void SceneObjectAttach::ReleaseInstance(bool isDelayed) {
  ++releaseCount_;
  // The helper lets go of the renderers while loadedGo_ still refers to the instance.
  if (postEffectHelper_ && loadedGo_) postEffectHelper_->ReleaseRenderers(*loadedGo_);
  loadedGo_ = nullptr;
  isGoLoaded_ = false;
  // The id is released whether or not the instance has arrived, and zeroed so that a second call
  // does not release it again.
  if (goItemId_ > 0) SceneObjects::Release(std::exchange(goItemId_, 0), {}, isDelayed);
}

Ref<QVPostEffectHelper> SceneObjectAttach::GetPostEffectHelper(bool isSwitchingOn) {
  // Switching an effect off does not create a helper, so callers must expect null.
  if (isSwitchingOn && !postEffectHelper_) postEffectHelper_ = QVPostEffectHelper::Get(*GetSceneObject(), true);
  return postEffectHelper_;
}

void SceneObjectAttach::SetIsGrey(bool isGrey) {
  if (const auto helper = GetPostEffectHelper(isGrey)) helper->SetIsGray(isGrey);
}

void SceneObjectAttach::SetIsMultiColor(bool isMultiColor, const Color& color) {
  if (const auto helper = GetPostEffectHelper(isMultiColor)) helper->SetIsMultiColor(isMultiColor, color);
}

void SceneObjectAttach::SetIsBingDong(bool isBinDongColor, const Color& color, float rimIntensity, float rimFresnel) {
  const auto helper = GetPostEffectHelper(isBinDongColor);
  if (helper) helper->SetIsBingDong(isBinDongColor, color, rimIntensity, rimFresnel);
}

void SceneObjectAttach::SetIsCircleMask(bool isEnable, const Vector4& postEffectParam) {
  if (const auto helper = GetPostEffectHelper(isEnable)) helper->SetIsCircleMask(isEnable, postEffectParam);
}

void SceneObjectAttach::ClearAllPostEffect() {
  if (postEffectHelper_) postEffectHelper_->ClearAllPostEffect();
}

}  // namespace tavrine
