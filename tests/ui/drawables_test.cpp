/*
 * Draws images, texts, masks, shadows and proxies on a test canvas and checks the result by pixel
 * colour, mesh version or mesh data. Most tests follow one path: change a component, let frames or
 * a forced canvas update run, then read the picture back through the fixture. Expected pictures
 * are strings with one letter per sampled point, so a mismatch shows which point differs. The
 * vertex helper tests at the end of the drawing tests need no canvas and inspect the filled mesh
 * directly. Some tests set static hooks, flags or templates, which are shared state beyond the
 * fixture.
 */
#include "engine/base/text.h"
#include "engine/canvas/canvas_group.h"
#include "support/builder/sources.h"
#include "support/client/canvas_test.h"
#include "support/engine/lua_fixture.h"
#include "ui/toolkit/base/canvas_scaler.h"
#include "ui/toolkit/base/canvas_update_registry.h"
#include "ui/toolkit/base/ui_startup.h"
#include "ui/toolkit/drawables/srp_graphic.h"
#include "ui/toolkit/masks/mask.h"
#include "ui/toolkit/masks/rect_mask_2d.h"
#include "ui/toolkit/meshes/mesh_effects.h"
#include "ui/toolkit/meshes/mesh_pools.h"
#include "ui/toolkit/toolkit_bindings.h"

namespace tavrine {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

constexpr Color kRed(1, 0, 0), kGreen(0, 1, 0), kBlue(0, 0, 1);

// GoogleTest constructs this fixture anew for each test, so a test may alter the sprites, such as
// clearing a border, without affecting the next one.
class DrawablesTest : public CanvasTest {
 protected:
  /// Two sprites of one texture: red with a green border of two pixels, and blue.
  DrawablesTest() {
    const auto texture = Texture2D::Create(16, 8);
    texture->filter = Texture::Filter::Point;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 16; ++x) {
        // The right half is blue. In the left half, x and y from 2 to 5 are red, so (1, 4) is
        // green, (2, 4) is red and (6, 4) is green again.
        texture->SetPixel(x, y, x >= 8 ? kBlue : Rect{2, 2, 4, 4}.Contains(Vector2(x, y)) ? kRed : kGreen);
      }
    }
    // The border of 2 on each side matches the green frame. The sliced image type relies on it to
    // keep that frame two pixels wide.
    framed = Sprite::Create(texture, {0, 0, 8, 8}, {0.5f, 0.5f}, 100, Vector4(2));
    blue = Sprite::Create(texture, {8, 0, 8, 8});
  }

  /// Draws, and gives a letter for the colour at each point: Red, Green, Blue, White, '.' for black or '?'.
  std::string Look(std::initializer_list<Vector2Int> points) {
    // One render serves all the points, so the letters of a string describe the same frame.
    Render();
    const std::pair<Color, char> letters[] = {{kRed, 'R'}, {kGreen, 'G'}, {kBlue, 'B'}, {kWhite, 'W'}, {kBlack, '.'}};
    std::string seen;
    for (const Vector2Int& point : points) {
      // Starts as '?' and is overwritten when a colour matches, so an unexpected colour still
      // takes one place and the string stays aligned with the points.
      seen += '?';
      for (const auto& [color, letter] : letters) {
        if (testing::Value(Pixel(point.x, point.y), IsColor(color))) seen.back() = letter;
      }
    }
    return seen;
  }
  /// Whether the drawable's mesh is written again by the frame after `change`.
  bool Regenerates(const Ref<Graphic>& graphic, const Action& change) {
    // Lets earlier changes settle first. Otherwise their pending mesh write would be counted as
    // the effect of `change`.
    RunFrames();
    const uint32_t version = graphic->GetWorkerMesh()->GetVersion();
    change();
    RunFrames();
    return graphic->GetWorkerMesh()->GetVersion() != version;
  }
  // Hides the object, lets the canvases process that, runs `whileHidden` and shows it again.
  // Without the forced update, hiding and showing could fall into one update and the hidden state
  // would go untested. An omitted action is still called, so this relies on an empty Action being
  // callable.
  static void Reshow(const Ref<Component>& component, const Action& whileHidden = {}) {
    component->GetSceneObject()->SetActive(false);
    Canvas::ForceUpdateCanvases();
    whileHidden();
    component->GetSceneObject()->SetActive(true);
  }

  Ref<Sprite> framed, blue;
};

