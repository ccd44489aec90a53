/*
 * Keeps meshes for reuse and destroys the idle ones a few per frame, in two independent pools that
 * both charge their sizes to WebGLMemory. A baked mesh stays in the scan list from its baking to
 * its destruction and moves between the active ids and a queue for its vertex count. A scene mesh
 * has a record from its load on, but is listed for scanning only between its release and its next
 * use.
 */
#include "assets/pools/kept_meshes.h"

#include "core/srp_time.h"
#include "core/webgl_memory.h"
#include "engine/base/log.h"
#include "engine/gfx/components/skinned_renderer.h"
#include "engine/gfx/resources/mesh.h"

namespace tavrine {
namespace {

// Shared by visits and destruction: a frame passes over two baked meshes at 10 each, or ten scene
// meshes at 2 each. Destroying one baked mesh uses up the whole budget.
constexpr int kScanBudget = 20;

constexpr float kBakedLifeSeconds = 60;
constexpr int kBakedVisitCost = 10;
/// More baked meshes than this suggest that somebody does not release them.
constexpr int kBakedWarningCount = 40;

constexpr float kSceneLifeSeconds = 5;
constexpr int kSceneVisitCost = 2, kSceneUnloadCost = 7;

}  // namespace

void BakeMeshPools::Update() {
  waitDestroyList_.Scan(kScanBudget, [this](const Item& item) {
    // A mesh that is handed out has no release time, so it is passed over however old it is.
    if (!item->releaseTime || SRPTime::GetFrameTime() - *item->releaseTime <= kBakedLifeSeconds) return kBakedVisitCost;
    DestroyImmediate(item->mesh);
    // `item` refers to the copy that Scan holds, so it outlives its removal from the list and the
    // queue.
    waitDestroyList_.Remove(item->scanEntry);
    std::erase(bakeMeshPool_[item->vertCount], item);
    totalMeshSize_ -= item->mem;
    WebGLMemory::graphicMem -= item->mem;
    return kScanBudget;
  });
}

void BakeMeshPools::OnGameStop() {
  // Until Initialize is called again, requests get 0 and releases are ignored.
  isInitialized_ = false;
  activeDic_.clear();
  bakeMeshPool_.clear();
  waitDestroyList_ = {};
  totalMeshSize_ = bakeIncId_ = 0;
}

int BakeMeshPools::GetBakeMesh(const Ref<SkinnedRenderer>& renderer, Ref<Mesh>& bakeMesh) {
  bakeMesh = nullptr;
  if (!isInitialized_ || !renderer || !renderer->mesh) return 0;
  std::deque<Item>& released = bakeMeshPool_[renderer->mesh->GetVertexCount()];
  const Item item = released.empty() ? Bake(*renderer) : released.front();
  if (!released.empty()) released.pop_front();
  item->releaseTime.reset();
  bakeMesh = item->mesh;
  // Counting up before use keeps 0 free to mean that no mesh was given.
  activeDic_[++bakeIncId_] = item;
  return bakeIncId_;
}

void BakeMeshPools::ReleaseBakeMesh(int bakeId) {
  if (!isInitialized_) return;
  // Taking the id out makes a second release of it fail here, so one mesh cannot be queued for two
  // users.
  const auto active = activeDic_.extract(bakeId);
  if (!active) return Log::Error(Format("[BakeMeshPools] ReleaseBakeMesh BigBug!!, 不存在对应的id, {0}", bakeId));
  const Item& item = active.mapped();
  item->releaseTime = SRPTime::GetFrameTime();
  bakeMeshPool_[item->vertCount].push_back(item);
}

BakeMeshPools::Item BakeMeshPools::Bake(SkinnedRenderer& renderer) {
  const auto item = std::make_shared<BakeMeshItem>(BakeMeshItem{renderer.mesh->GetVertexCount(), New<Mesh>()});
  renderer.BakeMesh(*item->mesh);
  MeshData& data = item->mesh->Edit();
  // Dropped before the size is taken, so that `mem` counts only what is kept. Update later
  // subtracts that same stored number.
  data.uv0 = {};
  data.tangents = {};

  item->mem = WebGLMemory::CalcAssetMemSize(item->mesh.Get());
  item->scanEntry = waitDestroyList_.Add(item);
  totalMeshSize_ += item->mem;
  WebGLMemory::graphicMem += item->mem;
  // The count covers meshes in use and waiting, this one included, so the 41st is the first to be
  // reported.
  if (GetMeshCount() > kBakedWarningCount) {
    Log::Error(Format("[BakeMeshPools] GetBakeMesh，BigBug!!!， 内存可能泄漏!!!!，数量为 {0}, {1}, {2}", GetMeshCount(),
                      renderer.GetName(), renderer.mesh->GetName()));
  }
  return item;
}

void SceneMeshPools::Update() {
  if (!WebGLMemory::IsMemoryTagWarming(WebGLMemory::MemoryTag::SceneMesh) &&
      WebGLMemory::GetMemoryState() != WebGLMemory::MemoryState::Crash) {
    return waitDestroyList_.Rewind();
  }
  waitDestroyList_.Scan(kScanBudget, [this](MeshItem* item) {
    if (SRPTime::GetFrameTime() - item->lastReleaseTime < kSceneLifeSeconds) return kSceneVisitCost;
    Unload(*item);
    return kSceneUnloadCost;
  });
}

void SceneMeshPools::OnGameStop() {
  waitDestroyList_ = {};
  meshAbDic_.clear();
}

void SceneMeshPools::OnLoadMesh(std::string_view abName, std::string_view assetName, const Ref<Mesh>& mesh) {
  if (!mesh) return;
  MeshItem& item = meshAbDic_[std::string(abName)][std::string(assetName)];
  item.abName = abName;
  item.assetName = assetName;
  // Loading the same name again replaces the recorded size instead of adding to it.
  SetSize(item, WebGLMemory::CalcAssetMemSize(mesh.Get()));
}

Ref<Mesh> SceneMeshPools::GetMesh(std::string_view abName, std::string_view assetName) {
  MeshItem* item = Find(abName, assetName);
  if (!item) return nullptr;
  // Off the list, the mesh cannot be unloaded while it is used; its record and size stay.
  waitDestroyList_.Remove(item->scanEntry);
  return item->mesh;
}

void SceneMeshPools::ReleaseMesh(std::string_view abName, std::string_view assetName, const Ref<Mesh>& mesh) {
  MeshItem* item = Find(abName, assetName);
  if (!item) return;
  item->mesh = mesh;
  item->lastReleaseTime = SRPTime::GetFrameTime();
  // Releasing a mesh that is already listed only renews its time.
  if (!waitDestroyList_.Contains(item->scanEntry)) item->scanEntry = waitDestroyList_.Add(item);
}

SceneMeshPools::MeshItem* SceneMeshPools::Find(std::string_view abName, std::string_view assetName) {
  StringMap<MeshItem>* meshes = FindValue(meshAbDic_, abName);
  return meshes ? FindValue(*meshes, assetName) : nullptr;
}

void SceneMeshPools::SetSize(MeshItem& item, int64_t memSize) {
  // Books only the difference: from 300 to 500 adds 200, and Unload's 0 then takes the 500 off.
  const int64_t growth = memSize - std::exchange(item.memSize, memSize);
  WebGLMemory::graphicMem += growth;
  WebGLMemory::IncMemoryTagSize(WebGLMemory::MemoryTag::SceneMesh, growth);
}

void SceneMeshPools::Unload(MeshItem& item) {
  SetSize(item, 0);
  DestroyImmediate(item.mesh);
  // The list holds pointers into the map, so the entry must go before the record is erased.
  waitDestroyList_.Remove(item.scanEntry);
  const auto bundle = meshAbDic_.find(item.abName);
  // Erased by iterator, because the name used for the search lies inside the record that is
  // destroyed. `item` is invalid from here on.
  bundle->second.erase(bundle->second.find(item.assetName));
  if (bundle->second.empty()) meshAbDic_.erase(bundle);
}

}  // namespace tavrine
