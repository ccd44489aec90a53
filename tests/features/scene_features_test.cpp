#include "features/scene_features/small_features.h"
#include "support/client/effect_test.h"

namespace tavrine {
namespace {

using Switch = EffectCase::Switch;
using Scene = EffectScene;

/// A box over the far right of the floor, from above.
Ref<Projector> AddProjector(const Color& color) {
  const Ref<Projector> projector = SceneObject::Create("Projector")->AddComponent<Projector>();
  projector->GetTransform()->SetPosition({3, 0, 3});
  projector->GetTransform()->SetEulerAngles({90, 0, 0});
  projector->orthographicSize = 0.5f;
  projector->nearClip = 0.1f;
  projector->farClip = 3;
  projector->material = Scene::MakeUnlit(color);
  return projector;
}

Switch AddFlipBook(Scene& scene) {
  scene.AllowFeature("SrpEngine.ProjectorEx");
  const Ref<Projector> projector = AddProjector({1, 0, 0});
  const auto startup = Scene::AddDisabled<ProjectorStartup>(projector->GetSceneObject());
  return EffectCase::Enables(startup);
}

/// Sprites on the lamp and in the middle, under the named setting "LensFare".
Switch AddLensFare(Scene& scene) {
  static BaseFeatureSetting setting;
  setting.enable = true;
  scene.asset->featuresSetting = New<FeaturesSettings>();
  scene.asset->featuresSetting->AddFeatureSetting("LensFare", &setting);
  const Ref<SceneObject> light = SceneObject::Create("Light");
  light->GetTransform()->SetPosition({1.8f, 1.8f, 0});
  const auto flare = Scene::AddDisabled<LensFareCom>(light);
  flare->lightData.asset = New<LensFlareAsset>();
  flare->lightData.ignoreLayers = -1;
  flare->lightData.asset->flareSprite = scene.MakeDisc();
  flare->lightData.asset->fadeWithAlpha = true;
  flare->lightData.asset->spriteBlocks = {{true, true, 0, {0, 0, 1, 1}, 2, 0, {1, 0.8f, 0.5f}},
                                          {false, false, 0, {0, 0, 1, 1}, 1, -1, {0.5f, 1, 1}}};
  return EffectCase::Enables(flare);
}

/// A pane that only the hair passes draw.
Switch AddHair(Scene& scene) {
  scene.AllowFeature("SrpEngine.QVRenderObj");
  const Ref<Shader> shader = Shader::FromText(R"(@shader "Hair"
@pass "Strands"
@tag HairPass1
@common
@vertex
void main() { gl_Position = ObjectToClip(in_Position); }
@fragment
void main() { fragColor = vec4(0.9, 0.8, 0.1, 1.0); })");
  scene.AddQuad(Material::Create(shader), {0, 0.6f, -1}, {0.5f, 0.5f}, "Role");
  const auto hair = Scene::AddDisabled<QVHairStartup>();
  hair->cullingMask = Layers::GetMask({"Role"});
  return EffectCase::Enables(hair);
}

const EffectCase kCases[] = {
    {"FlipBookProjector", AddFlipBook, {{110, 12, 4, 4}}, {Scene::kBox, Scene::kStripes, Scene::kSky}},
    {"LensFare", AddLensFare, {Scene::kBesideLamp}, {Scene::kBox, Scene::kFloor}},
    {"Hair", AddHair, {{60, 80, 8, 4}}, {Scene::kBox, Scene::kFloor}},
};

INSTANTIATE_TEST_SUITE_P(SceneFeatures, EffectPixelsTest, testing::ValuesIn(kCases), EffectCase::GetName);

class FlipBookTest : public EffectScene {
 protected:
  FlipBookTest() {
    projector = AddProjector(kWhite);
    for (int i = 0; i < 8; ++i) pages.push_back(Texture2D::Create(1, 1));
    startup = AddDisabled<ProjectorStartup>(projector->GetSceneObject());
    startup->frames = pages;
    startup->fps = 12;
  }
  int Shown() const {
    const Ref<Texture> shown = projector->material->GetTexture("_Texture");
    return static_cast<int>(std::ranges::find(pages, shown) - pages.begin());
  }
  /// The pages shown over so many frames of 1/60 s, one entry per change.
  std::vector<int> Watch(int frames) {
    std::vector<int> shown{Shown()};
    for (int i = 0; i < frames; ++i) {
      RunFrames(1);
      if (Shown() != shown.back()) shown.push_back(Shown());
    }
    return shown;
  }

