/*
 * Checks effects by comparing pictures of one fixed scene. EffectScene builds the scene, an
 * EffectCase adds an effect and hands back a switch, and the parameterized test renders with the
 * switch off, on and off again. Draw calls and render textures are compared between the two
 * renders without the effect.
 */
#include "support/client/effect_test.h"

#include "engine/assets/resources.h"
#include "engine/gfx/device/graphics_device.h"
#include "render/post/post_components.h"

namespace tavrine {
namespace {

constexpr int kScreenSize = 128;
/// Enough for effects that skip frames, fade in, or show the last frame's result.
constexpr int kFramesToSettle = 8;
// Channel steps out of 255. A difference from 3 to 9 satisfies neither limit, so a faint change
// passes neither as an effect nor as none.
constexpr int kClearChange = 10, kRounding = 2;

void SaveSideBySide(const Path& path, const Bitmap& left, const Bitmap& right) {
  // Pixels are appended row by row. The height is the left picture's, so the right one must have
  // at least as many rows.
  Bitmap both{left.width + right.width, left.height};
  for (int y = 0; y < both.height; ++y) {
    for (int x = 0; x < both.width; ++x)
      both.pixels.push_back(x < left.width ? left.At(x, y) : right.At(x - left.width, y));
  }
  WriteFile(path, both.EncodePng());
}

}  // namespace

EffectScene::EffectScene() {
  SetScreenSize(kScreenSize, kScreenSize);
  camera = AddCamera({0.15f, 0.2f, 0.35f});
  camera->orthographic = false;
  camera->farClip = 50;
  camera->GetTransform()->SetPosition({0, 0, -5});
  profile = New<PostProfile>();
  camera->GetSceneObject()->AddComponent<PostVolume>()->profile = profile;
  sun = AddSun({45, -20, 0});
  asset->shadow.isSupportShadow = false;

  AddMesh(Mesh::GetCube(), MakeLit({0.4f, 0.6f, 0.4f}), {0, -2, 0}, {12, 1, 8});
  AddMesh(Mesh::GetCube(), MakeLit({0.7f, 0.35f, 0.25f}), {-1.5f, -0.75f, 0.75f}, Vector3(1.5f));
  // Each stripe is 0.3 wide and they stand 0.6 apart, so the gaps are as wide as the stripes.
  for (const float x : {0.6f, 1.2f, 1.8f}) AddQuad(MakeUnlit({0.6f, 0.6f, 0.6f}), {x, -0.5f, 0}, {0.3f, 2});
  AddQuad(MakeUnlit({2, 1.8f, 1.2f}), {1.8f, 1.8f, 0}, {0.4f, 0.4f});
}

Ref<MeshRenderer> EffectScene::AddQuad(Ref<Material> material, const Vector3& position, const Vector2& size,
                                       std::string_view layer) {
  const Ref<MeshRenderer> quad = AddMesh(Mesh::GetQuad(), material, position, {size, 1});
  quad->GetSceneObject()->SetLayer(Layers::NameToLayer(layer));
  return quad;
}

Ref<Material> EffectScene::CopyMaterial(std::string_view name) {
  return Material::Copy(*Resources::Load<Material>(name));
}

Ref<Texture2D> EffectScene::MakeDisc() {
  constexpr int kSize = 16;
  const Ref<Texture2D> disc = Texture2D::Create(kSize, kSize);
  disc->wrap = Texture::Wrap::Clamp;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Distance of the pixel's centre from the disc's, where 1 is the rim. Alpha stays 1 up to
      // half the radius and then falls to 0: pixel (14, 8) lies at about 0.81 and gets about 0.37.
      const float away = glm::length((Vector2(x, y) + 0.5f) / (kSize / 2.f) - 1.f);
      disc->SetPixel(x, y, kWhite.WithAlpha(Clamp01(2 - 2 * away)));
    }
  }
  return disc;
}

