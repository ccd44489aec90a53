/*
 * Checks emoji markup at two levels. The first fixture parses strings under a handle and reads
 * back the rich text and the marks left for its glyphs. The second puts a text component on a
 * canvas, runs frames, and looks at its mesh, its preferred size and the clicks it hears. Both
 * depend on one static lookup table, which their constructors build and their destructors reset,
 * and which some tests replace or reset halfway.
 */
#include "ui/emoji/emoji_text.h"
#include "engine/base/format.h"
#include "engine/base/text.h"
#include "engine/canvas/screen_points.h"
#include "support/client/canvas_test.h"
#include "support/engine/engine_test.h"
#include "ui/emoji/emoji_text_util.h"
#include "ui/emoji/emoji_texts.h"

namespace tavrine {
namespace {

// A normal, a big and a long emoji of three cells; columns: unread, name, cells, x, y, cell width, height, kind.
constexpr std::string_view kTable =
    "id\tname\tcount\tx\ty\tw\th\tkind\n"
    "1\tsmile\t1\t0\t0.5\t0.25\t0.25\t1\n"
    "2\tbig\t1\t0.25\t0.5\t0.25\t0.25\t2\n"
    "3\tlong\t3\t0\t0\t0.25\t0.25\t4\n";

/// Each glyph of the last parse with its marks: E emoji, b button index, u underline index, f flash.
std::string Describe(int id, const std::string& out) {
  // Positions count code points, not bytes: in a品b the letter b is at position 2, though 品 takes
  // three bytes in UTF-8.
  const std::u32string codes = DecodeUtf8(out);
  std::vector<std::string> glyphs;
  int position = 0;
  for (int glyph = 0; EmojiTextUtil::TryGetNewIndex(id, glyph, position); ++glyph) {
    std::string seen = EncodeUtf8(std::u32string(1, codes[position]));
    EmojiInfo info;
    int index = -1;
    if (EmojiTextUtil::TryGetEmojiInfo(id, glyph, info)) seen += "E";
    if (EmojiTextUtil::TryGetButtonIndex(id, glyph, index)) seen += Format("b{0}", index);
    if (EmojiTextUtil::TryGetUnderLineIndex(id, glyph, index)) seen += Format("u{0}", index);
    if (EmojiTextUtil::IsFlash(id, glyph)) seen += "f";
    glyphs.push_back(seen);
  }
  return Join(glyphs, " ");
}

// The member's initializer takes the handle before the constructor's body builds the table. Both
// are static state that outlives the fixture, so the destructor gives them back for the next test.
class EmojiTextUtilTest : public EngineTest {
 protected:
  EmojiTextUtilTest() { EmojiTextUtil::BuildEmojiLookUp(kTable); }
  ~EmojiTextUtilTest() override {
    EmojiTextUtil::ReleaseEmojiTextHandle(id);
    EmojiTextUtil::ResetEmojiLookUp();
  }

  std::string Parse(const std::string& text, float scale = 1) {
    return EmojiTextUtil::ParseText(text, {.fontSize = 20, .emojiScale = scale}, id);
  }

