#include "actors/gpuskin/gpu_skin_player.h"
#include "assets/loading/scene_objects.h"
#include "assets/materials/material_property_blocks.h"
#include "engine/base/text.h"
#include "engine/gfx/components/skinned_renderer.h"
#include "engine/gfx/device/gl_state.h"
#include "engine/gfx/drawing/settings.h"
#include "engine/scene/declaration.h"
#include "engine/scene/transform.h"
#include "support/client/pipeline_test.h"
#include "support/client/pooled_content.h"
#include "support/engine/gpu_test.h"

namespace tavrine {

/// Hands the property blocks to the renderers before the camera draws, as the pipeline does in the client.
class BlockHandOver : public Behaviour, public CameraListener {
  TAVRINE_OBJECT(BlockHandOver, Behaviour)

 public:
  void OnBeforeRender() override { MaterialPropertyBlocks::OnPipelineMonitorRenderBegin(); }
};
TAVRINE_DEFINE(BlockHandOver, "Test.BlockHandOver") {}

namespace {

/// A strip a fifth of a metre wide and one tall, of ten rows of quads, on two bones: the lower half on "Hips", the
/// upper half on "Top", half a metre up, with the rows near the middle shared between them.
std::string MakeStrip() {
  std::string positions, indices, bones, weights;
  for (int row = 0; row <= 10; ++row) {
    const float y = row / 10.f, top = std::clamp((y - 0.35f) / 0.3f, 0.f, 1.f);
    for (const float x : {-0.1f, 0.1f}) {
      positions += Format("{0}[{1}, {2}, 0]", positions.empty() ? "" : ", ", x, y);
      bones += Format("{0}0, 1, 0, 0", bones.empty() ? "" : ", ");
      weights += Format("{0}[{1}, {2}, 0, 0]", weights.empty() ? "" : ", ", 1 - top, top);
    }
    if (row == 10) continue;
    const int at = row * 2;
    indices += Format("{0}{1}, {2}, {3}, {1}, {3}, {4}", indices.empty() ? "" : ", ", at, at + 2, at + 3, at + 1);
  }
  return Format(R"({"type": "Engine.Mesh", "data": {"positions": [{0}], "indices": [{1}],
    "subMeshes": [{"start": 0, "count": 60}], "boneIndices": [{2}], "boneWeights": [{3}],
    "bindPoses": [[1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1], [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -0.5, 0, 1]]} })",
                positions, indices, bones, weights);
}

/// Turns the top bone about z from 0 to `degrees` and back in a second, and moves the hips sideways. The shader blends
/// the states' skinning matrices, which stays close to the engine's blend of poses while the two are no further apart
/// than these: at 100 degrees, halfway through a fade, it is 4% of the pixels off.
std::string MakeClip(float degrees, float sway) {
  const auto turn = [](float angle) {
    const Quaternion q = AngleAxis(angle, kForward);
    return Format("[{0}, {1}, {2}, {3}]", q.x, q.y, q.z, q.w);
  };
  return Format(R"({"length": 1, "loop": true, "channels": [
    {"path": "Hips/Top", "property": "Rotation", "times": [0, 0.5, 1], "values": [{0}, {1}, {0}]},
    {"path": "Hips", "property": "Position", "times": [0, 0.5, 1], "values": [[0, 0, 0, 0], [{2}, 0, 0, 0], [0, 0, 0, 0]]}]})",
                turn(0), turn(degrees), sway);
}