  Ref<Projector> projector;
  std::vector<Ref<Texture>> pages;
  Ref<ProjectorStartup> startup;
};

TEST_F(FlipBookTest, PagesTurnAtTheirRateAndWrap) {
  startup->SetEnabled(true);
  EXPECT_EQ(Shown(), 0);
  int turns = 0;
  // A little over a second, so that the twelfth page does not fall on the last frame.
  for (int i = 0; i < 63; ++i) {
    const int before = Shown();
    RunFrames(1);
    if (Shown() != before) {
      ++turns;
      EXPECT_EQ(Shown(), (before + 1) % 8);
    }
  }
  EXPECT_EQ(turns, 12);
}

TEST_F(FlipBookTest, EnablingAgainKeepsTheRate) {
  for (int i = 0; i < 3; ++i) {
    startup->SetEnabled(true);
    RunFrames(2);
    startup->SetEnabled(false);
  }
  startup->SetEnabled(true);
  EXPECT_EQ(Watch(63).size(), 13u);
}

TEST_F(FlipBookTest, NoPagesOrNoRateShowsNoFlipBook) {
  startup->fps = 0;
  startup->SetEnabled(true);
  EXPECT_EQ(Watch(30), std::vector<int>{0});
  startup->SetEnabled(false);
  startup->frames.clear();
  startup->fps = 12;
  projector->material->SetTexture("_Texture", nullptr);
  startup->SetEnabled(true);
  RunFrames(30);
  EXPECT_FALSE(projector->material->GetTexture("_Texture"));
  EXPECT_THAT(TakeErrors(), testing::IsEmpty());
}

TEST_F(EffectScene, TheWaterGetsItsBetterMaterialsWhileTheCameraIsInABox) {
  const Ref<MeshRenderer> water = AddQuad(MakeUnlit({0, 0, 1}), {0, -1, 0}, {2, 2});
  const Ref<Material> plain = water->GetSharedMaterial(), fine = MakeUnlit({0, 1, 1});
  const auto depth = camera->GetSceneObject()->AddComponent<SceneWaterDepthCom>();
  depth->waterItems = {{water, plain, fine}, {nullptr, plain, fine}};
  depth->areas = {{{0, 0, 0}, {10, 10, 10}}, {{0, 0, 20}, {4, 4, 4}}};
  RunFrames(1);
  EXPECT_TRUE(depth->isAddFeature);
  EXPECT_EQ(water->GetSharedMaterial(), fine);
  // On the face of a box counts as inside.
  camera->GetTransform()->SetPosition({0, 0, 18});
  RunFrames(1);
  EXPECT_TRUE(depth->isAddFeature);
  camera->GetTransform()->SetPosition({0, 0, 30});
  RunFrames(1);
  EXPECT_FALSE(depth->isAddFeature);
  EXPECT_EQ(water->GetSharedMaterial(), plain);
  camera->GetTransform()->SetPosition({0, 0, -5});
  RunFrames(1);
  depth->SetEnabled(false);
  EXPECT_FALSE(depth->isAddFeature);
  EXPECT_FALSE(depth->depthMapFeature);
  EXPECT_EQ(water->GetSharedMaterial(), plain);
}

TEST_F(EffectScene, HairPassesFollowTheDesignersTags) {
  const auto hair = AddDisabled<QVHairStartup>();
  hair->tags = {"A", "B"};
  hair->SetEnabled(true);
  hair->SetEnabled(false);
  hair->SetEnabled(true);
  EXPECT_EQ(hair->tags, (std::vector<std::string>{"A", "B", "HairPass1", "HairPass2"}));
  ASSERT_EQ(hair->yYRender->shaderTagIdList.size(), 4u);
  EXPECT_EQ(hair->yYRender->shaderTagIdList[2], PassTag("HairPass1"));
}

}  // namespace
}  // namespace tavrine
