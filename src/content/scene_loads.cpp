#include "content/scene_loads.h"

#include "content/cache/webgl_bundle_cache.h"
#include "content/download/webgl_load_utility.h"
#include "content/packs/webgl_asset_bundle_manifest.h"
#include "core/profiling/webgl_profiles.h"
#include "core/scheduling/srp_scheduler.h"
#include "core/system_infos.h"
#include "core/webgl_memory.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"

namespace tavrine {
namespace {

/// How many of the latest single-mode scenes keep their bundles, by memory class.
constexpr std::array kKeptSceneCounts = {10, 3, 0};
/// The scene that the game passes through between two others.
constexpr std::string_view kEmptyScene = "empytscene";

struct SceneItem {
  std::string engineSceneBundleName;
  std::string engineSceneName;
  LoadSceneMode loadSceneMode;
  Callback<void(bool)> loadComplete;
  /// The bundles that it holds a reference to.
  std::vector<std::string> useAbNames;
  size_t pendingBundles = 0;
  bool hasFailed = false;
  bool isOpen = false;
};
using Item = std::shared_ptr<SceneItem>;

/// The loads of a run; the restart rebuilds it.
struct State {
  bool isInitialized = false;
  /// Its head is the one being loaded.
  std::deque<Item> loadSingleModeQueue;
  /// Oldest first.
  std::vector<Item> loadedSingleScenes;
  StringMap<Item> additiveSceneDic;
  int loadSceneTimes = 0;
  int64_t loadSceneSize = 0;
} state;

void Load(const Item& item);

/// False once the loader has been stopped.
bool IsBeingLoaded(const Item& item) {
  if (item->loadSceneMode == LoadSceneMode::Single) {
    return !state.loadSingleModeQueue.empty() && state.loadSingleModeQueue.front() == item;
  }
  const Item* entry = FindValue(state.additiveSceneDic, item->engineSceneName);
  return entry && *entry == item;
}

void ReleaseBundles(SceneItem& item) {
  for (const std::string& name : std::exchange(item.useAbNames, {})) WebGLBundleCache::ReleaseAssetBundle(name);
}

void UnloadBundleFiles(SceneItem& item) {
  auto& names = item.useAbNames;
  for (size_t at = names.size(); at-- > 0;) {
    if (!WebGLBundleCache::TryAssetBundleUnloadFalse(names[at])) continue;
    names.erase(names.begin() + at);
    // Nothing else would ever free the stored scene, or what earlier scenes kept of their bundles.
    Resources::UnloadUnusedAssets();
  }
}

void ReleaseOlderSingleScenes() {
  if (!SystemInfos::GetIsAssetBundle()) return;
  const int keptCount = kKeptSceneCounts.at(static_cast<size_t>(WebGLMemory::memoryCapacity));
  int64_t surplus = std::ssize(state.loadedSingleScenes) - keptCount;
  for (const Item& item : std::exchange(state.loadedSingleScenes, {})) {
    if (item->engineSceneName == kEmptyScene || surplus-- > 0) {
      ReleaseBundles(*item);
    } else {
      state.loadedSingleScenes.push_back(item);
    }
  }
}

void LoadQueueHead() {
  const Item item = state.loadSingleModeQueue.front();
  ReleaseOlderSingleScenes();
  Load(item);
}

void Finish(const Item& item, bool isSucc) {
  const bool isSingle = item->loadSceneMode == LoadSceneMode::Single;
  if (isSingle) state.loadSingleModeQueue.pop_front();
  // A load that the completion asks for starts by itself when it finds the queue empty.
  const Item next = isSingle && !state.loadSingleModeQueue.empty() ? state.loadSingleModeQueue.front() : nullptr;
  Guarded([&] { std::exchange(item->loadComplete, {})(isSucc); });
  if (next && IsBeingLoaded(next)) LoadQueueHead();
}

void Fail(const Item& item) {
  ReleaseBundles(*item);
  Log::Error(Format("[SceneLoads] LoadSceneInSceneItem Fail, {0}, {1}, {2}", item->engineSceneBundleName,
                    item->engineSceneName, item->loadSceneMode));
  if (item->loadSceneMode == LoadSceneMode::Additive) state.additiveSceneDic.erase(item->engineSceneName);
  Finish(item, false);
}

void Succeed(const Item& item) {
  if (item->loadSceneMode == LoadSceneMode::Single) state.loadedSingleScenes.push_back(item);
  WebGLProfiles::OnLoadSceneEnd(item->engineSceneName);
  item->isOpen = true;
  ++state.loadSceneTimes;
  state.loadSceneSize += WebGLAssetBundleManifest::TryGetABSize(item->engineSceneBundleName);
  if (WebGLMemory::IsLowCapacity()) UnloadBundleFiles(*item);
  Finish(item, true);
}

/// The scheduler's next step may still come in this frame, before the engine has opened the scene.
void SucceedOnceOpen(const Item& item, const std::shared_ptr<AsyncOperation>& opening) {
  SRPScheduler::Instance().Delay([item, opening] {
    if (!IsBeingLoaded(item)) return;
    if (opening->isDone) return Succeed(item);
    SucceedOnceOpen(item, opening);
  });
}

void OnBundleAnswered(const Item& item, const std::string& name, bool hasBundle) {
  if (!IsBeingLoaded(item)) {
    if (hasBundle) WebGLBundleCache::ReleaseAssetBundle(name);
    return;
  }
  if (hasBundle) item->useAbNames.push_back(name);
  item->hasFailed |= !hasBundle;
  if (--item->pendingBundles > 0) return;

  const auto opening = item->hasFailed ? nullptr : Bundle::LoadScene(item->engineSceneName, item->loadSceneMode);
  if (!opening) return Fail(item);
  SucceedOnceOpen(item, opening);
}

void Load(const Item& item) {
  std::vector<std::string> names = WebGLAssetBundleManifest::GetABDepList(item->engineSceneBundleName);
  names.insert(names.begin(), item->engineSceneBundleName);
  item->pendingBundles = names.size();
  WebGLProfiles::OnLoadSceneBegin(item->engineSceneName);
  for (const std::string& name : names) {
    const auto answered = [item, name](Ref<Bundle> bundle, WebGLLoadUtility::LoadResult) {
      OnBundleAnswered(item, name, static_cast<bool>(bundle));
    };
    WebGLLoadUtility::DownloadAssetBundle(name, answered, LoadPriority::WxSync, LoadRequester::Scene);
  }
}

void LoadAdditive(const Item& item) {
  Item& entry = state.additiveSceneDic[item->engineSceneName];
  if (entry && (!entry->isOpen || Scenes::GetByName(item->engineSceneName).IsLoaded())) {
    Log::Error(Format("[SceneLoads] LoadScene, {0} is already loaded additively", item->engineSceneName));
    return item->loadComplete(false);
  }
  // The scene has been unloaded since its earlier load, whose bundles go once this one has taken what it needs.
  const Item earlier = std::exchange(entry, item);
  Load(item);
  if (earlier) ReleaseBundles(*earlier);
}

}  // namespace

void SceneLoads::Initialize() { state.isInitialized = true; }

void SceneLoads::Update() {
  if (!state.isInitialized || !WebGLMemory::IsLowCapacity()) return;
  for (const Item& item : state.loadedSingleScenes) UnloadBundleFiles(*item);
}

void SceneLoads::OnGameStop() { state = {}; }

int SceneLoads::GetLoadSceneTimes() { return state.loadSceneTimes; }

int64_t SceneLoads::GetLoadSceneSize() { return state.loadSceneSize; }

void SceneLoads::LoadScene(const std::string& bundleName, const std::string& sceneName, LoadSceneMode loadSceneMode,
                           Callback<void(bool)> loadComplete) {
  if (!state.isInitialized) return;
  const auto item = std::make_shared<SceneItem>(SceneItem{bundleName, sceneName, loadSceneMode, loadComplete});
  if (loadSceneMode == LoadSceneMode::Additive) return LoadAdditive(item);
  state.loadSingleModeQueue.push_back(item);
  if (state.loadSingleModeQueue.size() == 1) LoadQueueHead();
}

}  // namespace tavrine