  int id = EmojiTextUtil::AllocEmojiTextHandle();
};

TEST_F(EmojiTextUtilTest, MarkupBecomesRichTextAndGlyphMarks) {
  // Columns: input, emoji scale, rich text, glyphs. At scale 1.5 the emoji gets a size tag of 20 *
  // 1.5 = 30. A button without a number has index -1; < +7 > still reads as 7, while <x> is no
  // number and is drawn as three glyphs of the span. After an inner line closes, c keeps the inner
  // index 1 until the outer one closes. Tags that pair up make no glyphs; unpaired ones are drawn
  // character by character.
  const std::tuple<std::string, float, std::string, std::string> cases[] = {
      {"a[smile]b", 1, "a品b", "a 品E b"},
      {"a[smile]b", 1.5f, "a<size=30>品</size>b", "a 品E b"},
      {"[!x] [nope] ab[smi", 1, "[x]\u00A0[nope]\u00A0ab[smi", "[ x ] \u00A0 [ n o p e ] \u00A0 a b [ s m i"},
      {"<button><3>ab</button>c", 1, "abc", "ab3 bb3 c"},
      {"<button>ab</button>", 1, "ab", "ab-1 bb-1"},
      {"<button>< +7 >a<button><x>b", 1, "a<x>b", "ab7 <b-1 xb-1 >b-1 bb-1"},
      {"<line>a</line><line>b</line>", 1, "ab", "au0 bu1"},
      {"<line>a<line>b</line>c</line>d", 1, "abcd", "au0 bu1 cu1 d"},
      {"<line>a[smile]</line>", 1, "a品", "au0 品E"},
      {"<flash>a</flash>b", 1, "ab", "af b"},
      {"<b>x</b>", 1, "<b>x</b>", "x"},
      {"<b>x", 1, "<b>x", "< b > x"},
      {"</i>x", 1, "</i>x", "< / i > x"},
      {"<color=#ff0000>a<b>b</color>", 1, "<color=#ff0000>a<b>b</color>", "a < b > b"},
      {"a<b", 1, "a<b", "a < b"},
      {"x<y]>", 1, "x<y]>", "x < y ] >"},
      {"", 1, "", ""},
  };
  for (const auto& [input, scale, out, glyphs] : cases) {
    const std::string parsed = Parse(input, scale);
    EXPECT_EQ(parsed, out) << input;
    EXPECT_EQ(Describe(id, parsed), glyphs) << input;
  }
}

TEST_F(EmojiTextUtilTest, EmojiGlyphsAreListedAndSizedByKind) {
  // Paired tags are not counted: a is glyph 0, so the emoji are glyphs 1 and 2, although they
  // stand further along in the string.
  Parse("<b>a</b>[smile][big]c");
  EXPECT_TRUE(EmojiTextUtil::HasEmoji(id));
  EXPECT_EQ(EmojiTextUtil::GetEmojiIndex(id), (std::vector<int>{1, 2}));
  Parse("plain");
  EXPECT_FALSE(EmojiTextUtil::HasEmoji(id));

  // The size is cut to a whole number: 21 * 1.5 = 31.5 gives 31. With bit 8 set, even a scale of 2
  // leaves the answer at -1, as for a normal emoji at scale 1.
  const EmojiInfo normal{.emojiCount = 1, .advanced = 1}, big{.emojiCount = 1, .advanced = 2};
  const EmojiInfo fixed{.emojiCount = 1, .advanced = 1 | 8};
  const EmojiTextSetting setting{.fontSize = 21, .emojiScale = 1, .bigEmojiScale = 1.5f};
  EXPECT_EQ(EmojiTextUtil::GetEmojiSize(setting, normal), -1);
  EXPECT_EQ(EmojiTextUtil::GetEmojiSize(setting, big), 31);
  EXPECT_EQ(EmojiTextUtil::GetEmojiSize({.fontSize = 21, .emojiScale = 2}, fixed), -1);
}

TEST_F(EmojiTextUtilTest, HandlesAreReusedLowestFirst) {
  // The fixture holds its own handle throughout. Freeing second leaves a gap below third, which
  // the next call must fill.
  const int second = EmojiTextUtil::AllocEmojiTextHandle(), third = EmojiTextUtil::AllocEmojiTextHandle();
  EmojiTextUtil::ReleaseEmojiTextHandle(second);
  EXPECT_EQ(EmojiTextUtil::AllocEmojiTextHandle(), second);
  EmojiTextUtil::ReleaseEmojiTextHandle(second);
  EmojiTextUtil::ReleaseEmojiTextHandle(third);

  EmojiTextUtil::ReleaseEmojiTextHandle(999);
  EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("ReleaseEmojiTextHandle out of list Index:999")));
  EXPECT_EQ(EmojiTextUtil::ParseText("[smile]", {}, 999), "[smile]");
}

TEST_F(EmojiTextUtilTest, BadTableRowsAreLoggedAndLeftOut) {
  // The first line is taken for the header, so first is lost without a warning. The six warnings
  // are for a row of seven columns, an x that is no number, a second ok, a count of 0, a width of
  // 2 and a width of 0. The carriage return and the blank lines pass quietly.
  EmojiTextUtil::BuildEmojiLookUp(
      "0\tfirst\t1\t0\t0\t0.25\t0.25\t1\n"
      "1\tshort\t1\t0\t0\t0.25\t0.25\n"
      "2\tnan\t1\tx\t0\t0.25\t0.25\t1\n"
      "3\tok\t1\t0\t0\t0.25\t0.25\t1\r\n"
      "4\tok\t1\t0.5\t0\t0.25\t0.25\t1\n"
      "5\tnone\t0\t0\t0\t0.25\t0.25\t4\n"
      "6\twide\t2\t0\t0\t2\t0.25\t4\n"
      "7\tzero\t2\t0\t0\t0\t0.25\t4\n"
      "\n\n");
  EXPECT_EQ(TakeLog(LogLevel::Warning).size(), 6u);
  EXPECT_EQ(Parse("[first][short][nan][ok][none][wide][zero]"), "[first][short][nan]品[none][wide][zero]");
  EmojiInfo info;
  // The three names left as text take 7 + 7 + 5 = 19 characters with their brackets, so the emoji
  // is glyph 19. Its x of 0 shows that the earlier ok row was kept.
  ASSERT_TRUE(EmojiTextUtil::TryGetEmojiInfo(id, 19, info));
  EXPECT_EQ(info.x, 0);
}

TEST_F(EmojiTextUtilTest, BeforeTheTableTextIsLeftAsItStands) {
  EmojiTextUtil::ResetEmojiLookUp();
  EXPECT_EQ(Parse("<button><1>a[smile]"), "<button><1>a[smile]");
  int position = 0;
  EXPECT_FALSE(EmojiTextUtil::TryGetNewIndex(id, 0, position));
}

}  // namespace
}  // namespace tavrine

namespace tavrine {
namespace {

class EmojiTextTest : public CanvasTest {
 protected:
  EmojiTextTest() {
    EmojiTextUtil::BuildEmojiLookUp(kTable);
    canvas->SetWorldCamera(camera);
    canvas->SetRenderMode(Canvas::RenderMode::ScreenSpaceCamera);
    font = LoadTestFont();
  }
  ~EmojiTextTest() override { EmojiTextUtil::ResetEmojiLookUp(); }

  Ref<EmojiText> AddEmojiText(const std::string& markup, float rowWidth) {
    const auto text = AddAt<EmojiText>(canvas, {10, 100, 100, 100});
    text->SetFontData({.m_Font = font, .m_FontSize = 20});
    text->SetWorkingRowWidth(rowWidth);
    text->SetText(markup);
    RunFrames();
    return text;
  }
  /// Clicks at a point of the text's rectangle, in its local units.
  void ClickAt(const Ref<EmojiText>& text, const Vector2& local) {
    // The click goes straight to the component without a raycast, so points outside the rectangle
    // reach it too. The press position is all it has to find the span by.
    PointerEventData click;
    click.pressPosition = ScreenPoints::FromWorld(text->GetTransform()->TransformPoint(Vector3(local, 0)), camera);
    text->OnPointerClick(click);
  }
};

TEST_F(EmojiTextTest, AClickOnAnyLineOfASpanCallsItsCallbackOnce) {
  const auto text = AddEmojiText("<button><4>WWWWWWWWWW</button>", 60);
  const std::span<const TextGenerator::Line> lines = text->GetCachedTextGenerator().GetLines();
  ASSERT_GE(lines.size(), 2u);
  std::vector<int> heard;
  text->AddClickListener([&](float, float) { heard.push_back(4); }, 4);
  const float ppu = text->GetPixelsPerUnit();
  const std::span<const UIVertex> vertices = text->GetCachedTextGenerator().GetVertices();
  for (const size_t line : {size_t(0), lines.size() - 1}) {
    // A character has four vertices, so a line that starts at character 6 starts at vertex 24. The
    // mean of opposite corners 0 and 2 is the glyph's middle, and the division turns the
    // generator's pixels into local units.
    const int first = lines[line].start * 4;
    ClickAt(text, Vector2(vertices[first].position + vertices[first + 2].position) * 0.5f / ppu);
  }
  EXPECT_EQ(heard, (std::vector<int>{4, 4}));
  ClickAt(text, {-500, -500});
  EXPECT_EQ(heard.size(), 2u);
}

// The preferred size is kept between asks, so it must follow each change of the text and of its settings.
TEST_F(EmojiTextTest, ThePreferredSizeFollowsTheTextAndItsSize) {
  const auto text = AddEmojiText("WW", 400);
  const float narrow = text->GetPreferredWidth(), low = text->GetPreferredHeight();
  ASSERT_GT(narrow, 0);
  EXPECT_EQ(text->GetPreferredWidth(), narrow);
  text->SetText("WWWW");
  const float wide = text->GetPreferredWidth();
  // Twice the letters, or twice the font size below, should about double the measure. A factor of
  // 1.5 allows for rounding, yet a stale kept value still fails.
  EXPECT_GT(wide, narrow * 1.5f);
  text->SetFontData({.m_Font = font, .m_FontSize = 40});
  EXPECT_GT(text->GetPreferredWidth(), wide * 1.5f);
  EXPECT_GT(text->GetPreferredHeight(), low * 1.5f);
}

TEST_F(EmojiTextTest, AnUnderlineSitsUnderItsSpanAndEmojiTakeTheirAtlasCell) {
  const auto text = AddEmojiText("a<line>bc</line>[smile]", 200);
  const Mesh& mesh = *text->GetWorkerMesh();
  // a, b, c, the emoji, and one underline quad after c.
  ASSERT_EQ(mesh.GetVertexCount(), 20);
  const std::vector<Vector3>& positions = mesh.GetData().positions;
  // Four vertices a quad: b starts at 4, c at 8 with its bottom right corner at 10, the underline
  // at 12 and the emoji at 16.
  const Vector3 bTopLeft = positions[4], cBottomRight = positions[10], line = positions[12];
  EXPECT_FLOAT_EQ(line.x, bTopLeft.x);
  EXPECT_FLOAT_EQ(positions[13].x, cBottomRight.x);
  EXPECT_LE(line.y, bTopLeft.y - (bTopLeft.y - cBottomRight.y) * 0.9f);
  const std::vector<Vector4>& atlas = mesh.GetData().uv1;
  ASSERT_EQ(atlas.size(), 20u);
  // Sampling is drawn in by a sixty-fourth of the cell's width. Vertex 19 is the emoji's bottom
  // left corner, so its cell at (0, 0.5) gives (r, 0.5 + r).
  const float r = 0.25f / 64;
  EXPECT_FLOAT_EQ(atlas[19].x, r);
  EXPECT_FLOAT_EQ(atlas[19].y, 0.5f + r);
  EXPECT_EQ(mesh.GetData().colors[19].a, 0) << "no atlas yet";
}

TEST_F(EmojiTextTest, ALongEmojiDrawsNoCellBeyondTheAtlas) {
  // A hundred cells at the atlas's foot, and two from a column far to its right.
  EmojiTextUtil::BuildEmojiLookUp(std::string(kTable) + "4\tendless\t100\t0\t0\t0.25\t0.25\t4\n" +
                                  "5\tfar\t2\t1e30\t0\t0.25\t0.25\t4\n");
  // The number is how many cells get a quad. Cells of 0.25 leave room for 1 / 0.25 = 4 inside the
  // atlas, so 96 of the hundred are dropped; at 1e30 not even the first one fits.
  for (const auto& [markup, rows] : {std::pair("[endless]", 4), std::pair("[far]", 0)}) {
    const auto text = AddEmojiText(markup, 4000);
    EXPECT_EQ(text->GetWorkerMesh()->GetVertexCount(), 4 * rows) << markup;
  }
}

TEST_F(EmojiTextTest, BeforeTheTableEachCharacterIsDrawnAsItStands) {
  EmojiTextUtil::ResetEmojiLookUp();
  const auto text = AddEmojiText("ab[smile]", 200);
  EXPECT_EQ(text->GetEmojiText(), "ab[smile]");
  // Two letters and the seven characters of [smile], four vertices each.
  EXPECT_EQ(text->GetWorkerMesh()->GetVertexCount(), 9 * 4);
}

}  // namespace
}  // namespace tavrine
