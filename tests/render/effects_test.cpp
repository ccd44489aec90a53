/*
 * Draws a small scene with the built-in effects off and on and compares areas of the picture. The
 * Add functions set an effect up and return a switch for it, so one function serves the pixel
 * cases, the fault cases and the single tests. The fault cases let an effect run, spoil one
 * resource or setting and expect at most one logged line. The other tests look at what a picture
 * alone does not tell: draw counts, the exact depth pyramid, the blending of volumes, leaks across
 * rebuilds and effects that must stay with their own camera.
 */
#include "core/webgl_logs.h"
#include "engine/gfx/device/graphics_device.h"
#include "engine/physics/collider.h"
#include "render/builtin/bloom_feature.h"
#include "render/builtin/grab.h"
#include "render/builtin/height_fog.h"
#include "render/builtin/masks.h"
#include "render/builtin/projection.h"
#include "render/builtin/qv_blur.h"
#include "render/builtin/radial_light.h"
#include "render/builtin/render_objects.h"
#include "render/builtin/srp_lens_flare.h"
#include "render/builtin/ssao.h"
#include "render/passes/depth_map.h"
#include "render/post/post_processing.h"
#include "render/settings/culling_setting.h"
#include "support/builder/sources.h"
#include "support/client/effect_test.h"

