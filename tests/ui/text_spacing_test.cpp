#include "ui/effects/text_spacing.h"
#include "support/client/canvas_test.h"

namespace tavrine {
namespace {

/// `count` glyph quads as a triangle stream, glyph i from x = 10 i to 10 i + 8.
std::vector<UIVertex> Glyphs(size_t count) {
  std::vector<UIVertex> stream;
  for (size_t glyph = 0; glyph < count; ++glyph) {
    const float x = 10 * static_cast<float>(glyph);
    const Vector3 corners[] = {{x, 20, 0}, {x + 8, 20, 0}, {x + 8, 0, 0}, {x, 0, 0}};
    for (const int corner : {0, 1, 2, 2, 3, 0}) stream.push_back({.position = corners[corner]});
  }
  return stream;
}

/// How far each glyph moved; all six vertices of a glyph must move alike.
std::vector<float> Moves(const std::vector<UIVertex>& stream) {
  const std::vector<UIVertex> before = Glyphs(stream.size() / 6);
  std::vector<float> moves;
  for (size_t glyph = 0; glyph < stream.size() / 6; ++glyph) {
    const float move = stream[glyph * 6].position.x - before[glyph * 6].position.x;
    for (size_t corner = 1; corner < 6; ++corner)
      EXPECT_FLOAT_EQ(stream[glyph * 6 + corner].position.x - before[glyph * 6 + corner].position.x, move);
    moves.push_back(move);
  }
  return moves;
}

class TextSpacingTest : public CanvasTest {
 protected:
  /// A text of font size 20 laid out as it would be drawn.
  Ref<Text> Show(const std::string& string, TextAnchor alignment = TextAnchor::UpperLeft, bool richText = true) {
    text->SetText(string);
    text->Set<&FontData::m_Alignment>(alignment);
    text->Set<&FontData::m_RichText>(richText);
    RunFrames();
    return text;
  }

  Ref<Text> text = AddText(canvas, {0, 0, 300, 100}, "", 20);
};

TEST_F(TextSpacingTest, LetterSpacingSpacesLettersAndStepsOverTags) {
  const auto spacing = text->GetSceneObject()->AddComponent<UILetterSpacing>();
  const struct {
    std::string text;
    TextAnchor alignment;
    bool richText;
    size_t glyphs;
    std::vector<float> moves;
  } cases[] = {
      {"abc", TextAnchor::UpperLeft, true, 3, {0, 2, 4}},
      {"abc", TextAnchor::MiddleCenter, true, 3, {-2, 0, 2}},
      {"abc", TextAnchor::LowerRight, true, 3, {-4, -2, 0}},
      // A trailing space is left out of the centring.
      {"ab ", TextAnchor::UpperCenter, true, 3, {-1, 1, 3}},
      // The tags' glyphs stay; each tag's last one moves like the letter before it.
      {"a<b>b</b>c", TextAnchor::UpperLeft, true, 10, {0, 0, 0, 0, 2, 0, 0, 0, 2, 4}},
      {"a<b>b</b>c", TextAnchor::UpperLeft, false, 10, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18}},
      {"<color=#ff0000>a</color>b", TextAnchor::UpperLeft, true, 25,
       [] {
         std::vector<float> moves(25, 0);
         // The opening tag's last glyph moves like a letter before the text; 'a' is glyph 15 and 'b' glyph 24.
         moves[14] = -2, moves[24] = 2;
         return moves;
       }()},
      // Each line keeps its line feed and starts again.
      {"ab\ncd", TextAnchor::UpperLeft, true, 5, {0, 2, 4, 0, 2}},
      // A stream that lacks glyphs: those there are move.
      {"abcd", TextAnchor::UpperLeft, true, 2, {0, 2}},
  };
  for (const auto& [string, alignment, richText, glyphs, moves] : cases) {
    std::vector<UIVertex> stream = Glyphs(glyphs);
    spacing->Modify(stream, *Show(string, alignment, richText), 0.1f);
    EXPECT_EQ(Moves(stream), moves) << string << " " << static_cast<int>(alignment) << " " << richText;
  }
  size_t length = 0;
  const auto& tags = UILetterSpacing::GetRegexMatchedTags(U"<size=3>x</size><size=4\n>", length);
  ASSERT_EQ(tags.size(), 2u) << "a value tag ends on its own line";
  EXPECT_EQ(tags[1].start, 9u);
  EXPECT_EQ(length, 25u - 8 - 7);
}

TEST_F(TextSpacingTest, ExpandFillsTheWidthAndLeavesTheSkippedPlaces) {
  const auto expand = text->GetSceneObject()->AddComponent<UITextExpand>();
  const struct {
    std::vector<int> skips;
    TextAnchor alignment;
    std::vector<float> moves;
  } cases[] = {
      {{}, TextAnchor::UpperLeft, {0, 10, 20, 30}},     {{1}, TextAnchor::UpperLeft, {0, 15, 15, 30}},
      {{-1}, TextAnchor::UpperLeft, {0, 15, 30, 30}},   {{}, TextAnchor::MiddleRight, {-30, -20, -10, 0}},
      {{}, TextAnchor::MiddleCenter, {-15, -5, 5, 15}},
  };
  // The width to fill is 30 more than the text needs.
  for (const auto& [skips, alignment, moves] : cases) {
    Show("abcd", alignment);
    expand->skips = skips;
    expand->fitWidth = text->GetPreferredWidth() + 30;
    text->SetVerticesDirty();
    RunFrames();
    const std::vector<UIVertex> drawn = [&] {
      std::vector<UIVertex> stream;
      VertexHelper mesh;
      mesh.Load(*text->GetCanvasRenderer()->GetMesh());
      mesh.GetUIVertexStream(stream);
      return stream;
    }();
    std::vector<UIVertex> stream = Glyphs(4);
    const float gap = 30.0f / static_cast<float>(3 - skips.size());
    ASSERT_TRUE(expand->Modify(stream, *text, gap / 20));
    EXPECT_EQ(Moves(stream), moves) << skips.size() << " " << static_cast<int>(alignment);
    // The text's own mesh: its first glyph moved as the table says.
    text->SetVerticesDirty();
    expand->SetEnabled(false);
    RunFrames();
    VertexHelper plain;
    plain.Load(*text->GetCanvasRenderer()->GetMesh());
    std::vector<UIVertex> unmoved;
    plain.GetUIVertexStream(unmoved);
    expand->SetEnabled(true);
    ASSERT_EQ(drawn.size(), unmoved.size());
    EXPECT_NEAR(drawn[6].position.x - unmoved[6].position.x, moves[1], 1e-3);
  }

  std::vector<UIVertex> stream = Glyphs(5);
  ASSERT_TRUE(expand->Modify(stream, *Show("ab\ncd"), 0.5f));
  EXPECT_EQ(Moves(stream), (std::vector<float>{0, 10, 0, 0, 10})) << "the line break keeps its glyph";
  stream = Glyphs(4);
  EXPECT_FALSE(expand->Modify(stream, *text, 0.5f)) << "fewer glyphs than characters";
  EXPECT_TRUE(TakeLog(LogLevel::Warning).empty());

  // Wider than the width to fill: the mesh stays.
  expand->fitWidth = 1;
  Show("abcd");
  const auto image = AddImage(canvas, {0, 0, 10, 10});
  image->GetSceneObject()->AddComponent<UILetterSpacing>();
  RunFrames();
  EXPECT_THAT(TakeLog(LogLevel::Warning), testing::ElementsAre("LetterSpacing: Missing Text component"));
}

}  // namespace
}  // namespace tavrine
