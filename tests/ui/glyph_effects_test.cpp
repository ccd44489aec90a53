/*
 * Tests what text and image components draw after an effect has reshaped their glyphs: texts that
 * borrow pooled generators, text set in columns, and strings drawn as sprites from a set. The
 * fixtures put a component on a canvas, change the effect, run a frame and read the corners of the
 * quads from the renderer's mesh. The last test loads an image font from a stalling server and
 * follows it from hidden to drawn, and through being switched off and on again.
 */
#include "ui/effects/glyph_effects.h"
#include "assets/pools/sprite_atlas_pools.h"
#include "support/client/canvas_test.h"
#include "support/client/client_test.h"
#include "support/client/pooled_content.h"
#include "ui/fonts/ui_text.h"

namespace tavrine {
namespace {

/// The middle of each quad of a mesh that holds four vertices a quad.
std::vector<Vector2> Middles(const Ref<Mesh>& mesh) {
  const std::vector<Vector3>& positions = mesh->GetData().positions;
  std::vector<Vector2> middles;
  // Corners 0 and 2 are opposite, so their mean is the middle. The bound is written as quad + 3 so
  // that an empty mesh gives an empty list.
  for (size_t quad = 0; quad + 3 < positions.size(); quad += 4)
    middles.emplace_back((positions[quad] + positions[quad + 2]) * 0.5f);
  return middles;
}

class GlyphEffectsTest : public CanvasTest {
 protected:
  Ref<Mesh> Drawn(const Ref<Graphic>& graphic) {
    // Tests change plain fields such as orientation and spacing, so the graphic is marked by hand
    // to have its mesh built again. The result may be null when there is nothing to draw.
    graphic->SetVerticesDirty();
    RunFrames();
    return graphic->GetCanvasRenderer()->GetMesh();
  }
  template <class T = Text>
  Ref<T> AddSized(const Rect& area, const std::string& string) {
    // Loaded at the first text, so the image font tests, which add none, do without it.
    if (!font) font = LoadTestFont();
    const auto text = AddAt<T>(canvas, area);
    text->SetFontData({.m_Font = font, .m_FontSize = 20});
    text->SetText(string);
    return text;
  }
};

TEST_F(GlyphEffectsTest, APooledTextDrawsEveryVisibleCharacterAndLendsItsGeneratorWhileHidden) {
  const auto pooled = AddSized<UIText>({0, 0, 300, 40}, "a b\tc");
  EXPECT_EQ(Drawn(pooled)->GetData().positions.size(), 12u) << "a, b and c, the last included; no empty quads";
  const TextGenerator* lent = &pooled->GetCachedTextGenerator();
  // The space and the tab count as characters here though they have no quad: five characters,
  // three quads, twelve vertices.
  EXPECT_EQ(lent->GetVisibleCharacterCount(), 5);

  // Disabling gives the generator back to the pool. The pointer is kept to compare addresses, and
  // the next text must get the same generator without the old glyphs.
  pooled->SetEnabled(false);
  EXPECT_FALSE(pooled->HoldsGenerators());
  const auto other = AddSized<UIText>({0, 50, 300, 40}, "xy");
  EXPECT_EQ(Drawn(other)->GetData().positions.size(), 8u);
  EXPECT_EQ(&other->GetCachedTextGenerator(), lent) << "the same generator, forgotten in between";
  // Given back before the first text is enabled again, or that one would have to take a different
  // generator.
  other->SetEnabled(false);
  pooled->SetEnabled(true);
  EXPECT_EQ(Drawn(pooled)->GetData().positions.size(), 12u);
  EXPECT_EQ(&pooled->GetCachedTextGenerator(), lent);
}

TEST_F(GlyphEffectsTest, VerticalTextSetsTheGlyphsInColumns) {
  // 40 wide and 100 high at font size 20: five glyphs a column, columns 20 apart, the first glyph's middle 10 left of
  // the middle and 40 above it.
  using Pos = VirticalText::PosType;
  // With five glyphs a column, the f of abcdef is the sixth and opens the second column at (10,
  // 40). In ab, feed, cd, the feed and c share (10, 40). After a full column the feed itself is
  // the sixth glyph and already stands in the next one, so f joins it there and no column is
  // skipped. With two feeds in a row, the second opens a third column at x 30, shared with c.
  const struct {
    std::string text;
    Pos orientation;
    std::vector<Vector2> middles;
  } cases[] = {
      {"abcdef", Pos::leftToRight, {{-10, 40}, {-10, 20}, {-10, 0}, {-10, -20}, {-10, -40}, {10, 40}}},
      {"abcdef", Pos::righTotLeft, {{10, 40}, {10, 20}, {10, 0}, {10, -20}, {10, -40}, {-10, 40}}},
      // A line feed starts a column, and its own glyph moves there too.
      {"ab\ncd", Pos::leftToRight, {{-10, 40}, {-10, 20}, {10, 40}, {10, 40}, {10, 20}}},
      // ... unless the column is just full.
      {"abcde\nf", Pos::leftToRight, {{-10, 40}, {-10, 20}, {-10, 0}, {-10, -20}, {-10, -40}, {10, 40}, {10, 40}}},
      {"ab\n\nc", Pos::leftToRight, {{-10, 40}, {-10, 20}, {10, 40}, {30, 40}, {30, 40}}},
  };
  const auto text = AddSized({0, 0, 40, 100}, "");
  // Overflow both ways keeps the generator from wrapping or cutting the text at the 40 by 100
  // rectangle, so the effect gets every glyph.
  text->Set<&FontData::m_HorizontalOverflow>(HorizontalWrapMode::Overflow);
  text->Set<&FontData::m_VerticalOverflow>(VerticalWrapMode::Overflow);
  const auto vertical = text->GetSceneObject()->AddComponent<VirticalText>();
  for (const auto& [string, orientation, middles] : cases) {
    text->SetText(string);
    vertical->orientation = orientation;
    const std::vector<Vector2> seen = Middles(Drawn(text));
    // Fatal on a mismatch, since the loop below indexes both lists by the same number.
    ASSERT_EQ(seen.size(), middles.size()) << string;
    for (size_t glyph = 0; glyph < seen.size(); ++glyph)
      EXPECT_NEAR(glm::distance(seen[glyph], middles[glyph]), 0, 1e-3) << string << " " << glyph;
  }

  // No spacing: nothing is laid out, and no division by zero.
  vertical->spacing = 0;
  text->SetText("ab");
  // With the effect off, the mesh shows the untouched layout, which a spacing of 0 must reproduce.
  vertical->SetEnabled(false);
  const std::vector<Vector2> plain = Middles(Drawn(text));
  vertical->SetEnabled(true);
  EXPECT_EQ(Middles(Drawn(text)), plain);
  EXPECT_THAT(TakeErrors(), testing::Contains(testing::HasSubstr("VirticalText")));

  // A spacing so small that a column holds more glyphs than an int counts: all of them, in the first column.
  vertical->spacing = 1e-38f;
  text->SetText("abc");
  for (const Vector2& middle : Middles(Drawn(text))) EXPECT_NEAR(middle.x, -10, 1e-3);
}

class ImageFontTest : public GlyphEffectsTest {
 protected:
  // The image is made by its member initializer, so it exists before this body adds the font to
  // it.
  ImageFontTest() {
    digits = image->GetSceneObject()->AddComponent<ImageFont>();
    // The digits' sprites sit side by side in one 64 by 16 texture.
    const Ref<Texture2D> texture = Texture2D::Create(64, 16);
    // The sprite of 1 covers u from 0 to 0.5 and that of 2 from 0.5 to 1. The character width of
    // 10 differs from the sprite's 32, which shows that the quads follow the former.
    for (const char* key : {"1", "2"}) {
      const float x = key[0] == '1' ? 0 : 32;
      digits->sprites.push_back({.key = key, .sprite = Sprite::Create(texture, {x, 0, 32, 16}), .charWidth = 10});
    }
    digits->SetCharSpace(2);
  }

