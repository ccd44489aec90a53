/*
 * Checks the numbers that the volume light writes into materials, without drawing a picture.
 * LightManager gathers directional lights in OnStart and writes them as arrays of sixteen entries
 * in UpdateShaderVariables, so the calls must come in that order. The fog profiles take the sun
 * from the global VolumLightSys, read their gradients for its height, and write the fog's colour,
 * end depth and scatter. The last test joins the two through the volume object, which gathers its
 * lights when it starts.
 */
#include "engine/base/clock.h"
#include "engine/gfx/components/camera.h"
#include "features/sky/celestial_object.h"
#include "features/sky/volum_light_sys.h"
#include "features/volume_light/fog_profile.h"
#include "features/volume_light/qv_shader_ids.h"
#include "features/volume_light/qv_volum_light_object.h"
#include "support/engine/engine_test.h"

namespace tavrine {
namespace {

using testing::Contains, testing::HasSubstr, testing::Not;
using Ids = QVShaderIDs;

// Reads four numbers from a flat array. An array that is missing or has another length gives -1 in
// all four places, so a failed write can't pass for a cleared entry. The index must lie below the
// maximum light count.
Vector4 ArrayEntry(const Material& material, PropertyId id, int index) {
  const std::span<const float> numbers = material.GetValues().GetNumbers(id);
  if (numbers.size() != 4 * LightManager::MaximumLightCount) return Vector4(-1);
  return {numbers[4 * index], numbers[4 * index + 1], numbers[4 * index + 2], numbers[4 * index + 3]};
}

class LightManagerTest : public EngineTest {
 protected:
  // The red value tells the lights apart once they are written. The intensity of 2 differs from 1,
  // so a forgotten factor shows.
  static Ref<Light> AddLight(float red, Light::Kind kind = Light::Kind::Directional) {
    const Ref<Light> light = SceneObject::Create("Light")->AddComponent<Light>();
    light->kind = kind;
    light->color = {red, 0, 0};
    light->intensity = 2;
    return light;
  }
  /// Looks along +z from the origin.
  static Ref<Camera> AddCamera() { return SceneObject::Create("Camera")->AddComponent<Camera>(); }

