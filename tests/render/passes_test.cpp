/*
 * Renders small scenes through the whole pipeline and checks the result by reading back pixels,
 * textures and recorded values. The fixture gives the tests one orthographic-style view in which
 * flat sheets fill the left half, the right half or all of the screen, so a single pixel per half
 * tells which draw won. Most tests set the shared asset, render settings or camera first and call
 * Render afterwards, since the checks look at what that frame left behind. Where a value exists
 * only during a frame, a TestFeature or a stub captures it from inside the pipeline for checking
 * later.
 */
#include "engine/gfx/components/skinned_renderer.h"
#include "engine/gfx/drawing/graphics.h"
#include "engine/gfx/drawing/settings.h"
#include "engine/scene/declaration.h"
#include "engine/scene/transform.h"
#include "render/cameras.h"
#include "render/passes/depth_map.h"
#include "render/pipeline/render_target.h"
#include "render/utility/render_pipeline_util.h"
#include "support/client/canvas_test.h"
#include "support/client/pipeline_test.h"

namespace tavrine {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

const Color kRed(1, 0, 0), kGreen(0, 1, 0), kBlue(0, 0, 1);
// Inverting the empty flag sets the bits of all tags, so a feature given this runs for tagged and
// untagged cameras alike.
constexpr CameraTagFlag kEveryCamera = ~CameraTagFlag{};

/// The main camera sees -1 to 1 each way, and depths from 0 at z = -10 to 1 at z = 10.
class PassesTest : public PipelineTest {
 protected:
  // The camera member is initialised before this body runs, so it can be used here. Black ambient
  // light leaves lit surfaces with only what the test's own lights add, which keeps the expected
  // colours exact.
  PassesTest() {
    camera->nearClip = 0;
    camera->farClip = 20;
    RenderSettings::Current().ambientSky = RenderSettings::Current().ambientGround = kBlack;
  }

  /// Covers the left half of the screen for a negative x, the right half for a positive one, or all of it.
  Ref<MeshRenderer> AddSheet(Ref<Material> material, float x = 0, float z = 0) {
    // The quad is one unit wide and is scaled to two, as wide as the view. At x = 1 it spans 0 to
    // 2, of which only 0 to 1, the right half, is seen.
    return AddMesh(Mesh::GetQuad(), material, {x, 0, z}, {2, 2, 1});
  }
  // Adds a camera that sees a single layer and takes that layer away from the main camera, so an
  // object on it can only come from the new camera. The depth sets the order: despite the name, a
  // negative one draws before the main camera. It clears to blue where its mode clears colour.
  Ref<Camera> AddLaterCamera(float depth, Camera::ClearMode clearMode, int layer) {
    const Ref<Camera> later = AddCamera(kBlue);
    later->GetSceneObject()->SetTag("Untagged");
    later->depth = depth;
    later->clearMode = clearMode;
    later->cullingMask = Layers::Bit(layer);
    camera->cullingMask.bits &= ~later->cullingMask;
    return later;
  }
  // On the usual screen, 64 pixels wide, these are the centres of the two halves, well away from
  // the edge between sheets.
  Color32 Left() { return Pixel(16, 32); }
  Color32 Right() { return Pixel(48, 32); }

