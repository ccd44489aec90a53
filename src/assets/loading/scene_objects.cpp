/*
 * Serves requests for instances of templates, either new or taken from a pool of released ones,
 * and spreads the work over frames. A queued request gets an id, waits in a list of its priority
 * until its template is there, moves to that priority's create queue and then receives its
 * instance. Release sends the instance to the pool or destroys it, and scans in Update later end
 * what has rested too long. The record's state decides what each step may still do, since
 * callbacks can create or release in the middle of it. Initialize has to run first.
 */
#include "assets/loading/scene_objects.h"

#include "assets/attach/material_attach.h"
#include "assets/attach/mesh_attach.h"
#include "assets/loading/webgl_pre_load.h"
#include "assets/pools/typed_pools.h"
#include "assets/webgl_base_res.h"
#include "content/packs/webgl_asset_bundle_manifest.h"
#include "core/profiling/webgl_profiles.h"
#include "core/srp_time.h"
#include "core/utility/object_pool.h"
#include "core/webgl_logs.h"
#include "engine/scene/scene_object.h"

namespace tavrine {
namespace {

using GoDestroyPolicy = WebGLMemory::GoDestroyPolicy;

constexpr size_t maxCountInPool = 100;
constexpr int maxTotalCreateCount = 10;
constexpr GroupCaps maxCreateCountInFrames{1, 1, 2, 4, 10};
/// By memory class.
constexpr LifeTimes kLifeTimes[] = {{240, 360, 600, 1200}, {180, 300, 600, 1200}, {60, 180, 300, 600}};
constexpr int kAttachKeepAliveSeconds = 10;

// What a frame may spend on clean-up actions and on the search for instances to destroy, and what the steps cost.
constexpr int kCleanupBudget = 10, kDestroyBudget = 20;
// With a budget of 20, twenty plain visits fit, or one destroy and nine visits (11 + 9).
constexpr int kVisitCost = 1, kOrphanCost = 6, kDestroyCost = 11;

// The order matters, because Release compares with >=: from LoadSuccAndCreating on the record has
// left the load list for a create queue, and from LoadSuccAndCreated on it has had its turn there
// too.
enum class State {
  /// The request has ended.
  None,
  WaitLoad,
  Loading,
  LoadCancel,
  LoadSuccAndPreLoadingAttachAsset,
  LoadSuccAndPreLoadedAttachAsset,
  LoadSuccAndCreating,
  LoadSuccButCancelCreate,
  LoadSuccAndCreated,
  LoadSuccAndCreatedButInPool
};

/// One request. A record is never used for another, so whoever still holds one that has ended just finds it None.
struct GoItem {
  int id = 0;
  std::string bundleName, assetName;
  bool useGoPool = false, isPreloadAttach = false;
  LoadPriority loadPriority = LoadPriority::Normal;
  Ref<Transform> parent;
  SceneObjects::Completion complete;
  std::shared_ptr<SceneObjects::IRequester> iRequester;
  State state = State::WaitLoad;
  /// Held from the template's load until the request ends.
  AssetLease<SceneObject> goTemplate;
  // Its id stays nonzero after the object itself is gone, so GetId() tells whether there ever was
  // an instance, and the plain test whether it still lives.
  Ref<SceneObject> go;
  SceneObjects::Cleanup cleanup;
  float intoPoolTime = 0;
  Life life;
  GoDestroyPolicy destroyPolicy = GoDestroyPolicy::Normal;
  ListHandle scanEntry;
};
using Item = std::shared_ptr<GoItem>;

struct Pool {
  bool isInitialized = false;
  int goItemIncId = 0, curTotalCreateCount = 0;
  SceneObjects::Counts counts;
  LifeTimes lifeTimes{};
  Ref<SceneObject> goPoolRoot;
  std::unordered_map<int, Item> goItemIdDic;
  std::unordered_map<Ref<SceneObject>, Item> usingGoItemDic;
  /// By template, oldest first.
  std::unordered_map<Ref<SceneObject>, std::vector<Item>> goPool;
  ByPriority<SafeList<Item>> waitLoadLists, wiatCreateQueues;
  SafeList<Item> delayDestroyList;
  ScanList<Item> waitCleanupList, waitDestroyList;
} pool;

// Ids start at 1, which leaves 0 free to mean failure. The record joins the destroy scan at once,
// where it costs a plain visit until it has an instance.
Item Register(GoItem request) {
  request.id = ++pool.goItemIncId;
  const Item item = std::make_shared<GoItem>(std::move(request));
  item->scanEntry = pool.waitDestroyList.Add(item);
  return pool.goItemIdDic[item->id] = item;
}

/// Ends the request and destroys the instance that it still has.
void InternalDestoryGo(GoItem& item) {
  // Setting the state first makes a second or nested call return at once, so that the count drops
  // and Dispose runs a single time. A pooled record must go through LeavePool before, which needs
  // the template that is released here to find its list.
  if (std::exchange(item.state, State::None) == State::None) return;
  // The id is tested and not the object, to match the increment in MakeNew: an instance that
  // others destroyed has to leave the count as well.
  if (item.go.GetId() != 0) {
    --pool.counts.goCount;
    pool.usingGoItemDic.erase(item.go);
    Destroy(item.go);
  }
  item.goTemplate.Release();
  pool.waitDestroyList.Remove(item.scanEntry);
  pool.goItemIdDic.erase(item.id);
  if (item.iRequester) item.iRequester->Dispose();
}

void CountInPool(const GoItem& item, int sign) {
  pool.counts.goCountInPool += sign;
  if (item.destroyPolicy != GoDestroyPolicy::Normal) pool.counts.goMemPolicyCountInPool += sign;
}

void LeavePool(const Item& item) {
  const auto resting = pool.goPool.find(item->goTemplate.Get());
  if (resting == pool.goPool.end() || std::erase(resting->second, item) == 0) return;
  if (resting->second.empty()) pool.goPool.erase(resting);
  CountInPool(*item, -1);
}

// A request already in the pool or ended is turned away by the first test, which is why a second
// release does no harm. With 99 instances of the template resting this one becomes the hundredth;
// with 100 it is destroyed.
void InternalDestoryOrBackPool(const Item& item) {
  if (item->state != State::LoadSuccAndCreated) return;
  const std::vector<Item>* resting = FindValue(pool.goPool, item->goTemplate.Get());
  const bool isFull = resting && resting->size() >= maxCountInPool;
  if (!item->useGoPool || !item->go || item->go->IsDying() || isFull || !pool.goPoolRoot)
    return InternalDestoryGo(*item);

  item->state = State::LoadSuccAndCreatedButInPool;
  item->intoPoolTime = SRPTime::GetFrameTime();
  pool.usingGoItemDic.erase(item->go);
  // Components are disabled in here, and a request that one of them makes must not be given this instance.
  item->go->GetTransform()->SetParent(pool.goPoolRoot->GetTransform(), false);
  if (item->state != State::LoadSuccAndCreatedButInPool) return;
  pool.goPool[item->goTemplate.Get()].push_back(item);
  CountInPool(*item, 1);
  if (item->cleanup) pool.waitCleanupList.Add(item);
}

// Sync is lowered to RenderSync for the attached assets unless they were to be preloaded. The
// animator gets the larger of the result and ActorAnimationClip.
void UpdateAttachLoadPriority(const GoItem& item) {
  const bool isLowered = item.loadPriority == LoadPriority::Sync && !item.isPreloadAttach;
  const LoadPriority priority = isLowered ? LoadPriority::RenderSync : item.loadPriority;
  if (const auto materials = item.go->GetComponent<MaterialAttach>()) materials->SetLoadPriority(priority);
  if (const auto meshes = item.go->GetComponent<MeshAttach>()) meshes->SetLoadPriority(priority);
  if (const auto shapes = item.go->GetComponent<ShapeMeshAttach>()) shapes->SetLoadPriority(priority);
  if (const auto animator = item.go->GetComponent<IAnimControllerAttach>()) {
    animator->SetLoadPriority(std::max(priority, LoadPriority::ActorAnimationClip));
  }
}

/// Moves a pooled instance, with what it has earned, from the request that released it to this one.
bool TryGetGoInPool(GoItem& item) {
  const std::vector<Item>* resting = item.useGoPool ? FindValue(pool.goPool, item.goTemplate.Get()) : nullptr;
  if (!resting) return false;
  // Takes the oldest instance whose former requester does not object. If its clean-up is still
  // pending, the search ends there and a new instance is made.
  const auto offered = std::ranges::find_if(*resting, [&](const Item& candidate) {
    return !candidate->iRequester || candidate->iRequester->IsCanGetInObjPool(item.iRequester.get());
  });
  if (offered == resting->end() || (*offered)->cleanup) return false;

  // A copy is needed, because LeavePool erases the entry that offered points to and possibly the
  // whole vector.
  const Item pooled = *offered;
  LeavePool(pooled);
  if (pooled->go) {
    // Emptying the old record's reference keeps InternalDestoryGo below from destroying the
    // instance or lowering goCount, as the instance merely changes hands.
    item.go = std::exchange(pooled->go, nullptr);
    item.destroyPolicy = pooled->destroyPolicy;
    item.life = pooled->life;
    item.life.CountUse();
  } else {
    WebGLLogs::LogError(WebGLLogType::Error_One,
                        Format("[SceneObjects] TryGetGoInPool，SceneObject已被业务层非法释放, {0}, {1}",
                               pooled->bundleName, pooled->assetName));
  }
  if (item.iRequester) item.iRequester->OnGetInPool(pooled->iRequester.get());
  InternalDestoryGo(*pooled);
  return static_cast<bool>(item.go);
}

void PlaceReused(const GoItem& item) {
  UpdateAttachLoadPriority(item);
  item.go->SetActive(true);
  const Ref<Transform> transform = item.go->GetTransform();
  transform->SetParent(item.parent, false);
  // Waking under the new parent may have released the request, and the instance is then no longer
  // its to move.
  if (item.state != State::LoadSuccAndCreated) return;
  const Transform& original = *item.goTemplate->GetTransform();
  transform->SetLocalPose(original.GetLocalPosition(), original.GetLocalRotation(), original.GetLocalScale());
}

void MakeNew(GoItem& item, bool passesPriority) {
  const Ref<SceneObject> instance = Instantiate(item.goTemplate.Get(), item.parent);
  // The instance is not in the record yet, so a release during Instantiate could not reach it and
  // it has to be destroyed here.
  if (item.state != State::LoadSuccAndCreated) return Destroy(instance);
  item.go = instance;
  if (item.go.GetId() != 0) ++pool.counts.goCount;
  WebGLProfiles::OnCreateSceneObject(item.bundleName, item.assetName, instance, static_cast<int>(item.loadPriority));
  item.destroyPolicy = WebGLBaseRes::GetGoDestroyPolicy(item.bundleName, item.assetName);
  if (item.iRequester) item.iRequester->OnCreate(instance);
  if (passesPriority) UpdateAttachLoadPriority(item);
}

/// Gives the request its instance. The components that wake in here may do anything, releasing this request included.
/// False, with the request ended, if there can be no instance.
bool TryProvideInstance(const Item& item, bool passesPriority) try {
  // Placed without the parent it was asked under, the instance would be a root kept across scene loads that nobody
  // releases: the requester has usually gone with its view.
  const bool hasLostParent = item->parent.GetId() != 0 && (!item->parent || item->parent->GetSceneObject()->IsDying());
  if (hasLostParent) {
    InternalDestoryGo(*item);
    return false;
  }
  // Set before the instance exists, so that a release from a waking component takes the path for
  // created requests.
  item->state = State::LoadSuccAndCreated;
  if (TryGetGoInPool(*item)) {
    PlaceReused(*item);
  } else {
    MakeNew(*item, passesPriority);
  }
  // Also true for a request released while its instance woke: it was served, and UpdateCreateGo
  // checks the state before it calls back.
  if (item->state != State::LoadSuccAndCreated) return true;
  if (!item->parent) Scenes::KeepAcrossLoads(item->go);
  pool.usingGoItemDic.try_emplace(item->go, item);
  return true;
} catch (const Error& error) {
  Log::Error(Format("[SceneObjects] cannot create {0}, {1}: {2}", item->bundleName, item->assetName, error.what()));
  InternalDestoryGo(*item);
  return false;
}

void UpdateCreateGo(LoadPriority priority) {
  SafeList<Item>& queue = pool.wiatCreateQueues[priority];
  if (queue.IsEmpty()) return;
  const bool isLimited = SceneObjects::isUseBudgetLimit && IsBudgeted(priority);
  int groupRoom = maxCreateCountInFrames.Get(priority);
  const ListPool<Item>::Lease batchCreateCallbackList;
  for (ListHandle cursor; const auto next = queue.Next(cursor);) {
    // What does not fit stays queued in its place for a later frame. With a group cap of 2 and
    // three entries waiting, two are made and the third waits.
    if (isLimited && (groupRoom <= 0 || pool.curTotalCreateCount >= maxTotalCreateCount)) break;
    const Item& item = *next;
    queue.Remove(cursor);
    if (item->state == State::LoadSuccButCancelCreate) {
      InternalDestoryGo(*item);
      continue;
    }
    --groupRoom;
    ++pool.curTotalCreateCount;
    if (TryProvideInstance(item, true)) {
      batchCreateCallbackList->push_back(item);
    } else {
      Guarded([&] { std::exchange(item->complete, {})(0, nullptr); });
    }
  }

  // Callbacks run after the batch is made, and one of them may release a later entry; the state
  // test then drops that entry's callback unanswered.
  for (const Item& item : *batchCreateCallbackList) {
    const SceneObjects::Completion complete = std::exchange(item->complete, {});
    if (item->state == State::LoadSuccAndCreated) Guarded([&] { complete(item->id, item->go); });
  }
}

void PreloadAttachments(const Item& item) {
  if (item->state != State::LoadSuccAndPreLoadingAttachAsset) return;
  // The captured Item keeps the record alive until the load is done. A request cancelled meanwhile
  // is in LoadCancel, and the test leaves it so.
  const auto done = [item] {
    if (item->state == State::LoadSuccAndPreLoadingAttachAsset) item->state = State::LoadSuccAndPreLoadedAttachAsset;
  };
  WebGLPreLoad::LoadAttachAsset(item->goTemplate.Get(), done, item->loadPriority, kAttachKeepAliveSeconds);
}

void FailRequest(GoItem& item) {
  WebGLLogs::LogError(WebGLLogType::Error_One,
                      Format("[SceneObjects]UpdateLoad, 加载失败, {0}, {1}", item.bundleName, item.assetName));
  InternalDestoryGo(item);
  Guarded([&] { std::exchange(item.complete, {})(0, nullptr); });
}

void UpdateLoad(LoadPriority priority) {
  SafeList<Item>& list = pool.waitLoadLists[priority];
  if (list.IsEmpty()) return;
  TemplatePools& templates = TemplatePools::Instance();
  const ListPool<Item>::Lease batchPreloadAttachList;
  list.ForEach([&](const Item& item, ListHandle entry) {
    if (item->state == State::LoadCancel) {
      list.Remove(entry);
      return InternalDestoryGo(*item);
    }
    if (item->state == State::Loading && templates.IsLoadTemplateFail(item->bundleName, item->assetName)) {
      list.Remove(entry);
      return FailRequest(*item);
    }
    if (item->state == State::WaitLoad || item->state == State::Loading) {
      const bool isFirstAsk = std::exchange(item->state, State::Loading) == State::WaitLoad;
      item->goTemplate = templates.TryGetOrLoadTemplate(item->bundleName, item->assetName, priority, isFirstAsk);
      if (!item->goTemplate) return;
      if (item->isPreloadAttach) {
        item->state = State::LoadSuccAndPreLoadingAttachAsset;
        batchPreloadAttachList->push_back(item);
      }
    }
    // A preloading request waits here until its callback moves it to
    // LoadSuccAndPreLoadedAttachAsset. As preloads start after the walk, such a request needs at
    // least a second walk, even at a priority served at once.
    if (item->state == State::LoadSuccAndPreLoadingAttachAsset) return;
    list.Remove(entry);
    item->state = State::LoadSuccAndCreating;
    pool.wiatCreateQueues[priority].Add(item);
  });
  for (const Item& item : *batchPreloadAttachList) PreloadAttachments(item);
}

/// One clean-up action uses up the frame's budget.
int VisitForCleanup(const Item& item) {
  pool.waitCleanupList.Remove(item);
  // An instance destroyed before its turn loses its action without running it.
  if (item->state != State::LoadSuccAndCreatedButInPool || !item->cleanup) return kVisitCost;
  Guarded([&] { std::exchange(item->cleanup, {})(item->go); });
  return kCleanupBudget;
}

int VisitForDestroy(const Item& item) {
  // The instance was destroyed by others while in use, so a release may never come; ending the
  // record gives back its template and its place in the counts.
  if (item->state == State::LoadSuccAndCreated && !item->go) {
    InternalDestoryGo(*item);
    return kOrphanCost;
  }
  if (item->state != State::LoadSuccAndCreatedButInPool ||
      !item->life.IsSpent(pool.lifeTimes, SRPTime::GetFrameTime() - item->intoPoolTime)) {
    return kVisitCost;
  }
  if (!WebGLMemory::IsNeedDestroy(item->destroyPolicy)) {
    // The policy keeps the instance for now, but the life it had earned is taken away.
    item->life.lifeExp = 0;
    return kVisitCost;
  }
  LeavePool(item);
  InternalDestoryGo(*item);
  return kDestroyCost;
}

// The item is taken by value because callers may pass a reference into a map whose entry is erased
// on the way.
void ReleaseInstance(const Item item, SceneObjects::Cleanup cleanup, bool isDelayDestroy) {
  // The action that a second release brings has to run too, or the instance would never be handed out again.
  if (item->state == State::LoadSuccAndCreatedButInPool && cleanup && !item->cleanup) pool.waitCleanupList.Add(item);
  item->cleanup = std::move(cleanup);
  if (isDelayDestroy) {
    pool.delayDestroyList.Add(item);
  } else {
    InternalDestoryOrBackPool(item);
  }
}

}  // namespace

void SceneObjects::Initialize() {
  pool.isInitialized = true;
  // memoryCapacity is the row index, so its values have to stay within 0 to 2.
  pool.lifeTimes = kLifeTimes[static_cast<int>(WebGLMemory::memoryCapacity)];
  pool.goPoolRoot = SceneObject::Create("WebGLGoPool");
  pool.goPoolRoot->SetActive(false);
  Scenes::KeepAcrossLoads(pool.goPoolRoot);
}

void SceneObjects::Update() {
  pool.waitCleanupList.Scan(kCleanupBudget, &VisitForCleanup);
  // Delayed releases come before the creates, so an instance without a clean-up action can be
  // reused in the same Update. One with an action waits for a later scan, as this frame's has
  // already run.
  pool.delayDestroyList.ForEach([](const Item& item, ListHandle entry) {
    pool.delayDestroyList.Remove(entry);
    InternalDestoryOrBackPool(item);
  });
  pool.waitDestroyList.Scan(kDestroyBudget, &VisitForDestroy);

  pool.curTotalCreateCount = 0;
  FromHighestPriority(&UpdateLoad);
  FromHighestPriority([](LoadPriority priority) {
    // Higher priorities go first and count towards the total even if they are not budgeted: ten
    // instances made for them leave the budgeted queues waiting until the next Update.
    if (!IsBudgeted(priority) || pool.curTotalCreateCount < maxTotalCreateCount) UpdateCreateGo(priority);
  });
}

void SceneObjects::OnGameStop() {
  // The pool is emptied before anything is destroyed, so code that runs during the destruction
  // finds it uninitialized. The None states stop callbacks that still hold a record.
  const Pool stopped = std::exchange(pool, {});
  for (const auto& [id, item] : stopped.goItemIdDic) item->state = State::None;
  Destroy(stopped.goPoolRoot);
  // An instance placed without a parent is kept across scene loads, so nothing else would end it: it would go on
  // playing in the next life with no record that could release it.
  for (const auto& [instance, item] : stopped.usingGoItemDic) {
    if (instance && !instance->GetTransform()->GetParent() && Scenes::IsKeptAcrossLoads(*instance)) Destroy(instance);
  }
}

int SceneObjects::InternalCreate(const std::string& bundleName, const std::string& assetName, bool useGoPool,
                                 Completion complete, LoadPriority loadPriority, const Ref<Transform>& parent,
                                 bool isPreloadAttach, std::shared_ptr<IRequester> iRequester) {
  WebGLLoadUtility::CheckPriority(loadPriority);
  const bool isListed = !assetName.empty() && WebGLAssetBundleManifest::IsExists(bundleName);
  if (pool.isInitialized && !isListed) {
    WebGLLogs::LogError(WebGLLogType::Error_One,
                        Format("[SceneObjects] Create失败, 资源不在manifest中 {0}, {1}", bundleName, assetName));
  }
  if (!pool.isInitialized || !isListed) {
    complete(0, nullptr);
    return 0;
  }

  const Item item = Register({.bundleName = bundleName,
                              .assetName = assetName,
                              .useGoPool = useGoPool,
                              .isPreloadAttach = isPreloadAttach,
                              .loadPriority = loadPriority,
                              .parent = parent,
                              .complete = std::move(complete),
                              .iRequester = std::move(iRequester)});
  pool.waitLoadLists[loadPriority].Add(item);
  // Walks the whole list of this priority and not just the new entry, so older requests may be
  // answered in here too. The id is returned even if the request has already failed.
  if (IsServedAtOnce(loadPriority)) {
    UpdateLoad(loadPriority);
    UpdateCreateGo(loadPriority);
  }
  return item->id;
}

Ref<SceneObject> SceneObjects::TryGetOrCreate(const std::string& bundleName, const std::string& assetName,
                                              bool useGoPool, const Ref<Transform>& parent) {
  if (!pool.isInitialized) return nullptr;
  AssetLease<SceneObject> loaded =
      TemplatePools::Instance().TryGetOrLoadTemplate(bundleName, assetName, LoadPriority::LogicSync, false);
  if (!loaded) return nullptr;
  const Item item = Register({.bundleName = bundleName,
                              .assetName = assetName,
                              .useGoPool = useGoPool,
                              .loadPriority = LoadPriority::LogicSync,
                              .parent = parent,
                              .goTemplate = std::move(loaded)});
  return TryProvideInstance(item, false) ? item->go : nullptr;
}

// Loading, for example, lies below LoadSuccAndCreating and becomes LoadCancel for UpdateLoad to
// end, while LoadSuccAndCreating becomes LoadSuccButCancelCreate for UpdateCreateGo. The clean-up
// action is dropped in both cases, as there is no instance.
void SceneObjects::Release(int id, Cleanup cleanup, bool isDelayDestroy) {
  const Item* item = FindValue(pool.goItemIdDic, id);
  if (!item) return;
  State& state = (*item)->state;
  if (state >= State::LoadSuccAndCreated) return ReleaseInstance(*item, std::move(cleanup), isDelayDestroy);
  // The record is still in a wait list or in a queue, whose next walk ends it.
  state = state >= State::LoadSuccAndCreating ? State::LoadSuccButCancelCreate : State::LoadCancel;
}

bool SceneObjects::ReleaseInObj(const Ref<Object>& object, Cleanup cleanup) {
  const auto instance = object.As<SceneObject>();
  // After OnGameStop there are no records left, so a late release destroys the object directly and
  // returns false.
  if (!pool.isInitialized) Destroy(instance);
  const Item* item = instance ? FindValue(pool.usingGoItemDic, instance) : nullptr;
  if (!item) return false;
  ReleaseInstance(*item, std::move(cleanup), false);
  return true;
}

bool SceneObjects::TryGetGoAbAssetName(const Ref<SceneObject>& object, std::string& bundleName,
                                       std::string& assetName) {
  const Item* item = FindValue(pool.usingGoItemDic, object);
  bundleName = item ? (*item)->bundleName : "";
  assetName = item ? (*item)->assetName : "";
  return item != nullptr;
}

Ref<SceneObject> SceneObjects::TryGetGoTemplate(const Ref<SceneObject>& object) {
  const Item* item = FindValue(pool.usingGoItemDic, object);
  return item ? (*item)->goTemplate.Get() : nullptr;
}

SceneObjects::Counts SceneObjects::GetCounts() {
  Counts counts = pool.counts;
  FromHighestPriority([&](LoadPriority priority) {
    counts.waitLoadCount += static_cast<int>(pool.waitLoadLists[priority].GetCount());
    counts.waitCreatCount += static_cast<int>(pool.wiatCreateQueues[priority].GetCount());
  });
  return counts;
}

}  // namespace tavrine