void EffectScene::RunUberPass() {
  const Ref<Distortion> distortion = profile->Add<Distortion>();
  distortion->mode.Override(DistortionMode::Wave);
  // Above zero, yet far too small to move a pixel visibly.
  distortion->waveStrength.Override(1e-6f);
}

int EffectScene::CountRenderTextures() {
  // Trimming first drops pooled textures that earlier frames left, so the count holds just what
  // the next frames ask for.
  RenderTexture::TrimPool();
  RunFrames();
  return std::ranges::count_if(GetAllObjects(),
                               [](const Ref<Object>& object) { return bool(object.As<RenderTexture>()); });
}

int GetDifference(const Bitmap& a, const Bitmap& b, const Rect& area) {
  int greatest = 0;
  // The upper bounds are exclusive: kSky covers x from 4 to 19 and y from 108 to 123. Alpha is not
  // compared.
  for (int y = area.y; y < area.GetMax().y; ++y) {
    for (int x = area.x; x < area.GetMax().x; ++x) {
      const Color32 one = a.At(x, y), other = b.At(x, y);
      greatest = std::max({greatest, std::abs(one.r - other.r), std::abs(one.g - other.g), std::abs(one.b - other.b)});
    }
  }
  return greatest;
}

EffectCase::Switch EffectCase::Enables(Ref<Behaviour> behaviour) {
  return [=](bool isOn) { behaviour->SetEnabled(isOn); };
}

EffectCase::Switch EffectCase::Activates(Ref<PostComponent> component) {
  return [=](bool isOn) { component->active = isOn; };
}

EffectCase::Switch EffectCase::Registers(std::shared_ptr<IFeature> feature, IFeature::PassEvent event) {
  return [=](bool isOn) {
    // Removing first keeps a repeated switch-on from registering the feature twice. The registry
    // gets a bare pointer, and the captured shared pointer keeps the feature alive as long as the
    // switch.
    Features::Instance().RemoveFeature(feature.get());
    if (isOn) Features::Instance().AddFeature(feature.get(), CameraTagFlag::MainCamera, event, false, nullptr, true);
  };
}

void PrintTo(const EffectCase& effect, std::ostream* out) { *out << effect.name; }

// Most test programs have no table.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(EffectPixelsTest);

TEST_P(EffectPixelsTest, ChangesItsPixelsAndCostsNothingWhenOff) {
  const EffectCase& effect = GetParam();
  // Called once, so all three renders share the same objects and only the switch differs.
  const EffectCase::Switch set = effect.prepare(*this);
  const auto renderWith = [&](bool isOn) {
    set(isOn);
    RunFrames(kFramesToSettle);
    return Render();
  };
  const Bitmap before = renderWith(false);
  // The draw counter is read first, since CountRenderTextures runs frames of its own. The same
  // order is kept at the end of the test.
  const int draws = GraphicsDevice::GetCounters().drawCalls, textures = CountRenderTextures();

  const Bitmap with = renderWith(true);
  if (const char* folder = std::getenv("TAVRINE_SCREENSHOTS"))
    SaveSideBySide(Path(folder) / (effect.name + ".png"), before, with);
  for (const Rect& area : effect.changed) {
    EXPECT_GE(GetDifference(before, with, area), kClearChange) << "at " << area.x << ", " << area.y;
  }
  for (const Rect& area : effect.unchanged) {
    EXPECT_LE(GetDifference(before, with, area), kRounding) << "at " << area.x << ", " << area.y;
  }

  // The whole screen is compared here, so a leftover outside the listed areas is found too.
  EXPECT_LE(GetDifference(before, renderWith(false), {0, 0, kScreenSize, kScreenSize}), kRounding);
  EXPECT_EQ(GraphicsDevice::GetCounters().drawCalls, draws);
  EXPECT_EQ(CountRenderTextures(), textures);
  EXPECT_THAT(TakeErrors(), testing::IsEmpty());
}

}  // namespace tavrine
