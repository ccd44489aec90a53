/*
 * Tests the height fog, two under-water passes, the rain's shader values and the bubbles that rise
 * in water. The pass tests compare pictures taken with a component off and on; most passes also
 * need a feature name allowed in the pipeline asset and a material, so the helpers set these while
 * the component is still disabled. The rain test follows global values from the camera that writes
 * them to the cameras that read them a draw later. The bubble tests draw nothing and look at the
 * children of the spawner's container.
 */
#include "engine/assets/resources.h"
#include "engine/gfx/device/graphics_device.h"
#include "engine/physics/collider.h"
#include "features/weather/bubbles.h"
#include "features/weather/full_screen_passes.h"
#include "features/weather/scene_rain_setting.h"
#include "support/client/effect_test.h"

namespace tavrine {
namespace {

using Switch = EffectCase::Switch;
using Scene = EffectScene;

Ref<Material> MakeFromShader(std::string_view shader) {
  return Material::Create(Resources::Load<Shader>(std::string(shader) + ".shader"));
}

/// Lets the features registered under "HightFog" run.
void AllowHightFog(Scene& scene) {
  // Static because the settings keep its address and outlive this function. The settings object
  // itself is new with each call, so names allowed earlier are gone.
  static BaseFeatureSetting setting;
  setting.enable = true;
  scene.asset->featuresSetting = New<FeaturesSettings>();
  scene.asset->featuresSetting->AddFeatureSetting("HightFog", &setting);
}

/// Only what lies far away, the sky, is fogged.
Ref<Material> MakeFarFog() {
  const Ref<Material> fog = MakeFromShader("height_fog");
  fog->SetFloat("_FogStart", 20);
  fog->SetFloat("_FogEnd", 40);
  return fog;
}

Switch AddHightFog(Scene& scene) {
  AllowHightFog(scene);
  const auto startup = Scene::AddDisabled<HightFogStartup>();
  // Only the first of the two fogs gets a material; the second has none and adds no draw.
  startup->hightFog1->m_material = MakeFarFog();
  return EffectCase::Enables(startup);
}

Switch AddUnderWater(Scene& scene) {
  scene.AllowFeature("SrpEngine.UnderWater");
  const auto startup = Scene::AddDisabled<UnderWaterStartup>();
  startup->underWater->m_material = MakeFromShader("under_water");
  return EffectCase::Enables(startup);
}

/// A pond whose surface lies above the camera, with its bed below.
Ref<SrpUnderWaterFeature> AddPond(Scene& scene) {
  scene.AllowFeature("SrpEngine.Terrain.SrpUnderWaterFeature");
  const Ref<SceneObject> pond = SceneObject::Create("Pond");
  // The height of this object is the water's surface, which the pass hands to its material.
  pond->GetTransform()->SetPosition({0, 1, 0});
  const Ref<BoxCollider> bed = SceneObject::Create("Bed")->AddComponent<BoxCollider>();
  bed->GetTransform()->SetPosition({0, -3, 0});
  // The bed reaches 20 to each side of the middle. A camera farther out than that is not over the
  // pond, even if it is lower than the surface.
  bed->SetSize({40, 1, 40});
  const auto water = Scene::AddDisabled<SrpUnderWaterFeature>(pond);
  water->material = MakeFromShader("under_water");
  water->triggerCollider = bed;
  return water;
}

Switch AddPondPass(Scene& scene) { return EffectCase::Enables(AddPond(scene)); }

// The first list names the parts that should change and the second those that should not. The
// height fog starts at 20 and so leaves box and floor alone, while the under-water tint covers
// everything.
const EffectCase kCases[] = {
    {"HightFog", AddHightFog, {Scene::kSky}, {Scene::kBox, Scene::kFloor}},
    {"UnderWater", AddUnderWater, {Scene::kSky, Scene::kBox, Scene::kFloor}, {}},
    {"Pond", AddPondPass, {Scene::kSky, Scene::kBox, Scene::kFloor}, {}},
};

INSTANTIATE_TEST_SUITE_P(Weather, EffectPixelsTest, testing::ValuesIn(kCases), EffectCase::GetName);

class WeatherPassTest : public EffectScene {};

TEST_F(WeatherPassTest, BothFogsRunInAFrameEachIntoAFreshImage) {
  AllowHightFog(*this);
  const auto startup = AddDisabled<HightFogStartup>();
  startup->hightFog1->m_material = MakeFarFog();
  const Bitmap clear = Render();
  startup->SetEnabled(true);
  const auto drawsOfAFrame = [&] {
    RunFrames(3);
    Render();
    // Read straight after a rendered frame. The other frames before it let a changed material or
    // switch take effect.
    return GraphicsDevice::GetCounters().drawCalls;
  };
  const int once = drawsOfAFrame();  // the second has no material yet
  startup->hightFog2->m_material = MakeFarFog();
  // The second fog costs exactly one more draw, which shows that it runs beside the first and
  // doesn't replace it.
  EXPECT_EQ(drawsOfAFrame(), once + 1);
  // Without its named setting neither runs.
  asset->featuresSetting = New<FeaturesSettings>();
  RunFrames(3);
  EXPECT_LE(GetDifference(clear, Render(), kSky), 2);
}

TEST_F(WeatherPassTest, ThePondPassRunsOnlyWhileTheCameraIsUnderTheSurface) {
  const Ref<SrpUnderWaterFeature> water = AddPond(*this);
  const Bitmap dry = Render();
  water->SetEnabled(true);
  EXPECT_EQ(water->material->GetFloat("_UnderWaterHeight"), 1);
  EXPECT_GE(GetDifference(dry, Render(), kBox), 10);
  // Half a metre above the surface at 1. The pass stays enabled for this picture, which must equal
  // the one taken after switching it off.
  camera->GetTransform()->SetPosition({0, 1.5f, -5});
  const Bitmap above = Render();
  water->SetEnabled(false);
  EXPECT_LE(GetDifference(above, Render(), kBox), 2);
  // Out over the edge of the bed there is no water under the camera.
  camera->GetTransform()->SetPosition({0, 0, -30});
  water->SetEnabled(true);
  // Asks the check directly with a context made by hand, since a picture couldn't tell which
  // condition refused.
  PipelineContext context(asset);
  context.camera = camera;
  EXPECT_FALSE(water->OnCheckTrigger(context));
  water->triggerCollider = nullptr;
  // Back at a height and place that are under water, so only the missing collider can make the
  // check fail.
  camera->GetTransform()->SetPosition({0, 0, -5});
  EXPECT_FALSE(water->OnCheckTrigger(context));
}

TEST_F(WeatherPassTest, WithoutAMainCameraTheUnderWaterTintIsNotRegistered) {
  // The order matters: the tag is gone before the startup component is created, and returns only
  // afterwards. A main camera that turns up later must not bring the tint back.
  camera->GetSceneObject()->SetTag("Untagged");
  RunFrames(1);
  const auto startup = SceneObject::Create("Water")->AddComponent<UnderWaterStartup>();
  startup->underWater->m_material = MakeFromShader("under_water");
  AllowFeature("SrpEngine.UnderWater");
  camera->GetSceneObject()->SetTag("MainCamera");
  RunFrames(1);
  const Bitmap without = Render();
  startup->SetEnabled(false);
  EXPECT_LE(GetDifference(without, Render(), kBox), 2);
  // The failed registration is reported as an error. Taking the errors here also empties the list.
  EXPECT_FALSE(TakeErrors().empty());
}

/// Shows the rain's density in red and a tenth of its ripples in green.
Ref<Material> MakeRainReader() {
  // The tenth brings a ripple intensity of 4 to 0.4, which a colour channel can show without being
  // cut at 1. Values that were never written read as 0 and give black.
  const Ref<Shader> shader = Shader::FromText(R"(@shader "Rain Reader"
@pass "Show"
@common
@vertex
void main() { gl_Position = ObjectToClip(in_Position); }
@fragment
uniform float _RainWaterDensity, _RippleIntensity;
void main() { fragColor = vec4(_RainWaterDensity, _RippleIntensity * 0.1, 0.0, 1.0); })");
  return Material::Create(shader);
}

TEST_F(WeatherPassTest, RainReachesEveryCameraInTheDrawAfterAUICameraWroteIt) {
  AllowFeature("SrpEngine.Feature.SceneRainSetting");
  // Stands 2 in front of the camera and covers the middle of the picture, where the pixels are
  // read.
  AddQuad(MakeRainReader(), {0, 0, -3}, {4, 4});
  const auto rain = SceneObject::Create("Rain")->AddComponent<SceneRainSetting>();
  rain->rippleIntensity = 4;
  // Another world camera, drawing into a texture of its own before the main one.
  const Ref<Camera> other = SceneObject::Create("Other")->AddComponent<Camera>();
  other->CopyFrom(*camera);
  other->GetTransform()->SetPositionAndRotation(camera->GetTransform()->GetPosition(),
                                                camera->GetTransform()->GetRotation());
  // CopyFrom gave both cameras the same depth; a lower one makes this camera draw first.
  other->depth = camera->depth - 1;
  other->targetTexture = RenderTexture::Create({.width = 16, .height = 16});
  const auto otherSees = [&] { return other->targetTexture->ReadPixels().At(8, 8); };
  // The main camera alone never writes them.
  RunFrames(3);
  EXPECT_THAT(Pixel(64, 64), IsColor(kBlack));
  EXPECT_THAT(otherSees(), IsColor(kBlack));
  const Ref<Camera> ui = AddUICamera();
  Render();
  EXPECT_THAT(Pixel(64, 64), IsColor(kBlack));  // the UI camera draws after the main one
  Render();
  // The first Render wrote the values too late for its own cameras, so the second is the first to
  // show them: density 0.88 as red and ripples 4 * 0.1 as green.
  EXPECT_THAT(Pixel(64, 64), IsColor({0.88f, 0.4f, 0}));
  EXPECT_THAT(otherSees(), IsColor({0.88f, 0.4f, 0}));
  rain->waterDensity = 0.3f;
  Render();
  // The change needs two draws as well: the UI camera writes it at the end of one, and the world
  // cameras read it in the next.
  Render();
  EXPECT_THAT(Pixel(64, 64), IsColor({0.3f, 0.4f, 0}));
  EXPECT_THAT(otherSees(), IsColor({0.3f, 0.4f, 0}));
  // They stay when it is switched off.
  rain->SetEnabled(false);
  ui->SetEnabled(false);
  Render();
  // The values are shader globals and nothing resets them, so the last ones written are still read
  // with no writer left.
  EXPECT_THAT(Pixel(64, 64), IsColor({0.3f, 0.4f, 0}));
}

class BubbleTest : public EngineTest {
 protected:
  BubbleTest() {
    small = SceneObject::CreateTemplate("Small");
    small->AddComponent<QVSmallBubbleBehaviour>();
    bubble = SceneObject::CreateTemplate("Bubble");
    bubble->GetTransform()->SetLocalScale(Vector3(0.06f));
    bubble->AddComponent<QVBubbleBehaviour>()->smallBubble = small;
    const Ref<SceneObject> water = SceneObject::Create("Water");
    // Inactive until the template and the water level are set, because the component starts as
    // soon as its object is active.
    water->SetActive(false);
    startup = water->AddComponent<UnderWaterStartup>();
    startup->bubble = bubble;
    startup->waterLevel = 2;
    water->SetActive(true);
    water->GetTransform()->SetPosition({10, 0, 20});
    // With no camera the tint is not registered, which the registry logs.
    TakeErrors();
  }

