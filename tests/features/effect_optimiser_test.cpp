/*
 * Checks how effects hide, pause and slow down their renderers by quality level, culling,
 * distance, size and script overrides. AddEffect builds an effect from pieces, each with a
 * rendering layer mask and a size, and Shown turns the outcome into a string with one character
 * per renderer. Most tests change the asset's settings, run frames so that the shared Effects
 * instance walks its effects, and compare that string. Later tests cover sorting offsets, the
 * static totals, simulation speed, the depth map for soft particles and effects built from loaded
 * content.
 */
#include "assets/loading/scene_objects.h"
#include "core/system_infos.h"
#include "engine/assets/resources.h"
#include "engine/gfx/device/graphics_device.h"
#include "engine/particles/particle_renderer.h"
#include "engine/particles/particle_system.h"
#include "features/effects/effects.h"
#include "features/effects/effects_bindings.h"
#include "features/effects/srp_effect.h"
#include "features/particles/mesh_particle_renderer.h"
#include "support/client/pipeline_test.h"
#include "support/client/pooled_content.h"
#include "support/engine/lua_fixture.h"

namespace tavrine {
namespace {

using enum SRPQualityLevel;

class EffectOptimiserTest : public WithLua<PipelineTest> {
 protected:
  // The layer mask decides at which quality levels the piece is shown, and the size feeds the test
  // for small renderers.
  struct Piece {
    uint32_t layers = 1;
    float size = 1;
  };

  // Perfect hides nothing for quality, so a test sees hiding only from what it changes itself.
  EffectOptimiserTest() { SetLevel(Perfect); }

  /// Of looping particle systems.
  static Ref<SRPEffect> AddEffect(const std::vector<Piece>& pieces, AssetMaskFlag kind = AssetMaskFlag::Default,
                                  std::string_view name = "Fire") {
    const auto root = SceneObject::Create(name);
    // Built while inactive, so that the effect is enabled once, with its list of renderers
    // complete.
    root->SetActive(false);
    const auto effect = root->AddComponent<SRPEffect>();
    effect->assetMask = static_cast<int>(kind);
    for (const Piece& piece : pieces) {
      const auto child = SceneObject::Create("Sparks");
      child->GetTransform()->SetParent(root->GetTransform());
      child->AddComponent<ParticleSystem>();
      // Reuses a renderer that the particle system may already have brought along, so the object
      // does not end up with two.
      const auto renderer = child->GetOrAddComponent<ParticleRenderer>();
      renderer->renderingLayerMask = piece.layers;
      effect->cullingRendererList.push_back({renderer, piece.size});
    }
    root->SetActive(true);
    return effect;
  }
  /// A 1 for each renderer that is shown.
  static std::string Shown(const Ref<SRPEffect>& effect) {
    std::string shown;
    for (const auto& renderer : effect->GetEffectRenderers()) {
      // A destroyed renderer gets a dash instead of being skipped, so characters keep matching the
      // list's positions.
      shown += !renderer ? '-' : renderer->forceRenderingOff ? '0' : '1';
    }
    return shown;
  }
  // The renderer at this index must still exist.
  static Ref<ParticleSystem> Particles(const Ref<SRPEffect>& effect, int index) {
    return effect->cullingRendererList[index].renderer->GetComponent<ParticleSystem>();
  }
  // Only changes the setting; effects follow when the next frame runs.
  void SetLevel(SRPQualityLevel level) { asset->quality.qualityLevel = level; }
  void MoveTo(const Ref<SRPEffect>& effect, const Vector3& position) {
    effect->GetTransform()->SetPosition(position);
    RunFrames(3);
  }