TEST_F(DrawablesTest, AnImageShowsItsSpriteInEachOfItsTypes) {
  const auto image = AddImage(canvas, {0, 0, 64, 32});
  image->SetSprite(framed);
  // The 8x8 sprite is stretched to 64x32, so a texel is 8 wide: x 1 falls in texel 0, x 8 in texel
  // 1, both green, and x 32 in texel 4, which is red.
  EXPECT_EQ(Look({{1, 16}, {8, 16}, {32, 16}}), "GGR");
  image->SetPreserveAspect(true);
  // The square sprite now fills 32x32 in the middle, x 16 to 48. Point 8 lies outside it, and 18
  // is in texel 0, as a texel is 4 wide.
  EXPECT_EQ(Look({{8, 16}, {18, 16}, {32, 16}}), ".GR");
  image->SetImageType(Image::Type::Sliced);
  // Slicing keeps the border at its own two pixels while the centre stretches, so green ends at x
  // 1 on the left and begins again at (62, 30).
  EXPECT_EQ(Look({{1, 16}, {2, 16}, {61, 29}, {62, 30}}), "GRRG");
  image->SetFillCenter(false);
  EXPECT_EQ(Look({{1, 16}, {32, 16}}), "G.");

  // Without a border the whole sprite repeats every 8 units: (60, 28) is texel (4, 4) of its tile
  // and therefore red, while x 8 starts a new tile with green.
  framed->border = {};
  image->SetImageType(Image::Type::Tiled);
  EXPECT_EQ(Look({{4, 4}, {8, 4}, {12, 4}, {60, 28}}), "RGRR");
  image->SetSprite(blue);
  EXPECT_EQ(Look({{4, 4}}), "B");
  image->SetNativeSize();
  EXPECT_EQ(image->GetRectTransform()->GetRect().GetSize(), Vector2(8, 8));
}

TEST_F(DrawablesTest, AFilledImageGrowsFromItsOrigin) {
  using enum Image::FillMethod;
  // No sprite is set, so the filled part is plain white, and the fill must work without one.
  const auto image = AddImage(canvas, {0, 0, 64, 64});
  image->SetImageType(Image::Type::Filled);
  // Seen at the left, top, right and bottom edges, a little clockwise of their middles.
  const std::tuple<Image::FillMethod, int, bool, float, const char*> cases[] = {
      {Horizontal, 0, true, 0.2f, "W..."}, {Vertical, 1, true, 0.2f, ".W.."},  {Radial90, 0, true, 0.5f, "WW.."},
      {Radial180, 0, false, 0.5f, ".WW."}, {Radial360, 2, true, 0.5f, ".WW."}, {Radial360, 2, false, 0.3f, "W..."},
      {Radial360, 0, true, 0, "...."},     {Radial360, 1, true, 0.99f, "WWWW"}};
  // Sampling off the middles keeps the points clear of the fill's edges. For example, a horizontal
  // fill of 0.2 ends at x 12.8 and reaches the left point alone, and a full circle at 0.3
  // anticlockwise from the top covers 108 degrees, just past the left one.
  for (const auto& [method, origin, clockwise, amount, seen] : cases) {
    image->SetFillMethod(method);
    image->SetFillOrigin(origin);
    image->SetFillClockwise(clockwise);
    image->SetFillAmount(amount);
    // The row's values are added to the failure message because all rows share this one
    // expectation.
    EXPECT_EQ(Look({{4, 40}, {40, 60}, {60, 24}, {24, 4}}), seen) << Format("{0} {1} {2}", method, origin, amount);
  }
}

TEST_F(DrawablesTest, OnlyCausesThatChangeGeometryRegenerateAMesh) {
  const auto image = AddImage(canvas, {0, 0, 8, 8});
  // The outline alters the image's mesh, so disabling it in the last case must cause a rewrite.
  const auto outline = image->GetSceneObject()->AddComponent<Outline>();
  const auto elsewhere = AddAt<RectTransform>(canvas, {0, 0, 64, 64});
  // Moving, reparenting, tinting the renderer and hiding the canvas leave the vertices as they
  // are, so the mesh version must stay the same.
  EXPECT_FALSE(Regenerates(image, [&] { image->GetRectTransform()->SetAnchoredPosition({9, 9}); }));
  EXPECT_FALSE(Regenerates(image, [&] { image->GetTransform()->SetParent(elsewhere); }));
  EXPECT_FALSE(Regenerates(image, [&] { image->SetCanvasRendererColor(kRed); }));
  EXPECT_FALSE(Regenerates(image, [&] { image->SetAllDirty(Graphic::GraphicDirtyType::active); }));
  EXPECT_FALSE(Regenerates(image, [&] { Reshow(canvas); }));
  // Unlike the renderer's tint above, the graphic's own colour is part of the mesh.
  EXPECT_TRUE(Regenerates(image, [&] { image->SetColor(kGreen); }));
  // The size changes while the image is inactive, so the change has to be remembered or noticed
  // when it is shown again.
  EXPECT_TRUE(Regenerates(image, [&] { Reshow(image, [&] { image->GetRectTransform()->SetSizeDelta({9, 9}); }); }));
  EXPECT_TRUE(Regenerates(image, [&] { Reshow(image, [&] { outline->SetEnabled(false); }); }));
}

