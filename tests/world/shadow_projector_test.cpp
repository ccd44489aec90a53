/*
 * Tests projected character shadows by rendering a small scene and reading pixels. A red caster
 * stands half a unit before a grey ground, and light slanting equally along x and z throws its
 * shadow half a unit to the right. The projector renders its target into a shadow texture, and a
 * receiver material draws that over the ground. Further tests check the projector's size, the
 * direction it takes from the scene light, and how a downloaded copy finds its material.
 */
#include "world/shadows/shadow_projector.h"
#include "assets/materials/material_datas.h"
#include "content/cache/webgl_bundle_cache.h"
#include "core/system_infos.h"
#include "render/render_enums.h"
#include "support/builder/sources.h"
#include "support/client/pipeline_test.h"
#include "support/client/pooled_content.h"
#include "world/streaming/scene_optimize.h"

namespace tavrine {
namespace {

/// Red, and a shadow of full strength in its projection pass.
constexpr std::string_view kCasterShader = R"(@shader "Test/Caster"
@pass "Forward"
@tag Forward
@vertex
void main() { gl_Position = ObjectToClip(in_Position); }
@fragment
void main() { fragColor = vec4(1.0, 0.0, 0.0, 1.0); }
@pass "ShadowProjection"
@tag ShadowProjection
@vertex
void main() { gl_Position = ObjectToClip(in_Position); }
@fragment
void main() { fragColor = vec4(1.0); })";

/// Black where the projector's texture holds a shadow, else white. With a blend line it can darken what lies below,
/// so that the passes of several projectors add up.
std::string ReceiverShader(std::string_view name, std::string_view blend = "") {
  return Format(R"(@shader "{0}"
@pass "Receive"
{1}@common
varying vec4 shadowCoord;
@vertex
uniform mat4 _ProjectionMatrix;
void main() {{
  shadowCoord = _ProjectionMatrix * vec4(ObjectToWorld(in_Position), 1.0);
  gl_Position = ObjectToClip(in_Position);
}}
@fragment
uniform sampler2D _ProjectionShadowTexture;
void main() {{
  vec2 uv = shadowCoord.xy / shadowCoord.w * 0.5 + 0.5;
  fragColor = vec4(vec3(1.0 - texture(_ProjectionShadowTexture, uv).r), 1.0);
}})",
                name, blend);
}

// Maps -1..1 to 0..64 and drops the fraction: -0.5 gives 16, 0 gives 32 and 0.6 gives 51. It
// serves for x and y alike.
int PixelOf(float x) { return static_cast<int>((x + 1) * 32); }

class ShadowProjectorTest : public PipelineTest {
 protected:
  ShadowProjectorTest() {
    // Plain auto copies the reference out of the temporary map, which is gone at the end of the
    // statement.
    const auto shaders = LoadBundles({{"a/caster.shader", std::string(kCasterShader)},
                                      {"a/receiver.shader", ReceiverShader("Test/Receiver")}})
                             .at("a");
    const Ref<MeshRenderer> ground = AddMesh(Mesh::GetQuad(), MakeUnlit(Color(0.5f, 0.5f, 0.5f)), {}, Vector3(2));
    // The bit is added to the mask, so the renderer keeps the layers it had. The ground is mid
    // grey to differ from both the black and the white that the receiver draws.
    ground->renderingLayerMask |= static_cast<uint32_t>(RenderingLayerMask::ShadowReceive);
    const Ref<MeshRenderer> body =
        AddMesh(Mesh::GetQuad(), Material::Create(shaders->LoadAsset<Shader>("caster.shader")), {-0.5f, 0, -0.5f},
                Vector3(0.3f));
    body->renderingLayerMask |= static_cast<uint32_t>(RenderingLayerMask::ShadowCaster);
    hero = body->GetTransform();

    const Ref<SceneObject> holder = SceneObject::Create("Shadow");
    // Inactive until the end, so that the components are fully set up, target included, by the
    // time they first become active.
    holder->SetActive(false);
    const auto projector = holder->AddComponent<Projector>();
    projector->orthographic = true;
    projector->nearClip = 0.1f;
    projector->farClip = 20;
    shadow = holder->AddComponent<ShadowProjector>();
    shadow->shadowReceive = Material::Create(shaders->LoadAsset<Shader>("receiver.shader"));
    shadow->rtDimensionSize = RtDimensionSize::Full;
    // Equal bounds pin the size, which would otherwise follow the camera's distance.
    shadow->orthographicSizeMin = shadow->orthographicSizeMax = 1;
    shadow->distance = -5;
    shadow->overrideLightForward = glm::normalize(Vector3(1, 0, 1));
    shadow->SetTarget(hero);
    holder->SetActive(true);
  }

