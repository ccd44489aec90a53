/*
 * Measures what render effects, live effects, skinned crowds and spring bones cost, in processor
 * time and allocations. A benchmark builds its scene, runs it untimed at least once, then times
 * its lambdas and reports counters. Two of the four also time a floor, a hand-written minimum of
 * the work; the other two take an argument that swaps the setup, so their two runs are read
 * against each other. They share the global Time::forcedDeltaTime, which is fixed for the run and
 * set back to 0 at its end.
 */
#include <benchmark/benchmark.h>

#include "actors/effects/effect_control.h"
#include "actors/gpuskin/gpu_skin_player.h"
#include "actors/render/actor_render.h"
#include "actors/spring/spring_bone.h"
#include "assets/loading/scene_objects.h"
#include "assets/materials/material_mgr.h"
#include "engine/animation/animator/animator.h"
#include "engine/base/clock.h"
#include "engine/base/text.h"
#include "engine/gfx/components/renderer.h"
#include "engine/gfx/resources/texture.h"
#include "engine/gfx/shading/material.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/transform.h"
#include "support/client/pooled_content.h"
#include "support/cpu_time.h"
#include "support/engine/allocations.h"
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

// A test fixture used as a plain local object: its base starts the engine side first, then the
// content and the list are built, and the constructor body fills the list.
class Crowd : public EngineTest {
 public:
  static constexpr int kCount = 200;

  // Requests the characters first and waits afterwards; the callbacks append to `renders` as
  // instances arrive, so its order is the order of arrival.
  Crowd() {
    for (int i = 0; i < kCount; ++i) {
      SceneObjects::Create(
          "crowd", "walker.template", true,
          [&](int, Ref<SceneObject> made) { renders.push_back(made->GetComponent<ActorRender>()); },
          LoadPriority::High);
    }
    if (!RunUntil([&] { return renders.size() == kCount; })) throw Error("the crowd does not arrive");
    RunFrames();
    // Set last, after the throw above: a constructor that throws never reaches the destructor,
    // which is what sets this global back.
    Time::forcedDeltaTime = 1.f / 60;
  }
  ~Crowd() override { Time::forcedDeltaTime = 0; }

  // Declared before `renders`, so the content is built before the first request and destroyed
  // after the references are dropped.
  PooledContent content{kCrowd};
  std::vector<Ref<ActorRender>> renders;

 private:
  // Empty, and there to make the class concrete so that a benchmark can hold one as a local.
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
  // Built once out here, so that the floor pays for writing the property and not for resolving its
  // name.
  const PropertyId param("_PostEffectParam");
  // Covers 200 characters of three renderers, so 600 writes a pass. Writing the first material is
  // enough because each part in the template has one. The lookup of the clones is part of the
  // floor's time.
  const auto floor = [&] {
    for (const Ref<ActorRender>& render : crowd.renders) {
      for (const ActorRender::RenderItem& item : *render->GetRenderList()) {
        const MaterialMgr::Materials* clones = MaterialMgr::Instance().TryGetClonedMaterials(item.renderer);
        if (clones) clones->front()->SetVector(param, Vector4(0.5f, 0, 0, 0));
      }
    }
  };
  // One step before the timing, so that the check below sees the state the loop will measure.
  step();
  // The first renderer of the first character stands for the crowd. Without clones the floor would
  // skip its writes and the ratio would mean nothing. SkipWithError does not leave the function;
  // it makes the loop below run no pass.
  if (!MaterialMgr::Instance().TryGetClonedMaterials(crowd.renders[0]->GetRenderList()->front().renderer)) {
    state.SkipWithError("the effects made no clones");
  }
  int64_t allocations = 0;
  double seconds = 0, floorSeconds = 0;
  // Step and floor take turns within one iteration, so a slow spell of the machine falls on both.
  for (auto _ : state) {
    seconds += CpuSecondsOf([&] { allocations += AllocationsOf(step); });
    floorSeconds += CpuSecondsOf(floor);
  }
  const auto iterations = static_cast<double>(state.iterations());
  // A total over the whole run, unlike the times below, which are per iteration: 2 seconds over
  // 2000 iterations gives a step_ms of 1.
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
    // Places the effects in rows of 25: number 27 stands at x 2, z 1, and the last, 499, at x 24,
    // z 19.
    effect->GetTransform()->SetPosition({static_cast<float>(i % 25), 0, static_cast<float>(i / 25)});
    SceneObject::Create("Sparks")->GetTransform()->SetParent(effect->GetTransform());
    // Everything above this line is built in both runs, so the difference between their frame
    // times is the cost of the three components below.
    if (isBare) continue;
    const auto control = effect->AddComponent<EffectControl>();
    control->looping = true;
    control->Play();
    effect->AddComponent<FollowConstraint>()->target = target;
    effect->AddComponent<LookAtConstraint>()->target = target;
  }
  // The first frame after the setup is left out of the figures.
  FrameLoop::RunFrame();
  int64_t allocations = 0;
  double seconds = 0;
  for (auto _ : state) {
    // Moved before every timed frame, outside the timing, so the constraints have a new position
    // to follow and face.
    target->SetPosition(target->GetPosition() + Vector3(0.01f, 0, 0));
    seconds += CpuSecondsOf([&] { allocations += AllocationsOf(FrameLoop::RunFrame); });
  }
  state.counters["allocations"] = static_cast<double>(allocations);
  state.counters["frame_ms"] = seconds * 1e3 / static_cast<double>(state.iterations());
  FrameLoop::Shutdown();
  Time::forcedDeltaTime = 0;
}
BENCHMARK(LiveEffectsFrame)->ArgName("bare")->Arg(0)->Arg(1)->Iterations(2000)->Unit(benchmark::kMillisecond);

