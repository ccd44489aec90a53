/*
 * Checks what water surfaces show of the scene by reading the pixels where a probe and its mirror
 * image should be. The fixture sets up a tilted camera, a red probe in the reflection layer and
 * two waters, one of them far out of view, before it enables the reflections. The tests then run a
 * few frames and look at the picture and at the render list. A count of sky draws tells how often
 * a reflection is drawn.
 */
#include "features/reflections/planar_reflections.h"
#include "assets/materials/material_datas.h"
#include "render/features.h"
#include "support/client/pipeline_test.h"
#include "support/client/pooled_content.h"

namespace tavrine {
namespace {

/// Shows the reflection texture where the surface is on the screen.
constexpr std::string_view kWaterShader = R"(@shader "Test/Water"
@pass "Forward"
@tag Forward
@cull Off
@vertex
void main() { gl_Position = ObjectToClip(in_Position); }
@fragment
uniform sampler2D _WaterRefelctionTexture;
void main() { fragColor = texture(_WaterRefelctionTexture, gl_FragCoord.xy / engine_ScreenParams.xy); })";

/// Water comes from the material database, whose materials alone can be copied for one renderer.
Sources Water() {
  return {
      {"water/all.template", R"({"components": [{"type": "Engine.MeshRenderer", "materials": ["water/water.mat"]}]})"},
      {"water/water.mat", R"({"shader": "water/water.shader"})"},
      {"water/water.shader", std::string(kWaterShader)}};
}
constexpr int kWaterId = 1;

/// The camera's own draw pass draws it too, once a frame.
struct CountingSky : ISkybox {
  bool Draw(PipelineContext&) override { return ++draws, true; }
  int draws = 0;
};

class PlanarReflectionsTest : public PipelineTest {
 protected:
  PlanarReflectionsTest() {
    // Looks down at 45 degrees without perspective, so a point below the water shares its pixel
    // with the spot of surface that covers it.
    camera->GetTransform()->SetPosition({0, 3, -3});
    camera->GetTransform()->LookAt({0, 0, 0});
    camera->orthographicSize = 2;
    setting->useReflectionTex.Set(true);
    const Ref<MeshRenderer> probe = AddMesh(Mesh::GetQuad(), MakeUnlit(Color(1, 0, 0)), {0, 0.6f, 0.5f}, Vector3(0.4f));
    // Added to the layers the probe already has, so the main camera keeps drawing it while the
    // reflection takes it in too.
    probe->renderingLayerMask |= static_cast<uint32_t>(RenderingLayerMask::Reflection);
    const Ref<SceneObject> holder = SceneObject::Create("Reflections");
    // Inactive until planars is filled, so that the component is enabled with its surfaces already
    // listed.
    holder->SetActive(false);
    reflections = holder->AddComponent<SRPScenePlanarReflections>();
    reflections->planars = {AddWater({0, 0, 0}), AddWater({40, 0, 0})};
    holder->SetActive(true);
  }

  Ref<SceneObject> AddWater(const Vector3& position, float size = 4) {
    const Ref<MeshRenderer> surface =
        AddMesh(Mesh::GetQuad(), MaterialDatas::GetSharedMaterial(kWaterId), position, Vector3(size));
    surface->GetTransform()->SetRotation(FromEuler({90, 0, 0}));
    return surface->GetSceneObject();
  }
  Vector2Int ScreenOf(const Vector3& point) const {
    const Vector3 screen = camera->WorldToScreenPoint(point);
    return {static_cast<int>(screen.x), static_cast<int>(screen.y)};
  }

  // Blue behind the scene tells plain background from the white a reflection is cleared to.
  Ref<Camera> camera = AddCamera(Color(0, 0, 1));
  Ref<SRPSceneReflectionSetting> setting =
      AllowFeature<SRPSceneReflectionSetting>("SrpEngine.SRPScenePlanarReflections");
  PooledContent content{Water()};
  Ref<SRPScenePlanarReflections> reflections;
};

TEST_F(PlanarReflectionsTest, TheWaterShowsTheMirroredSceneForEachVisibleSurface) {
  RunFrames(3);
  Render();
  // The plane is y = 0, so 0.6 becomes -0.6. The sight line through that point crosses the water
  // at (0, 0, -0.1), well inside it, so the pixel shows the surface.
  const Vector3 probe(0, 0.6f, 0.5f), mirrored(0, -0.6f, 0.5f);
  EXPECT_THAT(Pixel(ScreenOf(probe).x, ScreenOf(probe).y), IsColor(Color(1, 0, 0))) << "the probe";
  EXPECT_THAT(Pixel(ScreenOf(mirrored).x, ScreenOf(mirrored).y), IsColor(Color(1, 0, 0))) << "its mirror";
  EXPECT_THAT(Pixel(ScreenOf({1.2f, -0.6f, 0.5f}).x, ScreenOf({1.2f, -0.6f, 0.5f}).y), IsColor(kWhite))
      << "the rest of the reflection is cleared to white";
  if (const char* folder = std::getenv("TAVRINE_SCREENSHOTS")) SaveScreenshot(Path(folder) / "planar_reflection.png");

  const auto& items = reflections->GetRenderList();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].reflectionTextureName, "_ReflectionTexture0");
  EXPECT_EQ(items[1].reflectionTextureName, "_ReflectionTexture1");
  EXPECT_TRUE(items[0].reflectionTexture);
  EXPECT_FALSE(items[1].reflectionTexture) << "a surface outside the view draws nothing";
  EXPECT_NE(items[0].material, items[0].orignalMaterial) << "the texture goes to a copy of the material";
}

