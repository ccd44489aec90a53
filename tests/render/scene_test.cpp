/*
 * Renders one scene holding a ground, boxes, a cut-out, glass, a lamp, a sky and a second camera,
 * and compares chosen points with colours worked out by hand from the lighting. SceneTest builds
 * the scene, At turns a world position into the pixel that shows it, and the same checks run for
 * each entry of kVariants, because those settings may change how the picture is made but not what
 * it shows, apart from the depth of the shadows. Two more tests look for faces that shade
 * themselves and for objects left behind when the pipeline is rebuilt.
 */
#include "engine/app/window.h"
#include "engine/assets/resources.h"
#include "engine/gfx/device/graphics_device.h"
#include "engine/gfx/drawing/settings.h"
#include "engine/scene/transform.h"
#include "render/render_textures.h"
#include "support/client/pipeline_test.h"

namespace tavrine {
namespace {

// The light that reaches a face which the sun misses, as a share of the surface's own colour.
constexpr float kAmbient = 0.2f;
/// On level ground, with the sun 45 degrees up.
constexpr float kSunlit = kAmbient + 0.7071f;
// Multiplied by kSunlit these stay below 1, so nothing is clamped: 0.8 * 0.9071 is about 0.726.
const Color kLightTile(0.8f, 0.8f, 0.8f), kDarkTile(0.6f, 0.5f, 0.4f);
const Color kBox(0.9f, 0.2f, 0.1f), kLeaf(0.1f, 0.7f, 0.2f);
const Color kNearGlass(0, 0, 1, 0.5f), kFarGlass(1, 1, 0, 0.5f), kPanel(1, 0, 1, 0.5f);

// Ordinary alpha blending, written as the expected result. Half transparent blue over white gives
// (0.5, 0.5, 1). Nested calls must follow the drawing order, with the farthest colour innermost.
Color Over(const Color& top, const Color& bottom) { return top * top.a + bottom * (1 - top.a); }

/// A bit of everything. The sun shines along +x, so a shadow falls as far to the right as its caster is high.
class SceneTest : public PipelineTest {
 protected:
  SceneTest() {
    SetScreenSize(640, 360);
    camera = AddCamera();
    camera->orthographic = false;
    camera->clearMode = Camera::ClearMode::Skybox;
    camera->GetTransform()->SetPositionAndRotation({0, 4, -8}, FromEuler({18, 0, 0}));
    RenderSettings::Current().skybox = Resources::Load<Material>("sky.mat");
    // Pitched by 45 degrees and turned by 90, the light gains as much along x as it falls, which
    // gives the rule for shadows above.
    AddSun({45, 90, 0})->shadows = Light::Shadows::Soft;
    const Ref<Light> lamp = SceneObject::Create("Lamp")->AddComponent<Light>();
    lamp->color = {0, 0, 1};
    lamp->intensity = 0.6f;
    lamp->range = 2;
    // One unit above the ground with a range of 2, so the ground right below lies at half the
    // range.
    lamp->GetTransform()->SetPosition({3, 1, -2});

    // Dark where z is above 10, and again from -30 down.
    Add(Mesh::GetCube(), Textured(1, kLightTile, kDarkTile), {0, -0.5f, 10}, {80, 1, 80})->shadowMode =
        Renderer::ShadowMode::Off;
    // These go through Add and so cast shadows. The height of each box is also the distance by
    // which its shadow is shifted.
    for (const auto& [position, size] : kBoxes) Add(Mesh::GetCube(), MakeLit(kBox), position, Vector3(size));

    // One texel is opaque and one fully clear. The quad is laid flat at height 1.5 and covers x
    // from -7 to -5, with the leaf on the left of x = -6.
    const Ref<Material> cutout = Textured(0, kLeaf, kClear);
    cutout->EnableKeyword("_ALPHATEST_ON");
    cutout->SetRenderQueue(RenderQueue::kAlphaTest);
    Add(Mesh::GetQuad(), cutout, {-6, 1.5f, 2}, {2, 2, 1})->GetTransform()->SetEulerAngles({90, 0, 0});

    // The nearer pane comes first, so that only sorting can put them in order. A post stands between the two.
    AddMesh(Mesh::GetQuad(), MakeUnlit(kNearGlass), {3.5f, 2, 1}, {3, 1.5f, 1});
    // From the camera the two panes overlap in part. Like the post, they are added with AddMesh
    // and not Add, so they are not given the mask for shadow casters.
    AddMesh(Mesh::GetQuad(), MakeUnlit(kFarGlass), {4.5f, 1.5f, 3}, {3, 1.5f, 1});
    AddMesh(Mesh::GetQuad(), MakeUnlit(kWhite), {4.8f, 1.7f, 2}, {0.6f, 3.4f, 1});

    AddUICamera();
    // Placed at z = 50 and put on the UI layer, so that it appears through the second camera, in
    // front of a scene that is nearer in world space.
    AddMesh(Mesh::GetQuad(), MakeMaterial(kPanel), {-1.4f, -0.8f, 50}, {0.6f, 0.3f, 1})
        ->GetSceneObject()
        ->SetLayer(Layers::NameToLayer("UI"));
  }