  // The container appears with the first bubble, so before that the list is empty. Bubbles and
  // small bubbles both hang under it and have to be told apart by their components.
  std::vector<Ref<SceneObject>> Children() const {
    std::vector<Ref<SceneObject>> children;
    if (!startup->bubbleContainer) return children;
    for (Transform* child : startup->bubbleContainer->GetTransform()->GetChildren()) {
      children.push_back(child->GetSceneObject());
    }
    return children;
  }

  Ref<SceneObject> small, bubble;
  Ref<UnderWaterStartup> startup;
};

TEST_F(BubbleTest, TheFirstBubblesSpreadWideAndTheRestClose) {
  EXPECT_GE(startup->maxBubbleCount, 5);
  EXPECT_LE(startup->maxBubbleCount, 9);
  RunFrames(2);
  EXPECT_FALSE(startup->bubbleContainer);
  startup->spawnBubbles = true;
  std::vector<Ref<SceneObject>> seen;
  std::vector<float> spreads;
  for (int frame = 0; frame < 120; ++frame) {
    RunFrames(1);
    for (const Ref<SceneObject>& child : Children()) {
      // Each bubble is measured once, in the frame in which it is first seen, before it has
      // drifted far from its starting point.
      if (!child->GetComponent<QVBubbleBehaviour>() || std::ranges::find(seen, child) != seen.end()) continue;
      seen.push_back(child);
      const Vector3 offset = child->GetTransform()->GetPosition() - Vector3(10, 0, 20);
      // The larger of the two sideways distances, so the limit of 0.5 describes a square around
      // the spawner and not a circle.
      spreads.push_back(std::max(std::abs(offset.x), std::abs(offset.z)));
    }
    // The copies may change their own scale, but the template they are made from must keep its
    // own.
    EXPECT_EQ(bubble->GetTransform()->GetLocalScale(), Vector3(0.06f));
  }
  // With at most 9 wide bubbles this leaves at least 12 close ones to check.
  ASSERT_GT(spreads.size(), 20u);
  const int wide = startup->maxBubbleCount;
  EXPECT_EQ(startup->bubbleCount, wide);
  // One bubble beyond 0.5 is enough, since a wide range may still place some of the first ones
  // near the middle.
  EXPECT_GT(*std::max_element(spreads.begin(), spreads.begin() + wide), 0.5f);
  for (size_t i = wide; i < spreads.size(); ++i) EXPECT_LE(spreads[i], 0.5f) << i;
}

TEST_F(BubbleTest, EachBubbleLetsTwoSmallOnesGoAndAllVanishAtTheSurface) {
  // That leaves them 0.1 to rise before they reach the surface.
  startup->waterLevel = -0.3f;  // the bubbles start 0.4 below the spawner
  startup->spawnBubbles = true;
  RunFrames(1);
  // Switched off after a single frame, so that exactly one bubble exists and the small ones can
  // only come from it.
  startup->spawnBubbles = false;
  std::vector<float> speeds;
  for (const Ref<SceneObject>& child : Children()) {
    if (const auto behaviour = child->GetComponent<QVSmallBubbleBehaviour>())
      speeds.push_back(behaviour->averageUpdrift);
  }
  ASSERT_EQ(Children().size(), 1u);
  const float updrift = Children()[0]->GetComponent<QVBubbleBehaviour>()->averageUpdrift;
  EXPECT_GE(updrift, 0.7f);
  EXPECT_LE(updrift, 1.3f);
  RunFrames(3);
  int smallOnes = 0;
  for (const Ref<SceneObject>& child : Children()) {
    const auto behaviour = child->GetComponent<QVSmallBubbleBehaviour>();
    if (!behaviour) continue;
    ++smallOnes;
    // A small bubble rises at half its parent's speed. For a parent at 1 that is 0.5, with a
    // variation of at most 0.375 either way.
    EXPECT_FLOAT_EQ(behaviour->averageUpdrift, updrift * 0.5f);
    EXPECT_LE(std::abs(behaviour->updriftFactor), 0.75f * behaviour->averageUpdrift + 1e-6f);
  }
  EXPECT_EQ(smallOnes, 2);
  RunFrames(200);
  EXPECT_TRUE(Children().empty());
}

TEST_F(BubbleTest, AMissingTemplateGivesNoBubbles) {
  startup->spawnBubbles = true;
  // Destroyed after spawning was switched on but before a frame has run, so the spawner meets the
  // missing template at its first attempt.
  DestroyImmediate(bubble);
  RunFrames(5);
  EXPECT_TRUE(Children().empty());
  // Turns each logged error into a failure that shows its text, where a check for emptiness would
  // say less.
  for (const auto& line : TakeErrors()) ADD_FAILURE() << line;
}

}  // namespace
}  // namespace tavrine
