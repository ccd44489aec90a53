#include <benchmark/benchmark.h>

#include "actors/effects/effect_control.h"
#include "actors/render/actor_render.h"
#include "actors/spring/spring_bone.h"
#include "assets/loading/scene_objects.h"
#include "assets/materials/material_mgr.h"
#include "engine/base/clock.h"
#include "engine/gfx/components/renderer.h"
#include "engine/gfx/resources/texture.h"
#include "engine/gfx/shading/material.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/transform.h"
#include "support/allocations.h"
#include "support/client/pooled_content.h"
#include "support/cpu_time.h"
#include "support/engine/engine_test.h"

namespace tavrine {
namespace {

/// A character of three parts drawn with the character shader's materials from the database.
const Sources kCrowd = {{"crowd/walker.template", R"({"components": [{"type": "ActorRender", "renderList": [
       {"renderer": "#Body"}, {"renderer": "#Head"}, {"renderer": "#Cape"}]}], "children": [
       {"name": "Body", "components": [{"type": "Engine.MeshRenderer", "materials": ["looks/role.mat"]}]},
       {"name": "Head", "components": [{"type": "Engine.MeshRenderer", "materials": ["looks/role.mat"]}]},
       {"name": "Cape", "components": [{"type": "Engine.MeshRenderer", "materials": ["looks/role.mat"]}]}]})"},
                        {"looks/role.mat", R"({"shader": "packaged/render/role.shader"})"}};

class Crowd : public EngineTest {
 public:
  static constexpr int kCount = 200;

  Crowd() {
    for (int i = 0; i < kCount; ++i) {
      SceneObjects::Create(
          "crowd", "walker.template", true,
          [&](int, Ref<SceneObject> made) { renders.push_back(made->GetComponent<ActorRender>()); },
          LoadPriority::High);
    }
    if (!RunUntil([&] { return renders.size() == kCount; })) throw Error("the crowd does not arrive");
    RunFrames();
    Time::forcedDeltaTime = 1.f / 60;
  }
  ~Crowd() override { Time::forcedDeltaTime = 0; }

  PooledContent content{kCrowd};
  std::vector<Ref<ActorRender>> renders;

 private:
  void TestBody() override {}
};

