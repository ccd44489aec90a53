/*
 * Checks the post effects, blurs, sky, dome and clouds by comparing rendered pixels. Each Add
 * function prepares a scene and returns a switch that turns one effect on or off; the table pairs
 * it with the areas that must change and those that must stay, and EffectPixelsTest runs every
 * row. The tests after the table cover what a simple on and off cannot show: combined effects,
 * missing shaders, tweens and the baking of the sky's gradient.
 */
#include "engine/assets/resources.h"
#include "engine/gfx/drawing/settings.h"
#include "features/image_effects/gaussian_blur.h"
#include "features/image_effects/post_effects.h"
#include "features/sky/background_dome.h"
#include "features/sky/cloud.h"
#include "features/sky/sky.h"
#include "support/client/effect_test.h"

namespace tavrine {
namespace {

using testing::ElementsAre, testing::HasSubstr;
using Switch = EffectCase::Switch;
using Scene = EffectScene;

// Areas in the 128 pixel wide image, as x, y, width and height. The high one is centred 38 pixels
// above the middle, where the sun and the moon are placed.
constexpr Rect kCentre{62, 62, 4, 4}, kHighMiddle{60, 98, 8, 8}, kHorizon{54, 60, 8, 4};

Ref<Shader> LoadShader(const std::string& name) { return Resources::Load<Shader>(name + ".shader"); }

// Sets strong values for every effect at once, so that whichever one a test switches on clearly
// changes the picture. The component starts disabled, and nothing shows until a setter is called.
Ref<PostEffects> AddPostEffects(Scene& scene) {
  const auto effects = Scene::AddDisabled<PostEffects>(scene.camera->GetSceneObject());
  effects->downSampleShader = LoadShader("down_sample");
  effects->brightPassShader = LoadShader("bright_pass");
  effects->blurPassShader = LoadShader("blur_pass");
  effects->combinePassShader = LoadShader("combine_pass");
  effects->wavePassShader = LoadShader("wave_pass");
  effects->motionBlurPassShader = LoadShader("motion_blur_pass");
  effects->bloomThreshold = 0.62f;
  effects->bloomIntensity = 8;
  effects->blurSpread = effects->bloomBlurSpread = 10;
  // Turns blue upside down, so 0.35 becomes 0.65, and leaves the other channels' curves alone.
  effects->blueChannelCurve = Curve::Linear(0, 1, 1, 0);
  effects->saturation = 0;
  effects->motionBlurDist = 0.8f;
  return effects;
}

// The setter is a template argument, so each instance is a plain function of the scene, as the
// table's rows need, and the setup is written once.
template <void (PostEffects::*Set)(bool), PostEffects::BloomBlendMode Mode = PostEffects::BloomBlendMode::Add>
Switch AddImageEffect(Scene& scene) {
  const auto effects = AddPostEffects(scene);
  effects->bloomBlendMode = Mode;
  return BindMethod(effects.Get(), Set);
}

/// The child sees the lamp's layer alone, and the low threshold would make everything else bloom too.
Switch AddChildCameraBloom(Scene& scene) {
  const Ref<Camera> child = SceneObject::Create("Camera", scene.camera->GetTransform())->AddComponent<Camera>();
  // Copied first, so that the settings below are not replaced by those of the main camera.
  child->CopyFrom(*scene.camera);
  child->SetEnabled(false);
  // A black background gives the low threshold nothing to pick up.
  child->backgroundColor = kBlack;
  child->cullingMask = Layers::GetMask({"Water"});
  Scene::AddQuad(Scene::MakeUnlit(kWhite), {1.8f, 1.8f, 0}, {0.4f, 0.4f}, "Water");
  const auto effects = AddPostEffects(scene);
  effects->bloomThreshold = 0.1f;
  effects->bloomIntensity = 2;
  return BindMethod(effects.Get(), &PostEffects::SetEnableBloom);
}

Switch AddGaussianBlur(Scene& scene) {
  const auto blur = Scene::AddDisabled<GaussianBlur>(scene.camera->GetSceneObject());
  blur->shader = LoadShader("gaussian_blur");
  return EffectCase::Enables(blur);
}

Ref<Sky> AddSky(Scene& scene) {
  // Without this mode the camera would clear to its colour and the sky would not be seen.
  scene.camera->clearMode = Camera::ClearMode::Skybox;
  const auto sky = SceneObject::Create("Sky")->AddComponent<Sky>();
  sky->skyboxShader = LoadShader("gradient_sky");
  return sky;
}

Switch AddSunGlow(Scene& scene) {
  // The light is turned round to shine back at the camera and 19 degrees downwards, so the sun
  // appears 19 degrees above the view's axis.
  scene.sun->GetTransform()->SetEulerAngles({19, 180, 0});
  // The sky is on in both states, and a black sun adds nothing, so the glow is the only
  // difference.
  return [sky = AddSky(scene)](bool isOn) { sky->sunColor = isOn ? Color(0.5f, 0.3f, 0) : kBlack; };
}

Switch AddMoon(Scene& scene) {
  const auto sky = AddSky(scene);
  sky->moonTex = Scene::MakeDisc();
  sky->moonRotX = 19;
  sky->moonRotY = 180;
  // The flag becomes an alpha of 1 or 0.
  return [=](bool isOn) { sky->moonAlpha = isOn; };
}

Switch AddStars(Scene& scene) {
  constexpr int kFace = 64;
  Bitmap strip{6 * kFace, kFace};
  // Six faces side by side make rows of 384 pixels. As 384 is not a multiple of 37, the white dots
  // shift from row to row and spread out instead of forming columns.
  for (int i = 0; i < strip.width * kFace; ++i) strip.pixels.push_back(Color32(i % 37 ? kBlack : kWhite));
  const auto sky = AddSky(scene);
  sky->spaceTex = New<CubeTexture>();
  sky->spaceTex->SetStrip(strip);
  return [=](bool isOn) { sky->spaceAlpha = isOn; };
}

Switch AddCrossFade(Scene& scene) {
  const auto sky = AddSky(scene);
  sky->StartBlending(Gradient::Constant({1, 0.3f, 0}));
  // Blending starts once, above, and only its progress moves: 0 shows the old gradient, 0.6 mostly
  // the new one.
  return [=](bool isOn) { sky->UpdateBlending(isOn ? 0.6f : 0); };
}

Ref<SceneObject> MakeDome() {
  const auto filter = SceneObject::Create("Dome")->AddComponent<MeshFilter>();
  // Gives the dome its own copy, so that changes to its mesh cannot reach the shared cube.
  filter->SetMesh(Instantiate(Mesh::GetCube()));
  return filter->GetSceneObject();
}

Switch AddDome(Scene&) {
  const auto dome = Scene::AddDisabled<BackgroundDome>();
  dome->skyDome = MakeDome();
  dome->shader = LoadShader("dome");
  dome->texture = Texture2D::GetWhite();
  return EffectCase::Enables(dome);
}

Ref<Cloud> AddCloud() {
  const auto cloud = Scene::AddDisabled<Cloud>();
  cloud->skyDome = MakeDome();
  cloud->cloudShader = LoadShader("cloud");
  cloud->cloudTexture = Scene::MakeDisc();
  // The tiling of 8 runs past the texture's edge and needs it to repeat.
  cloud->cloudTexture->wrap = Texture::Wrap::Repeat;
  cloud->cloudTextureTiling = 8;
  cloud->skyColor = {0.6f, 0.6f, 0.6f};
  // Moving clouds would make the two pictures differ for another reason than the switch.
  cloud->rotateSpeed = 0;
  return cloud;
}

Switch AddCloudLight(Scene& scene) {
  const auto cloud = AddCloud();
  cloud->lightTransform = scene.sun->GetTransform();
  cloud->lightStep = 0.1f;
  // On in both states, so that the comparison shows the light's colour and not the clouds
  // themselves.
  cloud->SetEnabled(true);
  return [=](bool isOn) { cloud->enableLightColor = isOn; };
}

// Objects in front of the sky, which a change of the sky must leave as they were.
const std::vector<Rect> kScenery{Scene::kBox, Scene::kFloor, Scene::kLamp};

// Each row holds a name, the setup, the areas that must change and the areas that must not.
const EffectCase kCases[] = {
    {"AddedBloom", AddImageEffect<&PostEffects::SetEnableBloom>, {Scene::kBesideLamp}, {Scene::kSky, Scene::kBox}},
    {"ScreenedBloom",
     AddImageEffect<&PostEffects::SetEnableBloom, PostEffects::BloomBlendMode::Screen>,
     {Scene::kBesideLamp},
     {Scene::kSky, Scene::kBox}},
    {"ChildCameraBloom", AddChildCameraBloom, {Scene::kBesideLamp}, {Scene::kSky, Scene::kBox, Scene::kStripes}},
    {"ColorCurve", AddImageEffect<&PostEffects::SetEnableColorCurve>, {Scene::kSky, Scene::kBox}, {}},
    {"Saturation", AddImageEffect<&PostEffects::SetEnableSaturation>, {Scene::kSky, Scene::kBox}, {Scene::kLamp}},
    {"Vignette", AddImageEffect<&PostEffects::SetEnableVignette>, {Scene::kSky, Scene::kFloor}, {kCentre}},
    {"BlurAndWave", AddImageEffect<&PostEffects::SetEnableBlur>, {Scene::kStripes}, {Scene::kSky}},
    {"MotionBlur", AddImageEffect<&PostEffects::SetEnableMotionBlur>, {Scene::kStripes}, {Scene::kSky, kCentre}},
    {"GaussianBlur", AddGaussianBlur, {Scene::kStripes}, {Scene::kSky}},
    {"GradientSky", [](Scene& scene) { return EffectCase::Enables(AddSky(scene)); }, {Scene::kSky}, kScenery},
    {"Sun", AddSunGlow, {kHighMiddle}, {Scene::kSky, Scene::kBox}},
    {"Moon", AddMoon, {kHighMiddle}, {Scene::kSky, Scene::kBox}},
    {"Stars", AddStars, {Scene::kSky}, kScenery},
    {"CrossFade", AddCrossFade, {Scene::kSky}, kScenery},
    {"Dome", AddDome, {Scene::kSky}, kScenery},
    {"Cloud", [](Scene&) { return EffectCase::Enables(AddCloud()); }, {Scene::kSky}, {kHorizon, Scene::kLamp}},
    {"CloudLight", AddCloudLight, {Scene::kSky}, kScenery},
};

INSTANTIATE_TEST_SUITE_P(SkyAndImage, EffectPixelsTest, testing::ValuesIn(kCases), EffectCase::GetName);

using ImageEffects = EffectScene;

TEST_F(ImageEffects, CurvesKeepTheirChannelsAndABlurKeepsWhatWasCombined) {
  const auto effects = AddPostEffects(*this);
  effects->SetEnableColorCurve(true);
  // Nothing is switched off between the rounds, so the second one has both blurs running on top of
  // the curves.
  for (const auto set : {&PostEffects::SetEnableBlur, &PostEffects::SetEnableMotionBlur}) {
    (*effects.*set)(true);
    EXPECT_THAT(Render().At(10, 115), IsColor({0.15f, 0.2f, 0.65f}));
  }
}

TEST_F(ImageEffects, AMissingShaderIsLoggedAndItsEffectSkipped) {
  const Bitmap plain = Render();
  const auto effects = AddPostEffects(*this);
  // Both are still set for the other passes, so only the two effects that need these shaders can
  // fail.
  effects->brightPassShader = effects->wavePassShader = nullptr;
  effects->SetEnableBloom(true);
  EXPECT_THAT(TakeLog(LogLevel::Warning), ElementsAre(HasSubstr("bright pass shader, turn off the bloom")));
  // Bloom was the only effect asked for, so nothing is left for the component to do.
  EXPECT_FALSE(effects->IsEnabled());

  effects->SetEnableBlur(true);
  effects->SetEnableBloom(true);
  // Both effects are on but neither can draw, and the picture must equal the plain one in every
  // pixel.
  EXPECT_EQ(GetDifference(plain, Render(), {0, 0, 128, 128}), 0);
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("wavePassShader"), HasSubstr("brightPassShader")));