  // Initialized as a member, so the camera exists before the constructor's body builds the scene.
  Ref<Camera> camera = AddCamera();
  Ref<Transform> hero;
  Ref<ShadowProjector> shadow;
};

TEST_F(ShadowProjectorTest, TheShadowFallsAlongTheLightAndFollowsItsCharacter) {
  RunFrames();
  Render();
  EXPECT_THAT(Pixel(PixelOf(-0.5f), 32), IsColor(Color(1, 0, 0))) << "the character";
  // The caster is at x = -0.5 and z = -0.5. Light along (1, 0, 1) reaches the ground at z = 0
  // after moving 0.5 in x, so the shadow is centred on 0.
  EXPECT_THAT(Pixel(PixelOf(0), 32), IsColor(kBlack)) << "its shadow, half a unit along the light";
  EXPECT_THAT(Pixel(PixelOf(0.5f), 32), IsColor(kWhite)) << "the lit ground";
  EXPECT_EQ(shadow->GetProjection()->GetShadowTexture()->GetFormat(), TargetFormat::R8);

  // The shadow moves along to -0.2 + 0.5 = 0.3. At 0.3 wide it ends at 0.15, which leaves the
  // pixel at 0 lit.
  hero->SetPosition({-0.2f, 0, -0.5f});
  RunFrames();
  Render();
  EXPECT_THAT(Pixel(PixelOf(0), 32), IsColor(kWhite));
  EXPECT_THAT(Pixel(PixelOf(0.3f), 32), IsColor(kBlack));
  // Writes a picture only when the environment names a folder; the test's result does not depend
  // on it.
  if (const char* folder = std::getenv("TAVRINE_SCREENSHOTS")) SaveScreenshot(Path(folder) / "projected_shadow.png");

  shadow->SetEnabled(false);
  Render();
  EXPECT_THAT(Pixel(PixelOf(0.3f), 32), IsColor(Color(0.5f, 0.5f, 0.5f))) << "gone with its component";
}

TEST_F(ShadowProjectorTest, EachOfTwoProjectorsLaysItsOwnCharactersShadow) {
  // The second caster's shadow falls at (0, 0.6) and is 0.1 wide. With a projector size of 0.3,
  // the first projector's view ends well below it.
  const Ref<MeshRenderer> child = AddMesh(Mesh::GetQuad(), hero->GetComponent<MeshRenderer>()->GetSharedMaterial(),
                                          {-0.5f, 0.6f, -0.5f}, Vector3(0.1f));
  child->renderingLayerMask |= static_cast<uint32_t>(RenderingLayerMask::ShadowCaster);
  shadow->orthographicSizeMin = shadow->orthographicSizeMax = 0.3f;
  // Multiplying makes the passes add up: white leaves the ground as it is and black darkens it.
  // Without the blend line, the white of a later pass would wipe out the shadow of an earlier one.
  shadow->shadowReceive = Material::Create(LoadSource<Shader>(
      "a/multiplying.shader",
      {{"a/multiplying.shader", ReceiverShader("Test/MultiplyingReceiver", "@blend DstColor Zero\n")}}));
  shadow->UpdateCullingMask();
  // The copy takes over the material and the size set above, so these must be in place before it
  // is made; only its target differs.
  const Ref<ShadowProjector> second = Instantiate(shadow->GetSceneObject())->GetComponent<ShadowProjector>();
  second->SetTarget(child->GetTransform());
  RunFrames();
  Render();
  EXPECT_THAT(Pixel(PixelOf(0.1f), 32), IsColor(kBlack)) << "the edge of the wide shadow, which the small one misses";
  EXPECT_THAT(Pixel(PixelOf(0), PixelOf(0.6f)), IsColor(kBlack)) << "the small shadow";
  EXPECT_THAT(Pixel(PixelOf(0.1f), PixelOf(0.6f)), IsColor(Color(0.5f, 0.5f, 0.5f))) << "beside it";
}