  Ref<Camera> camera = AddCamera();
};

// The main image is half size and so has to be scaled up to the screen. Were that repeated after
// the second camera, red would cover the green on the right.
TEST_F(PassesTest, AnEarlierImageIsNotBlittedAgainOverLaterCameras) {
  asset->quality.mainCameraResolution = RtDimensionSize::Percent50;
  AddSheet(MakeUnlit(kRed));
  AddLaterCamera(1, Camera::ClearMode::Depth, 1);
  AddSheet(MakeUnlit(kGreen), 1)->GetSceneObject()->SetLayer(1);
  AddUICamera();
  Render();
  EXPECT_THAT(Left(), IsColor(kRed));
  EXPECT_THAT(Right(), IsColor(kGreen));
}

TEST_F(PassesTest, AFeaturesOwnTextureDoesNotTakeTheFinalBlit) {
  asset->quality.mainCameraResolution = RtDimensionSize::Percent50;
  AddSheet(MakeUnlit(kRed));
  AddUICamera();
  const Ref<RenderTexture> own = RenderTexture::Create({8, 8});
  // The feature runs for the UI camera, when the main camera has already drawn. It pushes and pops
  // a texture of its own, then pops and reverts with nothing left on the stack; red on screen
  // afterwards shows that the main image still got there.
  TestFeature feature(
      Event::BeforeEarlyDrawPass,
      [&](PipelineContext& context) {
        RenderTarget& target = RenderTarget::Instance();
        target.PushColorRt(context, own, RenderBufferAction::ColorOnlyStoreClearAll);
        target.Pop(context);
        // Nothing is pushed this early.
        target.Pop(context);
        target.RevertRenderTarget(context);
        EXPECT_FALSE(target.NextIntermediateColorRT(context, RenderBufferAction::ColorOnlyStore));
      },
      {}, CameraTagFlag::UICamera);
  Render();
  EXPECT_THAT(Left(), IsColor(kRed));
}

// Red lies at depth 0.5 and green, over the whole screen, behind it at 0.75. Green may fill only
// the right half, which requires the half-size depth as well as the colour to be carried into the
// full-size target.
TEST_F(PassesTest, ACameraThatClearsNothingKeepsColourAndDepthAcrossSizes) {
  Cameras::SetMainCameraFactor(0.5f);
  AddSheet(MakeUnlit(kRed), -1);
  const Ref<Camera> later = AddLaterCamera(1, Camera::ClearMode::Nothing, 1);
  // Both cameras need the same clip range, or the depths kept from the first could not be compared
  // with those of the second.
  later->nearClip = camera->nearClip;
  later->farClip = camera->farClip;
  AddSheet(MakeUnlit(kGreen), 0, 5)->GetSceneObject()->SetLayer(1);
  std::vector<int> widths;
  const auto noteWidth = [&](auto&) {
    widths.push_back(RenderTarget::Instance().GetIntermediateColorRT()->GetWidth());
  };
  TestFeature watcher(Event::AfterRenderingOpaques, noteWidth, {}, kEveryCamera);
  // Has no callback; it is there for its needs, which ask for an intermediate target for the
  // untagged camera so that the watcher has a width to note.
  TestFeature laterNeeds(Event::AfterRenderingOpaques, {}, AttributeFlag::Intermediate, CameraTagFlag::Untagged);
  Render();
  EXPECT_THAT(widths, ElementsAre(32, 64));
  EXPECT_THAT(Left(), IsColor(kRed));
  EXPECT_THAT(Right(), IsColor(kGreen));
}

// Layer 1 is empty, so both added cameras show only their blue clear colour. One draws into its
// texture before the main camera, the other into the right half of the screen after it.
TEST_F(PassesTest, EachImageReachesItsOwnTargetAndRectangle) {
  asset->quality.mainCameraResolution = RtDimensionSize::Percent50;
  AddSheet(MakeUnlit(kRed));
  const Ref<RenderTexture> texture = RenderTexture::Create({16, 16, TargetFormat::Default, 16});
  AddLaterCamera(-1, Camera::ClearMode::Color, 1)->targetTexture = texture;
  AddLaterCamera(1, Camera::ClearMode::Color, 1)->rect = {0.5f, 0, 0.5f, 1};
  Render();
  EXPECT_THAT(Color32(texture->ReadPixel(8, 8)), IsColor(kBlue));
  EXPECT_THAT(Left(), IsColor(kRed));
  EXPECT_THAT(Right(), IsColor(kBlue));
}

class Inverter : public Behaviour, public ImageEffect {
  TAVRINE_OBJECT(Inverter, Behaviour)

