/*
 * Turns a string into positioned quads, line records and cursor positions for a box. Populate
 * builds a Layout, which decodes the string, applies tags, breaks rows and measures them from font
 * metrics; then the glyphs are requested from the font and Place emits the results. The two
 * measuring functions use the same Layout but stop before the glyph request. Code points, styled
 * characters and advances share one index, which carries through to the output, where character i
 * owns vertices 4i to 4i + 3.
 */
#include "engine/text/text_generator.h"

#include <memory>

#include "engine/base/text.h"
#include "engine/text/line_breaking.h"

namespace tavrine {
namespace {

/// A box sized from a measure must hold the text again after the rounding of its way there and back.
constexpr float kFitTolerance = 0.01f;
constexpr int kSpacesPerTab = 4;

// Covers control characters, zero-width and direction marks and the byte order mark. A tab also
// counts, so Style has to give it a width of its own.
bool IsUnprintable(const StyledCharacter& c) {
  return c.isHidden || c.code < ' ' || c.code == 0x7f || (c.code >= 0x200b && c.code <= 0x200f) || c.code == 0xfeff;
}

struct LayoutRow {
  int start, end;
  float width, top, ascent, height;
};

/// What a layout works in. Each is kept for the next layout, so laying a text out allocates only when it is longer
/// than any before; a stack, since a layout may begin while another one lives.
struct LayoutStorage {
  std::u32string codes;
  std::vector<StyledCharacter> characters;
  std::vector<float> advances;
  std::vector<LayoutRow> rows;
};
// One stack per thread, so borrowing and returning need no lock. It never holds more entries than
// layouts lived at once on that thread.
thread_local std::vector<std::unique_ptr<LayoutStorage>> spareStorage;

std::unique_ptr<LayoutStorage> BorrowStorage() {
  if (spareStorage.empty()) return std::make_unique<LayoutStorage>();
  std::unique_ptr<LayoutStorage> storage = std::move(spareStorage.back());
  spareStorage.pop_back();
  return storage;
}

}  // namespace

/// The lines of a text at one font size, from metrics alone. Depths grow downwards from the top of the text.
class TextGenerator::Layout {
 public:
  using Row = LayoutRow;

  // Keeps a reference to the settings, which must outlive the layout, while the text is decoded
  // here and not needed afterwards. Until the first arranging call, characters and advances may
  // still hold an earlier text.
  Layout(std::string_view text, const TextSettings& settings)
      : storage_(BorrowStorage()),
        characters(storage_->characters),
        advances(storage_->advances),
        rows(storage_->rows),
        settings_(settings),
        codes_(storage_->codes) {
    DecodeUtf8(text, codes_);
    rows.clear();
  }
  ~Layout() { spareStorage.push_back(std::move(storage_)); }
  Layout(const Layout&) = delete;
  Layout& operator=(const Layout&) = delete;

  // May be called again with another size, as every call restyles from the decoded text. A row
  // always takes at least one character when one is left, so the loop ends.
  void Arrange(int size) {
    fontSize = size;
    Style();
    rows.clear();
    const int count = characters.size();
    for (int start = 0;;) {
      const int end = FindRowEnd(start);
      AddRow(start, end);
      // A text that ends in a line break gets one more, empty row: "a\n" gives rows 0 to 2 and 2
      // to 2. An empty text gives a single empty row, and the test of start against end keeps
      // back() from being called on it.
      if (end == count && (start == end || codes_.back() != '\n')) return;
      start = end;
    }
  }

  void ArrangeAtOwnSize() { Arrange(settings_.fontSize > 0 ? settings_.fontSize : settings_.font->GetFontSize()); }

  // A binary search that relies on a larger size not fitting where a smaller one fails. If no
  // tried size fits, the smallest is used, even though the text then overflows.
  void ArrangeToFit() {
    int low = Clamp(settings_.minSize, 1, Font::kLargestSize), high = Clamp(settings_.maxSize, 1, Font::kLargestSize);
    while (low < high) {
      // Rounds up, since with 10 and 11 left a middle of 10 that fits would leave the range
      // unchanged forever.
      const int middle = (low + high + 1) / 2;
      Arrange(middle);
      const bool fits = glm::all(glm::lessThanEqual(GetSize(), GetBoxSize() + kFitTolerance));
      fits ? low = middle : high = middle - 1;
    }
    // The last size tried may be one that failed, so the rows are built again for the chosen size.
    Arrange(low);
  }

  void Truncate() {
    while (rows.size() > 1 && GetHeight() > GetBoxSize().y + kFitTolerance) rows.pop_back();
    // The advances keep their full length, but Place reads them only through the remaining rows.
    characters.resize(rows.back().end);
  }

  float GetHeight() const { return rows.back().top + rows.back().height; }
  Vector2 GetSize() const { return {std::ranges::max(rows, {}, &Row::width).width, GetHeight()}; }
  Vector2 GetBoxSize() const { return settings_.extents * settings_.scaleFactor; }