  /// Lit, with two colours side by side along one texture axis.
  static Ref<Material> Textured(int axis, const Color& first, const Color& second) {
    // Axis 0 makes a texture of 2 by 1 texels and axis 1 one of 1 by 2.
    const Ref<Texture2D> texture = Texture2D::Create(2 - axis, 1 + axis);
    // Without point filtering the two colours would blend into each other around the border.
    texture->filter = Texture::Filter::Point;
    texture->SetPixel(0, 0, first);
    // One of the two coordinates lies past the side that has a single texel. It has to land on
    // that texel, so that the same call reaches the second texel in both shapes.
    texture->SetPixel(1, 1, second);
    const Ref<Material> material = MakeLit(kWhite);
    material->SetMainTexture(texture);
    return material;
  }

  Ref<MeshRenderer> Add(Ref<Mesh> mesh, Ref<Material> material, const Vector3& position, const Vector3& scale) {
    const Ref<MeshRenderer> renderer = AddMesh(mesh, material, position, scale);
    // Both bits are needed: the mask is replaced as a whole, so setting the caster bit alone would
    // drop the default layer.
    renderer->renderingLayerMask =
        static_cast<uint32_t>(RenderingLayerMask::Default | RenderingLayerMask::ShadowCaster);
    return renderer;
  }

  // Goes through the main camera, so it finds only what that camera sees. Whatever stands in front
  // of the point is read instead, which the checks of the glass rely on.
  Color32 At(const Vector3& point) {
    const Vector3 screen = camera->WorldToScreenPoint(point);
    return Pixel(FloorToInt(screen.x), FloorToInt(screen.y));
  }

