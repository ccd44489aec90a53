/*
 * Tests particle emission, motion and playback by counting and locating particles, and their
 * drawing by reading single pixels. MakeSystem builds a system from a fragment of JSON. The
 * emitter tests then advance it directly with Simulate, or through whole frames with RunFrames
 * where the state of playback and children matters. The drawing tests add a camera and a renderer
 * with a white material, so that the colours read back are those of the particles and trails.
 */
#include "engine/particles/particle_renderer.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/transform.h"
#include "support/builder/sources.h"
#include "support/engine/gpu_test.h"

namespace tavrine {
namespace {

const Color kRed(1, 0, 0), kGreen(0, 1, 0);

// The fields are pasted in as raw JSON members after the type, so they need their own quotes and
// commas. Doubled braces come out of Format as single ones.
Ref<ParticleSystem> MakeSystem(std::string_view fields) {
  return InstantiateSource(Format(R"({{"components": [{{"type": "Engine.ParticleSystem", {0}}}]}})", fields))
      ->GetComponent<ParticleSystem>();
}

using EmitterTest = EngineTest;

TEST_F(EmitterTest, EmitsTheSameAtAnyFrameRate) {
  // Counts after two seconds. A rate of 10.1 gives 20.2, thus 20, well clear of a rounding edge.
  // With a loop of 0.75, the burst at 0 fires at 0, 0.75 and 1.5 and the one at 0.6 fires at 0.6
  // and 1.35: 3 * 3 + 2 * 10 = 29. In the last case, a lifetime of one second leaves only the
  // three from 1.5.
  const std::pair<std::string_view, int> cases[] = {
      {R"("rate": 10.1)", 20},
      {R"("rate": 10.1, "simulationSpeed": 2)", 40},
      {R"("rate": 10.1, "duration": 1, "loop": false)", 10},
      {R"("rate": 1e30, "maxParticles": 7)", 7},
      {R"("rate": 0, "duration": 0.75, "bursts": [{"time": 0, "count": 3}, {"time": 0.6, "count": 10}])", 29},
      {R"("rate": 0, "duration": 0.75, "lifetime": [1, 1], "bursts": [{"time": 0, "count": 3}])", 3},
  };
  for (const auto& [fields, count] : cases) {
    // Steps of 2, 2/7 and 1/60 seconds must all give the same count.
    for (const int steps : {1, 7, 120}) {
      const auto system = MakeSystem(fields);
      for (int i = 0; i < steps; ++i) system->Simulate(2.f / steps);
      EXPECT_EQ(system->GetParticleCount(), count) << fields << " in " << steps;
    }
  }
}

TEST_F(EmitterTest, ParticlesFallAndStayBehindOnlyInWorldSpace) {
  for (const bool worldSpace : {false, true}) {
    const auto system = MakeSystem(R"("rate": 0, "bursts": [{"count": 1}], "speed": [3, 3], "gravity": [0, -10, 0],
                                      "shape": {"enabled": false})");
    system->worldSpace = worldSpace;
    // Turns the emitter's forward axis to world x and its up axis away from world y, so gravity
    // taken in local space would show.
    system->GetTransform()->SetEulerAngles({0, 90, 90});
    system->Simulate(1);
    system->GetTransform()->SetPosition({0, 0, 100});
    system->Simulate(1);
    const Vector3 position = MultiplyPoint(system->GetToWorld(), system->GetParticles()[0].GetPosition());
    // Two seconds at speed 3 give x = 6, and gravity gives y = -10 * 2 * 2 / 2 = -20. The later
    // shift by 100 along z carries the particle along only in local space.
    EXPECT_LT(glm::distance(position, {6, -20, worldSpace ? 0 : 100}), 1e-3) << ToText(position);
    EXPECT_TRUE(system->GetBounds(1).Contains(position));
  }
}

TEST_F(EmitterTest, PauseFreezesAndStopLetsTheRestLiveOut) {
  const auto system = MakeSystem(R"("rate": 8, "lifetime": [2, 2])"), child = MakeSystem(R"("rate": 8)");
  child->GetTransform()->SetParent(system->GetTransform());
  RunFrames(8, 0.125);
  // With false the pause leaves the child running: one second at rate 8 gives the parent 8, and
  // two seconds give the child 16.
  system->Pause(false);
  RunFrames(8, 0.125);
  EXPECT_EQ(system->GetParticleCount(), 8);
  EXPECT_EQ(child->GetParticleCount(), 16);

  system->Play();
  // Without an argument Stop reaches the child too.
  system->Stop();
  EXPECT_FALSE(child->IsEmitting());
  // After 1.5 seconds more, the older half of the eight has passed its lifetime of 2. The last
  // half second below ends the rest, and with them the playing.
  RunFrames(12, 0.125);
  EXPECT_EQ(system->GetParticleCount(), 4);
  RunFrames(4, 0.125);
  EXPECT_FALSE(system->IsPlaying());
  system->GetSceneObject()->SetActive(false);
  EXPECT_EQ(child->GetParticleCount(), 0);
}

class ParticleDrawTest : public GpuTest {
 protected:
  ParticleDrawTest() { AddCamera(); }

