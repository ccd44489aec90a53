#include "assets/webgl_base_res.h"

#include "content/cache/webgl_bundle_cache.h"
#include "engine/base/containers.h"
#include "engine/scene/declaration.h"
#include "engine/scene/scene_object.h"

namespace tavrine {
namespace {

struct State {
  StringMap<WebGLBaseRes::AssetUnloadPolicy> assetUnloadPolicyDic;
  StringMap<WebGLBaseRes::GoDestroyPolicy> goDestroyPolicyDic;
  /// False while the template is still awaited.
  StringMap<bool> donotDestroyGoAndAttachDic;
  WebGLBaseRes::PolicyListener changeAssetPolicyActions;
} state;

template <class Policy>
void AddPolicy(StringMap<Policy>& policies, const std::vector<std::string>& names, Policy policy) {
  for (const std::string& name : names) policies.try_emplace(name, policy);
}

template <class Policy>
Policy FindPolicy(const StringMap<Policy>& policies, std::string_view bundleName, std::string_view assetName) {
  const Policy* policy = FindValue(policies, bundleName);
  if (!policy) policy = FindValue(policies, assetName);
  return policy ? *policy : Policy::Normal;
}

}  // namespace

TAVRINE_DEFINE(WebGLBaseResSetting, "SrpEngine.WebGL.WebGLBaseResSetting") {
  type.Field("cacheAbNames", &Self::cacheAbNames);
  type.Field("unloadInMemWarmNames", &Self::unloadInMemWarmNames);
  type.Field("unloadInMemDangerousNames", &Self::unloadInMemDangerousNames);
  type.Field("notUnloadNames", &Self::notUnloadNames);
  type.Field("destoryInMemWarmNames", &Self::destoryInMemWarmNames);
  type.Field("destoryInMemDangerousNames", &Self::destoryInMemDangerousNames);
  type.Field("notDestoryNames", &Self::notDestoryNames);
  type.Field("enterBornScenePreloadAsset", &Self::enterBornScenePreloadAsset);
}

void WebGLBaseRes::Initialize(const WebGLBaseResSetting& setting) {
  AddPolicy(state.assetUnloadPolicyDic, setting.unloadInMemWarmNames, AssetUnloadPolicy::UnloadInMemWarm);
  AddPolicy(state.assetUnloadPolicyDic, setting.unloadInMemDangerousNames, AssetUnloadPolicy::UnloadInMemDangerous);
  AddPolicy(state.assetUnloadPolicyDic, setting.notUnloadNames, AssetUnloadPolicy::NotUnload);
  AddPolicy(state.goDestroyPolicyDic, setting.destoryInMemWarmNames, GoDestroyPolicy::DestroyInMemWarm);
  AddPolicy(state.goDestroyPolicyDic, setting.destoryInMemDangerousNames, GoDestroyPolicy::DestroyInMemDangerous);
  AddPolicy(state.goDestroyPolicyDic, setting.notDestoryNames, GoDestroyPolicy::NotDestroy);
  WebGLBundleCache::OnBaseResInitialize({setting.cacheAbNames.begin(), setting.cacheAbNames.end()});
}

void WebGLBaseRes::Dispose() { state = {}; }

WebGLBaseRes::AssetUnloadPolicy WebGLBaseRes::GetAssetUnloadPolicy(std::string_view bundleName,
                                                                   std::string_view assetName) {
  return FindPolicy(state.assetUnloadPolicyDic, bundleName, assetName);
}

WebGLBaseRes::GoDestroyPolicy WebGLBaseRes::GetGoDestroyPolicy(std::string_view bundleName,
                                                               std::string_view assetName) {
  return FindPolicy(state.goDestroyPolicyDic, bundleName, assetName);
}

void WebGLBaseRes::SetAssetPolicyChangeAction(PolicyListener listener) { state.changeAssetPolicyActions += listener; }

void WebGLBaseRes::NotifyAssetChangePolicy(const std::string& bundleName, const std::string& assetName,
                                           AssetUnloadPolicy policy) {
  state.changeAssetPolicyActions(bundleName, assetName, policy);
}

void WebGLBaseRes::SetDonotDestroyGoAndAttach(const std::string& bundleName, const std::string& assetName) {
  if (!state.donotDestroyGoAndAttachDic.try_emplace(assetName, false).second) return;
  NotifyAssetChangePolicy(bundleName, assetName, AssetUnloadPolicy::NotUnload);
}

void WebGLBaseRes::TryChangeDestroyPolicy(const std::string& assetName, const Ref<SceneObject>& loaded) {
  bool* isPinned = FindValue(state.donotDestroyGoAndAttachDic, assetName);
  if (!loaded || !isPinned || std::exchange(*isPinned, true)) return;
  state.goDestroyPolicyDic.try_emplace(assetName, GoDestroyPolicy::NotDestroy);
}

}  // namespace tavrine
