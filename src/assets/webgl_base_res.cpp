/*
 * Holds the tables that say how long assets and instances stay in memory, looked up by bundle or
 * asset name. Initialize fills them from the setting, and pinning a template adds more at run time
 * and tells the listeners. Apart from that it preloads templates for a new role's first scene:
 * TryAddBornScenePreloadAsset picks them from the entries that Initialize copied,
 * StartLoadEnterGameSceneRes opens the gate, and Update requests them one at a time. Everything
 * lives in one state object, which Dispose replaces.
 */
#include "assets/webgl_base_res.h"

#include "assets/loading/referenced_assets.h"
#include "assets/loading/webgl_pre_load.h"
#include "assets/pools/typed_pools.h"
#include "content/cache/webgl_bundle_cache.h"
#include "core/system_infos.h"
#include "core/utility/asset_id.h"
#include "engine/base/containers.h"
#include "engine/base/text.h"
#include "engine/scene/declaration.h"
#include "engine/scene/scene_object.h"

namespace tavrine {
namespace {

constexpr int kPreloadKeepAliveSeconds = 30;

struct State {
  // Bundle names and asset names share the keys of this map and of the next one.
  StringMap<WebGLBaseRes::AssetUnloadPolicy> assetUnloadPolicyDic;
  StringMap<WebGLBaseRes::GoDestroyPolicy> goDestroyPolicyDic;
  /// False while the template is still awaited.
  StringMap<bool> donotDestroyGoAndAttachDic;
  WebGLBaseRes::PolicyListener changeAssetPolicyActions;

  std::vector<std::string> enterBornScenePreloadAsset;
  std::vector<AssetID> enterScenePreloadAssets;
  // Only the index moves on and the list keeps its entries, because a list that is not empty is
  // what stops TryAddBornScenePreloadAsset from choosing again.
  size_t nextPreloadIndex = 0;
  bool isLoadingEnterGameSceneRes = false, isPreloadInFlight = false;
} state;

// A name that is already present keeps its policy, so the order of the calls in Initialize
// decides. A name listed in both unloadInMemWarmNames and notUnloadNames ends up as
// UnloadInMemWarm.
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

// The selector "3_1" matches prof 3 and sex 1.
bool IsSelectorOf(std::string_view selector, int prof, int sex) {
  const auto [profText, sexText] = SplitOnce(selector, '_');
  return ParseNumber<int>(profText) == prof && ParseNumber<int>(sexText) == sex;
}

}  // namespace

// The strings are separate from the member names, so renaming a member does not rename its field.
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
  // Kept as raw text, since the entries can be matched only once the role's prof and sex are
  // known.
  state.enterBornScenePreloadAsset = setting.enterBornScenePreloadAsset;
  WebGLBundleCache::OnBaseResInitialize({setting.cacheAbNames.begin(), setting.cacheAbNames.end()});
}

// Assigning a fresh State also covers fields that are added to it later.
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
  // The entry starts as false, meaning that the template is awaited. A name that is already there
  // has been handled or is waiting, so a repeated call ends here.
  if (!state.donotDestroyGoAndAttachDic.try_emplace(assetName, false).second) return;
  // This has to follow the insertion above, because TryChangeDestroyPolicy acts only on names that
  // it finds in the dictionary. If the pool has no template yet, the entry stays false until the
  // call that comes with the loaded one.
  TryChangeDestroyPolicy(assetName, TemplatePools::Instance().DetectionAsset(bundleName, assetName));
  // For the record that the pool makes later, if it has none yet.
  state.assetUnloadPolicyDic.try_emplace(assetName, AssetUnloadPolicy::NotUnload);
  // The table answers only when it is asked, so whoever already holds the asset has to be told.
  NotifyAssetChangePolicy(bundleName, assetName, AssetUnloadPolicy::NotUnload);
}

void WebGLBaseRes::TryChangeDestroyPolicy(const std::string& assetName, const Ref<SceneObject>& loaded) {
  bool* isPinned = FindValue(state.donotDestroyGoAndAttachDic, assetName);
  // The exchange comes last on purpose: the flag turns true only for a template that is both
  // loaded and pinned. Later loads of the same template find it true and skip the walk over its
  // references.
  if (!loaded || !isPinned || std::exchange(*isPinned, true)) return;
  state.goDestroyPolicyDic.try_emplace(assetName, GoDestroyPolicy::NotDestroy);
  // An instance that is kept still needs what it refers to, so the referenced assets get NotUnload
  // as well.
  for (const ReferencedAsset& referenced : ListReferencedAssets(*loaded, false)) {
    state.assetUnloadPolicyDic.try_emplace(*referenced.assetName, AssetUnloadPolicy::NotUnload);
    NotifyAssetChangePolicy(*referenced.bundleName, *referenced.assetName, AssetUnloadPolicy::NotUnload);
  }
}

void WebGLBaseRes::TryAddBornScenePreloadAsset(int prof, int sex) {
  // If no entry suited the role the list is still empty, and a later call goes through the entries
  // again.
  if (!state.enterScenePreloadAssets.empty()) return;
  for (const std::string& entry : state.enterBornScenePreloadAsset) {
    std::vector<std::string_view> fields = Split(entry, ',');
    // For prof 3 and sex 1, "3_1,roles,hero" loses its first field and is left with the two that
    // the next line accepts. For another role it keeps three fields and is passed over.
    // "roles,hero" has two from the start and suits every role.
    if (fields.size() == 3 && IsSelectorOf(fields[0], prof, sex)) fields.erase(fields.begin());
    if (fields.size() == 2) state.enterScenePreloadAssets.push_back({std::string(fields[0]), std::string(fields[1])});
  }
}

// Without asset bundles the flag stays false and Update does nothing.
void WebGLBaseRes::StartLoadEnterGameSceneRes() { state.isLoadingEnterGameSceneRes = SystemInfos::GetIsAssetBundle(); }

void WebGLBaseRes::Update() {
  if (!state.isLoadingEnterGameSceneRes || state.isPreloadInFlight) return;
  // The list may still be empty if loading was started before the role was known; Update then
  // simply tries again on its next call.
  if (state.nextPreloadIndex >= state.enterScenePreloadAssets.size()) return;
  const AssetID next = state.enterScenePreloadAssets[state.nextPreloadIndex++];
  // Set before the request, so that a callback that runs inside LoadAsset is not overwritten
  // afterwards and the queue cannot stall.
  state.isPreloadInFlight = true;
  const auto done = [] { state.isPreloadInFlight = false; };
  WebGLPreLoad::LoadAsset(next.bundleName, next.assetName, SceneObject::StaticType(), done, LoadPriority::Normal,
                          kPreloadKeepAliveSeconds, true);
}

}  // namespace tavrine