/// The same character twice: skinned by the engine, and baked for the GPU-skin shader. Both walk the same states.
Sources MakeSources() {
  constexpr std::string_view kCharacter =
      R"({"components": [{"type": "Engine.Animator", "controller": "strip.controller"}$P],
    "children": [{"name": "Hips", "children": [{"name": "Top", "position": [0, 0.5, 0]}]},
      {"name": "Skin", "components": [{"type": "Engine.SkinnedRenderer", "mesh": "strip.asset", "materials": ["$M.mat"],
        "bones": ["#Hips", "#Hips/Top"], "rootBone": "#Hips", "localBounds": [0, 0.5, 0, 2, 2, 2]}]}]})";
  constexpr std::string_view kState =
      R"({"name": "$", "clip": "$.anim", "behaviours": [{"type": "ActorAnimStateMachineBehaviour"}])";
  const std::string controller =
      "{\"parameters\": [{\"name\": \"wave\", \"type\": \"Trigger\"}], \"layers\": [{\"states\": [" +
      Replace(kState, "$", "idle") + R"(, "transitions": [{"to": "wave", "when": ["wave"], "duration": 0.5}]},)" +
      Replace(kState, "$", "wave") + "}]}]}";
  return {
      {"strip/cpu.template", Replace(Replace(kCharacter, "$P", ""), "$M", "plain")},
      {"strip/gpu.template", Replace(Replace(Replace(kCharacter, "$P", R"(, {"type": "ActorGPUSkinPlayer", "bake": true,
             "attachPointTrsArray": [{"transform": "#Sword", "firstIndex": 2, "bone": "#Hips/Top"}]})"),
                                             R"("children": [)", R"("children": [{"name": "Sword"}, )"),
                                     "$M", "gpu")},
      {"strip/strip.controller", controller},
      {"strip/strip.asset", MakeStrip()},
      {"strip/idle.anim", MakeClip(25, 0.1f)},
      {"strip/wave.anim", MakeClip(-20, -0.1f)},
      {"strip/plain.mat", R"({"shader": "Engine/Unlit", "floats": {"_CullMode": 0}})"},
      {"strip/gpu.mat", R"({"shader": "packaged/render/gpuskin.shader", "floats": {"_CullMode": 0}})"}};
}

using GPUSkinBake = EngineTest;

TEST_F(GPUSkinBake, MakesTheSameBytesFromTheSameSources) {
  const std::vector<BuiltBundle> first = BuildBundles(MakeSources()), second = BuildBundles(MakeSources());
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].name, second[i].name);
    EXPECT_TRUE(first[i].bytes == second[i].bytes) << first[i].name;
  }
  const auto strip = std::ranges::find(first, "strip", &BuiltBundle::name);
  ASSERT_NE(strip, first.end());
  for (const char* asset : {"gpu_idle_bonetex.exr", "gpu_wave_bonetex.exr", "gpu_bindposes_bonetex.exr",
                            "gpu_gpuskin.asset", "gpu_idle_points.asset"}) {
    EXPECT_THAT(strip->assetNames, testing::Contains(asset));
  }
  const auto placeholders = std::ranges::find(first, "anims/gpuskinanim", &BuiltBundle::name);
  ASSERT_NE(placeholders, first.end());
  EXPECT_EQ(placeholders->assetNames, std::vector<std::string>{"gpuskin_301.anim"}) << "both states share one";
}

/// Drawn by the engine's own loop, or by the client's pipeline, which draws renderers that are copies as one draw.
template <class Base>
class GPUSkinScene : public Base {
 protected:
  GPUSkinScene() {
    Base::SetScreenSize(128, 128);
    const Ref<Camera> camera = Base::AddCamera();
    if constexpr (std::is_same_v<Base, GpuTest>) camera->GetSceneObject()->template AddComponent<BlockHandOver>();
    // The GPU-skinned strip is lit: a white light from everywhere draws it as bright as the unlit one.
    RenderSettings::Current().ambientMode = RenderSettings::AmbientMode::Flat;
    RenderSettings::Current().ambientLight = kWhite;
  }

  Ref<SceneObject> Spawn(std::string_view name, float x) {
    Ref<SceneObject> made;
    SceneObjects::Create(
        "strip", Format("{0}.template", name), true, [&](int, Ref<SceneObject> object) { made = object; },
        LoadPriority::High);
    if (!Base::RunUntil([&] { return static_cast<bool>(made); })) throw Error("{0} does not arrive", name);
    made->GetTransform()->SetPosition({x, -0.5f, 0});
    return made;
  }