TEST_F(DrawablesTest, ADrawableStaysHiddenWhileAnyReasonHoldsAndThenCatchesUp) {
  const auto image = AddImage(canvas, {0, 0, 8, 8}, kRed);
  EXPECT_EQ(Look({{4, 4}}), "R");
  // Two reasons to hide overlap here. Enabling the image lifts the first, and neither that nor a
  // renderer alpha of 1 may lift the second.
  image->SetEnabled(false);
  image->SetIsForceRenderingOff(true);
  image->SetColor(kGreen);
  image->SetEnabled(true);
  image->SetCanvasRendereAlpha(1);
  EXPECT_EQ(Look({{4, 4}}), ".");
  image->SetIsForceRenderingOff(false);
  // The green set while hidden appears at once, without a further change to the image.
  EXPECT_EQ(Look({{4, 4}}), "G");

  const auto object = image->GetSceneObject();
  DestroyImmediate(image);
  EXPECT_EQ(Look({{4, 4}}), ".");
  // The scene object outlives its image, and a new graphic on it must draw afresh. A raw image
  // without a texture shows white.
  const auto next = object->AddComponent<RawImage>();
  EXPECT_EQ(Look({{4, 4}}), "W");

  // With the toolkit initialised this way, disabling must leave the renderer without a mesh, and
  // enabling must bring the mesh back.
  UIStartup::Initialize(false, false);
  next->SetEnabled(false);
  EXPECT_FALSE(next->GetCanvasRenderer()->GetMesh());
  next->SetEnabled(true);
  EXPECT_EQ(Look({{4, 4}}), "W");
}

TEST_F(DrawablesTest, StencilMasksNestFollowTheirShapeAndEndWithTheirTree) {
  // The outer mask admits x 0 to 40. The inner one fills 0.75 of 64 from the right, so it admits x
  // 16 to 64 below y 32, and the content shows where both agree: x 16 to 40.
  const auto outer = AddImage(canvas, {0, 0, 40, 64}, kRed), inner = AddImage(outer, {0, 0, 64, 32});
  const auto outerMask = outer->GetSceneObject()->AddComponent<Mask>();
  inner->GetSceneObject()->AddComponent<Mask>()->SetShowMaskGraphic(false);
  inner->SetImageType(Image::Type::Filled);
  inner->SetFillMethod(Image::FillMethod::Horizontal);
  inner->SetFillOrigin(1);
  inner->SetFillAmount(0.75f);
  const auto content = AddImage(inner, {0, 0, 64, 64}, kGreen);
  AddImage(outer, {30, 20, 34, 20}, kBlue);
  // The third and last points lie at x 50, beyond the outer mask. (8, 8) lies left of the inner
  // fill, and the last three concern the blue image, which the inner mask does not affect.
  const auto look = [&] { return Look({{8, 8}, {20, 8}, {50, 8}, {20, 50}, {35, 25}, {35, 36}, {50, 36}}); };
  EXPECT_EQ(look(), "RG.RBB.");
  Reshow(outer);
  EXPECT_EQ(look(), "RG.RBB.");
  EXPECT_FALSE(content->Raycast({50, 8}, nullptr));

  // Without the outer mask, content and blue image reach x 50, while the inner mask still keeps
  // (8, 8) red.
  outerMask->SetEnabled(false);
  EXPECT_EQ(look(), "RGGRBBB");
  EXPECT_TRUE(content->Raycast({50, 8}, nullptr));
  // A Ref turns false once its object is destroyed. This one shows below that the masked material
  // is given up when the content leaves the mask it was made for.
  const Ref<Material> stencilCopy = content->GetCanvasRenderer()->GetMaterial();
  // Under the outer image, whose mask is off, the content is unmasked and comes after its
  // siblings, so it covers red and blue alike.
  Reshow(content, [&] { content->GetTransform()->SetParent(outer->GetTransform()); });
  EXPECT_EQ(look(), "GGGGGGG");
  EXPECT_FALSE(stencilCopy);
}

