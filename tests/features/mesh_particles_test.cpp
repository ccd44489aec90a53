/*
 * Checks mesh particles at three levels: the modules as plain functions of progress from 0 to 1, a
 * renderer that applies them frame by frame, and the unpacking and mesh pool, which need no scene.
 * AddParticle configures an object while it is inactive and then activates it. The frame tests
 * count in steps of 1/60 second, so 60 frames are half of the 2 second life it sets.
 */
#include "assets/renderer_visibles.h"
#include "features/particles/mesh_particle_renderer.h"
#include "support/client/pipeline_test.h"

namespace tavrine {
namespace {

using testing::FloatNear;
using testing::Pointwise;

MATCHER_P(IsNear, expected, "") { return glm::length(arg - expected) < 1e-3f; }

TEST(ParticleModulesTest, ModulesFollowTheProgress) {
  Move square{.enable = true, .type = MoveType::Square, .moveSquareDistance = {2, 1}};
  EXPECT_THAT(square.GetTrsMove(0), IsNear(Vector3(-1, 1, 0)));
  EXPECT_THAT(square.GetTrsMove(0.25f), IsNear(Vector3(1, 1, 0)));
  EXPECT_THAT(square.GetTrsMove(0.5f), IsNear(Vector3(1, -1, 0)));
  EXPECT_THAT(square.GetTrsMove(0.75f), IsNear(Vector3(-1, -1, 0)));
  EXPECT_THAT(square.GetTrsMove(1), IsNear(Vector3(-1, 1, 0)));
  square.squareMoveDir = SquareMoveDir::X;
  EXPECT_THAT(square.GetTrsMove(0.25f), IsNear(Vector3(0, 1, 1)));

  // Progress is raised to the axis power before it is scaled: 4 * 0.5 * 0.5 = 1 on x and 4 * 0.5 =
  // 2 on y.
  const Move eased{
      .enable = true, .type = MoveType::TargetDistance, .moveDistance = {4, 4, 0}, .moveAxesPow = {2, 1, 1}};
  EXPECT_THAT(eased.GetTrsMove(0.5f), IsNear(Vector3(1, 2, 0)));
  const Move curved{.enable = true, .curveX = Curve::Linear(0, 0, 1, 2), .curveDisScale = {3, 3, 3}};
  EXPECT_THAT(curved.GetTrsMove(0.5f), IsNear(Vector3(3, 0, 0))) << "a missing curve reads 0";

  // Modules that are not enabled return the neutral value: 0 for move and rotation, 1 for scale.
  EXPECT_THAT(Move{}.GetTrsMove(0.5f), IsNear(Vector3(0)));
  EXPECT_THAT(Rotation{}.GetTrsRotation(0.5f), IsNear(Vector3(0)));
  EXPECT_THAT(Scale{}.GetTrsScale(0.5f), IsNear(Vector3(1)));
  // Here the x curve and x offset serve all three axes, 0.5 + 1 = 1.5, so the offsets of 5 play no
  // part.
  const Scale followsX{.enable = true, .scaleAxesOffset = {1, 5, 5}, .curveX = Curve::Linear(0, 0, 1, 1)};
  EXPECT_THAT(followsX.GetTrsScale(0.5f), IsNear(Vector3(1.5f)));

  // The expected values follow from frame = whole part of curve * (count - 1), counted along rows
  // from the top: 0.99 * 7 = 6.93 is frame 6, column 2 of row 1, so x = 2 / 4 and y = 1 - 2 / 2.
  // With one tile, 0.5 * 7 gives frame 3 in row 3, and y = 1 - 4 = -3.
  UVAnimation sheet{.tiles = {4, 2}, .lifeCurve = Curve::Linear(0, 0, 1, 1), .count = 8, .enable = true};
  EXPECT_THAT(sheet.GetSheet(0), IsNear(Vector4(0, 0.5f, 4, 2)));
  EXPECT_THAT(sheet.GetSheet(0.99f), IsNear(Vector4(0.5f, 0, 4, 2)));
  sheet.tiles = {0, 0};
  EXPECT_THAT(sheet.GetSheet(0.5f), IsNear(Vector4(0, -3, 1, 1))) << "a sheet of no tiles counts as one";
  EXPECT_THAT(UVAnimation{}.GetSheet(0.5f), IsNear(Vector4(0, 0, 1, 1)));
}

class MeshParticlesTest : public PipelineTest {
 protected:
  /// Seen by the camera, with the life and the modules of the test.
  Ref<MeshParticleRenderer> AddParticle(const Callback<void(MeshParticleRenderer&)>& setUp) {
    const Ref<MeshRenderer> renderer = AddMesh(Mesh::GetQuad(), MakeUnlit(kWhite), {}, Vector3(0.2f));
    // Switched off before the component is added, because the particle would otherwise start
    // before setUp has run.
    renderer->GetSceneObject()->SetActive(false);
    const auto particle = renderer->GetSceneObject()->AddComponent<MeshParticleRenderer>();
    particle->isLocal = true;
    particle->duration = 2;
    particle->enableBillBoard = true;
    setUp(*particle);
    renderer->GetSceneObject()->SetActive(true);
    return particle;
  }
  static Vector4 Value(const Ref<MeshParticleRenderer>& particle, PropertyId id) {
    return particle->GetMeshRenderer()->GetPropertyBlock().GetVector(id);
  }