/// A chain of 20 bones, each 5 cm above the last, with a quad on each, and two looping states that bend it.
Sources MakeChainCharacters() {
  constexpr int kBones = 20;
  std::string positions, indices, bones, weights, poses, skeleton = "[]", paths, bended, straight;
  // Runs from the tip to the root because each pass wraps the text so far as the new bone's
  // children. The last pass leaves B0 outermost, at height 0.
  for (int bone = kBones - 1; bone >= 0; --bone) {
    skeleton =
        Format(R"([{"name": "B{0}", "position": [0, {1}, 0], "children": {2}}])", bone, bone ? 0.05f : 0, skeleton);
  }
  std::string path;
  for (int bone = 0; bone < kBones; ++bone) {
    // Grows to "B0", "B0/B1", "B0/B1/B2". The renderer's bone list and the clips' channels use the
    // same path, so they must keep agreeing with the nesting above.
    path += (bone ? "/B" : "B") + ToText(bone);
    bones += Format(R"({0}"#{1}")", bone ? ", " : "", path);
    const auto turn = [](float degrees) {
      const Quaternion q = AngleAxis(degrees, kForward);
      return Format("[{0}, {1}, {2}, {3}]", q.x, q.y, q.z, q.w);
    };
    // Keys of 0, 4 and 0 degrees: the ends match, so the loop has no jump. Turns add up along the
    // chain, so at half a second the tip has turned 20 times 4, or 80 degrees.
    paths += Format(R"({0}{"path": "{1}", "property": "Rotation", "times": [0, 0.5, 1], "values": [{2}, {3}, {2}]})",
                    bone ? ", " : "", path, turn(0), turn(4));
    // The inverse of the bone's rest place, with the translation in the last four numbers: bone 3
    // rests at 0.15, so its pose moves vertices down by 0.15.
    poses += Format("{0}[1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, {1}, 0, 1]", bone ? ", " : "", -0.05f * bone);
    // Adds the corners in the order lower left, upper left, lower right, upper right. The indices
    // below depend on this order.
    for (const float x : {-0.05f, 0.05f}) {
      for (const float y : {0.f, 0.05f}) {
        positions += Format("{0}[{1}, {2}, 0]", positions.empty() ? "" : ", ", x, 0.05f * bone + y);
        // The whole weight goes to the first of four influences, so a quad moves rigidly with its
        // bone.
        weights += Format("{0}[1, 0, 0, 0]", weights.empty() ? "" : ", ");
      }
    }
    // Two triangles a quad, from corners 0, 1, 3 and 0, 3, 2; bone 1 gives 4, 5, 7, 4, 7, 6. That
    // is six indices a bone, the count that the submesh states.
    indices +=
        Format("{0}{1}, {2}, {3}, {1}, {3}, {4}", bone ? ", " : "", bone * 4, bone * 4 + 1, bone * 4 + 3, bone * 4 + 2);
  }
  std::string boneIndices;
  // One entry for each vertex, in the order of the positions: four corners for bone 0, then four
  // for bone 1.
  for (int bone = 0; bone < kBones; ++bone) {
    for (int corner = 0; corner < 4; ++corner)
      boneIndices += Format("{0}{1}, 0, 0, 0", boneIndices.empty() ? "" : ", ", bone);
  }
  const std::string mesh = Format(R"({"type": "Engine.Mesh", "data": {"positions": [{0}], "indices": [{1}],
    "subMeshes": [{"start": 0, "count": {2}}], "boneIndices": [{3}], "boneWeights": [{4}], "bindPoses": [{5}]} })",
                                  positions, indices, kBones * 6, boneIndices, weights, poses);
  constexpr std::string_view kCharacter =
      R"({"components": [{"type": "Engine.Animator", "controller": "chain.controller"}$P],
    "children": [{"name": "Skin", "components": [{"type": "Engine.SkinnedRenderer", "mesh": "chain.asset",
      "materials": ["$M.mat"], "bones": [$B], "rootBone": "#B0", "localBounds": [0, 0.5, 0, 1, 1, 1]}]}, $S]})";
  // Fills in what both characters share and leaves $P and $M for the variants below. The skeleton
  // loses its outer brackets because it joins Skin inside an existing array.
  const std::string character =
      Replace(Replace(std::string(kCharacter), "$B", bones), "$S", skeleton.substr(1, skeleton.size() - 2));
  // Left without its closing brace, since the controller text adds the transitions and closes the
  // object.
  constexpr std::string_view kState =
      R"({"name": "$", "clip": "$.anim", "behaviours": [{"type": "ActorAnimStateMachineBehaviour"}])";
  // Both clips use the same channels, so a character has as many curves to sample in idle as in
  // wave. A trigger starts the wave, which leaves by itself at 0.9 of its length.
  return {
      {"chain/cpu.template", Replace(Replace(character, "$P", ""), "$M", "plain")},
      {"chain/gpu.template",
       Replace(Replace(character, "$P", R"(, {"type": "ActorGPUSkinPlayer", "bake": true})"), "$M", "gpu")},
      {"chain/chain.controller",
       "{\"parameters\": [{\"name\": \"wave\", \"type\": \"Trigger\"}], \"layers\": [{\"states\": [" +
           Replace(kState, "$", "idle") + R"(, "transitions": [{"to": "wave", "when": ["wave"], "duration": 0.3}]},)" +
           Replace(kState, "$", "wave") +
           R"(, "transitions": [{"to": "idle", "exitTime": 0.9, "duration": 0.3}]}]}]})"},
      {"chain/chain.asset", mesh},
      {"chain/idle.anim", Format(R"({"length": 1, "loop": true, "channels": [{0}]})", paths)},
      {"chain/wave.anim", Format(R"({"length": 1, "loop": true, "channels": [{0}]})", paths)},
      {"chain/plain.mat", R"({"shader": "Engine/Unlit"})"},
      {"chain/gpu.mat", R"({"shader": "packaged/render/gpuskin.shader"})"}};
}