TEST_F(DrawablesTest, RectangularMasksClipCullAndLetGo) {
  // The two masks overlap in x 0 to 32 and y 0 to 32. The row starts at y 40, wholly outside, and
  // is culled at first.
  const auto outer = AddAt<RectMask2D>(canvas, {0, 0, 32, 64}), inner = AddAt<RectMask2D>(outer, {0, 0, 64, 32});
  const auto row = AddImage(inner, {0, 40, 64, 16}, kRed);
  std::vector<bool> cullStates;
  row->onCullStateChanged = [&](bool isCulled) { cullStates.push_back(isCulled); };
  const auto look = [&] { return Look({{31, 31}, {32, 31}, {31, 32}}); };
  EXPECT_EQ(look(), "...");
  // The row now straddles the corner of the clip at (32, 32). Pixel 31 is inside and pixel 32
  // outside, on either axis.
  row->GetRectTransform()->SetAnchoredPosition({32, 32});
  EXPECT_EQ(look(), "R..");
  // The callback reports changes, so two looks give two entries: culled, then visible.
  EXPECT_THAT(cullStates, ElementsAre(true, false));

  // The outer mask widens while the row is hidden, and the row must pick up the new clip when
  // shown. The inner mask still cuts at y 32.
  Reshow(row, [&] { outer->GetRectTransform()->SetOffsetMax({64, 64}); });
  EXPECT_EQ(look(), "RR.");
  const auto own = row->GetSceneObject()->AddComponent<Canvas>();
  // A canvas of its own that overrides sorting takes the row out of the masks above it. Destroying
  // that canvas must put the clip back.
  own->SetOverrideSorting(true);
  EXPECT_EQ(look(), "RRR");
  DestroyImmediate(own);
  EXPECT_EQ(look(), "RR.");
  Reshow(row, [&] { row->GetTransform()->SetParent(canvas->GetTransform()); });
  EXPECT_EQ(look(), "RRR");
}

TEST_F(DrawablesTest, TextsSurviveTheGrowthOfTheirAtlasInTheSameFrame) {
  const auto shown = AddText(canvas, {0, 0, 32, 32}, "品A"), hidden = AddText(canvas, {0, 32, 32, 32}, "田");
  const Bitmap before = Render();
  // Makes sure glyphs really were drawn; otherwise the final comparison could pass on two empty
  // pictures.
  ASSERT_GT(std::ranges::count(before.pixels, Color32(kWhite)), 20);
  hidden->GetSceneObject()->SetActive(false);

  std::u32string many;
  // Collects 400 consecutive characters, whose glyphs at size 40 outgrow the atlas's first side.
  for (char32_t code = U'一'; many.size() < 400; ++code) many += code;
  // Placed from x 100, so the text fills the atlas without appearing in the picture that is
  // compared.
  AddText(canvas, {100, 0, 2000, 2000}, EncodeUtf8(many), 40);
  Canvas::ForceUpdateCanvases();
  EXPECT_GT(font->GetTexture()->GetWidth(), GlyphAtlas::kFirstSide);
  // Vertex 3 of a glyph's quad holds the smallest texture coordinate. It must match the glyph's
  // place in the grown atlas, not its old one.
  EXPECT_EQ(shown->GetWorkerMesh()->GetData().uv0[3].x, font->GetGlyph(U'品', 20, FontStyle::Normal).uv.x);
  // This text was inactive while the atlas grew, so it has to fetch its coordinates anew on
  // return.
  hidden->GetSceneObject()->SetActive(true);
  EXPECT_TRUE(Render().pixels == before.pixels);
}