  /// The left and right edges of each character's quad, and its stream's texture coordinates at two corners.
  struct Quad {
    float left, right;
    Vector4 bottomLeftUv, topRightUv;
  };
  std::vector<Quad> Quads() {
    std::vector<UIVertex> stream;
    VertexHelper mesh;
    mesh.Load(*Drawn(image));
    mesh.GetUIVertexStream(stream);
    std::vector<Quad> quads;
    // The stream has two triangles, six vertices, for a character. The first three are bottom
    // left, top left and top right, which is enough for both edges and both texture corners. An
    // empty string may leave no mesh to load, so it is not read through here.
    for (size_t start = 0; start + 5 < stream.size(); start += 6) {
      EXPECT_EQ(stream[start].position.y, -20) << "the image's bottom";
      EXPECT_EQ(stream[start + 1].position.y, 20) << "and top";
      quads.push_back(
          {stream[start].position.x, stream[start + 2].position.x, stream[start].uv0, stream[start + 2].uv0});
    }
    return quads;
  }

  /// 40 wide and 40 high about its middle.
  Ref<Image> image = AddImage(canvas, {0, 0, 40, 40});
  Ref<ImageFont> digits;
};

TEST_F(ImageFontTest, CharactersAreQuadsOfTheirWidthsAndSpaceFromTheAlignedStart) {
  digits->SetText("12");
  digits->FlushOuterUVs();
  std::vector<Quad> quads = Quads();
  ASSERT_EQ(quads.size(), 2u);
  // From the image's left edge at -20, the 1 ends at -10; a space of 2 puts the 2 at -8, ending at
  // 2.
  EXPECT_EQ(quads[0].left, -20);
  EXPECT_EQ(quads[0].right, -10);
  EXPECT_EQ(quads[1].left, -8);
  EXPECT_EQ(quads[1].right, 2);
  EXPECT_EQ(quads[0].bottomLeftUv, Vector4(0, 0, 0, 0));
  EXPECT_EQ(quads[1].bottomLeftUv, Vector4(0.5f, 0, 0, 0));
  EXPECT_EQ(quads[1].topRightUv, Vector4(1, 1, 0, 0));

  // Centred in 40: the start moves by (40 - 22) / 2; a wider space moves both the characters and the start.
  const struct {
    TextAnchor alignment;
    // At space 2 the string is 22 wide, so the centred start is -20 + 9 = -11 and the second
    // character is at -11 + 10 + 2 = 1. At space 6 it is 26 wide: centred it starts at -20 + 7 =
    // -13, on the right at -20 + 14 = -6. Upper and lower make no difference, as the quads fill
    // the image's height.
    float charSpace, firstLeft, secondLeft;
  } cases[] = {{TextAnchor::MiddleCenter, 2, -11, 1},
               {TextAnchor::UpperCenter, 6, -13, 3},
               {TextAnchor::LowerRight, 6, -6, 10},
               {TextAnchor::UpperLeft, 6, -20, -4}};
  for (const auto& [alignment, charSpace, firstLeft, secondLeft] : cases) {
    digits->SetAlignment(alignment);
    digits->SetCharSpace(charSpace);
    quads = Quads();
    EXPECT_EQ(quads[0].left, firstLeft) << static_cast<int>(alignment) << " " << charSpace;
    EXPECT_EQ(quads[1].left, secondLeft) << static_cast<int>(alignment) << " " << charSpace;
  }
}

TEST_F(ImageFontTest, UnknownLongAndEmptyStrings) {
  // A character outside the set is a quad of no width, with no texture.
  digits->SetText("1x2");

  std::vector<Quad> quads = Quads();
  ASSERT_EQ(quads.size(), 3u);
  // The 1 ends at -10 and the space is 2. The unknown character takes no width, but the spaces on
  // both sides of it still count, as the sum below shows.
  EXPECT_EQ(quads[1].left, -8);
  EXPECT_EQ(quads[1].right, -8) << "no width";
  EXPECT_EQ(quads[1].topRightUv, Vector4(0));
  EXPECT_EQ(digits->GetSumWidth(), 10 + 0 + 10 + 2 * 2);

  // Only the first 32 are drawn and measured.
  digits->SetText(std::string(40, '1'));
  EXPECT_EQ(Quads().size(), 32u);
  EXPECT_EQ(digits->GetSumWidth(), 32 * 10 + 31 * 2);
  // The last quad is a whole 1, ending at half the texture, and not one left without a sprite.
  EXPECT_EQ(Quads().back().topRightUv, Vector4(0.5f, 1, 0, 0));

  digits->SetText("");
  const Ref<Mesh> empty = Drawn(image);
  EXPECT_TRUE(!empty || empty->GetData().positions.empty()) << "an empty string draws nothing";
}

TEST_F(ImageFontTest, ASetReadAgainIsTheOneLookedUpAndMeasured) {
  digits->SetText("12");
  // Measured once with the old set, so that a lookup kept from it would show up after the fields
  // are read again.
  EXPECT_EQ(digits->GetSumWidth(), 22);
  OverrideFields(*digits, Value::FromJson(R"({"sprites": [{"key": "2", "charWidth": 7}]})"));
  EXPECT_FALSE(digits->GetSpriteItem('1'));
  const ImageFont::SpriteItem* two = digits->GetSpriteItem('2');
  ASSERT_TRUE(two);
  EXPECT_EQ(two->charWidth, 7);
  // The new list replaces the old one as a whole: 1 is now unknown and has no width, the space is
  // still 2 and the 2 is 7 wide.
  EXPECT_EQ(digits->GetSumWidth(), 0 + 2 + 7);
}

using ImageFontContent = ClientTest;

TEST_F(ImageFontContent, TheImageStaysHiddenUntilEverySpriteHasComeAndHoldsThemWhileEnabled) {
  Serve({{"uis/digits/one.png", MakePng(kWhite)},
         {"uis/digits/two.png", MakePng(kWhite)},
         {"uis/digits/images_atlas.spriteatlas", "{}"},
         {"uis/view/hits/hits.template", R"({"name": "Hits", "components": [
            {"type": "Engine.RectTransform"}, {"type": "Engine.Canvas"}, {"type": "UIBaseView"}],
          "children": [{"name": "Number", "components": [
            {"type": "Engine.RectTransform", "sizeDelta": [40, 20]},
            {"type": "Engine.UI.Image"},
            {"type": "ImageFont", "text": "21", "charSpace": 1, "bundleName": "uis/digits", "sprites": [
              {"key": "1", "assetName": "one", "charWidth": 8}, {"key": "2", "assetName": "two", "charWidth": 9}]}]}]})"},
         {kStartup, R"(
            function GameUpdate() end
            function Open()
              SceneObjects.CreateInId(StringPool.LuaStringToId("uis/view/hits"), StringPool.LuaStringToId("hits.template"),
                                      true, function(_, made) view = made end, LoadPriority.High)
            end)"}});
  const std::string atlas = content->GetFileName("uis/digits");
  // Set before the launch, so the atlas cannot arrive before the hidden state has been looked at.
  content->server.Inject(atlas, HttpServer::Fault::Stall);
  Launch();
  ASSERT_FALSE(AwaitBoot());
  // Drops what was logged during the boot, so that the check at the end speaks for the font alone.
  TakeErrors();
  Lua("Open()");
  ASSERT_TRUE(RunUntilLua("view"));
  const auto number = SceneObject::Find("Number");
  const auto image = number->GetComponent<Image>();
  const auto digits = number->GetComponent<ImageFont>();
  // Waits until the request hangs at the server; the three frames after it then show the image
  // hidden during a load that is really under way.
  ASSERT_TRUE(RunUntil([&] { return content->server.CountStalled() > 0; }));
  RunFrames(3);
  EXPECT_TRUE(image->IsForceRenderingOff());
  EXPECT_FALSE(digits->IsAllLoaded());

  // The fault goes first, so that requests made after the release are answered normally.
  content->server.ClearFaults();
  content->server.Release();
  ASSERT_TRUE(RunUntil([&] { return digits->IsAllLoaded(); })) << "asked for again each frame";
  EXPECT_FALSE(image->IsForceRenderingOff());
  ASSERT_TRUE(image->GetSprite());
  // The first item of the set, not the first character of the text, which is 2.
  EXPECT_EQ(image->GetSprite()->GetName(), "one") << "the first item's, so the image draws from the atlas";
  RunFrames();
  // Two characters drawn as triangles, six vertices each, where the texts above have four a quad.
  EXPECT_EQ(image->GetCanvasRenderer()->GetMesh()->GetData().positions.size(), 12u);
  EXPECT_GT(SpriteAtlasPools::Instance().pools.GetRefCount("uis/digits", SpriteAtlasPools::imageAtlasName), 0);

  // Switching off must give the atlas back and forget the loaded state; switching on has to ask
  // for the sprites anew.
  number->SetActive(false);
  EXPECT_EQ(SpriteAtlasPools::Instance().pools.GetRefCount("uis/digits", SpriteAtlasPools::imageAtlasName), 0);
  EXPECT_FALSE(digits->IsAllLoaded());
  number->SetActive(true);
  ASSERT_TRUE(RunUntil([&] { return digits->IsAllLoaded(); }));
  EXPECT_THAT(TakeErrors(), testing::IsEmpty());
}

}  // namespace
}  // namespace tavrine