  // From left to right the pieces survive less: the first is shown at all levels, 128 goes at Low,
  // 64 at Normal and below, and 32 at anything under Perfect.
  const std::vector<Piece> kGraded{{1}, {1 | 128}, {1 | 64}, {1 | 32}};
  Ref<Camera> camera = AddCamera();
  ModulesSetting& modules = *asset->modulesSetting;
};

TEST_F(EffectOptimiserTest, QualityHidesAndStopsLimitedRenderersOutsideTheUI) {
  const auto effect = AddEffect(kGraded), inUI = AddEffect(kGraded, AssetMaskFlag::UI);
  // The bias shifts the level, where 0 is Perfect and 3 is Low, and the result stops at either
  // end: Good with -5 acts as Perfect, and Good with 9 as Low.
  const std::tuple<SRPQualityLevel, int, std::string> rows[] = {{Good, 0, "1110"}, {Normal, 0, "1100"},
                                                                {Low, 0, "1000"},  {Good, -5, "1111"},
                                                                {Good, 9, "1000"}, {Perfect, 0, "1111"}};
  for (const auto& [level, bias, shown] : rows) {
    SetLevel(level);
    modules.webGLEffect.qualityLodBias = bias;
    RunFrames();
    EXPECT_EQ(Shown(effect), shown);
    // A hidden piece must also stop emitting, not just drop out of the picture.
    EXPECT_EQ(Particles(effect, 3)->IsEmitting(), shown[3] == '1');
    EXPECT_EQ(Shown(inUI), "1111");
  }
}

TEST_F(EffectOptimiserTest, ScriptsOverrideTheTests) {
  BindEffectOptimiser(*lua);
  const auto effect = AddEffect(kGraded);
  // Reaches the effect by its object's name, as a script would, then runs a frame so that the
  // change takes effect.
  const auto call = [&](std::string_view member) {
    RunLua(Format("Engine.SceneObject.Find('Fire'):GetComponent(SRPEffect):{0}", member));
    RunFrames();
    return Shown(effect);
  };
  EXPECT_EQ(call("SetOverrideQualityLevel(3)"), "1000");
  EXPECT_EQ(call("SetOverrideQualityLevel(0)"), "1111");
  // Has no effect yet, because the override of 0 is still in force. It shows once -1 removes the
  // override and the result becomes 1100.
  SetLevel(Normal);
  EXPECT_EQ(call("SetHideParticleSystem(true)"), "0000");
  EXPECT_EQ(call("SetHideParticleSystem(false)"), "1111");
  EXPECT_EQ(call("SetOverrideQualityLevel(-1)"), "1100");
  // Acts at once, without a frame. Resuming the optimisation later brings back the result for
  // Normal, not this forced hiding.
  effect->SetForceRendereringOff(true);
  EXPECT_EQ(Shown(effect), "0000");
  EXPECT_EQ(call("DisableOptimizeInUI()"), "1111");
  EXPECT_EQ(call("ResumeOptimizeInUI()"), "1100");
}

TEST_F(EffectOptimiserTest, CullingFollowsTheEffectAndPausesItsParticles) {
  modules.effect.useCulling = true;
  const auto effect = AddEffect({{}, {}});
  // The walk has to cope with an entry whose renderer is gone and still handle the one after it.
  DestroyImmediate(effect->cullingRendererList[0].renderer);
  // Far to the side, out of the camera's view.
  MoveTo(effect, {50, 0, 0});
  EXPECT_EQ(Shown(effect), "-0");
  EXPECT_TRUE(Particles(effect, 1)->IsPaused());
  MoveTo(effect, {});
  EXPECT_EQ(Shown(effect), "-1");
  EXPECT_TRUE(Particles(effect, 1)->IsPlaying());

  MoveTo(effect, {50, 0, 0});
  modules.effect.useCulling = false;
  // The effect is hidden at this point, and the changed setting has to bring it back without any
  // movement.
  modules.MarkDirty();
  RunFrames(3);
  EXPECT_EQ(Shown(effect), "-1");
}

TEST_F(EffectOptimiserTest, DistanceLowersTheLevelByTheFirstRowThatApplies) {
  modules.effect.useQualityLod = true;
  // The second number is the least distance for a row, and the first row that fits wins, so 60
  // must come before 30: the other way round, the farthest position would stop at Good. The row
  // starting with 4 does not fit this effect, or it would be Low at z = 25.
  modules.effect.qualityLods = {{4, 1, Low}, {1, 60, Normal}, {1, 30, Good}};
  const auto effect = AddEffect(kGraded);
  for (const auto& [z, shown] : {std::pair{0, "1111"}, {25, "1110"}, {55, "1100"}}) {
    MoveTo(effect, {0, 0, z});
    EXPECT_EQ(Shown(effect), shown);
  }
  modules.effect.useQualityLod = false;
  modules.MarkDirty();
  RunFrames();
  EXPECT_EQ(Shown(effect), "1111");
}

TEST_F(EffectOptimiserTest, RenderersBelowTheAverageSizeAreHidden) {
  modules.webGLEffect.useParticleAvageSizeCulling = true;
  // The average is 38 / 4 = 9.5, and 1 and 2 are hidden while 5 stays, so being under the average
  // is not enough by itself. In the next case the average is about 2.7 and even the 1 stays.
  EXPECT_EQ(Shown(AddEffect({{1, 1}, {1, 2}, {1, 30}, {1, 5}})), "0011");
  EXPECT_EQ(Shown(AddEffect({{1, 1}, {1, 2}, {1, 5}})), "111");
  EXPECT_EQ(Shown(AddEffect(std::vector<Piece>(10, {1, 0.1f}))), "1111111111");
}

TEST_F(EffectOptimiserTest, TheWalkStopsAtItsBudgetAndGoesOnInTheNextFrame) {
  std::vector<Ref<SRPEffect>> effects;
  for (int i = 0; i < 5; ++i) effects.push_back(AddEffect({{32}}));
  // Lets all five settle at Perfect first, so that the count below starts from none hidden.
  RunFrames();
  modules.effect.budgetPerFrame = 15;
  SetLevel(Low);
  // Two effects fit into each frame's budget, so the five need three frames, and each frame must
  // start where the last one stopped.
  for (const int hidden : {2, 4, 5}) {
    RunFrames();
    EXPECT_EQ(std::ranges::count(effects, "0", Shown), hidden);
  }
}

TEST_F(EffectOptimiserTest, InstancesShareASortingOffsetThatWrapsAround) {
  modules.effect.useOrder = true;
  const auto getOrder = [](std::string_view name, AssetMaskFlag kind = AssetMaskFlag::Default) {
    // Returns the order of the second renderer. Both instances of Smoke get 2, while an effect of
    // the Scene kind keeps 0.
    return AddEffect({{}, {}}, kind, name)->cullingRendererList[1].renderer->sortingOrder;
  };
  EXPECT_EQ(getOrder("Fire"), 0);
  EXPECT_EQ(getOrder("Smoke"), 2);
  EXPECT_EQ(getOrder("Smoke"), 2);
  EXPECT_EQ(getOrder("Mist", AssetMaskFlag::Scene), 0);
  EXPECT_EQ(getOrder("Rain"), 6);

  const auto huge = AddEffect({{}}, AssetMaskFlag::UI, "Storm");
  // Fills the list with copies of one entry to use up places cheaply. Rain starts at 6 with two
  // renderers, so 8 places are gone, and 29992 more reach 30000, after which the offsets go on
  // from -30000.
  huge->cullingRendererList.resize(29992, huge->cullingRendererList[0]);
  Effects::Instance().AddEffect(*huge);
  huge->cullingRendererList.resize(1);
  EXPECT_EQ(getOrder("Snow"), -30000);
}

TEST_F(EffectOptimiserTest, TheTotalsSurviveChangesWhileDisabled) {
  const auto effect = AddEffect(kGraded);
  effect->SetEnabled(false);
  // Must not touch the total of active systems while the effect is disabled, or the static count
  // would stay wrong for good. Once enabled, level 3 leaves one of the four active.
  effect->SetOverrideQualityLevel(3);
  EXPECT_EQ(SRPEffect::totalActParticleSystemCount, 0);
  effect->SetEnabled(true);
  EXPECT_EQ(SRPEffect::totalActParticleSystemCount, 1);
  EXPECT_EQ(SRPEffect::totalParticleSystemCount, 4);
  DestroyImmediate(effect->GetSceneObject());
  EXPECT_EQ(SRPEffect::totalActParticleSystemCount, 0);
  EXPECT_EQ(SRPEffect::totalParticleSystemCount, 0);
}

TEST_F(EffectOptimiserTest, ParticlesSlowDownWithoutAMainCamera) {
  SystemInfos::SetIsAssetBundle(true);
  modules.webGLEffect.useDynaimcSimulationSpeed = true;
  SetLevel(Good);
  const auto particles = Particles(AddEffect({{}}), 0);
  // Keeps a camera at work while the main one is off.
  AddUICamera();
  camera->SetEnabled(false);
  RunFrames(2);
  EXPECT_EQ(particles->simulationSpeed, 0.1f);
  // Brings the full speed back although the main camera is still disabled.
  Effects::Instance().SetIsDynamicSimulationSpeedOff(true);
  RunFrames();
  EXPECT_EQ(particles->simulationSpeed, 1);
}

TEST_F(EffectOptimiserTest, MeshParticlesSlowDownWithTheirEffect) {
  SystemInfos::SetIsAssetBundle(true);
  modules.webGLEffect.useDynaimcSimulationSpeed = true;
  SetLevel(Good);
  const auto root = SceneObject::Create("Crystal");
  root->SetActive(false);
  const auto effect = root->AddComponent<SRPEffect>();
  const auto shard = SceneObject::Create("Shard", root->GetTransform());
  // The list names the mesh renderer, but the speed belongs to the MeshParticleRenderer on the
  // same object, which the effect has to find from it.
  effect->cullingRendererList.push_back({shard->AddComponent<MeshRenderer>(), 1});
  const auto particle = shard->AddComponent<MeshParticleRenderer>();
  root->SetActive(true);
  camera->SetEnabled(false);
  AddUICamera();
  RunFrames(2);
  EXPECT_EQ(particle->simulationSpeed, 0.1f);
  camera->SetEnabled(true);
  RunFrames(2);
  EXPECT_EQ(particle->simulationSpeed, 1);
}

TEST_F(EffectOptimiserTest, SoftParticlesGetADepthMapToFadeBy) {
  camera->farClip = 20;
  AddMesh(Mesh::GetQuad(), MakeUnlit(kBlack), {0, 0, 1}, Vector3(4));
  const auto material = Material::Create(Resources::Load<Shader>("effect.shader"));
  material->EnableKeyword("_SOFT_PARTICLES");
  // The particle lies one unit in front of the black wall, and 1 / 2 of the soft distance leaves
  // it half visible: grey 0.5.
  material->SetFloat("_SoftDistance", 2);
  AddMesh(Mesh::GetQuad(), material);
  // Has no renderers at all; its kind alone asks for the depth map, and disabling it must save
  // those draw calls.
  const auto effect = AddEffect({}, AssetMaskFlag::SoftParticle);
  Render();
  EXPECT_THAT(Pixel(32, 32), IsColor({0.5f, 0.5f, 0.5f}, 8));
  const int draws = GraphicsDevice::GetCounters().drawCalls;
  effect->SetEnabled(false);
  Render();
  EXPECT_LT(GraphicsDevice::GetCounters().drawCalls, draws);
}

TEST_F(EffectOptimiserTest, ABuiltEffectWaitsForItsTextureAndKeepsItWhileOneUserIsShown) {
  PooledContent content(
      {{"pictures/red.png", MakePng({1, 0, 0})},
       {"looks/glow.mat",
        R"({"shader": "packaged/render/effect.shader", "textures": {"_MainTex": "pictures/red.png"}})"},
       {"effects/glow.template", R"({"components": [{"type": "SRPEffect"}], "children": [
    {"name": "Core", "components": [{"type": "Engine.ParticleSystem", "rate": 100, "speed": [0, 0], "size": [2, 2]},
      {"type": "Engine.ParticleRenderer", "materials": ["looks/glow.mat"]}]},
    {"name": "Sparks", "components": [{"type": "Engine.ParticleSystem", "speed": [1, 1]},
      {"type": "Engine.ParticleRenderer", "materials": ["looks/glow.mat"], "renderingLayerMask": 33}]}]})"}});
  // Holds back the picture, so the effect exists while its texture is still on the way.
  content.server.Inject(content.GetFileName("pictures"), HttpServer::Fault::Stall);
  Ref<SRPEffect> effect;
  const auto keep = [&](int, Ref<SceneObject> made) { effect = made->GetComponent<SRPEffect>(); };
  SceneObjects::Create("effects", "glow.template", true, keep, LoadPriority::High);
  ASSERT_TRUE(RunUntil([&] { return effect && content.server.CountStalled() > 0; }));
  EXPECT_EQ(Shown(effect), "00");
  // The template gives no sizes, so these are worked out while building: the sparks fly outwards
  // and cover more than the core, which stands still.
  EXPECT_NEAR(effect->cullingRendererList[0].size, 4, 2);
  EXPECT_NEAR(effect->cullingRendererList[1].size, 12, 2);

  // Faults go first, so that a request made after the release is not held up again.
  content.server.ClearFaults();
  content.server.Release();
  ASSERT_TRUE(RunUntil([&] { return Shown(effect) == "11"; }));
  // The mask 33 is 1 + 32, so Good hides the sparks. The core shares their material, and after ten
  // frames it must still be red.
  SetLevel(Good);
  RunFrames(10);
  EXPECT_EQ(Shown(effect), "10");
  EXPECT_THAT(Pixel(32, 32), IsColor({1, 0, 0}));
}

}  // namespace
}  // namespace tavrine