TEST_F(DrawablesTest, TextsThatTogetherOverfillTheLargestAtlasSettleWithinTheFrame) {
  // Either half fits in the largest atlas, both halves do not.
  std::u32string halves[2];
  // The index is false, thus 0, until the first half holds 40 characters, and 1 afterwards. The
  // 41st character therefore opens the second half, and the halves share none.
  for (char32_t code = U'一'; halves[1].size() < 40; ++code) halves[halves[0].size() == 40] += code;
  const auto first = AddText(canvas, {0, 0, 20000, 600}, EncodeUtf8(halves[0]), Font::kLargestSize);
  Canvas::ForceUpdateCanvases();
  const auto second = AddText(canvas, {0, 600, 20000, 600}, EncodeUtf8(halves[1]), Font::kLargestSize);
  Canvas::ForceUpdateCanvases();
  const int version = font->GetAtlasVersion();
  // If the texts kept pushing each other's glyphs out, the atlas version would rise with these
  // frames.
  RunFrames(3);
  EXPECT_EQ(font->GetAtlasVersion(), version);

  // What each text shows is what the atlas holds now: a glyph, or nothing for one that found no room.
  for (const auto& [text, codes] : {std::pair(first, halves[0]), std::pair(second, halves[1])}) {
    const auto& uvs = text->GetWorkerMesh()->GetData().uv0;
    for (size_t at = 0; at < codes.size(); ++at) {
      const Rect uv = font->GetGlyph(codes[at], Font::kLargestSize, FontStyle::Normal).uv;
      // A character takes four vertices even when its glyph found no room, so character `at` owns
      // vertices 4 * at to 4 * at + 3. Asserting here keeps the read below in range.
      ASSERT_LT(at * 4 + 3, uvs.size());
      EXPECT_EQ(Vector2(uvs[at * 4 + 3]), uv.GetMin()) << at;
    }
  }
}

TEST_F(DrawablesTest, ATextWaitsForItsFontAndIsDrawnAtTheScalersResolution) {
  const auto text = AddText(canvas, {0, 0, 64, 64}, "品品", 10);
  text->SetFont(nullptr);
  RunFrames();
  EXPECT_FALSE(text->GetCanvasRenderer()->GetMesh());
  // The text has no font of its own and takes the default one. Setting that field notifies nobody,
  // so the tracker is told to rebuild.
  FontData::defaultFont = font;
  FontUpdateTracker::RebuildForFont(font);
  const auto scaler = canvas->GetSceneObject()->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {64, 64};
  scaler->matchWidthOrHeight = 0.5f;
  RunFrames();
  // Two characters of four vertices each.
  EXPECT_EQ(text->GetWorkerMesh()->GetVertexCount(), 8);

  // The width is 4 times the reference and the height 1 time. Halfway between them on a
  // logarithmic scale is a factor of 2, so 256x64 pixels become 128x32 units.
  SetScreenSize(256, 64);
  RunFrames();
  EXPECT_EQ(canvas->GetTransform().As<RectTransform>()->GetRect().GetSize(), Vector2(128, 32));
  // The generator works in pixels, 10 units times 2, while the preferred width is in units: two
  // characters of 10.
  EXPECT_EQ(text->GetCachedTextGenerator().GetCharacters()[0].width, 20);
  EXPECT_EQ(text->GetPreferredWidth(), 20);
  // The measure is kept between asks, and follows the text.
  text->SetText("品品品品");
  EXPECT_EQ(text->GetPreferredWidth(), 40);
}

TEST_F(DrawablesTest, ShadowsLieBehindAndATooLargeMeshFailsAloneAndOnce) {
  const auto shadow = AddImage(canvas, {16, 16, 16, 16}, kRed)->GetSceneObject()->AddComponent<Shadow>();
  shadow->SetEffectColor(kBlue);
  shadow->SetEffectDistance({4, -4});
  // At four vertices a glyph, this many characters just reach the limit, which is already refused.
  AddText(canvas, {100, 0, 4000, 4000}, std::string(VertexHelper::kVertexLimit / 4, 'i'));
  // The shadow covers x 20 to 36 and y 12 to 28. At (30, 18) the image lies over it, at (34, 14)
  // the shadow stands alone, and (14, 34) is outside both.
  EXPECT_EQ(Look({{30, 18}, {34, 14}, {14, 34}}), "RB.");
  RunFrames();
  // Several frames have run, yet one error is expected: a mesh that failed is not tried again
  // while nothing changes.
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("Mesh can not have more than 65000 vertices")));
}

