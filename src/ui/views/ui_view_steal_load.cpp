/*
 * Remembers which of the listed templates the game loads and, in a later run, loads them ahead of
 * need, one at a time. Initialize reads the saved list into a queue, StartSteal opens the gate,
 * and each Update then saves new entries, releases held assets when their time is up and starts
 * the next load. OnLoad, called through the hook that Connect sets, records what the game asks
 * for, while OnPreloaded receives the finished background loads. They all work on one shared
 * state, in which a map holds each template's LoadState. Initialize must precede StartSteal
 * because it replaces that state.
 */
#include "ui/views/ui_view_steal_load.h"

#include <deque>
#include <map>

#include "assets/loading/asset_load_pools.h"
#include "assets/pools/webgl_asset_pools.h"
#include "content/packs/string_pool.h"
#include "core/game_state.h"
#include "core/srp_local_prefs.h"
#include "core/srp_time.h"
#include "core/system_infos.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/scene/declaration.h"
#include "engine/scene/scene_object.h"

namespace tavrine {
namespace {

// Changing this value makes ReadLearned discard the names and the list saved by earlier runs.
constexpr const char* kVersion = "v2";
constexpr const char* kVersionKey = "[UIView]version";
/// Names joined by ","; a name's id is its position.
constexpr const char* kNamesKey = "[UIView]StringPools";
/// "<bundle id>|<asset id>" joined by ";", oldest first.
constexpr const char* kListKey = "[UIView]StealLoadList";

constexpr int kStartRoleLevel = 100;
/// A few learned templates are saved when the interval has passed, and many at once.
constexpr size_t kFewTemplates = 5, kManyTemplates = 30;
constexpr float kWriteSeconds = 60;

// None is a template not met yet, WaitLocalSave one the game has loaded and that is noted for
// saving, WaitLoad one queued from the saved list or by Testing. Loaded means that the preloader
// finished it or that the game asked for it while it was still queued.
enum class LoadState { None, WaitLocalSave, WaitLoad, Loading, Loaded };
/// Bundle and asset.
using Names = std::pair<std::string, std::string>;

struct State {
  bool isUseStealLoad = false, isStealLoadStart = false, isLoading = false;
  size_t maxStealCount = 0;
  float maxCacheTime = 0, nextWriteTime = 0, nextReleaseTime = 0, startStealLoadTime = 0;
  int stealLoadedCount = 0;
  std::map<Names, LoadState> templates;
  std::vector<std::string> stringPool;
  // The reverse of stringPool: from a name to its position there.
  StringMap<size_t> stringIdDic;
  std::deque<std::string> localSaveTemplateQueue;
  std::vector<Names> waitWriteList;
  std::deque<Names> waitStealLoadQueue;
  /// Ids of AssetLoadPools.
  std::vector<int> waitReleaseList;
} state;

// The id is the pool's size before the name is appended. A repeated name keeps its first id but
// still takes a place, so the names after it stay at the positions that the saved ids refer to.
void AddName(std::string_view name) {
  state.stringIdDic.try_emplace(std::string(name), state.stringPool.size());
  state.stringPool.emplace_back(name);
}

void ReadEntry(std::string_view entry) {
  const auto [first, second] = SplitOnce(entry, '|');
  const auto bundleId = ParseNumber<size_t>(first), assetId = ParseNumber<size_t>(second);
  // With three names in the pool, "0|2" is accepted and "0|3" is dropped, as is an entry that
  // holds something other than two numbers.
  if (!bundleId || !assetId || std::max(*bundleId, *assetId) >= state.stringPool.size()) return;
  const Names names(state.stringPool[*bundleId], state.stringPool[*assetId]);
  LoadState* loadState = FindValue(state.templates, names);
  // The template is no longer in the setting's table, so it is neither loaded nor saved again.
  if (!loadState) return;
  *loadState = LoadState::WaitLoad;
  state.waitStealLoadQueue.push_back(names);
  // Keeps the entry in the list to be saved, since WriteLearned rewrites the whole list and would
  // otherwise lose it.
  state.localSaveTemplateQueue.emplace_back(entry);
}

void ReadLearned() {
  if (SRPLocalPrefs::GetString(kVersionKey, "") != kVersion) {
    SRPLocalPrefs::SetString(kNamesKey, "");
    SRPLocalPrefs::SetString(kListKey, "");
    SRPLocalPrefs::SetString(kVersionKey, kVersion);
  }
  const std::string names = SRPLocalPrefs::GetString(kNamesKey, ""), list = SRPLocalPrefs::GetString(kListKey, "");
  // The names must be in the pool before the entries are read, because the entries refer to them
  // by position.
  if (!names.empty()) std::ranges::for_each(Split(names, ','), &AddName);
  const std::vector<std::string_view> entries = Split(list, ';');
  // Takes the newest entries from the end: of 500 saved with a limit of 400, the first 100 are
  // skipped.
  std::for_each(entries.end() - std::min(entries.size(), state.maxStealCount), entries.end(), &ReadEntry);
}

// Appends the newly learned templates and cuts the oldest from the front until the limit is met.
// The lookups with at() find their names because OnLoad accepts only templates of the table, and
// Initialize gave every name in it an id.
void WriteLearned() {
  std::deque<std::string>& saved = state.localSaveTemplateQueue;
  for (const auto& [abName, assetName] : std::exchange(state.waitWriteList, {})) {
    saved.push_back(Format("{0}|{1}", state.stringIdDic.at(abName), state.stringIdDic.at(assetName)));
  }
  while (saved.size() > state.maxStealCount) saved.pop_front();
  SRPLocalPrefs::SetString(kListKey, Join(saved, ";"));
}

void OnPreloaded(const Names& names, int assetId) {
  // A load can finish after OnGameStop has reset the state; the line below would then put an entry
  // back into the emptied map.
  if (!state.isStealLoadStart) return;
  state.templates[names] = LoadState::Loaded;
  // The id is held until Update releases the list.
  state.waitReleaseList.push_back(assetId);
  state.isLoading = false;
  ++state.stealLoadedCount;
  if (!state.waitStealLoadQueue.empty()) return;
  Log::Info(Format("[UIViews] UpdateStealLoad, 所有资源偷偷加载完成: 个数：{0}，耗时：{1}s", state.stealLoadedCount,
                   static_cast<int>(SRPTime::GetFrameTime() - state.startStealLoadTime)));
}

void UpdateStealLoad() {
  if (state.isLoading || state.waitStealLoadQueue.empty()) return;
  const Names names = std::move(state.waitStealLoadQueue.front());
  state.waitStealLoadQueue.pop_front();
  LoadState& loadState = state.templates[names];
  // The game asked for this template first, or the saved list had it twice. It counts as done
  // without a load, and the next one waits for the next Update.
  if (loadState != LoadState::WaitLoad) {
    ++state.stealLoadedCount;
    return;
  }
  loadState = LoadState::Loading;
  // Set before the request, so that a callback running inside LoadAsset would still leave the flag
  // cleared.
  state.isLoading = true;
  AssetLoadPools::LoadAsset(
      names.first, names.second, SceneObject::StaticType(), [names](int id, Ref<Object>) { OnPreloaded(names, id); },
      LoadPriority::Steal, false);
}

}  // namespace

void UIViewStealLoadSetting::TemplateItem::Declare(Declaration<TemplateItem>& type) {
  type.Field("abNameStrId", &TemplateItem::abNameStrId).Field("assetNameStrId", &TemplateItem::assetNameStrId);
}

TAVRINE_DEFINE(UIViewStealLoadSetting, "UIViewStealLoadSetting") {
  type.Field("isUseStealLoad", &Self::isUseStealLoad);
  type.Field("lowMemStealCount", &Self::lowMemStealCount).Field("lowMemCacheTime", &Self::lowMemCacheTime);
  type.Field("normalMemStealCount", &Self::normalMemStealCount).Field("normalMemCacheTime", &Self::normalMemCacheTime);
  type.Field("bigMemStealCount", &Self::bigMemStealCount).Field("bigMemCacheTime", &Self::bigMemCacheTime);
  type.Field("templates", &Self::templates).Field("templatePaths", &Self::templatePaths);
}

void UIViewStealLoad::Connect() { WebGLAssetPools::GetViewHooks().onViewLoad = &OnLoad; }

void UIViewStealLoad::Disconnect() { WebGLAssetPools::GetViewHooks().onViewLoad = {}; }

void UIViewStealLoad::Initialize(const UIViewStealLoadSetting& setting) {
  // Everything not named here returns to its default, so a repeated Initialize starts afresh.
  state = {.isUseStealLoad = setting.isUseStealLoad};
  if (!state.isUseStealLoad) return;
  const auto choose = &WebGLMemory::ChooseByCapacity;
  // A negative setting becomes 0 here; converted to size_t unclamped, it would turn into a huge
  // limit.
  state.maxStealCount =
      std::max(0, choose(setting.lowMemStealCount, setting.normalMemStealCount, setting.bigMemStealCount));
  // Minutes to seconds: a setting of 10 gives 600.
  state.maxCacheTime = 60.0f * choose(setting.lowMemCacheTime, setting.normalMemCacheTime, setting.bigMemCacheTime);
  for (const UIViewStealLoadSetting::TemplateItem& row : setting.templates) {
    state.templates.try_emplace({StringPool::GetString(row.abNameStrId), StringPool::GetString(row.assetNameStrId)});
  }

  // Comes after the table is filled, since ReadEntry drops templates it cannot find there, and
  // before new names are added, so that those go behind the saved ones and leave the saved ids
  // valid.
  ReadLearned();
  for (const auto& [names, loadState] : state.templates) {
    for (const std::string& name : {names.first, names.second}) {
      if (!state.stringIdDic.contains(name)) AddName(name);
    }
  }
  SRPLocalPrefs::SetString(kNamesKey, Join(state.stringPool, ","));
  // As an error, so that it shows in every build.
  Log::Error(Format("[UIViews] Initialize,  准备偷偷加载数量：{0}", state.waitStealLoadQueue.size()));
}

void UIViewStealLoad::StartSteal() {
  if (!state.isUseStealLoad || !SystemInfos::GetIsAssetBundle() || GameState::roleLevel < kStartRoleLevel) return;
  const float now = SRPTime::GetFrameTime();
  state.isStealLoadStart = true;
  state.stealLoadedCount = 0;
  state.startStealLoadTime = now;
  state.nextWriteTime = now + kWriteSeconds;
  state.nextReleaseTime = now + state.maxCacheTime;
}

void UIViewStealLoad::OnLoad(const std::string& abName, const std::string& assetName) {
  LoadState* loadState = state.isStealLoadStart ? FindValue(state.templates, Names(abName, assetName)) : nullptr;
  if (!loadState) return;
  // Marking it Loaded makes UpdateStealLoad pass over it when its turn in the queue comes. It is
  // in the saved list already, so it is not noted again.
  if (*loadState == LoadState::WaitLoad) *loadState = LoadState::Loaded;
  if (*loadState != LoadState::None) return;
  *loadState = LoadState::WaitLocalSave;
  state.waitWriteList.emplace_back(abName, assetName);
}

void UIViewStealLoad::Update() {
  if (!state.isStealLoadStart) return;
  const float now = SRPTime::GetFrameTime();
  // Within 60 seconds of the last write, 29 waiting templates stay in memory and the 30th triggers
  // a write; after that, 5 are enough.
  if (state.waitWriteList.size() >= (now >= state.nextWriteTime ? kFewTemplates : kManyTemplates)) {
    state.nextWriteTime = now + kWriteSeconds;
    WriteLearned();
  }
  if (state.nextReleaseTime > 0 && now >= state.nextReleaseTime) {
    // Zero marks the release as done, so the condition above holds once for each StartSteal.
    state.nextReleaseTime = 0;
    for (const int id : std::exchange(state.waitReleaseList, {})) AssetLoadPools::Release(id);
  }
  UpdateStealLoad();
}

void UIViewStealLoad::OnGameStop() { state = {}; }

// Templates already loaded are queued again as well. Before StartSteal this only fills the queue,
// as Update returns early.
void UIViewStealLoad::Testing() {
  for (auto& [names, loadState] : state.templates) {
    // One in flight comes back by itself, and one waiting is queued already.
    if (loadState == LoadState::Loading || loadState == LoadState::WaitLoad) continue;
    loadState = LoadState::WaitLoad;
    state.waitStealLoadQueue.push_back(names);
  }
}

// Includes templates that were skipped in the queue, not only those the preloader fetched.
int UIViewStealLoad::GetStealLoadedCount() { return state.stealLoadedCount; }

int UIViewStealLoad::GetStealTotalCount() { return static_cast<int>(state.templates.size()); }

}  // namespace tavrine