  /// One in each cascade.
  inline static const std::pair<Vector3, float> kBoxes[] = {
      {{-1.2f, 1, -3.5f}, 0.5f}, {{-2.5f, 2, 0.5f}, 1}, {{-4, 3, 13}, 2}, {{0, 5, 30}, 4}};
  Ref<Camera> camera;
};

struct Variant {
  // Also becomes part of the test's name and of the screenshot's, so it must be unique and made of
  // letters, digits and underscores.
  const char* name;
  // Changes the fixture's asset in place, between two frames.
  void (*apply)(KelRenderPipelineAsset& asset);
  /// What remains of the sunlit colour in a shadow.
  float shade = kAmbient / kSunlit;
};

// Found by GoogleTest through the argument's namespace. Without it a failure would print the raw
// bytes of the struct.
void PrintTo(const Variant& variant, std::ostream* out) { *out << variant.name; }

// The default shade is 0.2 / 0.9071, about 0.22, which leaves just the ambient light. Screen
// shadows keep half of the sunlit colour, and with shadows off the factor is 1, so the same
// comparison then expects full light.
const Variant kVariants[] = {
    {"Packaged", [](auto&) {}},
    {"OneCascade", [](auto& asset) { asset.shadow.shadowCascades = ShadowCascadesOption::NoCascades; }},
    {"TwoCascades", [](auto& asset) { asset.shadow.shadowCascades = ShadowCascadesOption::TwoCascades; }},
    {"SmallHardShadows",
     [](auto& asset) {
       asset.shadow.shadowmapResolution = ShadowmapResolution::Resolution1024;
       asset.shadow.isSupportSoftShadow = false;
     }},
    {"ScreenShadows", [](auto& asset) { asset.shadow.useScreenShadow = true; }, 0.5f},
    {"NoShadows", [](auto& asset) { asset.shadow.isSupportShadow = false; }, 1},
    {"PreZ",
     [](auto& asset) {
       asset.optimizeSetting->preZSetting = {true, false};
     }},
    {"PreZForAlphaTest",
     [](auto& asset) {
       asset.optimizeSetting->preZSetting = {true, true};
     }},
    {"DepthDrawnFirst", [](auto& asset) { asset.depthmap = KelRenderPipelineAsset::DepthMapOption::PerDraw; }},
    {"HdrWithDepthCopy",
     [](auto& asset) {
       asset.quality.isHDR = true;
       asset.depthmap = KelRenderPipelineAsset::DepthMapOption::DelayBlit;
     }},
    {"SmallScene", [](auto& asset) { asset.quality.mainCameraResolution = RtDimensionSize::Percent70; }},
    {"SmallUI", [](auto& asset) { asset.quality.uiCameraResolution = RtDimensionSize::Percent80; }},
    {"SmallTransparents",
     [](auto& asset) { asset.quality.mainCameraTransparentResolution = RtDimensionSize::Percent50; }},
};

class SceneVariantTest : public SceneTest, public testing::WithParamInterface<Variant> {};

// Each variant follows a frame with the packaged settings, so that whatever is held across frames must adapt.
TEST_P(SceneVariantTest, ShowsTheSamePicture) {
  Render();
  GetParam().apply(*asset);
  Render();
  Window::PumpEvents();
  Window::Present();
  // Pictures are written only when the variable names a folder.
  if (const char* folder = std::getenv("TAVRINE_SCREENSHOTS")) {
    SaveScreenshot(Path(folder) / Format("scene_{0}.png", GetParam().name));
  }
  // The colour of open ground, about 0.726 in each channel or 185 of 255. Most checks below build
  // on it.
  const Color ground = kLightTile * kSunlit;
  const float shade = GetParam().shade;

  EXPECT_THAT(At({1, 0, -1}), IsColor(ground));
  // At z = 16 the point lies on the dark part of the ground, which begins at z = 10.
  EXPECT_THAT(At({-14, 0, 16}), IsColor(kDarkTile * kSunlit));
  EXPECT_THAT(At({-2.5f, 2.5f, 0.5f}), IsColor(kBox * kSunlit)) << "the top of a box";
  // This side faces the camera, at a right angle to the sun's direction, so it gets ambient light
  // alone.
  EXPECT_THAT(At({-2.5f, 2, 0}), IsColor(kBox * kAmbient, 14)) << "a side that the sun misses";
  for (const auto& [position, size] : kBoxes) {
    const Color tile = position.z > 10 ? kDarkTile : kLightTile;
    // The box at (-4, 3, 13) throws its shadow to x = -4 + 3 = -1, on dark tile. In full shadow
    // the product is the tile's colour times the ambient 0.2.
    EXPECT_THAT(At({position.x + position.y, 0, position.z}), IsColor(tile * kSunlit * shade)) << "at " << position.z;
  }
  // The lamp adds only blue. Its strength of 0.6 falls to a quarter here, so the blue channel
  // gains 0.8 * 0.15 = 0.12.
  EXPECT_THAT(At({3, 0, -2}), IsColor(ground + Color(0, 0, kLightTile.b * 0.6f * 0.25f))) << "half the lamp's range";

  EXPECT_THAT(At({-6.5f, 1.5f, 2}), IsColor(kLeaf * kSunlit));
  EXPECT_THAT(At({-5.5f, 1.5f, 2}), IsColor(ground)) << "through the cut-out half";
  // The leaf half spans x from -7 to -6 at height 1.5, so its shadow covers -5.5 to -4.5. The
  // clear half would have shaded the next unit, which the check after this one finds lit.
  EXPECT_THAT(At({-5, 0, 2}), IsColor(ground * shade));
  EXPECT_THAT(At({-4, 0, 2}), IsColor(ground)) << "the cut-out half casts nothing";

  // The line of sight crosses the near pane at about (3.1, 1.9, 1), then the far one, and meets
  // light ground near z = 8.9. Blending in the right order gives about (0.43, 0.43, 0.68); the
  // other order would look yellower.
  EXPECT_THAT(At({3.8f, 1.4f, 3}), IsColor(Over(kNearGlass, Over(kFarGlass, ground))));
  EXPECT_THAT(At({4.8f, 1.6f, 2}), IsColor(Over(kNearGlass, kWhite))) << "the post hides the far pane";

  // Rows are counted from the bottom, so 355 is close to the upper edge of the picture.
  const Color32 high = Pixel(100, 355), low = Pixel(100, 295);
  EXPECT_GT(high.b, 200);
  EXPECT_GT(low.r, high.r + 20) << "the sky pales toward the horizon";
  // The centre of the panel, at 180 pixels to a unit: (-1.4 + 1.778) * 180 = 68 and (-0.8 + 1) *
  // 180 = 36.
  EXPECT_THAT(Pixel(68, 36), IsColor(Over(kPanel, ground))) << "the second camera draws over nearer geometry";
  EXPECT_THAT(TakeErrors(), testing::IsEmpty());
}

// The suite has no prefix, and the tests are told apart by the variant's name instead of a number.
INSTANTIATE_TEST_SUITE_P(, SceneVariantTest, testing::ValuesIn(kVariants),
                         [](const auto& variant) { return variant.param.name; });

// Faces at every angle to the sun, with nothing above them: none may shade itself.
TEST_F(PipelineTest, SlantedFacesCastNoShadowOnThemselves) {
  SetScreenSize(640, 360);
  const Ref<Camera> camera = AddCamera();
  camera->orthographic = false;
  camera->GetTransform()->SetPositionAndRotation({0, 9, -9}, FromEuler({45, 0, 0}));
  const Ref<Light> sun = AddSun({45, 90, 0});
  sun->shadows = Light::Shadows::Soft;
  // From nearly facing the sun to meeting it at 80 degrees.
  constexpr float kTilts[] = {35, 20, 0, -20, -45};
  std::vector<Ref<Transform>> slabs;
  for (int index = 0; index < std::ssize(kTilts); ++index) {
    // The centres run from -6 to 6 in steps of 3 while a slab is 2 wide, so gaps remain between
    // neighbours.
    const Ref<MeshRenderer> slab = AddMesh(Mesh::GetCube(), MakeLit(kWhite), {index * 3.f - 6, 0, 0}, {2, 0.2f, 6});
    slab->renderingLayerMask = static_cast<uint32_t>(RenderingLayerMask::Default | RenderingLayerMask::ShadowCaster);
    slab->GetTransform()->SetEulerAngles({0, 0, kTilts[index]});
    slabs.push_back(slab->GetTransform());
  }
  Render();
  Window::PumpEvents();
  Window::Present();
  if (const char* folder = std::getenv("TAVRINE_SCREENSHOTS")) SaveScreenshot(Path(folder) / "slanted.png");
  for (int index = 0; index < std::ssize(kTilts); ++index) {
    const float facing = glm::dot(slabs[index]->GetUp(), -sun->GetTransform()->GetForward());
    // A level slab gets 0.2 + 0.7071, the same as the ground of the scene. Faces turned more
    // toward the sun would pass 1, which a pixel cannot show.
    const Color lit = kWhite * std::min(kAmbient + facing, 1.f);
    int shaded = 0;
    // Positions are in the slab's own space, where the top lies at y = 0.5. Staying within 0.4 and
    // 0.3 of the centre keeps the samples off the edges.
    for (float z = -0.4f; z <= 0.4f; z += 0.01f) {
      for (float x = -0.3f; x <= 0.3f; x += 0.1f) {
        const Vector3 screen = camera->WorldToScreenPoint(slabs[index]->TransformPoint({x, 0.5f, z}));
        const Color32 pixel = Pixel(FloorToInt(screen.x), FloorToInt(screen.y));
        // The expected colour is grey, so red speaks for all channels. Up to 4 steps of 255 are
        // allowed for rounding: with 231.3 expected, 227 counts as shaded and 228 does not.
        if (pixel.r + 4 < lit.r * 255) ++shaded;
      }
    }
    EXPECT_EQ(shaded, 0) << "tilted by " << kTilts[index];
  }
}

TEST_F(SceneTest, RebuildingThePipelineLeaksNothing) {
  SetScreenSize(64, 36);
  asset->shadow.shadowmapResolution = ShadowmapResolution::Resolution1024;
  asset->depthmap = KelRenderPipelineAsset::DepthMapOption::DelayBlit;
  asset->gpuDrivenFlag = GPUDrivenFlag::GenDepthMap;
  asset->quality.mainCameraTransparentResolution = RtDimensionSize::Percent50;
  // One full life of a pipeline: it is set, draws, and is taken away again. Pooled textures and
  // objects awaiting destruction must go before counting, or they would look like leaks.
  const auto rebuild = [&] {
    Graphics::SetPipelineAsset(asset);
    RunFrames();
    Graphics::SetPipelineAsset(nullptr);
    // What the pool holds idle is no leak; what was never given back stays.
    RenderTexture::TrimPool();
    FinishDestruction();
  };
  // The first round creates what is made once and kept, so that it belongs to the baseline.
  rebuild();
  const GraphicsDevice::Objects deviceObjects = GraphicsDevice::GetObjects();
  const size_t objectCount = GetAllObjects().size();
  // Even a single object lost per round would show as a difference of 50.
  for (int round = 0; round < 50; ++round) rebuild();
  EXPECT_EQ(GraphicsDevice::GetObjects(), deviceObjects);
  EXPECT_EQ(GetAllObjects().size(), objectCount);
  // The keyword is global state that a removed pipeline must not leave switched on.
  EXPECT_FALSE(ShaderGlobals::IsKeywordEnabled("_MAIN_LIGHT_SHADOWS"));
  // Six seconds without a pipeline. Released textures leave the account one a frame after a second
  // has passed, so the frames must be numerous as well as long.
  RunFrames(60, 0.1);
  EXPECT_EQ(RenderTextures::GetTotalRtCount(), 0);
}

}  // namespace
}  // namespace tavrine