  int fontSize = 0;

 private:
  // Declared before the references below, which are bound into it.
  std::unique_ptr<LayoutStorage> storage_;

 public:
  /// With sizes in pixels.
  std::vector<StyledCharacter>& characters;
  std::vector<float>& advances;
  /// Never empty once arranged.
  std::vector<Row>& rows;

 private:
  int ToPixels(int size) const { return Clamp(RoundToInt(size * settings_.scaleFactor), 1, Font::kLargestSize); }

  void Style() {
    characters.assign(codes_.size(), {0, fontSize, settings_.fontStyle, Color32(settings_.color)});
    for (size_t i = 0; i < codes_.size(); ++i) characters[i].code = codes_[i];
    if (settings_.richText) ApplyRichTextTags(characters);

    Font& font = *settings_.font;
    advances.clear();
    for (StyledCharacter& c : characters) {
      // Converted after the tags have run, so that a size from a tag is scaled like the base size:
      // 20 at a scale factor of 1.5 becomes 30 pixels.
      c.size = ToPixels(c.size);
      const float tab = c.code == '\t' ? kSpacesPerTab * font.GetAdvance(' ', c.size, c.style) : 0;
      advances.push_back(IsUnprintable(c) ? tab : font.GetAdvance(c.code, c.size, c.style));
    }
  }

  /// Breaks inside a word only when the row has no better place.
  int FindRowEnd(int start) const {
    const bool wraps = settings_.horizontalOverflow == HorizontalWrapMode::Wrap;
    // Without wrapping the limit is infinite, so that only a line break ends a row.
    const float limit = wraps ? GetBoxSize().x + kFitTolerance : kInfinity;
    float pen = 0;
    int lastBreak = start;
    char32_t previous = 0;
    for (int at = start; at < std::ssize(characters); ++at) {
      const char32_t code = codes_[at];
      if (code == '\n') return at + 1;
      // Hidden characters leave the previous one in place, so a tag inside a word does not affect
      // where it may break.
      if (characters[at].isHidden) continue;
      if (previous && CanBreakBetween(previous, code)) lastBreak = at;
      // A breaking space never overflows; it stays at the end of the row, and the next visible
      // character starts the new one.
      const bool overflows = advances[at] > 0 && !IsBreakingSpace(code) && pen + advances[at] > limit;
      // The pen must have moved first, so a character wider than the box still gets a row. With
      // advances of 10 and a limit of 35, the c of "ab cd" would reach 40, and the row ends at
      // index 3 if a break is allowed before c.
      if (overflows && pen > 0) return lastBreak > start ? lastBreak : at;
      pen += advances[at];
      previous = code;
    }
    return characters.size();
  }

  void AddRow(int start, int end) {
    // Only where a row was wrapped do its last spaces hang outside it.
    const bool isWrapped = end < std::ssize(codes_) && codes_[end - 1] != '\n';
    float pen = 0, width = 0;
    int size = 0;
    for (int at = start; at < end; ++at) {
      if (advances[at] <= 0) continue;
      pen += advances[at];
      // In a wrapped row "ab " with advances of 10 the pen reaches 30 but the width stays 20, so
      // alignment ignores the trailing space.
      if (!isWrapped || !IsBreakingSpace(codes_[at])) width = pen;
      size = std::max(size, characters[at].size);
    }
    // A row with nothing that advances, such as a blank line, takes the height of the base size.
    if (size == 0) size = ToPixels(fontSize);
    // Spacing scales the height of the row above: a height of 20 at a spacing of 1.2 puts this row
    // 24 lower.
    const float top = rows.empty() ? 0 : rows.back().top + std::round(rows.back().height * settings_.lineSpacing);
    rows.push_back({start, end, width, top, settings_.font->GetAscent(size), settings_.font->GetLineHeight(size)});
  }