TEST_F(DrawablesTest, AProxyDrawsInTheSharedCanvasOfItsOrder) {
  const auto image = AddImage(canvas, {0, 0, 16, 16}, kRed), second = AddImage(canvas, {32, 0, 16, 16}, kBlue);
  // Added last, the green strip covers the lower half of both squares, which tells drawing in
  // place from drawing in a canvas above.
  AddImage(canvas, {0, 0, 64, 8}, kGreen);
  for (const auto& source : {image, second}) {
    source->useOverrideCanvas = true;
    source->overrideCanvasOrder = 7;
  }
  // The override fields were set after the image was enabled, so it is shown again to be enabled
  // with them in place.
  Reshow(image);
  EXPECT_EQ(Look({{4, 4}, {4, 12}}), "GR") << "without a template it draws itself";

  const auto root = SceneObject::Create("GameRoot")->GetTransform();
  const auto layer = SceneObject::Create("UILayer", root)->GetTransform();
  camera->SetName("UICamera");
  camera->GetTransform()->SetParent(root);
  Graphic::CanvasTemplate = SceneObject::CreateTemplate("Canvas");
  for (const auto& each : {canvas, Graphic::CanvasTemplate->AddComponent<Canvas>()}) {
    each->SetRenderMode(Canvas::RenderMode::ScreenSpaceCamera);
  }
  canvas->SetWorldCamera(camera);
  // The second image is hidden before its proxy comes to be, and the proxy must respect that: (36,
  // 4) stays green.
  second->SetIsForceRenderingOff(true);
  Reshow(canvas);
  RunFrames();
  EXPECT_EQ(Look({{4, 4}, {20, 4}, {36, 4}}), "RGG");
  // Both images have order 7, so they share a single canvas under the layer.
  ASSERT_EQ(layer->GetChildCount(), 1);
  EXPECT_EQ(layer->GetChild(0)->GetName(), "GraphicCanvas_7");

  second->SetIsForceRenderingOff(false);
  // The group sits on the source, not on the proxy, so its alpha must be carried over. At (4, 12)
  // nothing remains.
  image->GetSceneObject()->AddComponent<CanvasGroup>()->SetAlpha(0);
  RunFrames();
  EXPECT_EQ(Look({{4, 4}, {4, 12}, {36, 4}}), "G.B");
  const Ref<Graphic> proxy = second->GetOverrideGraphic();
  second->SetEnabled(false);
  EXPECT_EQ(Look({{36, 4}}), "G");
  second->SetEnabled(true);
  // The proxy is kept through disabling and reused, not built again.
  EXPECT_EQ(second->GetOverrideGraphic(), proxy);
}

TEST_F(DrawablesTest, ThePackagedShadersDrawWhatTheBuiltInOneDraws) {
  // The tree combines a rectangular clip, a stencil mask, a plain image, a sprite and text, so all
  // three default materials are used under both kinds of mask.
  const auto masked = AddImage(AddAt<RectMask2D>(canvas, {4, 4, 40, 56}), {0, 0, 64, 40}, kRed);
  masked->GetSceneObject()->AddComponent<Mask>();
  AddImage(masked, {0, 30, 64, 20})->SetSprite(framed);
  AddText(masked, {0, 0, 64, 30}, "品Ag");
  const Bitmap builtIn = Render();
  EXPECT_TRUE(masked->GetMaterial() == Graphic::GetDefaultGraphicWhiteMaterial());

  const auto packaged = ContentProject::OpenPackaged(GetProjectFolder() / "sample/packaged");
  const std::pair<Ref<Material>, const char*> shaders[] = {
      {Graphic::GetDefaultGraphicMaterial(), "ui_default.shader"},
      {Graphic::GetDefaultGraphicWhiteMaterial(), "ui_white.shader"},
      {Graphic::GetDefaultGraphicFontMaterial(), "ui_font.shader"}};
  for (const auto& [material, name] : shaders) {
    // The default materials are shared, so a new shader here reaches the graphics that use them.
    material->SetShader(packaged->Find("packaged/ui", name, Shader::StaticType()).As<Shader>());
  }
  // Showing the canvas again lets the masked materials be made from the changed defaults.
  Reshow(canvas);
  EXPECT_TRUE(Render().pixels == builtIn.pixels);
  // Equal pictures alone would also result if the old shader were still in use, so the shader's
  // name is checked too.
  EXPECT_EQ(masked->GetCanvasRenderer()->GetMaterial()->GetShader()->GetSource().name, "UI/White");
}

/// The engine's classes with the toolkit's beside them, as the client binds them.
class ScriptedDrawablesTest : public WithLua<DrawablesTest> {
 protected:
  // The base class is constructed first, so `lua` exists by the time the toolkit is bound to it.
  ScriptedDrawablesTest() { BindToolkit(*lua); }
};