  /// Pixels lit in one half of the screen and not at the same place in the other, and those lit in the left half.
  static std::pair<int, int> CompareHalves(const Bitmap& screen) {
    int differing = 0, lit = 0;
    for (int y = 0; y < 128; ++y) {
      for (int x = 0; x < 64; ++x) {
        const bool left = screen.At(x, y).r > 128, right = screen.At(x + 64, y).r > 128;
        lit += left;
        differing += left != right;
      }
    }
    return {differing, lit};
  }

  PooledContent content{MakeSources()};
};
using GPUSkinDrawing = GPUSkinScene<GpuTest>;
using GPUSkinCrowd = GPUSkinScene<PipelineTest>;

TEST_F(GPUSkinDrawing, MatchesTheEngineSkinnedCharacterThroughACrossFade) {
  const Ref<SceneObject> cpu = Spawn("cpu", -0.5f), gpu = Spawn("gpu", 0.5f);
  const auto player = gpu->GetComponent<ActorGPUSkinPlayer>();
  ASSERT_TRUE(player);
  EXPECT_FALSE(gpu->GetComponentInChildren<SkinnedRenderer>(true)) << "the mesh is drawn plainly";
  ASSERT_TRUE(RunUntil([&] {
    const auto& layers = player->GetLayers();
    return !layers.empty() && layers[0]->canRender && layers[0]->materialData.bindPosesTex &&
           gpu->GetTransform()->Find("Sword")->GetLocalPosition() != Vector3(0);
  }));
  // Both start the idle afresh in the same frame.
  cpu->GetComponent<Animator>()->Play("idle", 0, 0);
  gpu->GetComponent<Animator>()->Play("idle", 0, 0);
  player->PlayState(kEmptyStateHash);
  // The sword follows the top bone's track, which holds each baked frame for a thirtieth of a second: halfway
  // through one, it is where the engine had the bone a sixtieth before.
  const Ref<Transform> sword = gpu->GetTransform()->Find("Sword"), top = cpu->GetTransform()->Find("Hips/Top");
  std::optional<Vector3> topBefore;
  int swordChecks = 0;
  const auto checkSword = [&] {
    const float frames = (GPUSkinUtil::Time() - player->GetLayers()[0]->animState.setStateTime) * 30;
    if (topBefore && std::abs(frames - std::floor(frames) - 0.5f) < 0.1f) {
      ++swordChecks;
      EXPECT_LT(glm::distance(sword->GetPosition() - gpu->GetTransform()->GetPosition(),
                              *topBefore - cpu->GetTransform()->GetPosition()),
                1e-3f);
    }
    topBefore = top->GetPosition();
  };
  int max = 0;
  const auto check = [&](int frames, const char* when) {
    for (int frame = 0; frame < frames; ++frame) {
      const Bitmap screen = Render();
      if (std::string_view(when) == "idle") checkSword();
      const auto [differing, lit] = CompareHalves(screen);
      ASSERT_GT(lit, 200) << when;
      max = std::max(max, differing);
      ASSERT_LT(differing, lit / 25) << when << " at frame " << frame;
      if (const char* folder = std::getenv("TAVRINE_SCREENSHOTS"); folder && frame == frames / 2) {
        SaveScreenshot(Path(folder) / Format("gpu_skin_{0}.png", when));
      }
    }
  };
  check(40, "idle");
  EXPECT_GT(swordChecks, 15);
  cpu->GetComponent<Animator>()->SetTrigger("wave");
  gpu->GetComponent<Animator>()->SetTrigger("wave");
  check(36, "fade");
  EXPECT_EQ(player->GetLayers()[0]->animState.animClipData->stateName, "wave");
  check(30, "wave");
  EXPECT_LT(max, 20) << "of about 800 lit; skinning matrices blend a little apart from poses";
}

