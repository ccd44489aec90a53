#pragma once

#include <deque>
#include <memory>
#include <string>

#include "assets/pools/scan_list.h"
#include "core/utility/singleton.h"
#include "engine/base/containers.h"
#include "engine/scene/ref.h"

namespace tavrine {

class Mesh;
class SkinnedRenderer;

/// Static snapshots of skinned poses, for afterimages. A released mesh goes, as it is, to the next request with the
/// same vertex count, or is destroyed after a minute.
class BakeMeshPools final : public Singleton<BakeMeshPools> {
 public:
  void Initialize() { isInitialized_ = true; }
  void Update();
  void OnGameStop();

  /// The id to release the mesh by; 0, and no mesh, for a renderer that has none.
  int GetBakeMesh(const Ref<SkinnedRenderer>& renderer, Ref<Mesh>& bakeMesh);
  void ReleaseBakeMesh(int bakeId);

  int GetMeshCount() const { return static_cast<int>(waitDestroyList_.GetCount()); }
  int64_t GetMeshSize() const { return totalMeshSize_; }

 private:
  struct BakeMeshItem {
    int vertCount = 0;
    Ref<Mesh> mesh;
    int64_t mem = 0;
    /// None while it is handed out.
    std::optional<float> releaseTime;
    ListHandle scanEntry;
  };
  using Item = std::shared_ptr<BakeMeshItem>;

  Item Bake(SkinnedRenderer& renderer);

  bool isInitialized_ = true;
  std::unordered_map<int, Item> activeDic_;
  /// Released meshes by vertex count, oldest first.
  std::unordered_map<int, std::deque<Item>> bakeMeshPool_;
  ScanList<Item> waitDestroyList_;
  int bakeIncId_ = 0;
  int64_t totalMeshSize_ = 0;
};

/// Keeps the meshes that the scene streaming has let go, so that a later visit need not load them again. They are
/// unloaded only while scene meshes are over their warning size or memory is nearly exhausted.
class SceneMeshPools final : public Singleton<SceneMeshPools> {
 public:
  void Initialize() { OnGameStop(); }
  void Update();
  void OnGameStop();

  /// Counts the size of a mesh that the streaming has loaded.
  void OnLoadMesh(std::string_view abName, std::string_view assetName, const Ref<Mesh>& mesh);
  /// Takes a released mesh back; none if it was never released or has been unloaded.
  Ref<Mesh> GetMesh(std::string_view abName, std::string_view assetName);
  void ReleaseMesh(std::string_view abName, std::string_view assetName, const Ref<Mesh>& mesh);

 private:
  struct MeshItem {
    std::string abName, assetName;
    Ref<Mesh> mesh;
    int64_t memSize = 0;
    float lastReleaseTime = 0;
    /// Listed while it is released.
    ListHandle scanEntry;
  };

  MeshItem* Find(std::string_view abName, std::string_view assetName);
  static void SetSize(MeshItem& item, int64_t memSize);
  void Unload(MeshItem& item);

  StringMap<StringMap<MeshItem>> meshAbDic_;
  ScanList<MeshItem*> waitDestroyList_;
};

}  // namespace tavrine