TEST_F(ScriptedDrawablesTest, AScriptBuildsAndChangesWhatIsDrawn) {
  // `bar` is a global on purpose, since the later chunks reach it by name. Three characters at
  // size 10 measure 30, and screen x 42 is 10 right of the bar's centre at 32.
  RunLua(R"(
    local canvas = Engine.SceneObject.Find("Canvas").transform
    bar = Engine.SceneObject.New("Bar", canvas):AddComponent(Engine.UI.Image)
    bar.rectTransform:Stretch()
    bar.color = Engine.Color.New(1, 0, 0, 1)
    bar.imageType = Engine.UI.Image.Type.Filled
    bar.fillMethod = Engine.UI.Image.FillMethod.Horizontal
    bar.fillAmount = 0.5

    local label = Engine.SceneObject.New("Label", canvas):AddComponent(Engine.UI.Text)
    label.font = Engine.Resources.Load("default.font", Engine.Font)
    label.fontSize = 10
    label.alignment = Engine.TextAnchor.MiddleCenter
    label.text = "一二三"
    assert(label.preferredWidth == 30)
    assert(label.material == Engine.UI.Graphic.defaultGraphicFontMaterial)
    assert(Engine.ScreenPoints.ToLocal(bar.rectTransform, Engine.Vector2.New(42, 32)).x == 10)
  )");
  EXPECT_EQ(Look({{4, 4}, {60, 4}}), "R.");
  RunLua("bar:CrossFadeAlpha(0, 1)");
  RunFrames(29);
  Render();
  // The fade lasts one second and should be halfway here, so half the red is left, within a
  // tolerance of 6.
  EXPECT_THAT(Pixel(4, 4), IsColor(kRed * 0.5f, 6));
  EXPECT_THAT(GetLuaError("bar.rectTransform:SetSize(5, 1)"), HasSubstr("no axis"));
}

TEST(VertexHelperTest, TheSecondCoordinateIsAllOrNothing) {
  VertexHelper helper;
  const Ref<Mesh> mesh = New<Mesh>();
  // Only the first vertex sets the second coordinate; the others keep the default zero.
  const std::array<UIVertex, 4> quad{UIVertex{.uv1 = Vector4(7)}};
  helper.AddUIVertexQuadPosColorUV01(quad);
  helper.AddUIVertexQuad(quad);
  helper.FillMesh(*mesh);
  EXPECT_THAT(mesh->GetData().indices, ElementsAre(0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4));
  // One quad was added with a second coordinate and one without, so the mesh gets none at all.
  EXPECT_TRUE(mesh->GetData().uv1.empty());

  SimpleUIVertex vertex = quad[0];
  // There are eight vertices, 0 to 7, so index 8 is out of range and must leave `vertex` as it
  // was. The 7 it still carries is what gets written to vertex 5 below, and index -1 must write
  // nothing.
  helper.PopulateSimpleUIVertex(vertex, 8);
  helper.SetSimpleUIVertex(vertex, -1);
  helper.SetSimpleUIVertex(vertex, 5);
  helper.PopulateSimpleUIVertex(vertex, 4);
  EXPECT_EQ(vertex.uv1, Vector4());
  helper.FillMesh(*mesh);
  EXPECT_EQ(mesh->GetData().uv1.at(5), Vector4(7));

  SpareMeshes pool;
  // With room for no spare, a released mesh is destroyed instead of kept, which the Ref shows at
  // once.
  pool.SetMaxCount(0);
  pool.Release(mesh);
  EXPECT_FALSE(mesh);
  FinishDestruction();
}

TEST(VertexHelperTest, ASecondCoordinateStaysWithItsVertexAfterPlainQuads) {
  VertexHelper helper;
  const std::array<UIVertex, 4> plain{UIVertex{.uv1 = Vector4(3)}};
  const std::array<UIVertex, 4> marked{UIVertex{.uv1 = Vector4(7)}};
  helper.AddUIVertexQuad(plain);
  // The four earlier vertices have no second coordinate, so zeros must stand in for them. Without
  // that padding the 7 would land on vertex 0 instead of 4.
  helper.AddSimpleUIVertexQuadPosColorUV01(marked);
  SimpleUIVertex first, fifth;
  helper.PopulateSimpleUIVertex(first, 0);
  helper.PopulateSimpleUIVertex(fifth, 4);
  EXPECT_EQ(first.uv1, Vector4());
  EXPECT_EQ(fifth.uv1, Vector4(7));

  const Ref<Mesh> mesh = New<Mesh>();
  helper.FillMesh(*mesh);
  EXPECT_THAT(mesh->GetData().uv1,
              ElementsAre(Vector4(), Vector4(), Vector4(), Vector4(), Vector4(7), Vector4(), Vector4(), Vector4()));
}