  Ref<Camera> camera = AddCamera();
};

TEST_F(MeshParticlesTest, ARendererFollowsItsModulesOverTheLife) {
  const auto particle = AddParticle([](MeshParticleRenderer& particle) {
    particle.moveParticles = Move{.enable = true, .type = MoveType::TargetDistance, .moveDistance = {0.5f, 0, 0}};
    particle.rotationParticles = Rotation{.enable = true, .axesVelocity = {0, 0, 90}};
    particle.scaleParticles =
        Scale{.enable = true, .type = ParticleScaleType::TargetScale, .scaleTarget = Vector3(0.4f)};
    particle.vertColor = ColorGradient{.gradient = Gradient{{{0, Color(1, 0, 0)}, {1, Color(0, 0, 1)}}, {}}};
    particle.uvAnimation =
        UVAnimation{.tiles = {4, 2}, .lifeCurve = Curve::Linear(0, 0, 1, 1), .count = 8, .enable = true};
  });
  RunFrames(60);
  // Progress may be off by a frame, so the checks below use p itself. The sheet needs no such
  // care: any progress from 3/7 to below 4/7 is frame 3, column 3 of the top row.
  const float p = particle->Progress();
  EXPECT_NEAR(p, 0.5f, 0.02f);
  const Ref<Transform>& transform = particle->GetTransform();
  EXPECT_THAT(transform->GetLocalPosition(), IsNear(Vector3(0.5f * p, 0, 0)));
  EXPECT_NEAR(transform->GetLocalEulerAngles().z, 90 * p, 0.1f);
  EXPECT_THAT(transform->GetLocalScale(), IsNear(Vector3(0.4f * p)));
  EXPECT_THAT(Value(particle, GPUParticleShaderID::vertColorID), IsNear(Vector4(1 - p, 0, p, 1)));
  EXPECT_THAT(Value(particle, GPUParticleShaderID::uvAnimationSheetID), IsNear(Vector4(0.75f, 0.5f, 4, 2)));
  EXPECT_NEAR(Value(particle, GPUParticleShaderID::billboardRotID).z, 90 * p, 0.1f);
  EXPECT_EQ(Value(particle, GPUParticleShaderID::billboardScaleID).w,
            static_cast<float>(particle->GetMeshRenderer().GetId()));
  EXPECT_THAT(Render().At(40, 32), IsColor(kWhite)) << "shown while it plays";

  RunFrames(61);
  EXPECT_EQ(particle->GetPlayState(), ParticlePlayState::Stop);
  EXPECT_EQ(particle->Progress(), 1) << "an ended life stays at its end";
  EXPECT_THAT(Render().At(40, 32), IsColor(kBlack)) << "and is hidden";
}

TEST_F(MeshParticlesTest, PausingTwiceStillResumesAndSpeedSetsTheStepRate) {
  const auto particle = AddParticle([](MeshParticleRenderer& particle) {
    particle.duration = 20;
    // 25 lies past the life of 20, so it wraps around to 5.
    particle.startTime = 25;
  });
  EXPECT_FLOAT_EQ(particle->passTime, 5) << "the start is taken within the life";
  particle->PauseParticle();
  particle->PauseParticle();
  RunFrames(10);
  EXPECT_FLOAT_EQ(particle->passTime, 5);
  particle->ResumeParticle();
  EXPECT_EQ(particle->GetPlayState(), ParticlePlayState::Playing);

  // A lower speed makes steps rarer without slowing time: a step comes after 10 frames and adds
  // the whole 10/60. The paused frames are not made up for.
  particle->simulationSpeed = 0.1f;
  RunFrames(9);
  EXPECT_FLOAT_EQ(particle->passTime, 5) << "a tenth of the speed steps six times a second";
  RunFrames(1);
  EXPECT_NEAR(particle->passTime, 5 + 10.f / 60, 1e-4f) << "by all the time gathered";
  // Nothing moves within the next 59 frames; the step then takes the 61 gathered since the last
  // one, 10 + 61 = 71 in all.
  particle->simulationSpeed = 0;
  RunFrames(59);
  EXPECT_NEAR(particle->passTime, 5 + 10.f / 60, 1e-4f) << "at least once a second";
  RunFrames(2);
  EXPECT_NEAR(particle->passTime, 5 + 71.f / 60, 1e-3f);
}

TEST_F(MeshParticlesTest, ADelayHidesItAndALifeOfNoLengthStaysAtItsEnd) {
  const auto particle = AddParticle([](MeshParticleRenderer& particle) {
    // The delay is 30 frames, so 31 are run. With a duration of 0 progress counts as 1, which puts
    // the full move of 0.5 in place already while waiting.
    particle.startDelay = 0.5f;
    particle.duration = 0;
    particle.moveParticles = Move{.enable = true, .type = MoveType::TargetDistance, .moveDistance = {0.5f, 0, 0}};
  });
  EXPECT_EQ(particle->GetPlayState(), ParticlePlayState::Waiting);
  EXPECT_TRUE(particle->GetMeshRenderer()->forceRenderingOff);
  EXPECT_THAT(particle->GetTransform()->GetLocalPosition(), IsNear(Vector3(0.5f, 0, 0)));
  RunFrames(31);
  EXPECT_EQ(particle->GetPlayState(), ParticlePlayState::Stop) << "shown and ended at the first step";
  EXPECT_EQ(particle->passTime, 0);
}

TEST(MeshParticleUnpackingTest, OnlyTheModulesOfSetBitsTakeTheirValues) {
  // The arrays hold more entries than the two set bits ask for, and the move module still stays
  // empty.
  MeshParticleRenderer particle;
  particle.enableParticleFunc = GPUParticlePropertyID::ENABLE_SCALE | GPUParticlePropertyID::ENABLE_UVANIMATION;
  particle.intValueArray = {{101, 0}, {305, 0}, {401, 8}};
  particle.vector4ValueArray = {{103, {9, 9, 9, 0}}, {310, {1, 2, 3, 0}}};
  particle.vertor3IntValueArray = {{403, {4, 2, 0}}};
  particle.animCurveValueArray = {{306, Curve::Linear(0, 0, 1, 1)}, {404, Curve::Linear(0, 0, 1, 1)}};
  particle.SetSerializedData();
  EXPECT_FALSE(particle.moveParticles);
  ASSERT_TRUE(particle.scaleParticles);
  EXPECT_TRUE(particle.scaleParticles->enable);
  EXPECT_FALSE(particle.scaleParticles->enableFollowCurveX);
  // Without following x, an axis takes its own curve plus its own offset: 0.5 + 1, 0 + 2 and 0 +
  // 3.
  EXPECT_THAT(particle.scaleParticles->GetTrsScale(0.5f), IsNear(Vector3(1.5f, 2, 3))) << "missing curves read 0";
  EXPECT_THAT(particle.uvAnimation->GetSheet(0.99f), IsNear(Vector4(0.5f, 0, 4, 2)));
}

TEST(ParticleMeshPoolTest, OneMeshServesEachTopologyAndCount) {
  ParticleMeshPool& pool = ParticleMeshPool::Instance();
  // The pool hands out one shared mesh for equal arguments, so changing it would change it for
  // every holder. Ten quads take 4 vertices and 6 indices each.
  const Ref<Mesh> quads = pool.CreateParticleMesh(ParticleMeshTopologyType::Quad, 10);
  EXPECT_EQ(pool.CreateParticleMesh(ParticleMeshTopologyType::Quad, 10), quads);
  EXPECT_NE(pool.CreateParticleMesh(ParticleMeshTopologyType::Triangle, 10), quads);
  EXPECT_EQ(quads->GetVertexCount(), 40);
  EXPECT_EQ(quads->GetSubMesh(0).count, 60);
}

}  // namespace
}  // namespace tavrine