/// 500 characters of 20 bones playing idle, a fiftieth of them starting to wave in each frame: drawn by GPU skinning,
/// the processor runs only their state machines on placeholders and the property blocks; skinned by the engine, the
/// animator poses every bone. Drawing is left out on both sides.
void SkinnedCrowdFrame(benchmark::State& state) {
  constexpr int kCount = 500;
  const bool isGPU = state.range(0) == 1;
  // Declared before the content, so the engine side is up first and goes down last.
  struct Content : EngineTest {
    void TestBody() override {}
  } engine;
  PooledContent content{MakeChainCharacters()};
  Time::forcedDeltaTime = 1.f / 60;
  std::vector<Ref<Animator>> animators;
  for (int i = 0; i < kCount; ++i) {
    SceneObjects::Create(
        "chain", isGPU ? "gpu.template" : "cpu.template", true,
        [&](int, Ref<SceneObject> made) {
          made->GetTransform()->SetPosition({static_cast<float>(i % 25), 0, static_cast<float>(i / 25)});
          animators.push_back(made->GetComponent<Animator>());
        },
        LoadPriority::High);
  }
  for (int frame = 0; frame < 100000 && animators.size() < kCount; ++frame) FrameLoop::RunFrame();
  // Two more seconds of game time, at 120 frames of a 60th, for what is still on its way after the
  // characters, such as the bone textures checked next.
  for (int frame = 0; frame < 120; ++frame) FrameLoop::RunFrame();
  if (isGPU && !animators.front()->GetComponent<ActorGPUSkinPlayer>()->GetLayers().front()->canRender) {
    state.SkipWithError("the bone textures do not arrive");
  }
  int64_t allocations = 0;
  double seconds = 0;
  size_t next = 0;
  for (auto _ : state) {
    // Ten triggers a frame in rotation, so a given animator gets its next one 50 frames later.
    // Setting them is outside the timing.
    for (int i = 0; i < kCount / 50; ++i) animators[next++ % kCount]->SetTrigger("wave");
    seconds += CpuSecondsOf([&] { allocations += AllocationsOf(FrameLoop::RunFrame); });
  }
  state.counters["allocations"] = static_cast<double>(allocations);
  state.counters["frame_ms"] = seconds * 1e3 / static_cast<double>(state.iterations());
  Time::forcedDeltaTime = 0;
}
BENCHMARK(SkinnedCrowdFrame)->ArgName("gpu")->Arg(0)->Arg(1)->Iterations(1000)->Unit(benchmark::kMillisecond);

