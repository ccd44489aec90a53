/*
 * Measures whole frames of animated characters, and rays cast at a large terrain mesh among other
 * colliders. `MakeClip` and `MakeCharacter` must agree on the tree of bones, because the clip's
 * channels find them by path. Both benchmarks build their scene first and then hand one step to
 * `Measure`, which warms it up, times it, sums its allocations and shuts the frame loop down, so
 * nothing of the scene may be used afterwards.
 */
#include <benchmark/benchmark.h>

#include "engine/animation/animator/animator.h"
#include "engine/base/clock.h"
#include "engine/math/random.h"
#include "engine/physics/physics.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/transform.h"
#include "support/engine/allocations.h"
#include "support/engine/terrain.h"

namespace tavrine {
namespace {

// A character has 10 x 5 = 50 animated bones, 10,000 in all. 31 keys make 30 intervals, which fill
// one second.
constexpr int kCharacters = 200, kLimbs = 10, kBonesALimb = 5, kKeys = 31;

/// Position and rotation of every bone, sampled 30 times a second.
Ref<AnimationClip> MakeClip(float swing) {
  const auto clip = New<AnimationClip>();
  clip->loop = true;
  for (int limb = 0; limb < kLimbs; ++limb) {
    std::string path = ToText(limb);
    // The path grows with the bone: limb 3 gives `3`, `3/Bone`, `3/Bone/Bone` and so on, as
    // `MakeCharacter` nests them.
    for (int bone = 0; bone < kBonesALimb; ++bone, path += "/Bone") {
      AnimationClip::Channel position{path}, rotation{path, AnimationClip::Property::Rotation};
      for (int key = 0; key < kKeys; ++key) {
        // Time runs from 0 to 1, a full turn of the sine, so the last key equals the first and the
        // loop closes without a jump. The limb's number shifts its phase.
        const float time = static_cast<float>(key) / (kKeys - 1), wave = std::sin(2 * kPi * time + limb);
        const Quaternion turn = AngleAxis(swing * wave, kRight);
        position.times.push_back(time);
        position.values.emplace_back(0, 0.2f + wave / 100, 0, 0);
        rotation.values.emplace_back(turn.x, turn.y, turn.z, turn.w);
      }
      // The times must be copied before `position` is moved into the clip.
      rotation.times = position.times;
      clip->AddChannel(std::move(position));
      clip->AddChannel(std::move(rotation));
    }
  }
  return clip;
}

Ref<Animator> MakeCharacter(const Ref<StateMachine>& machine) {
  const auto root = SceneObject::Create("Character");
  for (int limb = 0; limb < kLimbs; ++limb) {
    auto end = SceneObject::Create(ToText(limb), root->GetTransform());
    // The limb's own object is its first bone, so the count starts at 1.
    for (int bone = 1; bone < kBonesALimb; ++bone) end = SceneObject::Create("Bone", end->GetTransform());
  }
  const auto animator = root->AddComponent<Animator>();
  animator->SetController(machine);
  // Random starts keep the characters from all sampling the same keys.
  animator->Play("run", 0, Random::Value());
  return animator;
}

template <class Step>
void Measure(benchmark::State& state, Step step) {
  // One untimed step takes the first-use work and allocations out of the measurement.
  step();
  int64_t allocations = 0;
  for (auto _ : state) allocations += AllocationsOf(step);
  state.counters["allocations"] = static_cast<double>(allocations);
  FrameLoop::Shutdown();
}

/// A whole frame. `fading` has every character between two clips; `read` also works out every bone's world matrix.
void AnimateCharacters(benchmark::State& state) {
  const auto machine = New<StateMachine>();
  auto& states = machine->layers.emplace_back().states;
  states.push_back({"idle", MakeClip(10)});
  states.push_back({"run", MakeClip(60)});
  std::vector<Transform*> read;
  for (int i = 0; i < kCharacters; ++i) {
    const auto animator = MakeCharacter(machine);
    // At 1/60 s a frame, a fade of 1e5 would need six million frames, so both clips stay in play
    // throughout.
    if (state.range(0)) animator->CrossFade("idle", 1e5f);
    if (!state.range(1)) continue;
    // The raw pointers hold because the characters live until `Measure` shuts down, after the last
    // step.
    for (const auto& bone : animator->GetComponentsInChildren<Transform>()) read.push_back(bone.Get());
  }
  // A forced step advances the animation equally each frame, however long the frame really takes.
  Time::forcedDeltaTime = 1.f / 60;
  Measure(state, [&] {
    FrameLoop::RunFrame();
    for (const Transform* bone : read) benchmark::DoNotOptimize(bone->GetLocalToWorld());
  });
}
BENCHMARK(AnimateCharacters)
    ->ArgNames({"fading", "read"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

/// At random places of 100,352 triangles, among the colliders of 200 characters.
void GroundRay(benchmark::State& state) {
  constexpr float kCells = 224;
  const auto ground = SceneObject::Create("Ground");
  ground->SetLayer(8);
  // 224 x 224 cells of two triangles each make the 100,352.
  ground->AddComponent<MeshCollider>()->SetMesh(Terrain::MakeMesh(kCells));
  const auto drawPlace = [&](float y) { return Vector3(Random::Value() * kCells, y, Random::Value() * kCells); };
  for (int i = 0; i < kCharacters; ++i) {
    SceneObject::Create("Character")->AddComponent<CapsuleCollider>()->GetTransform()->SetPosition(drawPlace(0));
  }
  Measure(state, [&] {
    // The mask leaves only the ground's layer, so the capsules must be passed over. Drawing the
    // random place is part of the timed step.
    if (!Physics::Raycast({drawPlace(10000), -kUp}, kInfinity, Layers::Bit(8))) state.SkipWithError("a ray missed");
  });
}
BENCHMARK(GroundRay)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavrine
