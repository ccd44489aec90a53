/*
 * Registers a hook that, in the shutdown phase, puts the static state of scene loads, downloads,
 * caches and pack data back to its start. It goes from the users towards what they use: loads and
 * downloads first, then the caches, then the pack tables, with the shared buffers last. A new
 * static that outlasts a restart needs a reset that is reached from here.
 */
#include "content/cache/encrypt_mgr.h"
#include "content/cache/webgl_bundle_cache.h"
#include "content/cache/webgl_disk_cache.h"
#include "content/cache/webgl_load_cache.h"
#include "content/download/download_queue.h"
#include "content/download/sub_package_steal_download.h"
#include "content/download/webgl_steal_download.h"
#include "content/download/webgl_update_url.h"
#include "content/packs/string_pool.h"
#include "content/packs/webgl_asset_bundle_manifest.h"
#include "content/packs/webgl_database.h"
#include "content/packs/webgl_lua_confuse.h"
#include "content/scene_loads.h"
#include "engine/scene/frame_loop.h"

namespace tavrine {
namespace {

/// Forgets also what a soft restart keeps, so that a process can start the client again as if it were new.
const FrameHook shutdown(FramePhase::Shutdown, [] {
  SceneLoads::OnGameStop();
  WebGLStealDownload::Clear();
  SubPackageStealDownload::Clear();
  WebGLLoadUtility::Clear();
  WebGLLoadUtility::SetWebGlLoadInterface(nullptr);
  // DownloadQueue::Clear leaves the settings alone, so they return to their defaults here: host
  // cache reads on, and both counts at 10.
  DownloadQueue::settings = {};
  WebGLUpdateUrl::Reset();

  WebGLLoadCache::Clear();
  WebGLLoadCache::isUseCache = false;
  WebGLDiskCache::Reset();
  WebGLBundleCache::OnGameStop();
  EncryptMgr::InitEncryptKey();

  WebGLLzmaBundles::OnGameStop();
  WebGLAssetBundleManifest::Clear();
  WebGLAssetBundleManifest::luaAbList.clear();
  WebGLDatabase::Reset();
  WebGLLuaConfuse::ReadDataInBuffer({});
  WebGLLuaConfuse::isOpenProfile = false;
  StringPool::Reset();
  WebGLSharedBuffers::OnGameStop();
});

}  // namespace
}  // namespace tavrine