/// 50 characters with 5 hair chains of 10 bones each, walking, at 3 steps a frame. The floor is the same steps on
/// plain arrays of the same particles, without bones to read or write: integration, the pull towards the rest place
/// that the parent's matrix gives, the stiffness's bound on the distance from it, and length keeping.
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
    // The component is added before the bones because the names of the chain roots come from it. A
    // root counts as the first of the ten bones, hence the loop from 1.
    for (int chain = 0; chain < kChains; ++chain) {
      Ref<Transform> bone = SceneObject::Create(spring->manBoneRoots[chain], spine)->GetTransform();
      bone->SetLocalPosition({0, 1.5f, chain * 0.05f});
      for (int b = 1; b < kBones; ++b) {
        bone = SceneObject::Create("Hair", bone)->GetTransform();
        bone->SetLocalPosition({kLength, 0, 0});
      }
    }
    // Called once the bones are in place. The values 0.1, 0.05, 0.1 and -0.002 appear again in the
    // floor; change them together, or the two sides no longer do the same steps.
    spring->InitSpringBone(SpringBone::RoleType::Man, 60, 0.1f, 0.05f, 0.1f, 0.3f, 0.02f, 0, -0.002f, 0, 0, 0, 0);
    springs.push_back(spring);
  }
  // Three steps of a 60th of a second fit in every frame of a 20th.
  Time::forcedDeltaTime = 0.05f;
  FrameLoop::RunFrame();

  // Speed is not stored: it is the difference between the two positions. A parent of -1 marks a
  // chain's fixed root.
  struct Particle {
    Vector3 position, previous;
    int parent;
    Matrix4 parentMatrix;
  };
  std::vector<Particle> particles;
  for (int i = 0; i < kCharacters * kChains; ++i) {
    for (int b = 0; b < kBones; ++b) {
      const Vector3 at(b * kLength, 1.5f, i * 0.05f);
      const Matrix4 parentMatrix = glm::translate(Matrix4(1), at - Vector3(kLength, 0, 0));
      // The size is read before the push, so size minus 1 is the particle added just before, which
      // is the parent. In the second chain, b = 1 sees a size of 11 and gets parent 10.
      particles.push_back({at, at, b == 0 ? -1 : static_cast<int>(particles.size()) - 1, parentMatrix});
    }
  }
  constexpr float kDamping = 0.1f, kElasticity = 0.05f, kStiffness = 0.1f;
  const auto floor = [&] {
    for (int step = 0; step < 3; ++step) {
      // Parents come before their children in the array, so a child reads its parent's place from
      // this same step.
      for (Particle& p : particles) {
        if (p.parent < 0) continue;
        const Vector3 velocity = p.position - p.previous;
        p.previous = p.position;
        // Speeds are per step, with no time factor: a move of 0.01 carries on as 0.009, and then
        // the fall of 0.002 is added.
        p.position += velocity * (1 - kDamping) + Vector3(0, -0.002f, 0);
        const Vector3& parent = particles[p.parent].position;
        Matrix4 matrix = p.parentMatrix;
        // The fourth column is the translation in glm, so the rest place follows the parent's
        // current position while the rotation stays.
        matrix[3] = Vector4(parent, 1);
        const Vector3 rest = MultiplyPoint(matrix, Vector3(kLength, 0, 0));
        p.position += (rest - p.position) * kElasticity;
        const Vector3 offset = rest - p.position;
        // Allowed is 2 * 0.1 * 0.9 = 0.18. At a distance of 0.2 the particle moves a tenth of the
        // offset, 0.02, and ends at 0.18.
        const float distance = glm::length(offset), allowed = 2 * kLength * (1 - kStiffness);
        if (distance > allowed) p.position += offset * ((distance - allowed) / distance);
        const Vector3 d = parent - p.position;
        const float length = glm::length(d);
        // Comes last, so that the step ends with the bone at its length: at 0.12 the particle
        // moves 0.02 towards the parent, and when too near it is pushed away. At length 0 there is
        // no direction, so it stays.
        if (length > 0) p.position += d * ((length - kLength) / length);
      }
    }
  };
  float x = 0;
  // Shifts the characters along z on each call to keep the chains swinging, and calls the two
  // frame methods directly, so the rest of the frame loop stays out of the time.
  const auto work = [&] {
    x += 0.01f;
    for (const Ref<SpringBone>& spring : springs) {
      spring->GetTransform()->SetPosition({spring->GetTransform()->GetPosition().x, 0, x});
      spring->OnFrame();
      spring->OnLateFrame();
    }
  };
  int64_t allocations = 0;
  // Allocations are counted around the work alone, so the floor adds none to the total.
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