TEST_F(PlanarReflectionsTest, TwoVisibleSurfacesEachMirrorAtTheirOwnHeightIntoTexturesOfTheirOwn) {
  const Ref<SceneObject> holder = reflections->GetSceneObject();
  // The list is changed while the component is off, and enabling it below makes it start from the
  // new surfaces.
  holder->SetActive(false);
  for (const Ref<SceneObject>& water : reflections->planars) water->SetActive(false);
  // The waters meet at x = 0 under the red probe, so both show part of it. At height 0.2 the
  // mirror of y is 0.4 - y: red goes from 0.6 to -0.2 and green from 0.8 to -0.4, while a plane at
  // 0 would put green at -0.8.
  reflections->planars = {AddWater({-1, 0, 0}, 2), AddWater({1, 0.2f, 0}, 2)};
  const Ref<MeshRenderer> green = AddMesh(Mesh::GetQuad(), MakeUnlit(Color(0, 1, 0)), {1, 0.8f, 0.5f}, Vector3(0.4f));
  green->renderingLayerMask |= static_cast<uint32_t>(RenderingLayerMask::Reflection);
  holder->SetActive(true);
  RunFrames(3);
  Render();
  const auto at = [&](const Vector3& point) { return Pixel(ScreenOf(point).x, ScreenOf(point).y); };
  EXPECT_THAT(at({-0.1f, -0.6f, 0.5f}), IsColor(Color(1, 0, 0))) << "the red probe in the low water";
  EXPECT_THAT(at({0.1f, -0.2f, 0.5f}), IsColor(Color(1, 0, 0))) << "and in the high one, mirrored at its height";
  EXPECT_THAT(at({1, -0.4f, 0.5f}), IsColor(Color(0, 1, 0))) << "the green probe in the high water";
  EXPECT_THAT(at({1, -0.8f, 0.5f}), IsColor(kWhite)) << "not where the low water's plane would put it";

  const auto& items = reflections->GetRenderList();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_TRUE(items[0].reflectionTexture && items[1].reflectionTexture);
  EXPECT_NE(items[0].reflectionTexture, items[1].reflectionTexture);
}

TEST_F(PlanarReflectionsTest, ARebuildDrawsTheSkyAgainAndForgetsWhatItGaveBack) {
  CountingSky sky;
  Features::Instance().SetOverrideSkybox(&sky);
  RunFrames(3);
  // Three frames draw the sky three times for the camera; the near water adds one for its
  // reflection and the far water none.
  EXPECT_EQ(sky.draws, 3 + 1) << "an override sky that drew is drawn into the reflection once";
  const Ref<Material> shared = reflections->GetRenderList()[0].orignalMaterial;

  setting->isDirty = true;
  RunFrames(3);
  EXPECT_EQ(sky.draws, 6 + 2) << "and again after a rebuild";
  EXPECT_EQ(reflections->GetRenderList()[0].reflectionTextureName, "_ReflectionTexture0") << "names start again";
  reflections->SetEnabled(false);
  EXPECT_EQ(reflections->planars[0]->GetComponent<MeshRenderer>()->GetSharedMaterial(), shared);
  for (const auto& item : reflections->GetRenderList()) EXPECT_FALSE(item.reflectionTexture) << "forgotten";
  // The override points at sky, a local, so it must be cleared before the test returns.
  Features::Instance().SetOverrideSkybox(nullptr);
}

TEST(ReflectionUtilityTest, APointIsMirroredAtAHorizontalPlane) {
  // Of the plane's point only the height matters: 2 * 2 - 3 = 1, with x and z kept.
  const Matrix4 mirror = ReflectionUtility::CaculateReflectMatrix(kUp, {5, 2, -1});
  EXPECT_LT(glm::distance(MultiplyPoint(mirror, {1, 3, 7}), Vector3(1, 1, 7)), 1e-5f);
}

}  // namespace
}  // namespace tavrine
