/*
 * Renders the sun's disc and the shafts and fog of the volume light, and compares the picture or
 * the values in the materials with what the set-up should give. AddVolumeLight builds everything
 * with the startup component disabled, so that a test can take its plain picture first and then
 * enable the effect. The sun is shared through the global VolumLightSys, which the fixture resets
 * after each test. The day-night tests let the cycle turn the sun and look for the brightest pixel
 * where the camera should see the disc.
 */
#include "engine/assets/resources.h"
#include "engine/gfx/shading/property_block.h"
#include "engine/scene/scenes.h"
#include "features/settings/qv_features_settings.h"
#include "features/sky/celestial_object.h"
#include "features/sky/day_night_cycle.h"
#include "features/sky/volum_light_sys.h"
#include "features/volume_light/qv_volum_light_object.h"
#include "features/volume_light/volume_light_startup.h"
#include "support/client/effect_test.h"

namespace tavrine {
namespace {

using Switch = EffectCase::Switch;
using Scene = EffectScene;

// The middle of this square is (25, 97), which is 39 pixels left of and 33 above the centre of the
// 128 pixel picture. That is the ratio of 0.35 to 0.3 in AddSun's direction, so the two must
// change together.
constexpr Rect kSunOnScreen{22, 94, 6, 6};

Ref<Material> MakeFromShader(std::string_view shader) {
  return Material::Create(Resources::Load<Shader>(std::string(shader) + ".shader"));
}

/// The game's feature settings with only the volume light's record switched on.
VolumeLightSetting& AllowVolumeLight(Scene& scene) {
  // A new settings object replaces the asset's old one, so calling this again also undoes earlier
  // changes to the record. The returned reference points into the object that the asset now holds.
  const Ref<QVFeaturesSettings> settings = New<QVFeaturesSettings>();
  settings->volumeLight.enable = true;
  scene.asset->featuresSetting = settings;
  return settings->volumeLight;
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
  // The way the light travels. The sun itself stands the opposite way from the camera, hence the
  // minus where its position is set.
  const Vector3 down = Normalized(Vector3(0.35f, -0.3f, -1));
  object->GetTransform()->SetRotation(LookRotation(down));
  const float far = scene.camera->farClip;
  // Distance and scale both grow with the far clip, so the disc keeps its size on the screen. With
  // a far clip of 100 it stands 28.8 away at a scale of 36.
  object->GetTransform()->SetPosition(scene.camera->GetTransform()->GetPosition() - 0.288f * far * down);
  object->GetTransform()->SetLocalScale(Vector3(0.36f * far));
  return sun;
}

Ref<VolumeLightStartup> AddVolumeLight(Scene& scene, bool withFog, QVVolumLightObject::VLLevel level) {
  AllowVolumeLight(scene);
  const Ref<SceneObject> fogObject = SceneObject::Create("Volume light");
  // Inactive while it is put together, so that its components don't start before their materials,
  // profile and sun are assigned.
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
  // Must come before the object is activated, or the effect would already run in the plain
  // picture. The fog object beside it does start.
  startup->SetEnabled(false);
  fogObject->SetActive(true);
  return startup;
}

// Without fog materials only the sun's own material is left to draw with.
Switch AddSunDisc(Scene& scene) { return EffectCase::Enables(AddVolumeLight(scene, false, {})); }

// The level is a template argument so that each level gives a function of the same form as
// AddSunDisc, which the table below can hold.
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
  // The published sun is global and would otherwise reach into the next test.
  ~VolumeLightTest() override { VolumLightSys::Reset(); }
};

TEST_F(VolumeLightTest, TheNamedSettingSwitchesBothWhileTheSunStaysPublished) {
  const auto startup = AddVolumeLight(*this, true, QVVolumLightObject::VLLevel::middle);
  const Bitmap plain = Render();
  EXPECT_EQ(VolumLightSys::Instance().sunObject, startup->sunObject);
  startup->SetEnabled(true);
  RunFrames(3);
  EXPECT_GE(GetDifference(plain, Render(), kSunOnScreen), 10);
  // Installs fresh settings with the record switched off, while the startup stays enabled. The
  // picture must go back to the plain one, but the sun remains published.
  AllowVolumeLight(*this).enable = false;
  RunFrames(3);
  EXPECT_LE(GetDifference(plain, Render(), {0, 0, 128, 128}), 2);
  EXPECT_EQ(VolumLightSys::Instance().sunObject, startup->sunObject);
}

TEST_F(VolumeLightTest, TheSunsTintIsWeighedByItsIntensityAndTheSizeComesFromTheSettings) {
  const auto startup = AddVolumeLight(*this, true, QVVolumLightObject::VLLevel::hight);
  startup->sunObject->TintColor = {1, 0.5f, 0.25f, 0.5f};
  startup->sunObject->TintIntensity = 2;
  startup->SetEnabled(true);
  // The work texture, while the camera that drew it has not finished.
  int width = 0;
  // Looks at the globals in the middle of the frame and keeps the width for the checks after it. A
  // missing texture gives -1, which no real width can equal.
  TestFeature after(Event::BeforeRenderingPostProcessing, [&](PipelineContext&) {
    const Ref<Texture> work = ShaderGlobals::GetValues().FindTexture("_MainTex3");
    width = work ? work->GetWidth() : -1;
  });
  RunFrames(2);
  EXPECT_EQ(width, camera->GetPixelWidth() / 2);
  static_cast<QVFeaturesSettings&>(*asset->featuresSetting).volumeLight.rtSize = RtDimensionSize::Percent30;
  RunFrames(1);
  // The product is cut, not rounded: 128 pixels times 0.3 is 38.4 and gives 38.
  EXPECT_EQ(width, static_cast<int>(camera->GetPixelWidth() * 0.3f));
  // Settings of another kind give no size: the record's default holds.
  asset->featuresSetting = New<FeaturesSettings>();
  // The settings are given the address of this record and outlive the test's body, so it has to be
  // static.
  static BaseFeatureSetting named;
  named.enable = true;
  asset->featuresSetting->AddFeatureSetting("VolumeLight", &named);
  RunFrames(1);
  EXPECT_EQ(width, camera->GetPixelWidth() / 2);

  // The alpha 0.5 times the intensity 2 is 1, so the colour comes through unscaled.
  EXPECT_EQ(startup->sunObject->material->GetVector("_SkyFxSunTintColor"), Vector4(1, 0.5f, 0.25f, 1));
  // The fog material has its blending for the high level, and the lights: the scene's own, then the sun's.
  const Ref<Material> fog = startup->volumLightObject->materialFog;
  EXPECT_EQ(fog->GetFloat("_DstBlendMode"), 0);
  const std::span<const float> colors = fog->GetValues().GetNumbers("_SkyFxDirLightColor");
  // Sixteen lights of four numbers each. The scene's light fills numbers 0 to 3 and the sun
  // numbers 4 to 7.
  ASSERT_EQ(colors.size(), 64u);
  EXPECT_EQ(Vector4(colors[4], colors[5], colors[6], colors[7]), Vector4(1, 0.85f, 0.6f, 1));
  EXPECT_EQ(fog->GetFloat("_SkyFxCloudGlobalShadow"), 1);
}

TEST_F(VolumeLightTest, WithoutMaterialsOrMeshNothingIsDrawn) {
  const auto startup = AddVolumeLight(*this, false, QVVolumLightObject::VLLevel::hight);
  // AddVolumeLight has already left out the two fog materials, so now no part of the effect has
  // one. It must skip its drawing without logging an error.
  startup->sunObject->material = nullptr;
  const Bitmap plain = Render();
  startup->SetEnabled(true);
  RunFrames(3);
  EXPECT_LE(GetDifference(plain, Render(), {0, 0, 128, 128}), 2);
  EXPECT_THAT(TakeErrors(), testing::IsEmpty());
}

}  // namespace
}  // namespace tavrine