namespace tavrine {
namespace {

using testing::ElementsAre, testing::HasSubstr;
using Switch = EffectCase::Switch;
using Scene = EffectScene;
using PassEvent = IFeature::PassEvent;

// In pixels of a 128 by 128 picture, as left, bottom, width and height. kCentre runs from 60 to 68
// both ways, around the middle at 64.
constexpr Rect kWholeScreen{0, 0, 128, 128}, kCentre{60, 60, 8, 8}, kAboveBox{20, 68, 24, 12};

template <class T>
Ref<T> FindOne() {
  // Gives the first match among all live objects, so a caller needs to have just one of the kind
  // in its scene. Without a match the result is null, and the callers here use it unchecked.
  for (const Ref<Object>& object : GetAllObjects()) {
    if (const Ref<T> found = object.As<T>()) return found;
  }
  return nullptr;
}

// Takes the profile rather than the scene, so that a second camera can be given a bloom of its
// own.
Ref<Bloom> AddBloomTo(PostProfile& profile) {
  const Ref<Bloom> bloom = profile.Add<Bloom>();
  bloom->intensity.Override(1);
  bloom->scatter.Override(0.4f);
  return bloom;
}

Switch AddBloom(Scene& scene) { return EffectCase::Activates(AddBloomTo(*scene.profile)); }

Switch AddWave(Scene& scene) {
  const Ref<Distortion> wave = scene.profile->Add<Distortion>();
  wave->mode.Override(DistortionMode::Wave);
  wave->waveStrength.Override(2);
  wave->totalFactor.Override(40);
  return EffectCase::Activates(wave);
}

Switch AddMotionBlur(Scene& scene) {
  const Ref<MotionBlur> blur = scene.profile->Add<MotionBlur>();
  blur->blurSpread.Override(0.4f);
  blur->waveStrength.Override(4);
  return EffectCase::Activates(blur);
}

/// Two bright squares in the UI, of which the right one is marked to glow.
Switch AddUIBloom(Scene& scene) {
  scene.AddUICamera()->cullingMask = Layers::GetMask({"UI3D"});
  // With the main camera off, the picture comes from the UI camera alone, and its mask lets it see
  // nothing but the two squares.
  scene.camera->SetEnabled(false);
  scene.AddQuad(scene.MakeUnlit({2, 1.5f, 1, 0.99f}), {-0.5f, 0, 0}, {0.25f, 0.25f}, "UI3D");
  // The flag is added to the layers the quad already has. The screen is two units wide, so this
  // square covers the pixels from 88 to 104, and its case looks for the glow from 105 on. The
  // square on the left must stay as it is.
  scene.AddQuad(scene.MakeUnlit({2, 1.5f, 1, 0.99f}), {0.5f, 0, 0}, {0.25f, 0.25f}, "UI3D")->renderingLayerMask |=
      static_cast<uint32_t>(RenderingLayerMask::UIBloom);
  return EffectCase::Enables(scene.AddDisabled<BloomFeature>());
}

Switch AddSceneDistortion(Scene& scene) {
  scene.RunUberPass();
  const Ref<Material> material = scene.CopyMaterial("distort.mat");
  // Here the layers are replaced, not extended, so the pane belongs to the distortion layer alone.
  // The setting below shares its material.
  scene.AddQuad(material, {1.2f, -0.2f, -0.1f}, {2, 1.2f})->renderingLayerMask =
      static_cast<uint32_t>(RenderingLayerMask::Distort);
  const Ref<DistortSetting> setting = scene.AddDisabled<DistortSetting>();
  setting->material = material;
  return EffectCase::Enables(setting);
}

/// A veil over the screen, of which the mask keeps a disc in the middle.
Switch AddUIMask(Scene& scene) {
  // Without the mask the veil covers the whole screen. With it the veil stays in the disc, so the
  // case expects the sky and the floor to change and the centre to stay.
  scene.AddUICamera();
  const Ref<Material> veil = scene.CopyMaterial("ui_masked.mat"), shape = scene.CopyMaterial("ui_mask_shape.mat");
  veil->SetColor("_Color", {0.9f, 0.8f, 0.2f, 0.7f});
  shape->SetMainTexture(scene.MakeDisc());
  scene.AddQuad(veil, {}, {2, 2}, "UI");
  scene.AddQuad(shape, {}, {1, 1}, "UI");
  return EffectCase::Enables(scene.AddDisabled<UIMaskSetting>());
}

/// A little screen in the sky that shows the grabbed picture.
Switch AddGrab(Scene& scene) {
  // The quad is drawn whether the grab is on or not, and what changes is the texture it shows. Its
  // transparent queue comes after the opaque pass, where the grab is registered, so it can show
  // the picture of the same frame.
  const Ref<Shader> shader = Shader::FromText(R"(@shader "Monitor"
@queue Transparent
@pass "Show"
@common
varying vec2 uv;
@vertex
void main() { uv = in_Uv0.xy; gl_Position = ObjectToClip(in_Position); }
@fragment
uniform sampler2D _GrabTexture;
void main() { fragColor = texture(_GrabTexture, uv); })");
  scene.AddQuad(Material::Create(shader), {-1.8f, 1.8f, 0}, {2, 2});
  return EffectCase::Registers(std::make_shared<Grab>(), PassEvent::AfterRenderingOpaques);
}

/// Half way from the scene to the plain background of a UI-scene camera.
Switch AddAreaGradient(Scene& scene) {
  const Ref<Camera> next = scene.AddCamera({0.5f, 0.1f, 0.5f});
  next->GetSceneObject()->SetTag("UISceneCamera");
  // An empty mask leaves this camera nothing but its background colour, and the higher depth puts
  // it after the main camera.
  next->cullingMask = 0;
  next->depth = 1;
  const Ref<AreaGradientRTSetting> capture = scene.AddDisabled<AreaGradientRTSetting>();
  capture->GetSceneObject()->AddComponent<AreaGradientBlendSetting>();
  capture->material = scene.CopyMaterial("area_blend.mat");
  capture->playTime = 0.3f;
  return EffectCase::Enables(capture);
}

Switch AddHeightFog(Scene& scene) {
  // With these ranges of height and depth the case expects fog in the crease but none on the box,
  // the sky or the nearer floor. Widening a range could tint the areas that must stay.
  const Ref<SrpMatHeightFog> fog = scene.AddDisabled<SrpMatHeightFog>();
  fog->heightColor = {0.8f, 0.85f, 0.9f};
  fog->heightStart = -1.5f;
  fog->heightEnd = -0.8f;
  fog->depthStart = 4;
  fog->depthEnd = 7;
  return EffectCase::Enables(fog);
}

/// The sun is just behind the top of the box.
Switch AddRadialLight(Scene& scene) {
  scene.RunUberPass();
  const Ref<RadialLightSetting> shafts = scene.AddDisabled<RadialLightSetting>();
  shafts->sun = SceneObject::Create("Low sun")->AddComponent<Light>();
  // The disabled light adds no lighting of its own, so the shafts are the only difference. They
  // still take their direction from its transform.
  shafts->sun->SetEnabled(false);
  // The light points along (0.28, -0.04, -1), so the sun is seen the opposite way, along (-0.28,
  // 0.04, 1): to the left and a little above the middle, where kAboveBox lies.
  shafts->sun->GetTransform()->SetRotation(LookRotation({0.28f, -0.04f, -1}));
  shafts->sunRange = 200000;
  shafts->sunRadialColor = {1, 0.8f, 0.5f};
  shafts->radialDownSample = DownSample::Down_2;
  shafts->sunShaftBlurRadius = 1;
  shafts->blitMaterial = scene.CopyMaterial("radial_light.mat");
  return EffectCase::Enables(shafts);
}

/// A blob on the floor in front of the box, from above.
template <bool kIsOrthographic>
Switch AddProjector(Scene& scene) {
  const Ref<Projector> projector = SceneObject::Create("Projector")->AddComponent<Projector>();
  projector->GetTransform()->SetPosition({-0.7f, 0, -1.2f});
  // Turned by 90 degrees about x, the projector looks straight down. Both kinds of projection have
  // to darken or tint the same small spot on the floor and leave the floor to its right alone.
  projector->GetTransform()->SetEulerAngles({90, 0, 0});
  projector->orthographic = kIsOrthographic;
  projector->orthographicSize = 0.6f;
  projector->farClip = 3;
  projector->material = scene.CopyMaterial("projector.mat");
  projector->material->SetTexture("_ProjectorTex", scene.MakeDisc());
  const auto projection = std::make_shared<Projection>();
  projection->SetProjector(projector);
  return EffectCase::Registers(projection, PassEvent::AfterRenderingOpaques);
}

/// Drawn twice, glass grows denser. The pane over the box is on another layer.
Switch AddLayerDraw(Scene& scene) {
  // At an alpha of 0.3 one layer lets 0.7 of the background through and two let 0.49 through,
  // which is the change the case looks for. The second pane is outside the mask, so the box under
  // it must look the same.
  scene.AddQuad(scene.MakeUnlit({0, 1, 1, 0.3f}), {1.2f, -0.2f, -0.1f}, {2, 1.2f}, "Role");
  scene.AddQuad(scene.MakeUnlit({0, 1, 1, 0.3f}), {-1.5f, -0.5f, -0.1f}, {1, 1});
  return EffectCase::Registers(std::make_shared<RenderObjects>(Layers::GetMask({"Role"})),
                               PassEvent::AfterRenderingTransparents);
}

/// On the lamp, with a second sprite in the middle of the screen.
Switch AddLensFlare(Scene& scene) {
  const auto data =
      std::make_shared<FlareLightData>(FlareLightData{.asset = New<LensFlareAsset>(), .ignoreLayers = -1});
  data->asset->flareSprite = scene.MakeDisc();
  data->asset->fadeWithAlpha = true;
  data->asset->spriteBlocks = {{true, true, 0, {0, 0, 1, 1}, 2, 0, {1, 0.8f, 0.5f}},
                               {false, false, 0, {0, 0, 1, 1}, 1, -1, {0.5f, 1, 1}}};
  const Ref<Transform> light = SceneObject::Create("Light")->GetTransform();
  light->SetPosition({1.8f, 1.8f, 0});
  const auto flare = std::make_shared<SRPLensFlare>();
  flare->SetLightData(light, data.get());
  // The flare is given a plain pointer to the light data. The switch carries the shared pointer,
  // so the data lives as long as the switch does, and dropping the switch while the flare still
  // runs would leave that pointer dangling.
  return [data, set = EffectCase::Registers(flare, PassEvent::AfterRenderingOpaques)](bool isOn) { set(isOn); };
}

Switch AddOcclusion(Scene& scene) {
  // The feature stays in the asset's list in both states and the switch only turns its flag. The
  // list has changed behind the pipeline's back, so the asset is marked dirty.
  const Ref<SSAO> ssao = New<SSAO>();
  ssao->intensity = 2;
  ssao->samleRadius = 0.5f;
  ssao->sampleCount = 12;
  scene.asset->renderFeatures.emplace_back(ssao);
  scene.asset->MarkDirty();
  return [=](bool isOn) { ssao->useSSAO = isOn; };
}

template <bool kIsComputed>
Switch AddDepthPyramid(Scene& scene) {
  scene.asset->cullingSetting->hiz.isGPUDriven = kIsComputed;
  // The switch refers to the scene, so it must not be used after the fixture is gone. Culling by
  // the pyramid may skip hidden objects but must not change a pixel, hence the cases that expect
  // no difference on the whole screen.
  return [&scene](bool isOn) { scene.asset->cullingSetting->hiz.useHiz = isOn; };
}

// After the name and the setup come the areas where the effect has to show and then those it must
// leave alone. The second list catches an effect that shifts, tints or clears the whole picture.
const EffectCase kCases[] = {
    {"Bloom", AddBloom, {Scene::kBesideLamp}, {Scene::kBox, Scene::kFloor}},
    {"Wave", AddWave, {Scene::kStripes}, {Scene::kSky, Scene::kFloor}},
    {"MotionBlur", AddMotionBlur, {Scene::kStripes}, {Scene::kSky, kCentre}},
    {"UIBloom", AddUIBloom, {{105, 60, 4, 8}}, {{10, 44, 44, 40}}},
    {"SceneDistortion", AddSceneDistortion, {Scene::kStripes}, {Scene::kCrease, {96, 96, 16, 16}}},
    {"UIMask", AddUIMask, {Scene::kSky, Scene::kFloor}, {kCentre}},
    {"Grab", AddGrab, {Scene::kSky}, {Scene::kStripes, Scene::kCrease}},
    {"AreaGradient", AddAreaGradient, {Scene::kSky, Scene::kFloor}, {kCentre}},
    {"HeightFog", AddHeightFog, {Scene::kCrease}, {Scene::kSky, Scene::kBox, Scene::kFloor}},
    {"RadialLight", AddRadialLight, {kAboveBox}, {Scene::kFloor, Scene::kLamp}},
    {"BoxProjector", AddProjector<true>, {{40, 18, 6, 4}}, {Scene::kFloor, Scene::kBox, {80, 18, 6, 4}}},
    {"ConeProjector", AddProjector<false>, {{40, 18, 6, 4}}, {Scene::kFloor, Scene::kBox, {80, 18, 6, 4}}},
    {"LayerDraw", AddLayerDraw, {Scene::kStripes}, {Scene::kBox, Scene::kSky}},
    {"LensFlare", AddLensFlare, {Scene::kBesideLamp, kCentre}, {Scene::kSky, Scene::kBox, Scene::kFloor}},
    {"Occlusion", AddOcclusion, {Scene::kCrease}, {Scene::kSky, Scene::kBox, Scene::kFloor}},
    {"ComputedPyramid", AddDepthPyramid<true>, {}, {kWholeScreen}},
    {"BlittedPyramid", AddDepthPyramid<false>, {}, {kWholeScreen}},
};
INSTANTIATE_TEST_SUITE_P(BuiltIn, EffectPixelsTest, testing::ValuesIn(kCases), EffectCase::GetName);

struct FaultCase {
  std::string name;
  // Plain function pointers are enough, as the lambdas in the table capture nothing. What they
  // need they reach through the scene or look up with FindOne.
  Switch (*prepare)(Scene&);
  void (*spoil)(Scene&);
  /// What the one logged line names, if there is to be one.
  std::string logged;
  // False means that the faulty effect draws nothing and the plain picture returns. True is for
  // faults where the effect goes on in spite of a bad setting.
  bool stillShows = false;
};

// Lets GoogleTest name a failing case, where it would otherwise print the bytes of the struct.
void PrintTo(const FaultCase& fault, std::ostream* out) { *out << fault.name; }

class FaultyContentTest : public EffectScene, public testing::WithParamInterface<FaultCase> {};

TEST_P(FaultyContentTest, IsLoggedOnceAndLeavesThePictureWhole) {
  WebGLLogs::Initialize();
  const Switch set = GetParam().prepare(*this);
  set(false);
  const Bitmap plain = Render();
  // Leaves pictures in the pool for a texture that is never drawn to show.
  set(true);
  RunFrames(3);
  set(false);
  RunFrames();

  // The effect has already run and is off at this moment, so the fault also meets whatever the
  // effect has kept from its good frames.
  GetParam().spoil(*this);
  set(true);
  // Over eight frames a fault that is logged anew in each would leave several lines, and the list
  // below accepts exactly one.
  RunFrames(8);
  // Differences up to 2 count as none, so small rounding does not pass for an effect that still
  // shows.
  EXPECT_EQ(GetDifference(plain, Render(), kWholeScreen) > 2, GetParam().stillShows);
  if (GetParam().logged.empty()) {
    EXPECT_THAT(TakeErrors(), ElementsAre());
  } else {
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr(GetParam().logged)));
  }
}