  const TextSettings& settings_;
  std::u32string& codes_;
};

void TextGenerator::Populate(std::string_view text, const TextSettings& settings) {
  if (!settings.font) return Invalidate();
  // The atlas version is part of the test because the stored texture coordinates refer to the
  // atlas.
  if (atlasVersion_ == settings.font->GetAtlasVersion() && text_ == text && settings_ == settings) return;
  Invalidate();
  text_ = text;
  settings_ = settings;

  Layout layout(text_, settings_);
  settings.bestFit ? layout.ArrangeToFit() : layout.ArrangeAtOwnSize();
  if (settings.verticalOverflow == VerticalWrapMode::Truncate) layout.Truncate();
  // Done after the rows are settled, so that AddQuad has a single flag to test.
  for (StyledCharacter& c : layout.characters) c.isHidden = IsUnprintable(c);
  settings.font->RequestCharacters(layout.characters);
  Place(layout);
  // Read after the request, so that a version changed by it does not make the next call lay out
  // again.
  atlasVersion_ = settings.font->GetAtlasVersion();
}

void TextGenerator::Invalidate() {
  atlasVersion_ = -1;
  vertices_.clear();
  lines_.clear();
  characters_.clear();
}

float TextGenerator::GetPreferredWidth(std::string_view text, const TextSettings& settings) {
  if (!settings.font) return 0;
  TextSettings unwrapped = settings;
  unwrapped.horizontalOverflow = HorizontalWrapMode::Overflow;
  Layout layout(text, unwrapped);
  layout.ArrangeAtOwnSize();
  return layout.GetSize().x;
}

// Wraps at the width of the extents and ignores best fit; the height of the extents plays no part.
float TextGenerator::GetPreferredHeight(std::string_view text, const TextSettings& settings) {
  if (!settings.font) return 0;
  Layout layout(text, settings);
  layout.ArrangeAtOwnSize();
  return layout.GetHeight();
}

void TextGenerator::Place(const Layout& layout) {
  const Vector2 size = layout.GetBoxSize();
  const Rect box{-settings_.pivot.x * size.x, -settings_.pivot.y * size.y, size.x, size.y};
  // With y up and a centred pivot, a box 100 high reaches from -50 to 50. A text 40 high in the
  // middle starts at 50 - 60 * 0.5 = 20, and rows go down from there.
  const float top = std::round(box.GetMax().y - (size.y - layout.GetHeight()) * GetTopShare(settings_.alignment));

  // Sized at once, so that a text that is new or longer than before grows its lists once.
  vertices_.reserve(4 * layout.characters.size());
  lines_.reserve(layout.rows.size());
  characters_.reserve(layout.characters.size() + 1);
  Vector2 cursor;
  for (const Layout::Row& row : layout.rows) {
    cursor = {std::round(box.x + (size.x - row.width) * GetLeftShare(settings_.alignment)), top - row.top};
    lines_.push_back({row.start, cursor.y, row.height});
    for (int at = row.start; at < row.end; ++at) {
      characters_.push_back({cursor, layout.advances[at]});
      AddQuad(layout.characters[at], {cursor.x, cursor.y - row.ascent});
      cursor.x += layout.advances[at];
    }
  }
  characters_.push_back({cursor, 0});
  if (settings_.alignByGeometry) AlignByGeometry(box);
}

// The pen is on the baseline here. A hidden character still adds four vertices, without which the
// indexing by character would shift.
void TextGenerator::AddQuad(const StyledCharacter& c, const Vector2& pen) {
  const Font::Glyph glyph = c.isHidden ? Font::Glyph() : settings_.font->GetGlyph(c.code, c.size, c.style);
  for (const Vector2& corner : {Vector2(0, 1), Vector2(1, 1), Vector2(1, 0), Vector2(0, 0)}) {
    vertices_.push_back({Vector3(pen + glyph.quad.GetMin() + glyph.quad.GetSize() * corner, 0), c.color,
                         Vector4(glyph.uv.GetMin() + glyph.uv.GetSize() * corner, 0, 0)});
  }
}

void TextGenerator::AlignByGeometry(const Rect& box) {
  const int count = GetVisibleCharacterCount();
  float top = -kInfinity, bottom = kInfinity;
  for (size_t line = 0; line < lines_.size(); ++line) {
    const int start = lines_[line].start, end = line + 1 < lines_.size() ? lines_[line + 1].start : count;
    float left = kInfinity, right = -kInfinity;
    for (int at = start; at < end; ++at) {
      const Vector3 topLeft = vertices_[at * 4].position, bottomRight = vertices_[at * 4 + 2].position;
      if (topLeft == bottomRight) continue;
      left = std::min(left, topLeft.x);
      right = std::max(right, bottomRight.x);
      top = std::max(top, topLeft.y);
      bottom = std::min(bottom, bottomRight.y);
    }
    // Nothing was drawn on this line, so the bounds are still at their infinite start values.
    if (left > right) continue;
    // In a box from 0 to 100, ink from 10 to 40 leaves 70 spare; centred, it moves by 35 - 10 =
    // 25. This changes x only, so the vertical bounds gathered in the same pass stay valid.
    Move(start, end, {std::round(box.x + (box.width - right + left) * GetLeftShare(settings_.alignment) - left), 0});
  }
  if (bottom > top) return;
  const float rise = std::round(box.GetMax().y - (box.height - top + bottom) * GetTopShare(settings_.alignment) - top);
  Move(0, count, {0, rise});
  for (Line& line : lines_) line.top += rise;
}

void TextGenerator::Move(int firstCharacter, int endCharacter, const Vector2& by) {
  for (int at = firstCharacter * 4; at < endCharacter * 4; ++at) vertices_[at].position += Vector3(by, 0);
  // There is one more cursor than there are quads, and the one behind the text has to follow.
  if (endCharacter == GetVisibleCharacterCount()) ++endCharacter;
  for (int at = firstCharacter; at < endCharacter; ++at) characters_[at].cursor += by;
}

}  // namespace tavrine
