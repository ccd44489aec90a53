/*
 * Checks text helpers at two levels: the glyph quads that spacing and indenting move, and the
 * strings that an input limit and a text binding change. The glyph tests lay out the same string
 * with and without the helper and compare the left edges of the quads, so no result depends on the
 * font's own metrics. A frame has to run before a mesh or a bound text is read, which AddText does
 * for the label it makes.
 */
#include "widgets/text/text_helpers.h"

#include "engine/canvas/canvas_renderer.h"
#include "engine/text/font.h"
#include "widgets/widget_test.h"

namespace tavrine {
namespace {

class TextHelpersTest : public WidgetTest {
 protected:
  // Takes the component's type name from T, so that Text and its variant TextIndent are laid out
  // alike. The extra string lands straight after that component in the JSON array and must
  // therefore begin with a comma.
  template <class T = Text>
  Ref<T> AddText(const std::string& content, std::string_view extra = "", Vector2 size = {400, 40}) {
    const auto object = Add(Format(R"({{"name": "Label", "components": [
      {{"type": "Engine.RectTransform", "sizeDelta": [{0}, {1}]}}, {{"type": "{2}"}}{3}]}})",
                                   size.x, size.y, T::StaticType().name, extra));
    const Ref<T> text = object->template GetComponent<T>();
    text->SetFontData({.m_Font = font, .m_FontSize = 20});
    text->SetText(content);
    RunFrames();
    return text;
  }
  /// The left edge of each glyph's quad.
  static std::vector<float> Lefts(const Ref<Text>& text) {
    // A glyph has four vertices, the first on its left edge, hence the step of 4. Spaces and line
    // breaks count as glyphs too.
    std::vector<float> lefts;
    const auto& positions = text->GetCanvasRenderer()->GetMesh()->GetData().positions;
    for (size_t i = 0; i < positions.size(); i += 4) lefts.push_back(positions[i].x);
    return lefts;
  }

  // Loads before each test body; value() throws if the font file cannot be read, so the test fails
  // at once instead of comparing empty meshes.
  Ref<Font> font = Font::FromFile(ReadFile("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc").value());
};

TEST_F(TextHelpersTest, SpacingMovesEachGlyphByItsIndex) {
  const auto plain = Lefts(AddText("abc"));
  const auto spaced = Lefts(AddText("abc", R"(, {"type": "Tavrine.TextSpacing", "_textSpacing": 2})"));
  ASSERT_EQ(spaced.size(), 3u);
  // Glyph i moves by 2 * i: 0, 2 and 4.
  for (size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(spaced[i] - plain[i], 2.f * i) << i;
}

TEST_F(TextHelpersTest, AnIndentClosesTheGapAroundTheMarkerAndLeavesOtherTextsAlone) {
  const std::string marked = "ab \u00B7cd";
  const auto plain = Lefts(AddText(marked));
  const auto indented = Lefts(AddText<TextIndent>(marked));
  // The six are a, b, the space, the marker, c and d.
  ASSERT_EQ(indented.size(), 6u);
  // The gap is the marker's left edge less the right edge of the glyph before it.
  const auto& positions = AddText(marked)->GetCanvasRenderer()->GetMesh()->GetData().positions;
  // Vertex 12 is the first of glyph 3, the marker, and vertex 10 lies on the right edge of glyph
  // 2, the space.
  const float gap = positions[12].x - positions[10].x;
  // Guards the comparison below, which would prove nothing if the gap were zero.
  EXPECT_GT(gap, 1);
  // The marker moves left by one gap to meet the glyph before it, and what follows it moves by
  // two.
  const float expected[] = {0, 0, 0, gap, 2 * gap, 2 * gap};
  for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(plain[i] - indented[i], expected[i], 1e-3f) << i;

  EXPECT_EQ(Lefts(AddText<TextIndent>("\u00B7abc")), Lefts(AddText("\u00B7abc"))) << "a marker in front moves nothing";
  // A rectangle too small for the marker's line leaves its quad out, and then nothing moves.
  const auto cut = AddText<TextIndent>("abc\n\u00B7d", "", {400, 24});
  // Four quads are a, b, c and the line break; the marker and the d are missing.
  ASSERT_EQ(Lefts(cut).size(), 4u) << "the marker's line is cut";
  EXPECT_EQ(Lefts(cut), Lefts(AddText("abc\n\u00B7d", "", {400, 24})));
}

TEST_F(TextHelpersTest, AnInputLimitWeighsNarrowCharactersLessAndKeepsCharactersWhole) {
  const auto field = Add(R"({"name": "Name", "components": [{"type": "Engine.RectTransform", "sizeDelta": [200, 30]},
    {"type": "Engine.UI.Image"}, {"type": "Engine.UI.InputField"}, {"type": "Tavrine.TextInputLimitChar"}]})");
  const auto input = field->GetComponent<InputField>();
  const auto limit = field->GetComponent<TextInputLimitChar>();
  EXPECT_EQ(input->GetCharacterLimit(), 12);
  // A Chinese character weighs 2, so six fill the limit of 12. Nine Latin letters fit and ten do
  // not, which puts one letter above 1.2 and at most 1.33. Ten letters are within the field's own
  // limit of 12 characters, so it is the weight that cuts them.
  const std::pair<const char*, const char*> cases[] = {
      {"abcdefghi", "abcdefghi"},
      {"abcdefghij", "abcdefghi"},
      {"一二三四五六", "一二三四五六"},
      {"一二三四五六七", "一二三四五六"},
      {"abcd一二", "abcd一二"},
      {"一二三四五😀", "一二三四五"},  // Two units: a weight of 2 would pass the limit, and no half is kept.
  };
  for (const auto& [typed, kept] : cases) {
    // Sets the text silently, so the explicit TrimContent is what shortens it.
    input->SetTextWithoutNotify(typed);
    limit->TrimContent();
    EXPECT_EQ(input->GetText(), kept) << typed;
  }
}

TEST_F(TextHelpersTest, ABoundTextFollowsItsSource) {
  const auto source = AddText("甲");
  const auto copy = AddText("乙", R"(, {"type": "Tavrine.TextValueBind"})");
  RunFrames();
  EXPECT_EQ(copy->GetText(), "乙") << "without a source it is left alone";
  // The source is assigned after the text has already run unbound, so the binding must look it up
  // as frames pass and not once at the start.
  copy->GetSceneObject()->GetComponent<TextValueBind>()->bindText = source;
  source->SetText("丙");
  RunFrames();
  EXPECT_EQ(copy->GetText(), "丙");
}

}  // namespace
}  // namespace tavrine