TEST_F(GPUSkinCrowd, DrawsACrowdAsCopiesAsItDrawsEachAlone) {
  // Members in their own places and states, some of them cross-fading, drawn plainly and as copies of one draw, after
  // a depth pre-pass, casting shadows in the sun, and partly in a lamp's light.
  std::vector<Ref<SceneObject>> crowd;
  AdvanceClock(700);  // where the clock's own precision is coarser
  for (int i = 0; i < 5; ++i) crowd.push_back(Spawn("gpu", -0.8f + 0.4f * i));
  asset->optimizeSetting->preZSetting = {true, false};
  asset->shadow.useScreenShadow = true;
  asset->optimizeSetting->useForwardMidLod = true;
  const Ref<Camera> camera = Camera::GetMain();
  camera->orthographic = false;
  camera->GetTransform()->SetPosition({0, 0, -3});
  AddMesh(Mesh::GetCube(), MakeLit(Color(1, 0.6f, 0.2f)), {0, 0, 0.6f}, {4, 4, 0.2f});
  const Ref<Light> sun = AddSun({30, 20, 0});
  sun->shadows = Light::Shadows::Soft;
  sun->intensity = 0.3f;
  const Ref<Light> lamp = SceneObject::Create("Lamp")->AddComponent<Light>();
  lamp->color = {0, 0, 1};
  lamp->range = 0.7f;
  lamp->GetTransform()->SetPosition({0.2f, 0, -0.3f});
  RenderSettings::Current().ambientLight = Color(0.3f, 0.3f, 0.3f);
  // The members cast shadows, and every other one is drawn by the lighter passes of the middle distance.
  for (size_t i = 0; i < crowd.size(); ++i) {
    for (const Ref<MeshRenderer>& renderer : crowd[i]->GetComponentsInChildren<MeshRenderer>(true)) {
      const RenderingLayerMask lod = i % 2 ? RenderingLayerMask::Default : RenderingLayerMask::DefaultMidLod;
      renderer->renderingLayerMask = static_cast<uint32_t>(lod | RenderingLayerMask::ShadowCaster);
    }
  }
  const Ref<Material> material = crowd[0]->GetComponentInChildren<MeshRenderer>()->GetSharedMaterial();
  ASSERT_TRUE(material);
  material->SetFloat("_CullMode", 2);
  int draws[2] = {};
  ASSERT_TRUE(RunUntil([&] {
    return std::ranges::all_of(crowd, [](const Ref<SceneObject>& member) {
      const auto& layers = member->GetComponent<ActorGPUSkinPlayer>()->GetLayers();
      return !layers.empty() && layers[0]->canRender && layers[0]->materialData.bindPosesTex;
    });
  }));
  for (size_t i = 0; i < crowd.size(); ++i) {
    crowd[i]->GetComponent<Animator>()->Play("idle", 0, 0);
    RunFrames(3);
  }
  const auto drawn = [&](bool isInstanced) {
    material->enableInstancing = isInstanced;
    RunFrames(1, 0);
    draws[isInstanced] = gl::counters.drawCalls;
    return Graphics::TakeScreenshot();
  };
  int worst = 0;
  for (int frame = 0; frame < 30; ++frame) {
    if (frame == 4) crowd[1]->GetComponent<Animator>()->SetTrigger("wave");
    if (frame == 10) crowd[3]->GetComponent<Animator>()->SetTrigger("wave");
    RunFrames(1);
    const Bitmap plain = drawn(false), copies = drawn(true);
    int differing = 0, lit = 0;
    for (int y = 0; y < 128; ++y) {
      for (int x = 0; x < 128; ++x) {
        const Color32 one = plain.At(x, y), other = copies.At(x, y);
        lit += 2 * one.b > one.r + 10;  // the grey crowd before the orange wall
        differing += std::max({std::abs(one.r - other.r), std::abs(one.g - other.g), std::abs(one.b - other.b)}) > 8;
      }
    }
    ASSERT_GT(lit, 500) << frame;
    worst = std::max(worst, differing);
    if (const char* folder = std::getenv("TAVRINE_SCREENSHOTS"); folder && differing > 0) {
      WriteFile(Path(folder) / Format("crowd_{0}_plain.png", frame), plain.EncodePng());
      WriteFile(Path(folder) / Format("crowd_{0}_copies.png", frame), copies.EncodePng());
    }
  }
  EXPECT_EQ(worst, 0);
  EXPECT_LT(draws[1], draws[0]) << "the members are copies of fewer draws";
}

}  // namespace
}  // namespace tavrine