  effects->SetEnableBlur(false);
  effects->combinePassShader = nullptr;
  effects->SetEnableVignette(true);
  EXPECT_THAT(TakeLog(LogLevel::Warning), ElementsAre(HasSubstr("combine pass shader")));
  EXPECT_FALSE(effects->IsEnabled());
}

TEST_F(ImageEffects, ATweenReachesItsValueOrEndsWithTheComponent) {
  const auto effects = AddPostEffects(*this);
  // 0.05 s is about three frames, so it is over within the five below, while the second tween has
  // ten seconds to go.
  effects->DoWave(1, 0.05f);
  effects->DoBlurSpread(1, 10);
  RunFrames(5);
  EXPECT_EQ(effects->waveStrength, 1);
  DestroyImmediate(effects);
  // The unfinished tween must not write to the destroyed component.
  RunFrames(2);
}

using GradientSky = EffectScene;

TEST_F(GradientSky, BakesAtItsSizeAndKeepsTheGradientItFadedTo) {
  const auto sky = AddSky(*this);
  // Runs a frame first, because the sky picks up changed fields there, and then takes the texture
  // from the skybox in use.
  const auto bake = [&] {
    RunFrames();
    return RenderSettings::Current().skybox->GetMainTexture().As<Texture2D>();
  };
  const Ref<Texture2D> first = bake();
  EXPECT_THAT(Color32(first->GetPixel(0, 0)), IsColor({0.94f, 0.97f, 0.83f}, 1));
  EXPECT_THAT(Color32(first->GetPixel(0, 31)), IsColor({0.35f, 0.45f, 0.62f}, 1));
  sky->textureSize = Sky::EnumTextureSize::_64x1;
  EXPECT_EQ(bake()->GetHeight(), 64);
  // Baking at another size replaces the texture, and the old one must be destroyed, not left
  // behind.
  EXPECT_FALSE(first);

  sky->StartBlending(Gradient::Constant({1, 0, 0}));
  bake();
  // Stopping halfway makes the target the sky's own gradient, so the next bake is red all through
  // and needs no blending.
  sky->StopBlending();
  EXPECT_EQ(bake()->GetPixel(0, 40), Color(1, 0, 0));
  EXPECT_FALSE(RenderSettings::Current().skybox->IsKeywordEnabled("BLEND_ON"));

  // Drops what was logged so far, because the list below must match exactly.
  TakeLog();
  sky->StartBlending(std::nullopt);
  sky->StopBlending();
  // Has no shader, so it warns once and disables itself; the second frame must not add another
  // warning.
  const auto bare = SceneObject::Create("Bare")->AddComponent<Sky>();
  RunFrames(2);
  EXPECT_THAT(TakeLog(LogLevel::Warning), ElementsAre(HasSubstr("null"), HasSubstr("blending"), HasSubstr("无法创建")));
  EXPECT_FALSE(bare->IsEnabled());
}

}  // namespace
}  // namespace tavrine