  Ref<ParticleRenderer> Show(const Ref<ParticleSystem>& system) {
    const auto renderer = system->GetSceneObject()->AddComponent<ParticleRenderer>();
    renderer->SetSharedMaterial(MakeMaterial(kWhite));
    return renderer;
  }
};

TEST_F(ParticleDrawTest, DrawsBillboardsMeshesAndTrails) {
  const auto system = MakeSystem(R"("rate": 0, "bursts": [{"count": 1}], "speed": [1.5, 1.5], "size": [0.4, 0.4],
      "shape": {"enabled": false}, "startColor": "#FFFF00",
      "colorOverLife": {"colorKeys": [{"color": "#00FFFF"}]}, "trails": {"seconds": 1})");
  // Turned so that the particle flies along x: from -1 at speed 1.5 it is at 0.5 after one second.
  system->GetTransform()->SetPositionAndRotation({-1, 0, 0}, FromEuler({0, 90, 0}));
  const auto renderer = Show(system);
  // The first material draws the particle, the second its trail. Yellow times cyan is green, and
  // the second material halves that to (0, 0.5, 0).
  renderer->SetSharedMaterials({MakeMaterial(kWhite), MakeMaterial(Color(1, 0.5f, 1))});
  system->Simulate(1);
  system->Pause();

  Render();
  EXPECT_THAT(Pixel(52, 36), IsColor(kGreen));
  EXPECT_THAT(Pixel(56, 32), IsColor(kBlack));
  EXPECT_THAT(Pixel(24, 32), IsColor(Color(0, 0.5f, 0)));
  EXPECT_THAT(Pixel(24, 37), IsColor(kBlack));

  // Mesh mode without a mesh draws nothing, so the pixel stays black until the cube is set.
  renderer->mode = ParticleRenderer::Mode::Mesh;
  Render();
  EXPECT_THAT(Pixel(52, 36), IsColor(kBlack));
  renderer->mesh = Mesh::GetCube();
  Render();
  EXPECT_THAT(Pixel(52, 36), IsColor(kGreen));
}

TEST_F(ParticleDrawTest, UnseenSystemsWaitByTheirCullingMode) {
  // The flag tells whether the system emits nothing while out of view. By default a looping system
  // waits and one that plays once runs on, unless its culling mode says otherwise.
  const std::pair<std::string_view, bool> cases[] = {{R"("loop": true)", true},
                                                     {R"("loop": false)", false},
                                                     {R"("loop": false, "cullingMode": "Pause")", true},
                                                     {R"("cullingMode": "AlwaysSimulate")", false}};
  for (const auto& [fields, waits] : cases) {
    const auto system = MakeSystem(fields);
    system->GetTransform()->SetPosition({500, 0, 0});
    Show(system);
    RunFrames(3, 0.2);
    EXPECT_EQ(system->GetParticleCount() == 0, waits) << fields;
    // Out of view itself, but its particles can reach it.
    system->GetTransform()->SetPosition({10, 0, 0});
    RunFrames(3, 0.2);
    EXPECT_GT(system->GetParticleCount(), 0) << fields;
  }
}

TEST_F(ParticleDrawTest, ATrailFollowsItsObjectAndFades) {
  const auto trail = SceneObject::Create("Comet")->AddComponent<TrailRenderer>();
  trail->SetSharedMaterial(MakeMaterial(kWhite));
  trail->color = Gradient::Constant(kRed);
  trail->startWidth = trail->endWidth = 0.2f;
  trail->seconds = 0.5f;
  // Moves from x = -1 to 1 in steps of 0.1, each 0.05 seconds long. A trail of half a second thus
  // holds the last ten steps, from about x = 0, and the left half has faded.
  for (int step = -10; step <= 10; ++step) {
    trail->GetTransform()->SetPosition({step / 10.f, 0, 0});
    RunFrames(1, 0.05);
  }
  EXPECT_THAT(Pixel(48, 33), IsColor(kRed));
  EXPECT_THAT(Pixel(16, 33), IsColor(kBlack));
  // Another 0.6 seconds at rest outlast the 0.5 of the trail, so even its newest end is gone.
  RunFrames(12, 0.05);
  EXPECT_THAT(Pixel(60, 33), IsColor(kBlack));
}

}  // namespace
}  // namespace tavrine