TEST_F(ShadowProjectorTest, TheOrthographicSizeFollowsTheCameraWithinItsBounds) {
  shadow->orthographicSizeMin = 3;
  shadow->orthographicSizeMax = 15;
  hero->SetPosition({0, 0, 0});
  // Only the first distance gives a size between the bounds; 4 is held at the minimum and 30 at
  // the maximum. The hero stands at the origin, so the camera's z alone sets the distance.
  for (const auto& [distance, size] : {std::pair{10.f, 8.f}, {4.f, 3.f}, {30.f, 15.f}}) {
    camera->GetTransform()->SetPosition({0, 0, -distance});
    RunFrames();
    EXPECT_FLOAT_EQ(shadow->projector->orthographicSize, size) << distance;
  }
}

TEST_F(ShadowProjectorTest, TheSceneLightIsTurnedByTheScenesShadowRotation) {
  EXPECT_EQ(shadow->GetSceneLightForward(), Vector3(0)) << "without a scene";
  const Ref<SceneObject> main = SceneObject::Create("Main");
  const Ref<SceneObject> light = SceneObject::Create("Directional Light", main->GetTransform());
  light->GetTransform()->SetRotation(FromEuler({90, 0, 0}));
  const auto settings = main->AddComponent<SceneOptimize>();
  EXPECT_LT(glm::distance(shadow->GetSceneLightForward(), Vector3(0, -1, 0)), 1e-5f);
  // Forward is +z. The light's pitch of 90 points it straight down, and turning it by -45 leaves a
  // pitch of 45, halfway between down and forward.
  settings->shadowLightRotation = {-45, 0, 0};
  EXPECT_LT(glm::distance(shadow->GetSceneLightForward(), glm::normalize(Vector3(0, -1, 1))), 1e-5f);
  EXPECT_LT(glm::distance(light->GetTransform()->GetEulerAngles(), Vector3(90, 0, 0)), 1e-3f) << "and put back";
}

TEST_F(ShadowProjectorTest, ADownloadedProjectorTakesItsMaterialFromTheDatabase) {
  PooledContent content({{"shadows/all.template", R"({"components": [{"type": "ShadowProjector",
                           "shadowReceive": "receive.mat", "rtDimensionSize": "Percent50"}]})"},
                         {"shadows/receive.mat", R"({"shader": "packaged/render/unlit.shader"})"}});
  content.Fetch("shadows");
  const auto stored = WebGLBundleCache::GetAssetBundle("shadows")->LoadAsset<SceneObject>("all.template");
  const auto inBundle = stored->GetComponent<ShadowProjector>();
  EXPECT_FALSE(inBundle->shadowReceive) << "the bundle carries no reference";
  // Asserted, not just expected, because the last check looks the material up by this id.
  ASSERT_NE(inBundle->shadowReceiveMatrialId, 0);
  EXPECT_EQ(inBundle->shadowCasterMaterialId, 0) << "none for none";

  // Set before the copy is made, since the copy fills in its material from the id as it wakes. The
  // stored template itself keeps its empty reference.
  SystemInfos::SetIsAssetBundle(true);
  const Ref<ShadowProjector> woken = Instantiate(stored)->GetComponent<ShadowProjector>();
  ASSERT_TRUE(woken->shadowReceive);
  EXPECT_EQ(woken->shadowReceive, MaterialDatas::GetSharedMaterial(inBundle->shadowReceiveMatrialId));
}

}  // namespace
}  // namespace tavrine