TEST_F(DrawablesTest, TheBuilderMovesValuesIntoATableThatIsReadOnceBeforeCodeWrites) {
  const auto view = InstantiateSource(R"({"active": false, "children": [
      {"name": "A", "components": [{"type": "Engine.UI.Text", "text": "你好", "color": "#FF0000", "fontData": {"fontSize": 30}},
                                   {"type": "Engine.UI.Outline", "effectColor": "#0000FF"}]},
      {"name": "B", "components": [{"type": "Engine.UI.Text", "text": "你好", "color": "#FF0000"}]}]})");
  const auto table = view->GetComponent<UIDataAttach>();
  // Both texts have the same content, and it is stored once. The explicit length is needed because
  // the literal contains zero bytes.
  EXPECT_EQ(AsText(table->stringBuffer), std::string_view("\1\0\0\0\6\0你好", 12));
  EXPECT_THAT(table->colors, ElementsAre(kRed, kBlue));
  // An index beyond the table falls back to the default font data.
  EXPECT_EQ(table->GetFontData(99), FontData::defaultFontData);

  const auto texts = view->GetComponentsInChildren<Text>(true);
  UIStartup::s_IsAssetBunlde = false;
  // With the flag off, the text does not yet take its value from the table. The flag is static, so
  // it is set back right after.
  EXPECT_EQ(texts[0]->GetText(), "");
  UIStartup::s_IsAssetBunlde = true;
  // Written before the view is first activated. The table must be read ahead of this write, or its
  // red would later replace the green.
  texts[1]->SetColor(kGreen);
  view->SetActive(true);
  EXPECT_EQ(texts[0]->GetFontSize(), 30);
  EXPECT_EQ(texts[0]->GetComponent<Shadow>()->GetEffectColor(), kBlue);
  EXPECT_EQ(texts[1]->GetText(), "你好");
  EXPECT_EQ(texts[1]->GetColor(), kGreen);
}

TEST_F(DrawablesTest, ADamagedTableIsReportedAndGivesWhatPrecedesTheDamage) {
  using namespace std::string_view_literals;
  // The sv suffix keeps the zero bytes inside the literals, where a plain C string would end at
  // the first one.
  const std::pair<std::string_view, const char*> cases[] = {{"\1\0"sv, ""},
                                                            {"\xff\xff\xff\x7f\1\0x"sv, ""},
                                                            {"\xff\xff\xff\xff"sv, ""},
                                                            {"\2\0\0\0\1\0x\xfe\xff"sv, "x"},
                                                            {"\2\0\0\0\1\0\xff\5\0y"sv, "\ufffd"}};
  for (const auto& [buffer, first] : cases) {
    const auto text = AddAt<Text>(canvas, {});
    const auto table = text->GetSceneObject()->AddComponent<UIDataAttach>();
    table->stringBuffer = ToBytes(buffer);
    text->uiData = table;
    text->textStrId = 0;
    EXPECT_EQ(text->GetText(), first);
    EXPECT_EQ(table->GetString(1), "");
    // Both strings were asked for, but the damage is reported once per table.
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("damaged string table")));
  }
}

TEST_F(DrawablesTest, TheUpdateSamplesItsPassesAndOutlivesWhatIsDestroyedInIt) {
  const auto mask = AddAt<RectMask2D>(canvas, {0, 0, 8, 8});
  const auto outside = AddImage(mask, {20, 20, 8, 8});
  AddImage(mask, {0, 0, 8, 8});
  // Destroys the mask and its children from within the pass that is culling them, so the update
  // must cope with objects vanishing under it.
  outside->onCullStateChanged = [&](bool) { DestroyImmediate(mask->GetSceneObject()); };
  std::string samples;
  UIProfilings::profileBeginFun = [&](std::string_view name) { samples.append(name).append("("); };
  UIProfilings::profileEndFun = [&] { samples += ")"; };
  EXPECT_EQ(Look({{4, 4}}), ".");
  // The hooks are static and refer to the local `samples`, so they must be cleared before the test
  // returns.
  UIProfilings::profileBeginFun = {};
  UIProfilings::profileEndFun = {};
  // Brackets show nesting: layout has closed before culling begins, and the cull callback runs
  // inside the culling pass.
  EXPECT_EQ(samples,
            "CanvasUpdateRegistry_PerformUpdate(CanvasUpdateRegistry_PerformLayout()"
            "RectMask2DMgr_Cull(MaskableGraphic.cullingChanged()))");
}

}  // namespace
}  // namespace tavrine