PipelineResources& ResourcesOf(Scene& scene) { return *scene.asset->builtinResources; }

// Missing shaders, materials and sprites have to be named in the log, and the effect then drops
// out. An empty text stands for values that simply give nothing to draw, such as a single bloom
// level or no blur rounds. Rates and scales of zero are logged too, but the effect still shows. A
// down-sample of 1000 is more than the 128 pixels of a side, so a plain division would leave a
// size of zero.
const FaultCase kFaults[] = {
    {"NoBloomShader", AddBloom, [](Scene& scene) { ResourcesOf(scene).postShaders.bloom = nullptr; }, "bloom"},
    {"NoUberShader", AddWave, [](Scene& scene) { ResourcesOf(scene).postShaders.uber = nullptr; }, "uber"},
    {"NoBlurShader", AddMotionBlur, [](Scene& scene) { ResourcesOf(scene).postShaders.motionBlur = nullptr; },
     "motionBlur"},
    {"NoUIBloomMaterial", AddUIBloom, [](Scene& scene) { ResourcesOf(scene).featureMaterials.bloom = nullptr; },
     "bloom"},
    {"NoFlareMaterial", AddLensFlare, [](Scene& scene) { ResourcesOf(scene).featureMaterials.lensFlare = nullptr; },
     "lensFlare"},
    {"NoFlareSprite", AddLensFlare, [](Scene&) { FindOne<LensFlareAsset>()->flareSprite = nullptr; }, "flareSprite"},
    {"NoOcclusionMaterial", AddOcclusion, [](Scene& scene) { ResourcesOf(scene).featureMaterials.ssao = nullptr; },
     "ssao"},
    {"OcclusionWithOnePass", AddOcclusion,
     [](Scene& scene) { ResourcesOf(scene).featureMaterials.ssao = scene.CopyMaterial("sky.mat"); }, "too few passes"},
    {"OcclusionBeforeAnyImage", AddOcclusion,
     [](Scene&) { FindOne<SSAO>()->passEvent = PassEvent::BeforeEarlyDrawPass; }, ""},
    {"NoShaftMaterial", AddRadialLight, [](Scene&) { FindOne<RadialLightSetting>()->blitMaterial = nullptr; },
     "blitMaterial"},
    {"NoKernels", AddDepthPyramid<true>,
     [](Scene& scene) { scene.asset->cullingSetting->hiz.genHizMipmapCS = nullptr; }, "genHizMipmapCS"},
    {"NoPyramidShader", AddDepthPyramid<false>,
     [](Scene& scene) { scene.asset->cullingSetting->hiz.genHizMipmap = nullptr; }, "genHizMipmap"},
    {"OneBloomLevel", AddBloom, [](Scene& scene) { scene.asset->postProcessing.bloomPyramidSize = 1; }, ""},
    {"NoBlurRounds", AddRadialLight, [](Scene&) { FindOne<RadialLightSetting>()->radialCount = 0; }, ""},
    {"ZeroBloomRate", AddBloom, [](Scene& scene) { scene.asset->postProcessing.bloomFrameRate = 0; }, "bloomFrameRate",
     true},
    {"ZeroDownSample", AddRadialLight, [](Scene&) { FindOne<RadialLightSetting>()->radialDownSample = {}; },
     "radialDownSample", true},
    {"HugeDownSample", AddRadialLight,
     [](Scene&) { FindOne<RadialLightSetting>()->sunLightDownSample = DownSample{1000}; }, ""},
    {"ZeroDepthScale", AddRadialLight, [](Scene& scene) { scene.asset->shadow.copyShadowMapDownScale = 0; },
     "copyShadowMapDownScale", true},
};
INSTANTIATE_TEST_SUITE_P(BuiltIn, FaultyContentTest, testing::ValuesIn(kFaults),
                         [](const auto& info) { return info.param.name; });

