/*
 * Ties script names to the static functions, the variable and the enums of the content code,
 * module by module, in the Lua state it is given. It keeps nothing itself. Scripts look functions
 * up by the quoted names, so a C++ function may be renamed, but its quoted name has to stay as it
 * is, odd spelling included.
 */
#include "content/content_bindings.h"

#include "content/cache/encrypt_mgr.h"
#include "content/cache/streaming_assets.h"
#include "content/cache/webgl_bundle_cache.h"
#include "content/download/webgl_load_utility.h"
#include "content/packs/string_pool.h"
#include "content/scene_loads.h"
#include "engine/lua/lua_state.h"

namespace tavrine {

void BindContent(LuaState& lua) {
  lua.Module("StreamingAssets")
      .Function("ReadAllText", &StreamingAssets::ReadAllText)
      .Function("Existed", &StreamingAssets::Existed);
  lua.Module("WebGLLoadUtility")
      .Function("SetDoloadSpeedRatio", &WebGLLoadUtility::SetDoloadSpeedRatio)
      .Function("SetBusyQueueDownloadingCount", &WebGLLoadUtility::SetBusyQueueDownloadingCount)
      .Function("SetMaxSynLoadCountOnce", &WebGLLoadUtility::SetMaxSynLoadCountOnce)
      .Function("SetIsUseSyncLoadFromWxCache", &WebGLLoadUtility::SetIsUseSyncLoadFromWxCache)
      .Variable("downloadingCount", &WebGLLoadUtility::downloadingCount);
  // The count is a constant of WebGLLoadUtility, so it is added by hand. The queue keeps one wait
  // list per priority, which makes 0 to MaxPriorityCount - 1 the valid range.
  lua.Enum<LoadPriority>("LoadPriority").Constant("MaxPriorityCount", WebGLLoadUtility::kMaxPriorityCount);
  lua.Enum<WebGLLoadUtility::LoadResult>("LoadResult");
  lua.Module("WebGLBundleCache")
      .Function("Initialize", &WebGLBundleCache::Initialize)
      .Function("Update", &WebGLBundleCache::Update)
      .Function("OnGameStop", &WebGLBundleCache::OnGameStop);
  lua.Module("SceneLoads").Function("LoadScene", &SceneLoads::LoadScene);
  lua.Module("StringPool").Function("LuaStringToId", &StringPool::LuaStringToId);
  lua.Module("EncryptMgr").Function("IsEncryptAsset", &EncryptMgr::IsEncryptAsset);
}

}  // namespace tavrine