namespace tavrine {
namespace {

/// Red, green and blue added up: no sky or fog of this scene comes near the disc.
constexpr int kDiscBrightness = 3 * 185;

/// The brightest pixel of the picture, and its place.
std::pair<int, Vector2Int> Brightest(const Bitmap& picture) {
  // Starting at -1 lets even a black picture give a place. Among equal pixels the first one wins,
  // row by row from y = 0.
  std::pair<int, Vector2Int> best{-1, {}};
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const Color32 color = picture.At(x, y);
      const int sum = color.r + color.g + color.b;
      if (sum > best.first) best = {sum, {x, y}};
    }
  }
  return best;
}

// The name becomes part of the test's name and of the screenshot's, so it should hold letters and
// digits only.
struct TimeOfDay {
  std::string name;
  float hour;
  bool isSunUp;
};

class DayNightSkyTest : public VolumeLightTest, public testing::WithParamInterface<TimeOfDay> {};

/// The cycle turns the sun for the hour, and the disc and the shafts follow it on the screen: the camera turns toward
/// the sun's side of the sky, and sees it low at dawn and dusk and nowhere at night.
TEST_P(DayNightSkyTest, TheSunShowsWhereTheCyclePutsIt) {
  const auto startup = AddVolumeLight(*this, true, QVVolumLightObject::VLLevel::hight);
  const Ref<QVSunObject> sun = startup->sunObject;
  const auto profile = New<QVDayNightCycleProfile>();
  // At longitude 0 without a time zone offset, clock time is close to sun time. At latitude 48 on
  // 21 June the sun rises shortly after 4 and sets shortly before 20, so the hours 4.5 and 19.7
  // have it just above the horizon.
  profile->Latitude = 48;
  profile->Longitude = 0;
  profile->TimeZoneOffsetSeconds = 0;
  profile->Year = 2026, profile->Month = 6, profile->Day = 21;
  sun->dayNightProfile = profile;
  sun->hour = GetParam().hour;
  startup->volumLightObject->fogProfile->FogDensity = 0.3f;
  // The lamp would outshine the sun.
  for (const Ref<MeshRenderer>& renderer : Scenes::FindComponents<MeshRenderer>()) {
    // Whatever mesh stands higher than 1.7 is switched off, so anything added to the scene above
    // that height disappears here too.
    if (renderer->GetTransform()->GetPosition().y > 1.7f) renderer->GetSceneObject()->SetActive(false);
  }
  startup->SetEnabled(true);
  RunFrames(2);
  // The light travels along the sun's forward axis. The frames before this let the cycle turn the
  // sun, or the direction would still be AddSun's.
  const Vector3 toSun = -sun->GetTransform()->GetForward();
  // Level with the horizon, turned toward the sun, and looking up to it when it is high.
  const float yaw = std::atan2(toSun.x, toSun.z) * kRadToDeg;
  // The height of a unit vector is the sine of its angle: 0.5 gives 30 degrees. At night the angle
  // is negative and becomes 0, and the noon sun at about 65 degrees is held at 60.
  const float pitch = std::clamp(std::asin(toSun.y) * kRadToDeg, 0.0f, 60.0f);
  // Aims 12 degrees below the sun, which leaves it above the middle of the picture with some
  // horizon in view when it is low.
  camera->GetTransform()->SetPositionAndRotation({0, 0.5f, -5}, FromEuler({-pitch + 12, yaw, 0}));
  RunFrames(4);
  const Bitmap picture = Render();
  if (const char* folder = std::getenv("TAVRINE_SCREENSHOTS")) {
    WriteFile(Path(folder) / ("Sky" + GetParam().name + ".png"), picture.EncodePng());
  }
  // The distance of 10 is arbitrary, since points along one ray from the camera fall on the same
  // pixel.
  const Vector3 onScreen = camera->WorldToScreenPoint(camera->GetTransform()->GetPosition() + toSun * 10.0f);
  const auto [brightness, place] = Brightest(picture);
  // With the sun below the horizon its place on the screen means nothing, so only the missing
  // brightness is checked.
  if (!GetParam().isSunUp) {
    EXPECT_LT(toSun.y, 0);
    EXPECT_LT(brightness, kDiscBrightness);
    return;
  }
  EXPECT_GT(toSun.y, 0);
  EXPECT_GE(brightness, kDiscBrightness);
  EXPECT_NEAR(place.x, onScreen.x, 6);
  EXPECT_NEAR(place.y, onScreen.y, 6);
}

INSTANTIATE_TEST_SUITE_P(Meadow, DayNightSkyTest,
                         testing::Values(TimeOfDay{"Dawn", 4.5f, true}, TimeOfDay{"Noon", 12, true},
                                         TimeOfDay{"Dusk", 19.7f, true}, TimeOfDay{"Night", 23.5f, false}),
                         [](const testing::TestParamInfo<TimeOfDay>& info) { return info.param.name; });

}  // namespace
}  // namespace tavrine
