/*
 * Widens text by moving glyphs sideways, six stream vertices at a time. UILetterSpacing walks the
 * lines that the text generator laid out, cuts them at the visible character count and leaves tags
 * out of the spacing. UITextExpand splits the text at its line feeds instead, and its ModifyMesh
 * must work out spacing_ from the spare width before the base call, since Modify reads it. Both
 * turn a spacing in font sizes into units and shift each line back by the alignment factor.
 */
#include "ui/effects/text_spacing.h"

#include <algorithm>

#include "engine/base/text.h"
#include "engine/scene/declaration.h"
#include "ui/toolkit/drawables/text.h"

namespace tavrine {

namespace {

/// The tags that take no room, tried in this order at each place. Those with a value end at the first ">" of their
/// line.
constexpr std::u32string_view kPlainTags[] = {U"<b>", U"</b>", U"<i>", U"</i>"};
constexpr std::u32string_view kValueTags[] = {U"<size=", U"<color=", U"<material="};
// Has to stay as long as kValueTags, since MatchTag walks both with one index.
constexpr std::u32string_view kClosingTags[] = {U"</size>", U"</color>", U"</material>"};

/// The length of the tag at `at`, 0 when none starts there.
size_t MatchTag(std::u32string_view line, size_t at) {
  const std::u32string_view rest = line.substr(at);
  for (const std::u32string_view tag : kPlainTags)
    if (rest.starts_with(tag)) return tag.size();
  for (size_t kind = 0; kind < std::size(kValueTags); ++kind) {
    if (rest.starts_with(kValueTags[kind])) {
      // Stopping at a line feed too keeps a tag from closing on a later line. For "<size=20>" the
      // search starts at 6 and finds the end at 8, so the length is 9.
      const size_t close = rest.find_first_of(U">\n", kValueTags[kind].size());
      if (close != rest.npos && rest[close] == U'>') return close + 1;
    }
    if (rest.starts_with(kClosingTags[kind])) return kClosingTags[kind].size();
  }
  return 0;
}

}  // namespace

TAVRINE_DEFINE(UITextSpacingEffect, "UITextSpacingEffect") {}

float UITextSpacingEffect::AlignmentFactor(Text& text) {
  // Relies on the anchors being numbered in rows of left, centre, right: value 4 gives 4 % 3 = 1
  // and so 0.5.
  return static_cast<float>(static_cast<int>(text.Get<&FontData::m_Alignment>()) % 3) * 0.5f;
}

void UITextSpacingEffect::MoveGlyph(std::vector<UIVertex>& vertices, size_t glyph, float x) {
  // Nothing is checked here; callers first make sure that the stream holds all six vertices.
  for (size_t index = glyph * 6; index < glyph * 6 + 6; ++index) vertices[index].position.x += x;
}

Ref<Text> UITextSpacingEffect::FindText() const {
  const Ref<Text> text = GetComponent<Text>();
  if (!text) Log::Warning("LetterSpacing: Missing Text component");
  return text;
}

TAVRINE_DEFINE(UILetterSpacing, "UILetterSpacing") { type.Field("spacing", &Self::spacing); }

void UILetterSpacing::ModifyMesh(VertexHelper& mesh) {
  // FindText comes last, so its warning appears only for an active effect with something to move.
  if (!IsActiveAndEnabled() || mesh.GetVertexCount() == 0 || !FindText()) return;
  UIVertexEffect::ModifyMesh(mesh);
}

bool UILetterSpacing::Modify(std::vector<UIVertex>& vertices) {
  if (const Ref<Text> text = GetComponent<Text>()) Modify(vertices, *text, spacing);
  return true;
}

const std::vector<UILetterSpacing::TagMatch>& UILetterSpacing::GetRegexMatchedTags(std::u32string_view line,
                                                                                   size_t& length) {
  // One buffer serves all calls, so the result is valid only until the next one; Modify is done
  // with a line's tags before it asks for the next line's.
  static std::vector<TagMatch> matches;
  matches.clear();
  length = line.size();
  for (size_t at = 0; at < line.size();) {
    const size_t tag = line[at] == U'<' ? MatchTag(line, at) : 0;
    if (tag == 0) {
      ++at;
      continue;
    }
    matches.push_back({at, tag});
    // For "a<b>b</b>" the matches are {1, 3} and {5, 4}, and the length falls from 9 to 2.
    length -= tag;
    at += tag;
  }
  return matches;
}

void UILetterSpacing::Modify(std::vector<UIVertex>& vertices, Text& text, float letterSpacing) const {
  const TextGenerator& generator = text.GetCachedTextGenerator();
  const std::span<const TextGenerator::Line> lines = generator.GetLines();
  if (lines.empty()) return;
  const std::u32string all = DecodeUtf8(text.GetText());
  const float lo = static_cast<float>(text.GetFontSize()) * letterSpacing, b = AlignmentFactor(text);
  const bool richText = text.Get<&FontData::m_RichText>();
  const size_t visible = static_cast<size_t>(generator.GetVisibleCharacterCount());
  size_t g = 0;
  std::u32string cut;
  for (size_t line = 0; line < lines.size(); ++line) {
    // substr throws on a start beyond the end, hence the clamp; the max below keeps the unsigned
    // count from wrapping.
    const size_t start = std::min(static_cast<size_t>(lines[line].start), all.size());
    const size_t end = line + 1 < lines.size() ? static_cast<size_t>(lines[line + 1].start) : all.size();
    const std::u32string_view whole = std::u32string_view(all).substr(start, std::max(end, start) - start);
    std::u32string_view s = whole;
    size_t length = s.size();
    // The truncated part of the last line shown: its glyphs, then a space that stands for the rest.
    if (visible < g + length) {
      // With 10 glyphs before this line, 8 on it and 13 visible, left is 3 and the line becomes
      // three characters and a space, of length 4.
      const size_t left = visible > g ? visible - g : 0;
      cut.assign(whole.substr(0, left)).push_back(U' ');
      s = cut;
      length = left + 1;
    }
    std::span<const TagMatch> tags;
    if (richText) tags = GetRegexMatchedTags(s, length);
    const bool trailing = !whole.empty() && (whole.back() == U' ' || whole.back() == U'\n');
    // Takes back the alignment's share of the added width, leaving out a trailing space or line
    // feed. For centred "abc" with its line feed and lo = 2, the shift is 0.5 * 2 * (1 - 3) = -2,
    // so the letters move by -2, 0 and 2.
    const float shift = b * lo * (static_cast<float>(trailing) - (static_cast<float>(length) - 1));
    float a = 0;
    for (size_t c = 0; c < s.size(); ++c, ++a, ++g) {
      if (richText && !tags.empty() && tags.front().start == c) {
        // The tag's last character moves like the one before the tag.
        c += tags.front().length - 1;
        g += tags.front().length - 1;
        // Cancels the loop's step, so a whole tag uses up no spacing.
        a -= 1;
        tags = tags.subspan(1);
      }
      if (g * 6 + 5 >= vertices.size()) return;
      MoveGlyph(vertices, g, lo * a + shift);
    }
  }
}

TAVRINE_DEFINE(UITextExpand, "UITextExpand") { type.Field("fitWidth", &Self::fitWidth).Field("skips", &Self::skips); }

void UITextExpand::ModifyMesh(VertexHelper& mesh) {
  if (!IsActiveAndEnabled() || mesh.GetVertexCount() == 0) return;
  const Ref<Text> text = FindText();
  if (!text) return;
  const Ref<RectTransform> rectangle = GetRectTransform();
  if (!rectangle) return Log::Warning("LetterSpacing: Missing RectTransform component");
  const float width = fitWidth > 0 ? fitWidth : rectangle->GetRect().width;
  const float extra = width - text->GetPreferredWidth();
  if (extra < 0) return;
  const int gaps = static_cast<int>(DecodeUtf8(text->GetText()).size()) - 1 - static_cast<int>(skips.size());
  if (gaps <= 0) return;
  // Divided by the font size because Modify multiplies by it again: 60 spare units over 6 gaps at
  // size 20 give 0.5, which becomes 10 units a gap.
  spacing_ = extra / static_cast<float>(gaps) / static_cast<float>(text->GetFontSize());
  UIVertexEffect::ModifyMesh(mesh);
}

bool UITextExpand::Modify(std::vector<UIVertex>& vertices) {
  const Ref<Text> text = GetComponent<Text>();
  return text && Modify(vertices, *text, spacing_);
}

bool UITextExpand::Modify(std::vector<UIVertex>& vertices, Text& text, float spacing) const {
  const float gap = static_cast<float>(text.GetFontSize()) * spacing, b = AlignmentFactor(text);
  const std::u32string all = DecodeUtf8(text.GetText());
  size_t c = 0;
  for (size_t start = 0; start <= all.size();) {
    // The last line has no line feed, so npos is cut to the text's end; start then passes the size
    // and the loop ends.
    const size_t end = std::min(all.find(U'\n', start), all.size());
    const int length = static_cast<int>(end - start);
    float f = 0;
    for (int j = 0; j < length; ++j, ++c) {
      if (vertices.size() < c * 6 + 6) return false;
      MoveGlyph(vertices, c, gap * f - b * gap * static_cast<float>(length - 1));
      // f counts the gaps opened so far: with skips {1}, four letters take 0, 1, 1 and 2 gaps.
      if (!IsSkip(j, length)) ++f;
    }
    ++c;  // The line break.
    start = end + 1;
  }
  return true;
}

bool UITextExpand::IsSkip(int index, int length) const {
  // On a line of 5, -1 becomes 3, the place before the last letter.
  return std::ranges::any_of(skips, [&](int skip) { return (skip < 0 ? skip + length - 1 : skip) == index; });
}

}  // namespace tavrine