class EffectsTest : public EffectScene {};

TEST_F(EffectsTest, TheDepthPyramidEqualsAReductionOfTheDepthImage) {
  // No multiple of the pyramid's size: wider than it, and lower.
  const Vector2Int screen(300, 100);
  SetScreenSize(screen.x, screen.y);
  // Keeps the depth image at the size of the screen, so that its copy has one texel for each texel
  // the reduction below starts from.
  asset->shadow.copyShadowMapDownScale = 1;
  HizSetting& hiz = asset->cullingSetting->hiz;
  hiz.useHiz = true;
  hiz.hizResolution = HizSetting::HizResolution::SIZE_256_128;
  const Ref<RenderTexture> depth = RenderTexture::Create({screen.x, screen.y, TargetFormat::RFloat});
  Ref<RenderTexture> pyramid;
  // Runs inside the frame, where the pyramid and the depth image can be reached through the
  // context. The blit leaves the depth copy bound as the target, so the camera's own target is
  // restored for the passes that follow.
  TestFeature reader(PassEvent::AfterRenderingTransparents, [&](PipelineContext& context) {
    pyramid = context.lastHizMipmap.As<RenderTexture>();
    EXPECT_EQ(context.lastVpMatrix, camera->GetProjectionMatrix() * camera->GetViewMatrix());
    Graphics::Blit(DepthMap::GetDepthmapIdentifier(context), depth,
                   context.TryGetSharedMaterial(context.resources->builtinShaders.blit));
    RenderTarget::Instance().RevertRenderTarget(context);
  });

  for (const auto& [isComputed, depthCopy] :
       {std::pair(true, GPUDrivenFlag::None), {true, GPUDrivenFlag::GenDepthMap}, {false, GPUDrivenFlag::None}}) {
    SCOPED_TRACE(Format("computed {0}, depth copy {1}", isComputed, depthCopy));
    hiz.isGPUDriven = isComputed;
    asset->gpuDrivenFlag = depthCopy;
    // A step in each round changes both the depth and the matrix, so a pyramid left over from the
    // round before would not match.
    camera->GetTransform()->SetPosition(camera->GetTransform()->GetPosition() + Vector3(0.3f, 0.1f, 0));
    RunFrames();
    ASSERT_EQ(pyramid->GetMipCount(), 3);
    ASSERT_EQ(pyramid->GetDescription().randomWrite, isComputed);
    // Makes sure that something was drawn here. Comparing an empty depth image with its reduction
    // would prove nothing.
    ASSERT_LT(depth->ReadPixel(150, 2).r, 0.99f);

    Vector2Int size = screen;
    std::vector<float> expected;
    // The first reduction starts from the depth image itself, and each later one from the level
    // computed before it.
    for (int i = 0; i < size.x * size.y; ++i) expected.push_back(depth->ReadPixel(i % size.x, i / size.x).r);
    for (int level = 0; level < 3; ++level) {
      const Vector2Int next(256 >> level, 128 >> level);
      std::vector<float> reduced(next.x * next.y);
      for (int i = 0; i < size.x * size.y; ++i) {
        // Spreads a texel over all texels of the next level that it touches, even in part. From
        // 300 to 256 columns, column 1 goes from 1 * 256 / 300 = 0 to (2 * 256 - 1) / 300 = 1, so
        // it counts for both. From 100 to 128 rows, row 0 covers rows 0 and 1. Each target keeps
        // the greatest depth, so nothing nearer can hide what lies behind a part of it.
        const Vector2Int from(i % size.x, i / size.x), first = from * next / size,
                                                       last = ((from + 1) * next - 1) / size;
        for (int y = first.y; y <= last.y; ++y) {
          for (int x = first.x; x <= last.x; ++x)
            reduced[y * next.x + x] = std::max(reduced[y * next.x + x], expected[i]);
        }
      }
      size = next;
      expected = reduced;
      // The computed pyramid must be exact, while the blitted one is rounded up and never down, as
      // a smaller depth could cull something visible. For example 0.7001 * 2048 is 1433.8, which
      // becomes 1434 / 2048, about 0.7002. Rounding up keeps the order of values, so rounding the
      // exact maximum gives the same as rounding at each level.
      for (int i = 0; i < size.x * size.y; ++i) {
        // Half floats between 0.5 and 1 are multiples of 1/2048.
        const float wanted = isComputed ? expected[i] : std::ceil(expected[i] * 2048) / 2048;
        ASSERT_EQ(pyramid->ReadPixel(i % size.x, i / size.x, level).r, wanted) << "level " << level << ", texel " << i;
      }
    }
  }
}