  Ref<Material> material = New<Material>();
  LightManager manager;
};

TEST_F(LightManagerTest, OnlyTheFirstSixteenEnabledDirectionalLightsAreWritten) {
  std::vector<Ref<Light>> lights;
  for (int i = 0; i < 20; ++i) lights.push_back(AddLight(static_cast<float>(i)));
  AddLight(100, Light::Kind::Point);
  lights[1]->SetEnabled(false);
  manager.OnStart();
  // Twenty directional lights without the one disabled before the start. The point light is not
  // gathered.
  ASSERT_EQ(manager.lights.size(), 19u);
  lights[3]->SetEnabled(false);                   // skipped while disabled
  DestroyImmediate(lights[5]->GetSceneObject());  // dropped at the next write
  manager.UpdateShaderVariables(nullptr, *material);
  // The disabled light 3 keeps its place in the list and is only passed over; the destroyed light
  // 5 is gone from it, hence 18.
  EXPECT_EQ(manager.lights.size(), 18u);
  std::vector<float> reds;
  for (int n = 0; n < LightManager::MaximumLightCount; ++n) {
    reds.push_back(ArrayEntry(*material, Ids::_SkyFxDirLightColor, n).x);
  }
  // Lights 1, 3 and 5 are out, which leaves seventeen. The sixteen places are full after light 18,
  // and light 19 is cut off.
  EXPECT_THAT(reds, testing::ElementsAre(0, 2, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18));
  EXPECT_EQ(ArrayEntry(*material, Ids::_SkyFxDirLightColor, 0), Vector4(0, 0, 0, 2));
  EXPECT_EQ(ArrayEntry(*material, Ids::_SkyFxDirLightPower, 0), Vector4(1, 1, 1, 1));
  // A light that was never turned shines along +z, and the entry holds the opposite direction,
  // towards the light.
  EXPECT_EQ(ArrayEntry(*material, Ids::_SkyFxDirLightPosition, 0), Vector4(0, 0, -1, -1));
}

TEST_F(LightManagerTest, WithoutLightsTheFirstEntriesAreClearedAndTheArraysStillSet) {
  // Leftovers from an earlier write: if the first entries weren't cleared, the material would get
  // these fives.
  manager.lightColorsDir[0] = manager.lightVar1Dir[0] = Vector4(5);
  manager.OnStart();
  manager.UpdateShaderVariables(nullptr, *material);
  EXPECT_EQ(ArrayEntry(*material, Ids::_SkyFxDirLightColor, 0), Vector4(0));
  EXPECT_EQ(ArrayEntry(*material, Ids::_SkyFxDirLightVar1, 0), Vector4(0));
  EXPECT_EQ(ArrayEntry(*material, Ids::_SkyFxDirLightViewportPosition, 0), Vector4(0));
  // The logged text says that there are no lights and asks to check.
  EXPECT_THAT(TakeLog(), Contains(HasSubstr("没有灯光，请检查")));
}

TEST_F(LightManagerTest, CelestialLightsBringTheirTuningAndAHorizonBoost) {
  const Ref<Light> light = AddLight(1);
  const Ref<QVCelestialObject> celestial = light->GetSceneObject()->AddComponent<QVCelestialObject>();
  celestial->ShaftMultiplier = 3;
  celestial->HorizonMultiplier = {4, 0.5f, 1};
  light->shadowStrength = 0.25f;
  // Nearly level: the boost 4 * 2 * (1 - 0.1) is capped at the intensity plus 0.5.
  light->GetTransform()->SetRotation(LookRotation({0, -0.1f, 0.995f}));
  manager.OnStart();
  manager.UpdateShaderVariables(nullptr, *material);
  // The 0.25 is the shadow strength set above.
  EXPECT_EQ(ArrayEntry(*material, Ids::_SkyFxDirLightPower, 0), Vector4(8, 1, 0.25f, 1));
  const Vector4 var1 = ArrayEntry(*material, Ids::_SkyFxDirLightVar1, 0);
  EXPECT_EQ(var1.z, 3);
  // The uncapped boost would be 7.2, and the intensity 2 plus 0.5 is smaller, so 2.5 is written.
  EXPECT_FLOAT_EQ(var1.w, 2.5f);
  // Straight down there is no horizon to boost.
  light->GetTransform()->SetRotation(LookRotation({0, -1, 0}));
  manager.UpdateShaderVariables(nullptr, *material);
  // Here 1 - 1 makes the boost 0, and the plain intensity 2 remains as the lower limit.
  EXPECT_FLOAT_EQ(ArrayEntry(*material, Ids::_SkyFxDirLightVar1, 0).w, 2);
}

TEST_F(LightManagerTest, TheViewportWeightFadesAwayFromTheCentre) {
  const Ref<Camera> camera = AddCamera();
  const Ref<Light> ahead = AddLight(1), aside = AddLight(1);
  ahead->GetTransform()->SetPosition({0, 0, 50});
  aside->GetTransform()->SetPosition({0, 0, -50});  // behind: far outside the viewport
  manager.OnStart();
  manager.UpdateShaderVariables(camera.Get(), *material);
  const Vector4 centre = ArrayEntry(*material, Ids::_SkyFxDirLightViewportPosition, 0);
  EXPECT_NEAR(centre.x, 0.5f, 1e-5f);
  EXPECT_NEAR(centre.y, 0.5f, 1e-5f);
  // In the very centre the weight is the light's full intensity.
  EXPECT_FLOAT_EQ(centre.w, 2);
  // In front of the camera again, but 500 to the side at a depth of 50, about 84 degrees off its
  // axis. The weight must reach 0, not go below it.
  aside->GetTransform()->SetPosition({500, 0, 50});
  manager.UpdateShaderVariables(camera.Get(), *material);
  EXPECT_FLOAT_EQ(ArrayEntry(*material, Ids::_SkyFxDirLightViewportPosition, 1).w, 0);
}

TEST_F(LightManagerTest, CloudShadowsAreSetOnceAndTheTimeEveryCall) {
  const Ref<Material> second = New<Material>();
  RunFrames(30);
  manager.UpdateShaderVariables(nullptr, *material);
  manager.UpdateShaderVariables(nullptr, *second);
  EXPECT_EQ(material->GetFloat(Ids::_SkyFxCloudGlobalShadow), 1);
  EXPECT_EQ(material->GetFloat(Ids::_SkyFxCloudGlobalShadow2), 1);
  // The manager set the cloud shadows with its first call, which went to the other material, so
  // this one has none.
  EXPECT_FALSE(second->GetValues().Has(Ids::_SkyFxCloudGlobalShadow));
  const float t = Time::GetTimeSinceLevelLoad();
  // Makes sure the clock has moved, or the next check would compare zeros. At t = 0.5 the vector
  // is (0.025, 0.5, 0, 0).
  EXPECT_GT(t, 0.4f);
  EXPECT_EQ(ShaderGlobals::GetValues().GetVector(Ids::_SkyFxTime), Vector4(t * 0.05f, t, 0, std::trunc(t)));
}

// Publishes one sun for the profiles to find and takes it back afterwards, since VolumLightSys is
// shared by all tests in the program.
class FogProfileTest : public EngineTest {
 protected:
  FogProfileTest() {
    sun = SceneObject::Create("Sun")->AddComponent<QVSunObject>();
    sun->GetTransform()->SetRotation(LookRotation({0, -1, 0}));  // overhead: the gradients' end
    VolumLightSys::Instance().sunObject = sun;
  }
  ~FogProfileTest() override { VolumLightSys::Reset(); }

