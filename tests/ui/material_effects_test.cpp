/*
 * Checks the way from effect settings to drawn pixels. Effect components each write their part of
 * a key on their graphic, equal keys share one reference-counted material, and the canvas renderer
 * draws with that material once a frame has run. The fixture offers two red images side by side
 * and a text, while one test boots the client to use its packaged shader. The last test leaves
 * materials aside and hands vertices straight to the mesh effects.
 */
#include "engine/assets/resources.h"
#include "support/client/canvas_test.h"
#include "support/client/client_test.h"
#include "ui/effects/ui_material_effects.h"

namespace tavrine {
namespace {

class MaterialEffectsTest : public CanvasTest {
 protected:
  // A key's material needs this shader to be loaded already; without it CreateMaterial returns
  // null and logs an error, as the end of the first test shows.
  MaterialEffectsTest() { Resources::Load<Shader>("ui_effect.shader"); }

  // Drops the clipping keyword, so that the tests compare effect keywords alone. The order is
  // kept, and the comparisons depend on it.
  static std::vector<std::string> Keywords(const Ref<Material>& material) {
    std::vector<std::string> keywords = material->GetKeywords();
    std::erase(keywords, "UI_ALPHA_CLIP");
    return keywords;
  }
  /// What the drawable draws with once the canvas has updated.
  Ref<Material> Drawn(const Ref<Graphic>& graphic) {
    RunFrames();
    return graphic->GetCanvasRenderer()->GetMaterial();
  }