TEST_F(EffectsTest, VolumesLoadAndBlendByPriorityPlaceAndLayer) {
  const Ref<PostProfile> loaded = LoadSource<PostProfile>("look/night.asset", {{"look/night.asset", R"({
    "type": "Engine.PostProfile",
    "components": [
      {"type": "SrpEngine.Bloom", "active": false, "intensity": 9},
      {"type": "SrpEngine.Bloom", "intensity": 2, "scatter": 7, "threshold": {"value": 5, "isOverridden": false}},
      {"type": "SrpEngine.Distortion", "mode": "Wave"}]})"}});
  camera->GetComponent<PostVolume>()->profile = loaded;
  // The lookup gives the first bloom of the profile although it is inactive, while the blending
  // further down skips it and takes the second one's intensity of 2. A missing component and a
  // missing camera both give null.
  EXPECT_FALSE(PostProcessing::GetProfileComponent<Bloom>(camera)->active);
  EXPECT_FALSE(PostProcessing::GetProfileComponent<MotionBlur>(camera));
  EXPECT_FALSE(PostProcessing::GetProfileComponent<Bloom>(nullptr));

  const Ref<PostVolume> cave = SceneObject::Create("Cave")->AddComponent<PostVolume>();
  // The fixture's own profile is free for the cave, since the camera's volume now holds the loaded
  // one.
  cave->profile = profile;
  cave->isGlobal = false;
  cave->blendDistance = 4;
  profile->Add<Bloom>()->intensity.Override(6);
  PostStack stack;
  const auto intensityAt = [&](float x, LayerMask layers = 1) {
    stack.Update({x, 0, 0}, layers);
    return stack.Get<Bloom>().intensity.Get();
  };
  EXPECT_EQ(intensityAt(0), 6);
  // Inside the cave its 6 wins and far away the global 2 remains. At 8 the result is 2 + (6 - 2) *
  // 0.25 = 3. With a linear fall-off over 4 units, a quarter is left at a distance of 3, so the
  // cave itself ends at 5.
  EXPECT_EQ(intensityAt(8), 3);
  EXPECT_EQ(intensityAt(20), 2);
  // The profile asks for a scatter of 7, which is limited to 1. Its threshold is marked as not
  // overridden, so the default of 0.9 stays.
  EXPECT_EQ(stack.Get<Bloom>().scatter.Get(), 1);
  EXPECT_EQ(stack.Get<Bloom>().threshold.Get(), 0.9f);
  EXPECT_TRUE(stack.Get<Distortion>().IsActive());
  cave->priority = -1;
  // With the lower priority the cave is applied first, and the global volume then covers it
  // completely.
  EXPECT_EQ(intensityAt(0), 2);
  // The mask 2 selects another layer than the one the volumes are on, so the stack falls back to
  // its defaults and keeps nothing of the update before.
  EXPECT_EQ(intensityAt(0, 2), 0);
  EXPECT_FALSE(stack.Get<Distortion>().IsActive());
}

TEST_F(EffectsTest, TheSettingsAndTheCamerasVolumeGateTheChain) {
  using Flag = PipelinePostProcessingSetting::PostProcessingFlag;
  const Bitmap plain = Render();
  const int draws = GraphicsDevice::GetCounters().drawCalls;
  // The switches are dropped, as the components work from the moment they are added to the
  // profile.
  AddBloom(*this);
  AddMotionBlur(*this);
  asset->postProcessing.scenePostProcessing = Flag::MotionBlur;
  EXPECT_GT(GetDifference(plain, Render(), kStripes), 10);
  // Both effects are in the profile but the setting allows one, and the motion blur accounts for
  // two more draws. A bloom that ran without showing would be caught by this count.
  EXPECT_EQ(GraphicsDevice::GetCounters().drawCalls, draws + 2);

  camera->GetComponent<PostVolume>()->SetEnabled(false);
  EXPECT_EQ(GetDifference(plain, Render(), kWholeScreen), 0);
  camera->GetComponent<PostVolume>()->SetEnabled(true);
  AddWave(*this);
  asset->postProcessing.scenePostProcessing = Flag::None;
  EXPECT_EQ(GetDifference(plain, Render(), kWholeScreen), 0);
  // The picture alone could hide passes that copy the image and change nothing, so the number of
  // draws has to return to its start as well.
  EXPECT_EQ(GraphicsDevice::GetCounters().drawCalls, draws);
}

TEST_F(EffectsTest, TheMainCameraKeepsItsOwnGlowThroughTheFramesItSkips) {
  asset->postProcessing.bloomFrameRate = 5;
  AddBloom(*this);
  const Bitmap first = Render();
  // The first frame builds the glow, so its number of draws serves below as the mark of a frame
  // that refreshes it.
  const int drawsWithPyramid = GraphicsDevice::GetCounters().drawCalls;

  // It blooms in every frame, with nothing bright in view.
  const Ref<Camera> ui = AddUICamera();
  ui->GetSceneObject()->SetLayer(Layers::NameToLayer("UI"));
  const Ref<PostVolume> volume = ui->GetSceneObject()->AddComponent<PostVolume>();
  volume->profile = New<PostProfile>();
  // The threshold of 100 lets nothing through, so this camera's glow is black. If the cameras
  // shared their stored glow, the light beside the lamp would vanish from the main picture.
  AddBloomTo(*volume->profile)->threshold.Override(100);
  RunFrames();
  EXPECT_LE(GetDifference(first, Render(), kBesideLamp), 4);

  // The second camera's draws would be added to the count and no frame would match the first one.
  ui->SetEnabled(false);
  int refreshes = 0;
  for (int frame = 0; frame < 24; ++frame) {
    RunFrames();
    refreshes += GraphicsDevice::GetCounters().drawCalls == drawsWithPyramid;
  }
  // Two refreshes in 24 frames are one in 12, and the frames between them reuse the stored glow.
  EXPECT_EQ(refreshes, 2);
}

TEST_F(EffectsTest, ShaftsReachNeitherTheUICameraNorAPipelineThatForbidsThem) {
  const Bitmap plain = Render();
  AddRadialLight (*this)(true);
  asset->enableLimitFrameRate = false;
  RunFrames();
  const Bitmap once = Render();
  ASSERT_GT(GetDifference(plain, once, kAboveBox), 10);

  // Its uber draw would add them a second time.
  AddUICamera()->GetSceneObject()->AddComponent<PostVolume>();
  EXPECT_LE(GetDifference(once, Render(), kWholeScreen), 2);

  // A clone is changed, so the fixture's own asset keeps its settings. The shafts in the scene
  // stay enabled, which leaves the missing setting as the one reason for them to disappear.
  const Ref<KelRenderPipelineAsset> low = Cloner::Clone(*asset).As<KelRenderPipelineAsset>();
  low->srpFeaturesSetting = nullptr;
  Graphics::SetPipelineAsset(low);
  EXPECT_LE(GetDifference(plain, Render(), kWholeScreen), 2);
}

TEST_F(EffectsTest, WhatIsDrawnAfterTheShaftsLandsOnThePicture) {
  AddRadialLight (*this)(true);
  asset->enableLimitFrameRate = false;
  AddQuad(MakeUnlit({0, 1, 1, 0.3f}), {1.2f, -0.2f, -0.1f}, {2, 1.2f}, "Role");
  RunFrames();
  // The pane is already drawn once in this picture. The switch draws it a second time, which makes
  // it denser, provided the draw goes to the image that reaches the screen.
  const Bitmap withoutRoles = Render();
  const Switch roles = EffectCase::Registers(std::make_shared<RenderObjects>(Layers::GetMask({"Role"})),
                                             PassEvent::BeforeRenderingPostProcessing);
  roles(true);
  EXPECT_GT(GetDifference(withoutRoles, Render(), kStripes), 20);
}

TEST_F(EffectsTest, RebuildingThePipelineUnderRunningEffectsLeaksNothing) {
  std::vector<Switch> effects;
  for (const auto add : {AddBloom, AddMotionBlur, AddSceneDistortion, AddUIMask, AddRadialLight, AddLensFlare,
                         AddOcclusion, AddDepthPyramid<false>}) {
    // The call goes to the switch stored in the vector, which then keeps alive what the switch
    // holds, such as the flare's light data.
    effects.emplace_back(add(*this))(true);
  }
  asset->enableLimitFrameRate = false;
  const auto rebuild = [&] {
    // Setting null takes the pipeline down before it is built again for the same asset. Two frames
    // let the effects make their textures anew, and trimming the pool afterwards keeps spare
    // textures out of the count.
    Graphics::SetPipelineAsset(nullptr);
    Graphics::SetPipelineAsset(asset);
    RunFrames(2);
    RenderTexture::TrimPool();
    return std::pair(GraphicsDevice::GetObjects().textures, GetAllObjects().size());
  };
  // The first rebuild is the measure, since the setup may differ from the state a rebuild leaves.
  // A single texture or object left behind in a later round already fails.
  const auto first = rebuild();
  for (int round = 0; round < 20; ++round) ASSERT_EQ(rebuild(), first);
}

TEST_F(EffectsTest, OcclusionStaysWithItsCamera) {
  const Ref<Camera> other = AddCamera();
  // The copy looks at the same view and draws after the main camera, so its picture is the one
  // compared. The crease is where occlusion shows in its own case, and there it must not appear.
  other->CopyFrom(*camera);
  other->GetSceneObject()->SetTag("UISceneCamera");
  other->depth = 1;
  const Bitmap plain = Render();
  AddOcclusion (*this)(true);
  RunFrames(2);
  EXPECT_LE(GetDifference(plain, Render(), kCrease), 2);
}

TEST_F(EffectsTest, AFlareFadesOutBehindACollider) {
  const Bitmap plain = Render();
  const Switch set = AddLensFlare(*this);
  set(true);
  // The flare needs several frames to reach its full strength, which is then the measure for the
  // fading.
  RunFrames(8);
  const int full = GetDifference(plain, Render(), kCentre);

  const Ref<SceneObject> wall = SceneObject::Create("Wall");
  // The wall has a collider but nothing that draws it, so the differences in the picture come from
  // the flare alone.
  wall->AddComponent<BoxCollider>();
  wall->GetTransform()->SetPosition({3.6f, 3.6f, 5});
  EXPECT_EQ(GetDifference(plain, Render(), kCentre), full) << "the wall is behind the light";
  // Both places of the wall lie on the line from (0, 0, -5) through the light at (1.8, 1.8, 0):
  // the first beyond the light, this one half way to it. The flare is at half its strength after
  // the next frames and gone after three more, so it fades and does not snap off.
  wall->GetTransform()->SetPosition({0.9f, 0.9f, -2.5f});
  RunFrames(2);
  EXPECT_NEAR(GetDifference(plain, Render(), kCentre), full / 2, 2);
  RunFrames(3);
  EXPECT_EQ(GetDifference(plain, Render(), kWholeScreen), 0);
}

TEST_F(EffectsTest, GrabFillsItsOwnersTexture) {
  const Ref<RenderTexture> snapshot = RenderTexture::Create({128, 128});
  const auto grab = std::make_shared<Grab>();
  grab->SetOverrideDestRt(snapshot);
  // At this late point nothing else is drawn over the image, so the snapshot has to equal the
  // final picture exactly.
  EffectCase::Registers(grab, PassEvent::AfterRenderingTransparents)(true);
  const Bitmap picture = Render();
  EXPECT_EQ(GetDifference(picture, snapshot->ReadPixels(), kWholeScreen), 0);
}

TEST_F(EffectsTest, ThePyramidBlurSoftensTheImageIntoItsOwnersTexture) {
  const auto blurInto = [&](int levels, bool hasDestination = true) {
    // The texture is made even if the blur is given no destination. It then stays as created, and
    // the last checks compare it with a fresh one to show that nothing was written.
    const Ref<RenderTexture> out = RenderTexture::Create({128, 128});
    const auto blur = std::make_shared<QVBlur>("Test");
    blur->SetValueAll(2, levels);
    blur->SetOverrideDestRt(hasDestination ? TargetId(out) : TargetId(), RtDimensionSize::Full);
    const Switch set = EffectCase::Registers(blur, PassEvent::AfterRenderingTransparents);
    set(true);
    Render();
    set(false);
    return out->ReadPixels();
  };
  const Bitmap picture = Render();
  EXPECT_EQ(GetDifference(picture, blurInto(0), kWholeScreen), 0) << "no levels is a plain copy";
  const Bitmap blurred = blurInto(3);
  // The stripes have hard edges that a blur must change a lot, while the even floor must hardly
  // change. Together the two tell a blur from a general shift in brightness.
  EXPECT_GT(GetDifference(picture, blurred, Scene::kStripes), 60);
  EXPECT_LE(GetDifference(picture, blurred, Scene::kFloor), 12) << "an even colour stays, but for its bits";
  // A count from content beyond the pyramid is its whole height.
  EXPECT_EQ(GetDifference(blurInto(99), blurInto(10), kWholeScreen), 0);
  EXPECT_EQ(GetDifference(blurInto(3, false), blurInto(-1, false), kWholeScreen), 0) << "nothing is drawn";
  EXPECT_EQ(GetDifference(blurInto(3, false), RenderTexture::Create({128, 128})->ReadPixels(), kWholeScreen), 0);
}

}  // namespace
}  // namespace tavrine
