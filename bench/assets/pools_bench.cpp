#include <benchmark/benchmark.h>

#include "assets/loading/asset_load_pools.h"
#include "assets/loading/scene_objects.h"
#include "assets/pools/typed_pools.h"
#include "core/profiling/webgl_profiles.h"
#include "engine/base/application.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/scene_object.h"
#include "support/client/pooled_content.h"
#include "support/cpu_time.h"
#include "support/engine/allocations.h"

namespace tavrine {
namespace {

/// The least that a pool of ready instances can do: a free list of them, each taken from it, shown under its new
/// parent with the template's local pose, and put back under an inactive root.
class FreeList {
 public:
  FreeList(const Ref<SceneObject>& original, int count) : original_(original) {
    root_->SetActive(false);
    for (int i = 0; i < count; ++i) {
      ready_.push_back(Instantiate(original));
      ready_.back()->GetTransform()->SetParent(root_->GetTransform(), false);
    }
  }
  ~FreeList() {
    for (const Ref<SceneObject>& instance : ready_) DestroyImmediate(instance);
    DestroyImmediate(root_);
  }

  Ref<SceneObject> Take() {
    Ref<SceneObject> instance = std::move(ready_.back());
    ready_.pop_back();
    const Transform& pose = *original_->GetTransform();
    const Ref<Transform> transform = instance->GetTransform();
    transform->SetParent(nullptr, false);
    transform->SetLocalPose(pose.GetLocalPosition(), pose.GetLocalRotation(), pose.GetLocalScale());
    return instance;
  }
  void GiveBack(Ref<SceneObject> instance) {
    instance->GetTransform()->SetParent(root_->GetTransform(), false);
    ready_.push_back(std::move(instance));
  }

 private:
  Ref<SceneObject> original_;
  Ref<SceneObject> root_ = SceneObject::Create("Ready");
  std::vector<Ref<SceneObject>> ready_;
};

/// A request for a pooled instance of 20 objects and its release, against a free list of ready instances that does
/// the same to the scene, and as a fraction of instantiating one. No goal is set for the first; the second's is
/// below 1.
void TakeAndGiveBack(benchmark::State& state) {
  constexpr int kBatch = 100;
  std::string children;
  for (int i = 1; i < 20; ++i) {
    children +=
        Format(R"({0}{{"name": "Part{1}", "components": [{{"type": "Engine.MeshRenderer"}}]}})", i > 1 ? "," : "", i);
  }
  PooledContent content({{"actors/wolf/wolf.template", Format(R"({{"children": [{0}]}})", children)}});
  const std::string bundle = "actors/wolf", name = "wolf.template";
  content.Fetch(bundle);
  const AssetLease<SceneObject> lease =
      TemplatePools::Instance().TryGetOrLoadTemplate(bundle, name, LoadPriority::Sync, false);
  const Ref<SceneObject> wolf = lease.Get();

  double pooledSeconds = 0, freeListSeconds = 0, instantiateSeconds = 0;
  std::vector<Ref<SceneObject>> made(kBatch);
  FreeList ready(wolf, 1);
  int64_t allocations = 0;
  for (auto _ : state) {
    const int64_t before = AllocationCount();
    pooledSeconds += CpuSecondsOf([&] {
      for (int i = 0; i < kBatch; ++i)
        SceneObjects::Release(SceneObjects::Create(bundle, name, true, {}, LoadPriority::Sync));
    });
    allocations += AllocationCount() - before;
    freeListSeconds += CpuSecondsOf([&] {
      for (int i = 0; i < kBatch; ++i) ready.GiveBack(ready.Take());
    });
    instantiateSeconds += CpuSecondsOf([&] { std::ranges::generate(made, [&] { return Instantiate(wolf); }); });
    for (const Ref<SceneObject>& instance : made) DestroyImmediate(instance);
    FinishDestruction();
  }
  const double takes = static_cast<double>(kBatch * state.iterations());
  state.counters["ratio"] = pooledSeconds / freeListSeconds;
  state.counters["instantiate_ratio"] = pooledSeconds / instantiateSeconds;
  state.counters["pooled_us"] = pooledSeconds * 1e6 / takes;
  state.counters["free_list_us"] = freeListSeconds * 1e6 / takes;
  state.counters["allocations_per_take"] = static_cast<double>(allocations) / takes;
  FrameLoop::Shutdown();
}

/// The least that a step which looks at every asset and request once can take: a walk of plain records, each asking
/// whether an idle asset has outlived its level and whether a waiting request may start.
class RecordWalk {
 public:
  RecordWalk(int residentCount, int waitingCount) : assets_(residentCount), requests_(waitingCount) {
    for (size_t i = 0; i < assets_.size(); ++i)
      assets_[i] = {static_cast<int>(i % 2), static_cast<float>(i % 7), i % 3};
    for (size_t i = 0; i < requests_.size(); ++i) requests_[i] = {static_cast<int>(i / 2 % 8), i % 2 == 0};
  }

