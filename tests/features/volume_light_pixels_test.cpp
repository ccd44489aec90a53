#include "engine/assets/resources.h"
#include "features/sky/celestial_object.h"
#include "features/sky/volum_light_sys.h"
#include "features/volume_light/qv_volum_light_object.h"
#include "features/volume_light/volume_light_startup.h"
#include "support/client/effect_test.h"

namespace tavrine {
namespace {

using Switch = EffectCase::Switch;
using Scene = EffectScene;

constexpr Rect kSunOnScreen{22, 94, 6, 6};

Ref<Material> MakeFromShader(std::string_view shader) {
  return Material::Create(Resources::Load<Shader>(std::string(shader) + ".shader"));
}

BaseFeatureSetting& AllowVolumeLight(Scene& scene) {
  static BaseFeatureSetting setting;
  setting.enable = true;
  scene.asset->featuresSetting = New<FeaturesSettings>();
  scene.asset->featuresSetting->AddFeatureSetting("VolumeLight", &setting);
  return setting;
}

/// Low in the upper left of the picture, behind everything, where the day-night cycle would have put it.
Ref<QVSunObject> AddSun(Scene& scene) {
  const Ref<SceneObject> object = SceneObject::Create("Sun");
  object->AddComponent<MeshFilter>();
  const Ref<Light> light = object->AddComponent<Light>();
  light->kind = Light::Kind::Directional;
  light->color = {1, 0.85f, 0.6f};
  const Ref<QVSunObject> sun = object->AddComponent<QVSunObject>();
  sun->material = MakeFromShader("sun");
  const Vector3 down = Normalized(Vector3(0.35f, -0.3f, -1));
  object->GetTransform()->SetRotation(LookRotation(down));
  const float far = scene.camera->farClip;
  object->GetTransform()->SetPosition(scene.camera->GetTransform()->GetPosition() - 0.288f * far * down);
  object->GetTransform()->SetLocalScale(Vector3(0.36f * far));
  return sun;
}

Ref<VolumeLightStartup> AddVolumeLight(Scene& scene, bool withFog, QVVolumLightObject::VLLevel level) {
  AllowVolumeLight(scene);
  const Ref<SceneObject> fogObject = SceneObject::Create("Volume light");
  fogObject->SetActive(false);
  const Ref<QVVolumLightObject> fog = fogObject->AddComponent<QVVolumLightObject>();
  if (withFog) {
    fog->materialFog = MakeFromShader("volume_fog");
    fog->materialBlur = MakeFromShader("volume_blur");
  }
  fog->fogProfile = New<QVFogProfile>();
  fog->fogProfile->FogDensity = 0.8f;
  fog->FogColor = {0.9f, 0.75f, 0.6f};
  fog->FogStartDepth = 20;
  fog->FogEndDepth = 45;
  fog->vLLevel = level;
  const auto startup = fogObject->AddComponent<VolumeLightStartup>();
  startup->sunObject = AddSun(scene);
  startup->volumLightObject = fog;
  startup->SetEnabled(false);
  fogObject->SetActive(true);
  return startup;
}

Switch AddSunDisc(Scene& scene) { return EffectCase::Enables(AddVolumeLight(scene, false, {})); }

template <QVVolumLightObject::VLLevel kLevel>
Switch AddShaftsAndFog(Scene& scene) {
  return EffectCase::Enables(AddVolumeLight(scene, true, kLevel));
}

const EffectCase kCases[] = {
    {"SunDisc", AddSunDisc, {kSunOnScreen}, {Scene::kFloor, Scene::kBox}},
    {"VolumeLightMiddle",
     AddShaftsAndFog<QVVolumLightObject::VLLevel::middle>,
     {kSunOnScreen, Scene::kSky},
     {Scene::kFloor}},
    {"VolumeLightHight",
     AddShaftsAndFog<QVVolumLightObject::VLLevel::hight>,
     {kSunOnScreen, Scene::kSky},
     {Scene::kFloor}},
};

INSTANTIATE_TEST_SUITE_P(VolumeLight, EffectPixelsTest, testing::ValuesIn(kCases), EffectCase::GetName);

class VolumeLightTest : public EffectScene {
 protected:
  ~VolumeLightTest() override {
    VolumLightSys::Reset();
    VolumLight::findRtSize = {};
  }
};

TEST_F(VolumeLightTest, TheNamedSettingSwitchesBothWhileTheSunStaysPublished) {
  const auto startup = AddVolumeLight(*this, true, QVVolumLightObject::VLLevel::middle);
  const Bitmap plain = Render();
  EXPECT_EQ(VolumLightSys::Instance().sunObject, startup->sunObject);
  startup->SetEnabled(true);
  RunFrames(3);
  EXPECT_GE(GetDifference(plain, Render(), kSunOnScreen), 10);
  AllowVolumeLight(*this).enable = false;
  RunFrames(3);
  EXPECT_LE(GetDifference(plain, Render(), {0, 0, 128, 128}), 2);
  EXPECT_EQ(VolumLightSys::Instance().sunObject, startup->sunObject);
}

TEST_F(VolumeLightTest, TheSunsTintIsWeighedByItsIntensityAndTheSizeComesFromTheSettings) {
  const auto startup = AddVolumeLight(*this, true, QVVolumLightObject::VLLevel::hight);
  startup->sunObject->TintColor = {1, 0.5f, 0.25f, 0.5f};
  startup->sunObject->TintIntensity = 2;
  std::vector<RtDimensionSize> asked;
  VolumLight::findRtSize = [&](const PipelineContext&) {
    asked.push_back(RtDimensionSize::Percent30);
    return std::optional(RtDimensionSize::Percent30);
  };
  startup->SetEnabled(true);
  RunFrames(2);
  EXPECT_EQ(startup->sunObject->material->GetVector("_SkyFxSunTintColor"), Vector4(1, 0.5f, 0.25f, 1));
  EXPECT_FALSE(asked.empty());
  // The fog material has its blending for the high level, and the lights: the scene's own, then the sun's.
  const Ref<Material> fog = startup->volumLightObject->materialFog;
  EXPECT_EQ(fog->GetFloat("_DstBlendMode"), 0);
  const std::span<const float> colors = fog->GetValues().GetNumbers("_SkyFxDirLightColor");
  ASSERT_EQ(colors.size(), 64u);
  EXPECT_EQ(Vector4(colors[4], colors[5], colors[6], colors[7]), Vector4(1, 0.85f, 0.6f, 1));
  EXPECT_EQ(fog->GetFloat("_SkyFxCloudGlobalShadow"), 1);
}

TEST_F(VolumeLightTest, WithoutMaterialsOrMeshNothingIsDrawn) {
  const auto startup = AddVolumeLight(*this, false, QVVolumLightObject::VLLevel::hight);
  startup->sunObject->material = nullptr;
  const Bitmap plain = Render();
  startup->SetEnabled(true);
  RunFrames(3);
  EXPECT_LE(GetDifference(plain, Render(), {0, 0, 128, 128}), 2);
  EXPECT_THAT(TakeErrors(), testing::IsEmpty());
}

}  // namespace
}  // namespace tavrine