 public:
  // Turns red (1, 0, 0) into cyan (0, 1, 1). A skipped effect, or one applied twice, would leave
  // red, so the test can tell both from a single run.
  void OnImage(Ref<RenderTexture> source, Ref<RenderTexture> destination) override {
    const Ref<Material> material = Material::Create(Shader::FromText(R"(@shader "Invert"
@pass "Invert"
@common
varying vec2 uv;
@vertex
void main() { uv = in_Uv0.xy; gl_Position = ObjectToClip(in_Position); }
@fragment
uniform sampler2D _MainTex;
void main() { fragColor = vec4(1.0 - texture(_MainTex, uv).rgb, 1.0); })"));
    Graphics::Blit(source, destination, material);
  }
};
TAVRINE_DEFINE(Inverter, "Test.Inverter") {}

TEST_F(PassesTest, ImageEffectsFindTheImageWhereverItLies) {
  camera->GetSceneObject()->AddComponent<Inverter>();
  AddSheet(MakeUnlit(kRed));
  // Covers four combinations, with and without a following camera and at full and half size,
  // because these decide which texture holds the image when the effect runs. The UI camera is
  // added once and stays for the second round.
  for (const bool hasLaterCamera : {false, true}) {
    if (hasLaterCamera) AddUICamera();
    for (const RtDimensionSize size : {RtDimensionSize::Full, RtDimensionSize::Percent50}) {
      asset->quality.mainCameraResolution = size;
      Render();
      EXPECT_THAT(Left(), IsColor(Color(0, 1, 1))) << hasLaterCamera << static_cast<int>(size);
    }
  }
}

// The opaque sheet at z = 5 has depth (5 + 10) / 20 = 0.75 and the transparent one at z = -5 has
// 0.25. The latter covers only the right half, so pixel 0 reads 0.75 in every case, while the last
// pixel reads 0.25 only if transparents are included.
TEST_F(PassesTest, DepthTexturesHoldTheDepthUpToTheLastPixel) {
  // No multiple of the compute group's size.
  SetScreenSize(70, 70);
  AddSheet(MakeUnlit(kRed), 0, 5);
  AddSheet(MakeUnlit({0, 1, 0, 0.5f}), 1, -5);
  using enum AttributeFlag;
  const struct {
    const char* name;
    AttributeFlag needs;
    GPUDrivenFlag gpuDriven;
    int downScale;
    RtDimensionSize transparentSize = RtDimensionSize::Full;
  } cases[] = {{"drawn first", ExpensivePreDepthMap, {}, 2},
               {"copied", DepthMap, {}, 2},
               {"divisor 0", DepthMap, {}, 0},
               {"huge divisor", DepthMap, {}, 1000},
               {"computed", DepthMap, GPUDrivenFlag::GenDepthMap, 2},
               {"with transparents", IncludeTransparentDepthMap, {}, 2},
               {"with small transparents", IncludeTransparentDepthMap, {}, 2, RtDimensionSize::Percent50}};
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    asset->gpuDrivenFlag = each.gpuDriven;
    asset->shadow.copyShadowMapDownScale = each.downScale;
    asset->quality.mainCameraTransparentResolution = each.transparentSize;
    const bool withTransparents = each.needs == IncludeTransparentDepthMap;
    Ref<RenderTexture> depth;
    // Runs inside the frame, where the texture can be looked up; the copy is kept in the outer
    // variable and checked once Render returns.
    const auto read = [&](PipelineContext& context) {
      depth = ReadTexture(context, withTransparents ? PropertyId("_CameraDepthTexture2")
                                                    : tavrine::DepthMap::GetDepthmapIdentifier(context));
    };
    TestFeature feature(Event::AfterRenderingTransparents, read, each.needs);
    Render();
    EXPECT_NEAR(depth->ReadPixel(0, 0).r, 0.75f, 0.002f);
    EXPECT_NEAR(depth->ReadPixel(69, 69).r, withTransparents ? 0.25f : 0.75f, 0.002f);
    EXPECT_THAT(Right(), IsColor(Color(0.5f, 0.5f, 0)));
  }
}

TEST_F(PassesTest, RenderingLayersFollowTheQualityLevel) {
  using enum RenderingLayerMask;
  const RenderingLayerMask masks[] = {DefaultLimitInPQ, DefaultLimitInGQ, DefaultLimitInNQ, DefaultMidLod, Reflection};
  for (int column = 0; column < 5; ++column) {
    // Five strips, each 0.4 units or 12.8 pixels wide, fill the view side by side. Their centres
    // fall near pixels 6, 19, 32, 45 and 58, which is what the sampling below steps through.
    AddMesh(Mesh::GetQuad(), MakeUnlit(kWhite), {-0.8f + 0.4f * column, 0, 0}, {0.4f, 2, 1})->renderingLayerMask =
        static_cast<uint32_t>(masks[column]);
  }
  std::vector<std::string> pictures;
  for (int level = 0; level < 4; ++level) {
    asset->quality.qualityLevel = static_cast<SRPQualityLevel>(level);
    Render();
    std::string& picture = pictures.emplace_back();
    for (int column = 0; column < 5; ++column) picture += Pixel(6 + 13 * column, 32).r > 0 ? '#' : '.';
  }
  // Each string is one quality level and each character one mask. Every step up in level drops one
  // more mask from the left, and the Reflection strip is never drawn.
  EXPECT_THAT(pictures, ElementsAre("####.", ".###.", "..##.", "...#."));
}

TEST_F(PassesTest, MidLodRenderersTakeTheCheaperPass) {
  AddSun({0, 0, 0})->color = kRed;
  AddSun({0, 0, 0})->color = kGreen;
  AddSheet(MakeLit(kWhite), -1);
  AddSheet(MakeLit(kWhite), 1)->renderingLayerMask = static_cast<uint32_t>(RenderingLayerMask::DefaultMidLod);
  asset->optimizeSetting->useForwardMidLod = true;
  asset->optimizeSetting->preZSetting = {true, false};
  Render();
  EXPECT_THAT(Left(), IsColor(Color(1, 1, 0)));
  EXPECT_THAT(Right(), IsColor(kRed)) << "the first of two equal lights is the main one, and the only one here";
}

// The first sun is brighter, yet the one named in the render settings must win. The index map has
// an entry per visible light: 2 suns and 40 lamps make 42.
TEST_F(PassesTest, TheSunIsTheMainLightAndOnly32OthersCount) {
  AddSun({0, 0, 0})->intensity = 5;
  const Ref<Light> sun = AddSun({90, 0, 0});
  RenderSettings::Current().sun = sun;
  for (int count = 0; count < 40; ++count) SceneObject::Create("Lamp")->AddComponent<Light>();
  std::vector<int> map;
  TestFeature feature(Event::AfterRenderingOpaques, [&](PipelineContext& context) {
    EXPECT_EQ(context.visibleLights[context.mainLightIndex].light, sun);
    std::ranges::copy(context.cullingResults->GetLightIndexMap(), std::back_inserter(map));
  });
  Render();
  ASSERT_EQ(map.size(), 42u);
  // The main light at index 1 maps to -1 and is skipped in the numbering, so index 2 gets 1 and
  // index 32 gets 31. That uses up the 32 places, and the rest get -1.
  EXPECT_THAT(std::vector({map[0], map[1], map[2], map[32], map[33], map[41]}), ElementsAre(0, -1, 1, 31, -1, -1));
  EXPECT_EQ(ShaderGlobals::GetValues().GetVector("_AdditionalLightsCount").x, 32);
  // The sun is turned to shine straight down, so a y of 1 means the shader's vector points towards
  // the light.
  EXPECT_NEAR(ShaderGlobals::GetValues().GetVector("_MainLightDirection").y, 1, 1e-5);
}

TEST_F(PassesTest, LightmapsTakeLiveShadowsOfASubtractiveLight) {
  const Ref<Texture2D> lightmap = Texture2D::Create(1, 1);
  lightmap->SetPixel(0, 0, {0.9f, 0.9f, 0.9f});
  RenderSettings::Current().lightmaps = {{lightmap}};
  RenderSettings::Current().subtractiveShadowColor = {0.3f, 0.4f, 0.5f};
  AddSun({0, 0, 0})->baking = Light::Baking::MixedSubtractive;
  AddSheet(MakeLit(kWhite))->lightmapIndex = 0;
  // Stands between the light and the right half of the lightmapped sheet. Its mask lets it cast a
  // shadow without being seen, so Right shows the shaded sheet behind it.
  AddSheet(MakeLit(kWhite), 1, -2)->renderingLayerMask = static_cast<uint32_t>(RenderingLayerMask::ShadowCaster);
  Render();
  EXPECT_THAT(Left(), IsColor(Color(0.9f, 0.9f, 0.9f)));
  EXPECT_THAT(Right(), IsColor(Color(0.3f, 0.4f, 0.5f)));

  AddLaterCamera(-1, Camera::ClearMode::Color, 1);
  Render();
  EXPECT_THAT(Right(), IsColor(Color(0.9f, 0.9f, 0.9f))) << "only the frame's first camera has shadows";
}

TEST_F(PassesTest, SkinnedMeshesAreLitAndFoggedWhereTheirBonesPutThem) {
  MeshData data = Mesh::GetQuad()->GetData();
  data.boneIndices.resize(data.positions.size());
  // Gives the first bone of each vertex the full weight. With one bone and an identity bind pose,
  // the mesh simply follows that bone's transform.
  data.boneWeights.assign(data.positions.size(), {1, 0, 0, 0});
  data.bindPoses = {Matrix4(1)};
  const Ref<Transform> bone = SceneObject::Create("Bone")->GetTransform();
  bone->SetPositionAndRotation({0.5f, 0, 0}, FromEuler({0, 60, 0}));
  const Ref<SkinnedRenderer> skin = SceneObject::Create("Skin")->AddComponent<SkinnedRenderer>();
  skin->mesh = Mesh::Create(std::move(data));
  skin->bones = {bone};
  skin->SetSharedMaterial(MakeLit(kRed));
  AddSun({0, 0, 0});
  RenderSettings& environment = RenderSettings::Current();
  environment.fog = true;
  environment.fogColor = kBlue;
  environment.fogEnd = 20;
  Render();
  // The bone's 60 degree turn halves the light, cos 60 = 0.5, and the surface is 10 units away
  // with fog ending at 20, so half of it is fog: red 0.5 * 0.5 = 0.25 and blue 0.5.
  EXPECT_THAT(Right(), IsColor(Color(0.25f, 0, 0.5f)));
  // The moved and turned quad covers about pixels 40 to 56. Left at the origin it would cover
  // pixel 30.
  EXPECT_THAT(Pixel(30, 32), IsColor(kBlack));
}

TEST_F(PassesTest, AReplacementSkyDrawsForTheMainCameraAndThoseThatClearToTheSky) {
  struct : ISkybox {
    bool Draw(PipelineContext& context) override { return cameras.push_back(context.cameraRenderIndex), true; }
    std::vector<int> cameras;
  } sky;
  Features::Instance().SetOverrideSkybox(&sky);
  AddLaterCamera(1, Camera::ClearMode::Color, 1);
  AddLaterCamera(2, Camera::ClearMode::Skybox, 1);
  Render();
  // Index 1 is the camera that clears to a colour, so the sky is not asked to draw for it.
  EXPECT_THAT(sky.cameras, ElementsAre(0, 2));
}

TEST_F(PassesTest, DebugMaterialsReplaceOpaqueAndTransparentOnes) {
  AddSheet(MakeUnlit(kWhite), -1);
  AddSheet(MakeUnlit({1, 1, 1, 0.5f}), 1);
  RenderPipelineUtil::SetOverdrawMaterial(MakeMaterial(kBlue));
  Render();
  EXPECT_THAT(Left(), IsColor(kWhite));
  EXPECT_THAT(Right(), IsColor(kBlue));
  // The overdraw material is still set here, so green on the right also shows that the override
  // takes precedence over it.
  RenderPipelineUtil::SetOverrideMaterial(MakeMaterial(kRed), MakeMaterial(kGreen));
  Render();
  EXPECT_THAT(Left(), IsColor(kRed));
  EXPECT_THAT(Right(), IsColor(kGreen));
}

TEST_F(PassesTest, MissingResourcesAreLoggedOnceAndCostOnlyTheirEffect) {
  AddSheet(MakeUnlit({1, 0, 0, 0.5f}));
  asset->quality.mainCameraTransparentResolution = RtDimensionSize::Percent50;
  asset->builtinResources->builtinShaders.blendBlit = nullptr;
  asset->modulesSetting = nullptr;
  // Together with the Render below, three frames meet the same missing resources, yet each is
  // reported once. The half-transparent red still blends over black to 0.5.
  RunFrames(2);
  Render();
  EXPECT_THAT(Left(), IsColor(Color(0.5f, 0, 0)));
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("blendBlit"), HasSubstr("modulesSetting")));

  asset->builtinResources = nullptr;
  Render();
  EXPECT_THAT(Left(), IsColor(kBlack));
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("builtinResources")));
}

}  // namespace
}  // namespace tavrine