  Ref<Image> image = AddImage(canvas, {0, 0, 32, 32}, {1, 0, 0, 1});
  Ref<Image> other = AddImage(canvas, {32, 0, 32, 32}, {1, 0, 0, 1});
  Ref<Text> text = AddText(canvas, {0, 0, 100, 40}, "a");
};

TEST_F(MaterialEffectsTest, AKeyMakesTheShadersKeywordsAndValues) {
  using Key = UIEffectMaterialKey;
  const Ref<Texture> overlay = Texture2D::GetWhite();
  // Level 255 has a grey keyword of its own and lower levels use the lerp one. A negative blur
  // distance asks for no blur, so -2 with level 1 leaves only the lerp keyword. An overlay speed
  // replaces the plain overlay keyword instead of adding a second.
  const struct {
    Key key;
    std::vector<std::string> keywords;
  } cases[] = {
      {{.GrayScale = 255}, {"UIEFFECT_GRAYSCALE"}},
      {{.GrayScale = 128}, {"UIEFFECT_GRAYSCALE_LERP"}},
      {{.BlurDistance = 3}, {"UIEFFECT_BLUR"}},
      {{.BlurDistance = -2, .GrayScale = 1}, {"UIEFFECT_GRAYSCALE_LERP"}},
      {{.OverlayTexture = overlay}, {"UIEFFECT_OVERLAY"}},
      {{.OverlayTexture = overlay, .OverlaySpeed = 0.5f}, {"UIEFFECT_OVERLAY_ANIMATION"}},
      {{.EnableInnerBevel = true}, {"UIEFFECT_INNER_BEVEL"}},
  };
  for (const auto& [key, keywords] : cases) {
    const Ref<Material> material = key.CreateMaterial();
    ASSERT_TRUE(material);
    EXPECT_EQ(Keywords(material), keywords) << keywords[0];
  }
  // The value falls as the level rises: 128 gives 1 - 128 / 255, about 0.498. At 255 it is not set
  // at all.
  EXPECT_FLOAT_EQ(Key{.GrayScale = 128}.CreateMaterial()->GetFloat("_GrayLerp"), 1 - 128 / 255.0f);
  EXPECT_FALSE(Key{.GrayScale = 255}.CreateMaterial()->GetValues().Has("_GrayLerp"));
  // Index 5 is the animated overlay, so a new case has to go after it.
  EXPECT_FLOAT_EQ(cases[5].key.CreateMaterial()->GetFloat("_OverlaySpeed"), 0.5f);
  const Ref<Material> bevel = Key{.EnableInnerBevel = true, .HighlightOffset = {0.25f, 0.5f}}.CreateMaterial();
  EXPECT_EQ(bevel->GetVector("_HighlightOffset"), Vector4(0.25f, 0.5f, 0, 0));
  EXPECT_FALSE(Key{}.CreateMaterial()) << "a key that asks for nothing";

  // Empties the error log first, because the match below allows exactly one message. The shader is
  // destroyed last, since no key can make a material after that.
  TakeErrors();
  DestroyImmediate(Shader::Find("UI/Effect"));
  EXPECT_FALSE(Key{.GrayScale = 255}.CreateMaterial());
  EXPECT_THAT(TakeErrors(), testing::ElementsAre("Can not found shader: 'UI/Effect'"));
}

TEST_F(MaterialEffectsTest, EqualKeysShareOneCountedMaterial) {
  // Both images get equal settings by separate components, so sharing has to come from comparing
  // the keys and not from a common owner.
  for (const auto& each : {image, other}) {
    each->GetSceneObject()->AddComponent<UIBlur>()->SetBlur(3.7f);
    each->GetSceneObject()->AddComponent<UIGrayscale>()->SetGrayScale(255);
  }
  const Ref<Material> shared = Drawn(image);
  EXPECT_EQ(Drawn(other), shared);
  // The count is one for each image that holds the material.
  EXPECT_EQ(UIEffectMaterials::CountOf(shared), 2);
  EXPECT_EQ(shared->GetFloat("_BlurDistance"), 3) << "the fraction dropped";

  // Colours equal within the tolerance make the same key, and so the same material, whatever their bits.
  const auto bevel = image->GetSceneObject()->AddComponent<UIInnerBevel>(),
             close = other->GetSceneObject()->AddComponent<UIInnerBevel>();
  close->SetHighlightColor({1, 1, 1, 0.5f});
  bevel->SetHighlightColor({1, 1, 1, 0.500001f});
  EXPECT_EQ(Drawn(image), Drawn(other));
  // Holding this Ref does not keep the material alive: it tests false once both images have moved
  // to the bevel key and the material is destroyed.
  EXPECT_FALSE(shared) << "its last holder changed key";
  bevel->SetHighlightColor({1, 1, 1, 0.5000011f});
  EXPECT_EQ(bevel->GetHighlightColor().a, 0.500001f) << "too close to count as a change";

  const Ref<Material> beveled = Drawn(image);
  // Level 256 acts as 0 and removes the grey keyword, and -1 acts as 255. So image moves to
  // another material, the count of the old one falls from 2 to 1, and other stays where it was.
  image->GetSceneObject()->GetComponent<UIGrayscale>()->SetGrayScale(256);
  EXPECT_EQ(Keywords(Drawn(image)), (std::vector<std::string>{"UIEFFECT_BLUR", "UIEFFECT_INNER_BEVEL"}));
  EXPECT_EQ(UIEffectMaterials::CountOf(beveled), 1);
  other->GetSceneObject()->GetComponent<UIGrayscale>()->SetGrayScale(-1);
  EXPECT_EQ(Drawn(other), beveled) << "-1 is 255";

  TakeErrors();
  // The image's own material was never made from a key, so giving it back is reported as an error.
  UIEffectMaterials::Free(image->GetMaterial());
  EXPECT_THAT(TakeErrors(), testing::ElementsAre("Can not find the material key."));
  // By now other is the last holder of the beveled material, so destroying it must destroy the
  // material too.
  DestroyImmediate(other->GetSceneObject());
  RunFrames();
  EXPECT_FALSE(beveled) << "a destroyed holder gives its reference back";
}

TEST_F(MaterialEffectsTest, TheWritersSwitchTheirPartsOfTheKey) {
  const auto grey = image->GetSceneObject()->AddComponent<UIGrayscale>();
  const auto holder = image->GetSceneObject()->GetComponent<UIMaterialEffect>();
  ASSERT_TRUE(holder) << "added by the first refresh";
  // With a key that asks for nothing the image draws with its own material and not with an effect
  // material.
  EXPECT_EQ(Drawn(image), image->GetMaterial()) << "level 0 asks for nothing";

  grey->SetGrayScale(128);
  const auto bevel = image->GetSceneObject()->AddComponent<UIInnerBevel>();
  const auto overlay = image->GetSceneObject()->AddComponent<UIOverlayTexture>();
  overlay->SetOverlayTexture(Texture2D::GetWhite());
  // The keyword order is fixed by the key: grey was set first and still comes last.
  EXPECT_EQ(Keywords(Drawn(image)),
            (std::vector<std::string>{"UIEFFECT_OVERLAY", "UIEFFECT_INNER_BEVEL", "UIEFFECT_GRAYSCALE_LERP"}));
  // The bevel's offset reaches the key divided by 500, so (1, 1) becomes (0.002, 0.002).
  EXPECT_EQ(holder->GetMaterialKey().HighlightOffset, Vector2(1, 1) / 500.0f);
  // A disabled writer clears its own part of the key and leaves the parts of the others, so only
  // the grey remains.
  bevel->SetEnabled(false);
  overlay->SetEnabled(false);
  EXPECT_EQ(Keywords(Drawn(image)), (std::vector<std::string>{"UIEFFECT_GRAYSCALE_LERP"}));
  EXPECT_EQ(overlay->GetColorMode(), ColorModeEnum::Blend);

  // Destroying a writer clears its part just as disabling does, and the key is empty again.
  DestroyImmediate(grey);
  EXPECT_EQ(holder->GetMaterialKey().GrayScale, 0);
  EXPECT_EQ(Drawn(image), image->GetMaterial());
}

TEST_F(MaterialEffectsTest, AGreyImageDrawsGrey) {
  image->GetSceneObject()->AddComponent<UIGrayscale>()->SetGrayScale(255);
  Render();
  // Pure red turns into its share of the brightness, 0.299, in all three channels. The second
  // image has no effect and must stay red.
  EXPECT_THAT(Pixel(16, 16), IsColor({0.299f, 0.299f, 0.299f}));
  EXPECT_THAT(Pixel(48, 16), IsColor({1, 0, 0}));
}

using MaterialEffectsInTheClient = ClientTest;

TEST_F(MaterialEffectsInTheClient, AGreyImageDrawsGreyWithThePackagedShader) {
  Boot();
  // The loading screen's canvas would otherwise cover the pixels that are read below.
  FindLoadingPart("Background")->GetComponentInParent<Canvas>(true)->GetSceneObject()->SetActive(false);
  AddCamera();
  const Ref<Canvas> canvas = SceneObject::Create("Canvas")->AddComponent<Canvas>();
  for (const float left : {0, 32}) AddAt<Image>(canvas, {left, 0, 32, 32})->SetColor({1, 0, 0, 1});
  // The path fits both images and gives the first one made, which is the left one.
  SceneObject::Find("Canvas/Image")->AddComponent<UIGrayscale>()->SetGrayScale(255);
  RunFrames();
  Render();
  EXPECT_THAT(Pixel(16, 16), IsColor({0.299f, 0.299f, 0.299f}));
  EXPECT_THAT(Pixel(48, 16), IsColor({1, 0, 0}));
  EXPECT_THAT(TakeErrors(), testing::IsEmpty());
}

TEST_F(MaterialEffectsTest, TheMeshEffectsWriteTheSecondCoordinate) {
  const auto bevel = image->GetSceneObject()->AddComponent<UIInnerBevel>();
  // The bevel marks a vertex by writing 1, 1 into x and y of uv1. The second vertex carries 0.5 in
  // w and must be left as it was.
  std::vector<UIVertex> stream = {{.uv1 = {0, 0, 0, 0}}, {.uv1 = {0, 0, 0, 0.5f}}};
  ASSERT_TRUE(bevel->Modify(stream));
  EXPECT_EQ(stream[0].uv1, Vector4(1, 1, 0, 0));
  EXPECT_EQ(stream[1].uv1, Vector4(0, 0, 0, 0.5f));

  // A glyph quad from x -50 to 50 and y 0 to 20, in the text's corner order, and a vertex inside it.
  const auto overlay = text->GetSceneObject()->AddComponent<UIOverlayTexture>();
  const Vector3 corners[] = {{-50, 20, 0}, {50, 20, 0}, {50, 0, 0}, {-50, 0, 0}};
  std::vector<UIVertex> glyph;
  // Two triangles, 0 1 2 and 2 3 0, make the quad; the inside vertex follows as the seventh.
  for (const int corner : {0, 1, 2, 2, 3, 0}) glyph.push_back({.position = corners[corner]});
  glyph.push_back({.position = {-25, 5, 0}});
  using Mode = UIOverlayTexture::TextureModeEnum;
  // Local goes by the place in the stream, so the seventh vertex starts a new quad and gets the
  // first corner's (0, 1). The text area mode measures within the glyphs' bounds: (-25 + 50) / 100
  // = 0.25 and 5 / 20 = 0.25. The full rectangle mode measures within -20 to 20 in height: (5 +
  // 20) / 40 = 0.625.
  const struct {
    Mode mode;
    std::vector<Vector2> uv1;
  } cases[] = {
      {Mode::Local, {{0, 1}, {1, 1}, {1, 0}, {1, 0}, {0, 0}, {0, 1}, {0, 1}}},
      {Mode::GlobalTextArea, {{0, 1}, {1, 1}, {1, 0}, {1, 0}, {0, 0}, {0, 1}, {0.25f, 0.25f}}},
      // The text's rectangle: 100 by 40 about its middle.
      {Mode::GlobalFullRect, {{0, 1}, {1, 1}, {1, 0.5f}, {1, 0.5f}, {0, 0.5f}, {0, 1}, {0.25f, 0.625f}}},
  };
  for (const auto& [mode, uv1] : cases) {
    overlay->SetTextureMode(mode);
    // Modify writes in place, so each mode starts from a fresh copy.
    std::vector<UIVertex> stream = glyph;
    ASSERT_TRUE(overlay->Modify(stream));
    std::vector<Vector2> seen;
    for (const UIVertex& vertex : stream) {
      EXPECT_EQ(Vector2(vertex.uv1.z, vertex.uv1.w), Vector2(0, 0));
      seen.emplace_back(vertex.uv1);
    }
    EXPECT_EQ(seen, uv1) << static_cast<int>(mode);
  }
}

}  // namespace
}  // namespace tavrine