  Ref<QVSunObject> sun;
  Ref<Material> material = New<Material>();
};

TEST_F(FogProfileTest, TheFogFollowsTheSunsGradientsAndItsDepths) {
  const auto profile = New<QVFogProfile>();
  profile->FogDensity = 2;
  profile->FogDensityGradient = {{}, {{0, 1}, {1, 0.5f}}};
  profile->FogGradientColor = Gradient::Constant({0.5f, 1, 1, 1});
  profile->UpdateMaterialProperties(*material, nullptr, true, {1, 0.5f, 0.2f, 1}, 100, 100);
  // The density 2 times the gradient's end value 0.5.
  EXPECT_FLOAT_EQ(profile->fogDensity, 1);
  // The gradient's colour times the colour passed in, part by part: 0.5 * 1, 1 * 0.5, 1 * 0.2.
  EXPECT_EQ(material->GetColor(Ids::_SkyFxFogColor), Color(0.5f, 0.5f, 0.2f, 1));
  // Start and end are both 100 here, which leaves the fog no depth, so the end comes out 5000
  // behind the start. The calls below, from 0 to 300, keep their end.
  EXPECT_EQ(material->GetFloat(Ids::_SkyFxFogEndDepth), 5100);
  EXPECT_FLOAT_EQ(material->GetFloat(Ids::_SkyFxFogLinearFogFactor), 0.1f);
  EXPECT_FLOAT_EQ(material->GetFloat(Ids::_SkyFxFogDensityScatter), 0.75f);
  // The scatter falls as the density rises: 1 at density 0, 0.75 at the density 1 above, and at
  // density 4 it stops at 0.15. The cleared gradient must not wipe out the density, or both rows
  // would give 1.
  const std::pair<float, float> kScatter[] = {{4, 0.15f}, {0, 1}};
  profile->FogDensityGradient = {};
  for (const auto& [density, scatter] : kScatter) {
    profile->FogDensity = density;
    profile->UpdateMaterialProperties(*material, nullptr, true, kWhite, 0, 300);
    EXPECT_FLOAT_EQ(profile->GetFogScatterReduction(), scatter) << density;
    EXPECT_EQ(material->GetFloat(Ids::_SkyFxFogEndDepth), 300);
  }
}

TEST_F(FogProfileTest, TheFullScreenFogAddsSunShafts) {
  const auto profile = New<QVFullScreenFogProfile>();
  profile->SunShaftSampleCount = 8;
  profile->SunShaftTintColor = {1, 0.5f, 0, 0.5f};
  profile->UpdateMaterialProperties(*material, nullptr, true, kWhite, 0, 10);
  // The first number is shared out among the samples, so more samples don't make the shafts
  // brighter.
  EXPECT_EQ(material->GetVector(Ids::_SkyFxFogSunShaftsParam1), Vector4(0.65f / 8, 8, 0.075f, 0.125f));
  EXPECT_EQ(material->GetVector(Ids::_SkyFxFogSunShaftsParam2), Vector4(21, 0.97f, 0.4f, 0));
  // The colour is multiplied by its alpha 0.5, and the alpha itself is passed on unchanged.
  EXPECT_EQ(material->GetVector(Ids::_SkyFxFogSunShaftsTintColor), Vector4(0.5f, 0.25f, 0, 0.5f));
  EXPECT_TRUE(material->GetValues().Has(Ids::_SkyFxFogColor));
}

TEST_F(FogProfileTest, WithoutASunNothingIsWritten) {
  // Drops the sun that the fixture published. The profile must then leave the material untouched
  // and log the reason.
  VolumLightSys::Reset();
  New<QVFogProfile>()->UpdateMaterialProperties(*material, nullptr, true, kWhite, 0, 10);
  EXPECT_TRUE(material->GetValues().IsEmpty());
  EXPECT_THAT(TakeLog(), Contains(HasSubstr("sun == null")));
}

TEST_F(FogProfileTest, TheVolumeObjectGathersItsLightsWhenItStarts) {
  // The light has to exist and be directional before the frame below, because the volume object
  // gathers its lights at its start.
  const Ref<Light> light = sun->GetSceneObject()->AddComponent<Light>();
  light->kind = Light::Kind::Directional;
  const auto object = SceneObject::Create("Volume Light")->AddComponent<QVVolumLightObject>();
  RunFrames(1);
  ASSERT_EQ(object->lightManager.lights.size(), 1u);
  EXPECT_EQ(object->lightManager.lights[0].Light, light);
  object->UpdateShader(*material);
  EXPECT_EQ(material->GetFloat(Ids::_SkyFxFogDirectionalLightScatterIntensity), 2);
}

}  // namespace
}  // namespace tavrine
