#pragma once

#include <deque>
#include <memory>

#include "content/download/webgl_load_utility.h"
#include "engine/base/containers.h"
#include "world/streaming/scene_layout.h"

namespace tavrine {

/// Empties a scene's mesh filters and fills each one, with its collider, when its renderer first comes near. A mesh
/// then stays for the life of the scene, and a bundle's file goes as soon as all its meshes are loaded. Held by
/// shared_ptr, since downloads outlive it.
class SceneMeshLoader : public std::enable_shared_from_this<SceneMeshLoader> {
 public:
  /// False, after an error line, when the scene does not fit its tables. Otherwise the callback gets true once no
  /// high-priority download is under way, whether or not they succeeded; other meshes are loaded only after that.
  bool InitializeMeshRenderers(const SceneObject& root, std::span<const int> meshSizeTypes,
                               std::span<const int> meshIds, std::string_view bundleDirName,
                               Callback<void(bool)> highPriorityMeshLoadComplete);
  /// Leaves the meshes to SceneMeshPools for a later visit. It may be called from inside Update.
  void Destroy();
  void Update();

  void TryLoadMesh(const Ref<Renderer>& renderer);
  /// Only a request that shares its bundle with nothing else is withdrawn.
  void TryCancelLoadMesh(const Ref<Renderer>& renderer);

 private:
  enum class LoadState { None, WaitLoad, Loading, LoadBeCancel, LoadFail, LoadSucc };

  /// Its state is None while the bundle is not wanted.
  struct MeshAbItem {
    /// Back to that state.
    void Clear() { *this = {.abName = std::move(abName)}; }

    std::string abName;
    LoadState loadState = LoadState::None;
    Ref<Bundle> ab;
    int totalAssetCount = 0, loadedAssetCount = 0;
    int downloadRetryCount = 0, downloadNextRetryTime = 0;
    bool highPriority = false;
    /// Renderers that have queued a load through it.
    int totalReqLoadCount = 0;
    /// The LoadRequester bits of its downloads in flight. One that became urgent on the way has two.
    int requesters = 0;
  };
  struct MeshAssetItem {
    MeshAbItem* bundle = nullptr;
    std::string assetName;
    Ref<Mesh> mesh;
    /// Not taken over from an earlier visit. Also set when the bundle lacked it.
    bool isReadFromBundle = false;
  };
  struct MeshRendererItem {
    void UseMesh();

    MeshAssetItem* asset = nullptr;
    Ref<MeshFilter> meshFilter;
    LoadState loadState = LoadState::None;
  };

  void QueueDownload(MeshAbItem& bundle);
  void UpdateDownloading();
  void UpdateRetryReqDownload();
  void ReqDownloadAssetBundle(MeshAbItem& bundle);
  void OnDownloaded(MeshAbItem& bundle, LoadRequester requester, const Ref<Bundle>& loaded);
  void UpdateLoading(std::vector<MeshRendererItem*>& waiting, int maxLoadCount);
  void LoadMesh(MeshAssetItem& asset);

  // Records point at each other, so none is erased before the loader goes.
  std::unordered_map<Ref<Renderer>, MeshRendererItem> meshRendererDic_;
  std::unordered_map<int, MeshAssetItem> meshAssetDic_;
  StringMap<MeshAbItem> assetBundlePool_;

  std::deque<MeshAbItem*> waitDownloadingABHighQueue_, waitDownloadingABQueue_;
  std::vector<MeshAbItem*> downloadFailList_;
  std::vector<MeshRendererItem*> waitLoadMeshHighList_, waitLoadMeshList_;

  bool isInitialized_ = false;
  Callback<void(bool)> highPriorityMeshLoadComplete_;
  int downloadingCount_ = 0, highPriorityDownloadingCount_ = 0;
};

}  // namespace tavrine
