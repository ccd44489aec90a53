/*
 * Exposes asset loading, instance creation, shader warmup and WebGL preloading to Lua, with one
 * Lua module for each C++ class. Most entries point straight at static functions of that class.
 * The two local adapters take integer ids instead, look the strings up in StringPool and pass them
 * on to SceneObjects.
 */
#include "assets/pools_bindings.h"

#include "assets/loading/asset_load_pools.h"
#include "assets/loading/scene_objects.h"
#include "assets/loading/warmups.h"
#include "assets/loading/webgl_pre_load.h"
#include "assets/loading/webgl_steal_load.h"
#include "content/packs/string_pool.h"
#include "engine/lua/lua_state.h"
#include "engine/scene/scene_object.h"

namespace tavrine {
namespace {

// The template flag becomes the isPreloadAttach argument, so one body serves two Lua functions:
// CreateAndAttachInId is the true case and CreateInId the false one. The result arrives through
// the completion, which is moved on because this is its last use.
template <bool isPreloadAttach>
int CreateInId(int bundleNameId, int assetNameId, bool useGoPool, SceneObjects::Completion complete,
               LoadPriority loadPriority, Ref<Transform> parent) {
  return SceneObjects::InternalCreate(StringPool::LuaStringById(bundleNameId), StringPool::LuaStringById(assetNameId),
                                      useGoPool, std::move(complete), loadPriority, parent, isPreloadAttach, nullptr);
}

// Unlike CreateInId it takes no completion and hands the instance back as its return value.
Ref<SceneObject> TryGetOrCreateInId(int bundleNameId, int assetNameId, bool useGoPool, Ref<Transform> parent) {
  return SceneObjects::TryGetOrCreate(StringPool::LuaStringById(bundleNameId), StringPool::LuaStringById(assetNameId),
                                      useGoPool, parent);
}

}  // namespace

void BindPools(LuaState& lua) {
  const Ref<Transform> noParent;
  const SceneObjects::Cleanup noCleanup;
  // Scripts find functions by these strings, not by the C++ names, so changing a string breaks the
  // scripts that call it.
  lua.Module("AssetLoadPools")
      .Function("ReleaseInObj", &AssetLoadPools::ReleaseInObj)
      .Function("Release", &AssetLoadPools::Release)
      .Function("TryGetAssetInId", &AssetLoadPools::TryGetAssetInId)
      .Function("LoadAssetAttachInId", &AssetLoadPools::LoadAssetAttachInId)
      .Function("LoadAssetInId", &AssetLoadPools::LoadAssetInId)
      .Function("LoadAsset", &AssetLoadPools::LoadAsset);
  // The values given to WithDefaults stand for the last parameters in signature order, so Release
  // has two of them, the cleanup and then false.
  lua.Module("SceneObjects")
      .Function("TryGetOrCreateInId", WithDefaults(&TryGetOrCreateInId, noParent))
      .Function("CreateAndAttachInId", WithDefaults(&CreateInId<true>, noParent))
      .Function("CreateInId", WithDefaults(&CreateInId<false>, noParent))
      .Function("Create", WithDefaults(&SceneObjects::Create, noParent))
      .Function("ReleaseInObj", WithDefaults(&SceneObjects::ReleaseInObj, noCleanup))
      .Function("Release", WithDefaults(&SceneObjects::Release, noCleanup, false));
  lua.Module("ShaderWarmup")
      .Function("Initialize", &ShaderWarmup::Initialize)
      .Function("Clear", &ShaderWarmup::Clear)
      .Function("WamrupAll", &ShaderWarmup::WamrupAll)
      .Function("Update", &ShaderWarmup::Update);
  lua.Module("WebGLPreLoad")
      .Function("Initialize", &WebGLPreLoad::Initialize)
      .Function("OnGameStop", &WebGLPreLoad::OnGameStop)
      .Function("LoadAsset", &WebGLPreLoad::LoadAsset)
      .Function("Update", &WebGLPreLoad::Update);
  lua.Module("WebGLStealLoad")
      .Function("Clear", &WebGLStealLoad::Clear)
      .Function("OnRoleLevelChange", &WebGLStealLoad::OnRoleLevelChange)
      .Function("Update", &WebGLStealLoad::Update);
}

}  // namespace tavrine