  int Run(float now) {
    static constexpr float kIdleSeconds[] = {10, 60, 300};
    int found = 0;
    for (const Asset& asset : assets_)
      found += asset.references == 0 && now - asset.idleSince > kIdleSeconds[asset.level];
    for (const Request& request : requests_) found += request.isWaiting && request.priority <= budget_;
    return found;
  }

 private:
  struct Asset {
    int references;
    float idleSince;
    size_t level;
  };
  struct Request {
    int priority;
    bool isWaiting;
  };

  std::vector<Asset> assets_;
  std::vector<Request> requests_;
  int budget_ = 4;
};

/// The pools' share of a frame with 10,000 resident assets and 1,000 requests, of priorities up to the argument, whose
/// downloads have not come, against a walk of as many plain records. The goal is a ratio, and no allocation.
void FrameStep(benchmark::State& state) {
  constexpr int kResidentCount = 10'000, kWaitingCount = 1000;
  const auto residentBundle = [](int i) { return Format("config/tables_{0}", i / 100); };
  const auto waitingBundle = [](int i) { return Format("actors/monster/group_{0}", i / 10); };
  Sources sources;
  for (int i = 0; i < kResidentCount; ++i) sources[Format("{0}/table_{1}.txt", residentBundle(i), i)] = "row";
  for (int i = 0; i < kWaitingCount; ++i) sources[Format("{0}/monster_{1}.template", waitingBundle(i), i)] = "{}";
  PooledContent content(sources);

  for (int i = 0; i < kResidentCount; ++i) {
    if (i % 100 == 0) content.Fetch(residentBundle(i));
    const int id = AssetLoadPools::LoadAsset(residentBundle(i), Format("table_{0}.txt", i), TextAsset::StaticType(), {},
                                             LoadPriority::Sync, false);
    if (i % 2) AssetLoadPools::Release(id);
  }
  for (int i = 0; i < kWaitingCount; ++i) {
    const auto priority = static_cast<LoadPriority>(i / 2 % (state.range(0) + 1));
    const std::string name = Format("monster_{0}.template", i);
    if (i % 2) {
      SceneObjects::Create(waitingBundle(i), name, true, {}, priority);
    } else {
      AssetLoadPools::LoadAsset(waitingBundle(i), name, SceneObject::StaticType(), {}, priority, false);
    }
  }

  // The frame's whole share of the pools' and the content layer's managers, as the client steps them.
  const auto step = [&] { content.RunManagers(); };
  for (int i = 0; i < 3; ++i) step();
  RecordWalk floor(kResidentCount, kWaitingCount);
  float now = 0;
  const int64_t before = AllocationCount();
  const FloorComparison compared =
      CompareWithFloor(state, step, [&] { benchmark::DoNotOptimize(floor.Run(now += 0.016f)); });
  const int64_t allocations = AllocationCount() - before;
  state.counters["allocations"] = static_cast<double>(allocations);
  ReportRatio(state, compared);
  state.counters["resident"] = WebGLAssetPools::totalPoolLoadAssetTimes;
  FrameLoop::Shutdown();
}

/// Handing out a loaded asset, and dropping its lease, with profiling closed, against the same hand-out without the
/// profiler's hook. The goal is 1.05 times: a closed hook costs one flag test.
void HandOutWithProfilingClosed(benchmark::State& state) {
  constexpr int kBatch = 1000;
  PooledContent content(Sources{{"props/crate/crate.template", "{}"}});
  const std::string bundle = "props/crate", name = "crate.template";
  content.Fetch(bundle);
  WebGLAssetPools& pools = TemplatePools::Instance();
  const AssetLease<SceneObject> held =
      TemplatePools::Instance().TryGetOrLoadTemplate(bundle, name, LoadPriority::Sync, false);
  if (!held || WebGLProfiles::IsOpen()) return state.SkipWithError("the template did not load, or profiling is open");

  const FloorComparison compared = CompareWithFloor(
      state,
      [&] {
        for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(pools.TryGetAsset(bundle, name).Get());
      },
      [&] {
        for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(pools.TryGetAssetUnobserved(bundle, name).Get());
      });
  ReportRatio(state, compared);
  state.counters["handout_ns"] = compared.seconds * 1e9 / kBatch / static_cast<double>(state.iterations());
  FrameLoop::Shutdown();
}

BENCHMARK(TakeAndGiveBack)->Iterations(500)->Unit(benchmark::kMillisecond);
BENCHMARK(FrameStep)
    ->Arg(static_cast<int>(LoadPriority::High))
    ->Arg(static_cast<int>(LoadPriority::WxSync))
    ->Iterations(2000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(HandOutWithProfilingClosed)->Iterations(20000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavrine
