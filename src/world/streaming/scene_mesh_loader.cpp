/*
 * Streams meshes through three linked records: a renderer points at its mesh asset, and the asset
 * at its bundle. TryLoadMesh first asks the mesh pool, and otherwise queues the bundle's download
 * and the renderer's wait separately. Update starts downloads, requeues failed ones, and then
 * hands meshes to the waiting renderers whose bundles have arrived. High-priority work has its own
 * queue and waiting list, and ordinary meshes are read only after the completion callback has been
 * given. Completions and callbacks can end the scene in the middle of an update, so isInitialized_
 * is tested again after them.
 */
#include "world/streaming/scene_mesh_loader.h"

#include "assets/pools/kept_meshes.h"
#include "assets/renderer_visibles.h"
#include "content/cache/webgl_bundle_cache.h"
#include "content/packs/webgl_asset_bundle_manifest.h"
#include "core/srp_time.h"
#include "core/webgl_logs.h"
#include "engine/base/log.h"
#include "engine/physics/collider.h"

namespace tavrine {
namespace {

/// High-priority downloads count towards it but are not held back by it.
constexpr int kMaxDownloadingCount = 5;
// The first try and eight retries: the ninth counted failure is logged and not queued again.
constexpr int kMaxRetryCount = 8;
/// Meshes read in one step.
constexpr int kMaxHighLoadCount = 100, kMaxLoadCount = 5;

}  // namespace

void SceneMeshLoader::MeshRendererItem::UseMesh() {
  // The state stays WaitLoad when the bundle lacked the mesh, so TryLoadMesh does not queue the
  // renderer again.
  if (!asset->mesh) return;
  loadState = LoadState::LoadSucc;
  if (!meshFilter) return;
  meshFilter->SetMesh(asset->mesh);
  // The collider rebuilds its shape from the new mesh, and stays switched as its content or a script left it.
  if (const auto collider = meshFilter->GetComponent<MeshCollider>()) collider->SetMesh(asset->mesh);
}

bool SceneMeshLoader::InitializeMeshRenderers(const SceneObject& root, std::span<const int> meshSizeTypes,
                                              std::span<const int> meshIds, std::string_view bundleDirName,
                                              Callback<void(bool)> highPriorityMeshLoadComplete) {
  if (std::exchange(isInitialized_, true)) return false;
  if (meshIds.empty()) {
    Log::Error(Format("[SceneMeshLoader] InitializeMeshLoad 失败，请开启meshLoad功能, {0}", bundleDirName));
    return false;
  }
  if (meshIds.size() != meshSizeTypes.size()) {
    Log::Error(Format("[SceneMeshLoader] InitializeMeshLoad 失败，meshIds和meshSizeTypes长度不一致 {0} {1} {2}",
                      bundleDirName, meshIds.size(), meshSizeTypes.size()));
    return false;
  }
  const auto renderers = GetStreamedRenderers(
      root, meshIds.size(), "SceneMeshLoader",
      "[SceneMeshLoader] InitializeMeshLoad Error!数量不一致，需要重新生成, {0} {1}, {2}", bundleDirName);
  if (!renderers) return false;

  highPriorityMeshLoadComplete_ = std::move(highPriorityMeshLoadComplete);
  for (size_t index = 0; index < meshIds.size(); ++index) {
    MeshAssetItem& asset = meshAssetDic_[meshIds[index]];
    if (!asset.bundle) {
      const std::string abName = GetSceneMeshBundleName(bundleDirName, meshSizeTypes[index], meshIds[index]);
      // The first entry with an id fixes its bundle. Entries of type 0 with ids 4 and 9 share
      // "folder/base", while type 1 with id 12 gets "folder/1_12". These pointers are kept, so the
      // maps must not move their elements.
      asset.bundle = &assetBundlePool_.try_emplace(abName, MeshAbItem{.abName = abName}).first->second;
      asset.assetName = GetSceneMeshAssetName(meshSizeTypes[index], meshIds[index]);
    }
    const Ref<MeshRenderer>& renderer = (*renderers)[index];
    const auto filter = renderer->GetComponent<MeshFilter>();
    filter->SetMesh(nullptr);
    meshRendererDic_[renderer] = {&asset, filter};
    Renderers::Add(renderer, Renderers::RendererTag::Scene);
  }
  return true;
}

void SceneMeshLoader::Destroy() {
  highPriorityMeshLoadComplete_ = {};
  isInitialized_ = false;
  for (const auto& [renderer, item] : meshRendererDic_) Renderers::Remove(renderer);

  for (auto& [abName, bundle] : assetBundlePool_) {
    // Withdrawn, so that the next visit may ask for a bundle that is still on its way.
    if (bundle.requesters) WebGLLoadUtility::CancleDownload(abName, static_cast<LoadRequester>(bundle.requesters));
    // When the unload is refused, the loader gives back its own reference instead.
    if (bundle.ab && !WebGLBundleCache::TryAssetBundleUnloadFalse(abName)) WebGLBundleCache::ReleaseAssetBundle(abName);
  }
  for (const auto& [meshId, asset] : meshAssetDic_) {
    // A bundle that others still hold takes its meshes with it when it goes.
    const bool belongsToBundle = asset.isReadFromBundle && asset.bundle->ab;
    // This leaves meshes taken over from the pool and those whose bundle LoadMesh has already
    // unloaded and cleared.
    if (asset.mesh && !belongsToBundle) {
      SceneMeshPools::Instance().ReleaseMesh(asset.bundle->abName, asset.assetName, asset.mesh);
    }
  }
}

void SceneMeshLoader::TryLoadMesh(const Ref<Renderer>& renderer) {
  MeshRendererItem* item = renderer ? FindValue(meshRendererDic_, renderer) : nullptr;
  if (!item || item->loadState == LoadState::LoadSucc) return;
  MeshAssetItem& asset = *item->asset;
  MeshAbItem& bundle = *asset.bundle;
  // A mesh that is already loaded or pooled is used at once, with no download and no place in a
  // waiting list.
  if (!asset.mesh) asset.mesh = SceneMeshPools::Instance().GetMesh(bundle.abName, asset.assetName);
  if (asset.mesh) return item->UseMesh();

  if (bundle.loadState == LoadState::None) {
    bundle.totalAssetCount = WebGLAssetBundleManifest::GetABAssetCount(bundle.abName);
    QueueDownload(bundle);
  }
  const bool isUrgent = IsHighPriority(*renderer);
  // Done once per bundle. A bundle queued just above is then in both queues, and UpdateDownloading
  // skips its ordinary entry because highPriority is set. Leaving the failed list prevents a
  // second request from the retry.
  if (isUrgent && !std::exchange(bundle.highPriority, true)) {
    std::erase(downloadFailList_, &bundle);
    waitDownloadingABHighQueue_.push_back(&bundle);
  }
  // Calls repeated while the renderer waits must not raise the bundle's request count, which
  // TryCancelLoadMesh relies on.
  if (item->loadState == LoadState::WaitLoad) return;
  ++bundle.totalReqLoadCount;
  item->loadState = LoadState::WaitLoad;
  (isUrgent ? waitLoadMeshHighList_ : waitLoadMeshList_).push_back(item);
}

void SceneMeshLoader::TryCancelLoadMesh(const Ref<Renderer>& renderer) {
  MeshRendererItem* item = FindValue(meshRendererDic_, renderer);
  if (!item || item->loadState != LoadState::WaitLoad) return;
  MeshAbItem& bundle = *item->asset->bundle;
  // The count never falls on a cancel, so a second request from the same renderer also makes the
  // bundle impossible to withdraw.
  if (bundle.highPriority || bundle.totalAssetCount > 1 || bundle.totalReqLoadCount > 1) return;
  item->loadState = LoadState::LoadBeCancel;
  // Only a download that has not started is taken back. Its queue entry remains and is skipped
  // later, because the state is no longer WaitLoad.
  if (bundle.loadState == LoadState::WaitLoad) bundle.Clear();
}

void SceneMeshLoader::Update() {
  if (!isInitialized_) return;
  UpdateDownloading();
  if (!isInitialized_) return;
  UpdateRetryReqDownload();
  UpdateLoading(waitLoadMeshHighList_, kMaxHighLoadCount);
  // A failed urgent bundle waiting for its retry is in neither count, so it does not hold up the
  // callback.
  if (waitDownloadingABHighQueue_.empty() && highPriorityDownloadingCount_ == 0) {
    std::exchange(highPriorityMeshLoadComplete_, {})(true);
  }
  // Tested again because the callback may have called Destroy. While the callback is still
  // pending, ordinary meshes wait even if their bundles are here.
  if (isInitialized_ && !highPriorityMeshLoadComplete_) UpdateLoading(waitLoadMeshList_, kMaxLoadCount);
}

void SceneMeshLoader::QueueDownload(MeshAbItem& bundle) {
  bundle.loadState = LoadState::WaitLoad;
  (bundle.highPriority ? waitDownloadingABHighQueue_ : waitDownloadingABQueue_).push_back(&bundle);
}

void SceneMeshLoader::UpdateDownloading() {
  // An urgent request is served on the spot, so other people's completions can run, and end the scene, in here.
  while (isInitialized_ && !waitDownloadingABHighQueue_.empty()) {
    MeshAbItem& bundle = *waitDownloadingABHighQueue_.front();
    waitDownloadingABHighQueue_.pop_front();
    // The ordinary download may have delivered the bundle after it became urgent.
    if (bundle.highPriority && !bundle.ab) ReqDownloadAssetBundle(bundle);
  }
  // With seven urgent downloads in flight no ordinary one starts until the total has fallen to
  // four.
  while (isInitialized_ && !waitDownloadingABQueue_.empty() && downloadingCount_ < kMaxDownloadingCount) {
    MeshAbItem& bundle = *waitDownloadingABQueue_.front();
    waitDownloadingABQueue_.pop_front();
    // A bundle cancelled and wanted again can be queued twice; the first entry moves it to
    // Loading, and this test drops the second.
    if (!bundle.highPriority && bundle.loadState == LoadState::WaitLoad) ReqDownloadAssetBundle(bundle);
  }
}

void SceneMeshLoader::UpdateRetryReqDownload() {
  // Going backwards, an erase shifts only entries that have already been visited.
  for (size_t index = downloadFailList_.size(); index-- > 0;) {
    MeshAbItem& bundle = *downloadFailList_[index];
    if (bundle.downloadNextRetryTime > SRPTime::GetFrameTime()) continue;
    downloadFailList_.erase(downloadFailList_.begin() + index);
    QueueDownload(bundle);
  }
}

void SceneMeshLoader::ReqDownloadAssetBundle(MeshAbItem& bundle) {
  const auto requester = bundle.highPriority ? LoadRequester::SceneMeshHighLoader : LoadRequester::SceneMeshLoader;
  // The counters, state and requester bit are all set before the download call, since its
  // completion may run inside that call and undo them.
  ++downloadingCount_;
  highPriorityDownloadingCount_ += bundle.highPriority;
  bundle.loadState = LoadState::Loading;
  bundle.requesters |= static_cast<int>(requester);

  // The completion keeps a weak reference and the bundle's name, not the record, because it can
  // arrive after the loader is gone. A bundle that comes too late is released at once.
  const auto complete = [weakLoader = weak_from_this(), abName = bundle.abName, requester](
                            Ref<Bundle> loaded, WebGLLoadUtility::LoadResult) {
    const auto loader = weakLoader.lock();
    if (loader && loader->isInitialized_) {
      loader->OnDownloaded(loader->assetBundlePool_.at(abName), requester, loaded);
    } else if (loaded) {
      WebGLBundleCache::ReleaseAssetBundle(abName);
    }
  };
  WebGLLoadUtility::DownloadAssetBundle(bundle.abName, complete,
                                        bundle.highPriority ? LoadPriority::WxSync : LoadPriority::Normal, requester);
}

void SceneMeshLoader::OnDownloaded(MeshAbItem& bundle, LoadRequester requester, const Ref<Bundle>& loaded) {
  --downloadingCount_;
  // Counted by the priority the request was sent with; the bundle's own flag may have turned
  // urgent since then.
  highPriorityDownloadingCount_ -= requester == LoadRequester::SceneMeshHighLoader;
  bundle.requesters &= ~static_cast<int>(requester);
  // The other of two overlapping requests has already delivered, so this one's extra reference is
  // given back.
  if (bundle.ab) {
    if (loaded) WebGLBundleCache::ReleaseAssetBundle(bundle.abName);
    return;
  }
  if (loaded) {
    bundle.ab = loaded;
    bundle.loadState = LoadState::LoadSucc;
    return;
  }

  // One failure is retried once, however many requests shared it.
  if (bundle.requesters || std::ranges::count(waitDownloadingABHighQueue_, &bundle)) return;
  bundle.loadState = LoadState::LoadFail;
  if (bundle.downloadRetryCount >= kMaxRetryCount) {
    return WebGLLogs::LogError(WebGLLogType::Error_One, "[SceneMeshLoader] ReqDownloadAssetBundle，下载mesh失败");
  }
  ++bundle.downloadRetryCount;
  bundle.downloadNextRetryTime = Saturate(SRPTime::GetFrameTime()) + 1;
  downloadFailList_.push_back(&bundle);
}

void SceneMeshLoader::UpdateLoading(std::vector<MeshRendererItem*>& waiting, int maxLoadCount) {
  int loadCount = 0;
  std::erase_if(waiting, [&](MeshRendererItem* item) {
    if (item->loadState != LoadState::WaitLoad) return true;
    MeshAssetItem& asset = *item->asset;
    // Only real reads count towards the limit. Ten renderers sharing two meshes use up two, and
    // the other eight are served without cost.
    if (!asset.mesh && !asset.isReadFromBundle) {
      if (loadCount >= maxLoadCount || !asset.bundle->ab) return false;
      LoadMesh(asset);
      ++loadCount;
    }
    item->UseMesh();
    return true;
  });
}

void SceneMeshLoader::LoadMesh(MeshAssetItem& asset) {
  MeshAbItem& bundle = *asset.bundle;
  asset.mesh = bundle.ab->LoadAsset<Mesh>(asset.assetName);
  // Set even when the read gave nothing, so that the asset is not read again for each waiting
  // renderer.
  asset.isReadFromBundle = true;
  SceneMeshPools::Instance().OnLoadMesh(bundle.abName, asset.assetName, asset.mesh);
  if (!asset.mesh) WebGLLogs::LogError(WebGLLogType::Error_One, "[SceneMeshLoader] UpdateLoading，加载mesh失败");

  // Each asset is read here at most once, so a bundle of 40 is used up at the fortieth read.
  // Meshes taken from the pool are not counted; with three of those, the bundle stays until
  // Destroy.
  const bool isExhausted = ++bundle.loadedAssetCount >= bundle.totalAssetCount;
  if (isExhausted && WebGLBundleCache::TryAssetBundleUnloadFalse(bundle.abName)) bundle.Clear();
}

}  // namespace tavrine