/// Every character dissolves and fades at once, for as long as the run lasts. The floor writes, by hand, the one
/// property of each clone that a dissolve's step must write.
void RenderEffectsStep(benchmark::State& state) {
  Crowd crowd;
  Ref<Texture> noise = Texture2D::GetWhite();
  for (const Ref<ActorRender>& render : crowd.renders) {
    render->PlayDissolveEffect(noise);
    render->PlayFadeEffect(false, 1e9f, {});
  }
  const auto step = [&] {
    for (const Ref<ActorRender>& render : crowd.renders) render->UpdateAllRenderEffects();
  };
  const PropertyId param("_PostEffectParam");
  const auto floor = [&] {
    for (const Ref<ActorRender>& render : crowd.renders) {
      for (const ActorRender::RenderItem& item : *render->GetRenderList()) {
        const MaterialMgr::Materials* clones = MaterialMgr::Instance().TryGetClonedMaterials(item.renderer);
        if (clones) clones->front()->SetVector(param, Vector4(0.5f, 0, 0, 0));
      }
    }
  };
  step();
  if (!MaterialMgr::Instance().TryGetClonedMaterials(crowd.renders[0]->GetRenderList()->front().renderer)) {
    state.SkipWithError("the effects made no clones");
  }
  int64_t allocations = 0;
  double seconds = 0, floorSeconds = 0;
  for (auto _ : state) {
    seconds += CpuSecondsOf([&] { allocations += AllocationsOf(step); });
    floorSeconds += CpuSecondsOf(floor);
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["allocations"] = static_cast<double>(allocations);
  state.counters["step_ms"] = seconds * 1e3 / iterations;
  state.counters["floor_ms"] = floorSeconds * 1e3 / iterations;
  state.counters["ratio"] = seconds / floorSeconds;
}
BENCHMARK(RenderEffectsStep)->Iterations(2000)->Unit(benchmark::kMillisecond);

/// 500 looping effects that follow and face a moving target, against a frame with the same objects bare.
void LiveEffectsFrame(benchmark::State& state) {
  constexpr int kCount = 500;
  const bool isBare = state.range(0) == 1;
  Time::forcedDeltaTime = 1.f / 60;
  const Ref<Transform> target = SceneObject::Create("Target")->GetTransform();
  for (int i = 0; i < kCount; ++i) {
    const auto effect = SceneObject::Create("Effect");
    effect->GetTransform()->SetPosition({static_cast<float>(i % 25), 0, static_cast<float>(i / 25)});
    SceneObject::Create("Sparks")->GetTransform()->SetParent(effect->GetTransform());
    if (isBare) continue;
    const auto control = effect->AddComponent<EffectControl>();
    control->looping = true;
    control->Play();
    effect->AddComponent<FollowConstraint>()->target = target;
    effect->AddComponent<LookAtConstraint>()->target = target;
  }
  FrameLoop::RunFrame();
  int64_t allocations = 0;
  double seconds = 0;
  for (auto _ : state) {
    target->SetPosition(target->GetPosition() + Vector3(0.01f, 0, 0));
    seconds += CpuSecondsOf([&] { allocations += AllocationsOf(FrameLoop::RunFrame); });
  }
  state.counters["allocations"] = static_cast<double>(allocations);
  state.counters["frame_ms"] = seconds * 1e3 / static_cast<double>(state.iterations());
  FrameLoop::Shutdown();
  Time::forcedDeltaTime = 0;
}
BENCHMARK(LiveEffectsFrame)->ArgName("bare")->Arg(0)->Arg(1)->Iterations(2000)->Unit(benchmark::kMillisecond);

/// 50 characters with 5 hair chains of 10 bones each, walking, at 3 steps a frame. The floor is the same steps on
/// plain arrays of the same particles: integration and length keeping, without bones to read or write.
void SpringBones(benchmark::State& state) {
  constexpr int kCharacters = 50, kChains = 5, kBones = 10;
  constexpr float kLength = 0.1f;
  std::vector<Ref<SpringBone>> springs;
  for (int i = 0; i < kCharacters; ++i) {
    const auto hero = SceneObject::Create("Hero");
    hero->GetTransform()->SetPosition({static_cast<float>(i), 0, 0});
    Ref<Transform> spine = hero->GetTransform();
    for (const char* name : {"Bip001", "Bip001 Pelvis", "Bip001 Spine"}) {
      spine = SceneObject::Create(name, spine)->GetTransform();
    }
    const auto spring = hero->AddComponent<SpringBone>();
    for (int chain = 0; chain < kChains; ++chain) {
      Ref<Transform> bone = SceneObject::Create(spring->manBoneRoots[chain], spine)->GetTransform();
      bone->SetLocalPosition({0, 1.5f, chain * 0.05f});
      for (int b = 1; b < kBones; ++b) {
        bone = SceneObject::Create("Hair", bone)->GetTransform();
        bone->SetLocalPosition({kLength, 0, 0});
      }
    }
    spring->InitSpringBone(SpringBone::RoleType::Man, 60, 0.1f, 0.05f, 0.1f, 0.3f, 0.02f, 0, -0.002f, 0, 0, 0, 0);
    springs.push_back(spring);
  }
  // Three steps of a 60th of a second fit in every frame of a 20th.
  Time::forcedDeltaTime = 0.05f;
  FrameLoop::RunFrame();

  struct Particle {
    Vector3 position, previous;
    int parent;
  };
  std::vector<Particle> particles;
  for (int i = 0; i < kCharacters * kChains; ++i) {
    for (int b = 0; b < kBones; ++b) {
      const Vector3 at(b * kLength, 1.5f, i * 0.05f);
      particles.push_back({at, at, b == 0 ? -1 : static_cast<int>(particles.size()) - 1});
    }
  }
  const auto floor = [&] {
    for (int step = 0; step < 3; ++step) {
      for (Particle& p : particles) {
        if (p.parent < 0) continue;
        const Vector3 velocity = p.position - p.previous;
        p.previous = p.position;
        p.position += velocity * 0.9f + Vector3(0, -0.002f, 0);
        const Vector3 d = particles[p.parent].position - p.position;
        const float length = glm::length(d);
        if (length > 0) p.position += d * ((length - kLength) / length);
      }
    }
  };
  float x = 0;
  const auto work = [&] {
    x += 0.01f;
    for (const Ref<SpringBone>& spring : springs) {
      spring->GetTransform()->SetPosition({spring->GetTransform()->GetPosition().x, 0, x});
      spring->OnFrame();
      spring->OnLateFrame();
    }
  };
  int64_t allocations = 0;
  const FloorComparison compared = CompareWithFloor(
      state, [&] { allocations += AllocationsOf(work); }, floor);
  ReportRatio(state, compared);
  state.counters["allocations"] = static_cast<double>(allocations);
  FrameLoop::Shutdown();
  Time::forcedDeltaTime = 0;
}
BENCHMARK(SpringBones)->Iterations(2000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavrine
