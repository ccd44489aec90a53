/*
 * Lays out text with a test font and checks where lines break, which characters are drawn and
 * where their quads lie. Helpers turn the generator's output back into strings, so that a case is
 * just a text and its expected lines or visible characters. They rely on character indices
 * counting code points of the whole source text, tags included.
 */
#include "engine/text/text_generator.h"

#include "engine/base/text.h"
#include "support/builder/sources.h"
#include "support/engine/engine_test.h"
#include "support/engine/fonts.h"

namespace tavrine {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class TextGeneratorTest : public EngineTest {
 protected:
  std::vector<std::string> Lines(const std::string& text) {
    generator.Populate(text, settings);
    const std::u32string codes = DecodeUtf8(text).substr(0, generator.GetVisibleCharacterCount());
    std::vector<std::string> lines;
    size_t end = codes.size();
    // A line knows its start but not its end, so the walk goes backwards and the start of each
    // line becomes the end of the one before it.
    for (auto line = generator.GetLines().rbegin(); line != generator.GetLines().rend(); end = line++->start) {
      lines.insert(lines.begin(), EncodeUtf8(codes.substr(line->start, end - line->start)));
    }
    return lines;
  }
  /// The characters whose quads have an area.
  std::string Drawn(const std::string& text) {
    generator.Populate(text, settings);
    const std::u32string codes = DecodeUtf8(text);
    // Hidden characters keep their four vertices, with no area, so that a character's index times
    // four finds its quad.
    EXPECT_EQ(generator.GetVertices().size(), codes.size() * 4);
    std::u32string drawn;
    for (size_t i = 0; i < codes.size(); ++i) {
      if (GetQuad(i).width > 0) drawn += codes[i];
    }
    return EncodeUtf8(drawn);
  }
  // Vertices 3 and 1 are opposite corners, the lowest and the highest.
  Rect GetQuad(int index) {
    return Rect::FromMinMax(generator.GetVertices()[index * 4 + 3].position,
                            generator.GetVertices()[index * 4 + 1].position);
  }

  /// Five Chinese characters to the line.
  TextSettings settings{.font = LoadTestFont(), .fontSize = 20, .richText = true, .extents = {100, 1000}};
  TextGenerator generator;
};

TEST_F(TextGeneratorTest, BreaksLinesAsChineseAndLatinAreWritten) {
  // A comma may not begin a line and takes the character before it along; an opening bracket may
  // not end one. Spaces stay on the line they end, a no-break space gives no place to break, and a
  // final newline opens an empty line.
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"", {""}},
      {"一二三四五六七", {"一二三四五", "六七"}},
      {"一二三四五，六", {"一二三四", "五，六"}},
      {"一二三四（五）", {"一二三四", "（五）"}},
      {"一二三hello", {"一二三", "hello"}},
      {"hello wonderful day", {"hello ", "wonderful ", "day"}},
      {"mmmm\u00a0mmmm", {"mmmm\u00a0m", "mmm"}},
      {"a\n\nb\n", {"a\n", "\n", "b\n", ""}},
      {"<b></b>一二三四五六", {"<b></b>一二三四五", "六"}},
  };
  for (const auto& [text, lines] : cases) EXPECT_EQ(Lines(text), lines);

  // Even without any width each line takes one character, so the layout comes to an end.
  settings.extents.x = 0;
  EXPECT_THAT(Lines("ab"), ElementsAre("a", "b"));
  settings.horizontalOverflow = HorizontalWrapMode::Overflow;
  EXPECT_THAT(Lines("ab cd"), ElementsAre("ab cd"));
}

TEST_F(TextGeneratorTest, HidesMatchedTagsAndDrawsEverythingElseAsItStands) {
  settings.extents.x = 10000;
  // Tags without a partner, with a bad value or of an unknown kind are drawn as text. Of two
  // crossed pairs the one closed first wins.
  const std::pair<std::string, std::string> cases[] = {
      {"<b>a<i>b</i></b>\tc\n", "abc"},
      {"<color=#ff000080><size=30><material=1>a</material></size></color>", "a"},
      {"<b>a", "<b>a"},
      {"a</b><", "a</b><"},
      {"<b><i>a</b></i>", "<i>a</i>"},
      {"<size=x>a</size><u>b</u>", "<size=x>a</size><u>b</u>"},
      {"<size=99999999999>a</size>", "<size=99999999999>a</size>"},
      {"a\xff\xe4\xb8", EncodeUtf8(DecodeUtf8("a\xff\xe4\xb8"))},
  };
  for (const auto& [text, drawn] : cases) EXPECT_EQ(Drawn(text), drawn);

  settings.color = kWhite.WithAlpha(0.5f);
  generator.Populate("<color=red><size=40>品</size></color>品", settings);
  // The opening tags take 11 + 9 characters, so the first glyph has index 20, and 7 + 8 closing
  // ones put the second at 36. The tag's red keeps the alpha of the settings.
  EXPECT_EQ(generator.GetVertices()[20 * 4].color, Color32(255, 0, 0, 128));
  EXPECT_EQ(generator.GetVertices().back().color, Color32(255, 255, 255, 128));
  EXPECT_NEAR(GetQuad(20).width, 2 * GetQuad(36).width, 5);
  settings.richText = false;
  EXPECT_EQ(Drawn("<b>a</b>"), "<b>a</b>");
}

TEST_F(TextGeneratorTest, MeasuresAlignsTruncatesAndFits) {
  const std::string text = "一二三四五六七";
  const float lineHeight = settings.font->GetLineHeight(20);
  EXPECT_EQ(TextGenerator::GetPreferredWidth(text, settings), 140);
  EXPECT_EQ(TextGenerator::GetPreferredHeight(text, settings), 2 * lineHeight);

  settings.alignment = TextAnchor::LowerRight;
  generator.Populate(text, settings);
  // The second line holds two characters, 40 wide, so on the right of 100 it starts at 60.
  EXPECT_EQ(generator.GetCharacters()[5].cursor, Vector2(60, lineHeight));

  settings.extents.y = lineHeight * 1.5f;
  EXPECT_THAT(Lines(text), ElementsAre("一二三四五"));
  settings.bestFit = true;
  settings.minSize = 5;
  settings.maxSize = 40;
  settings.extents.y = lineHeight;
  EXPECT_THAT(Lines(text), ElementsAre(text));
  // Seven characters in a width of 100 allow 14 each (98), while 15 would need 105 and a second
  // line, for which there is no height.
  EXPECT_EQ(generator.GetCharacters()[0].width, 14);
}

TEST_F(TextGeneratorTest, ABitmapFontScalesItsTableAndADamagedFontIsRefused) {
  const auto bundles =
      LoadBundles({{"fonts/digits.font", R"({"fontSize": 10, "ascent": 10, "lineHeight": 12, "glyphs": [
      {"code": 49, "advance": 8, "quad": [1, 0, 6, 10], "uv": [0.5, 0, 0.5, 1]}]})"}});
  settings.font = bundles.at("fonts")->LoadAsset<Font>("digits.font");
  EXPECT_EQ(Drawn("1x1"), "11");
  // The size of 20 doubles the table. The first digit advances 16 and the missing letter nothing,
  // so the second quad starts at 16 + 2 = 18.
  EXPECT_EQ(GetQuad(2), (Rect{18, 980, 12, 20}));
  EXPECT_EQ(generator.GetVertices()[0].uv0, Vector4(0.5f, 1, 0, 0));

  EXPECT_THAT(
      [] {
        BuildBundles({{"fonts/bad.ttf", "no font"}});
      },
      testing::ThrowsMessage<Error>(HasSubstr("bad.ttf: not a font file")));
}

}  // namespace
}  // namespace tavrine
