#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/text/font.h"
#include "engine/text/rich_text.h"

namespace tavrine {

struct UIVertex {
  Vector3 position;
  Color32 color{255, 255, 255, 255};
  Vector4 uv0, uv1;
};

/// How a text is laid out. Sizes are in the caller's units; `scaleFactor` turns them into pixels.
struct TextSettings {
  Ref<Font> font;
  Color color = kWhite;
  /// Zero stands for the font's own size.
  int fontSize = 0;
  FontStyle fontStyle = FontStyle::Normal;
  float lineSpacing = 1;
  bool richText = false;
  float scaleFactor = 1;
  TextAnchor alignment = TextAnchor::UpperLeft;
  /// Aligns by what is drawn in place of the advances and line heights.
  bool alignByGeometry = false;
  /// Takes the largest size from `minSize` to `maxSize` at which the text fits.
  bool bestFit = false;
  int minSize = 0, maxSize = 0;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  /// The size of the box, and the point of it that positions are relative to.
  Vector2 extents, pivot;

  bool operator==(const TextSettings&) const = default;
};

/// Lays a string out in a box. Results are pixels, y up. Indices count the code points of the source string, tags
/// included, and every character has one quad (top left, top right, bottom right, bottom left), whose corners coincide
/// when there is nothing to draw. Truncation drops whole lines, but never the first.
class TextGenerator {
 public:
  struct Line {
    int start = 0;
    float top = 0, height = 0;
  };
  struct Character {
    /// The pen before the character, at the top of its line.
    Vector2 cursor;
    float width = 0;
  };

  /// Does nothing when text, settings and the font's atlas are as they were last time. Without a font the result is
  /// empty.
  void Populate(std::string_view text, const TextSettings& settings);
  /// Forgets the result.
  void Invalidate();

  std::span<const UIVertex> GetVertices() const { return vertices_; }
  std::span<const Line> GetLines() const { return lines_; }
  /// One more than there are visible characters: the last is the place behind the text.
  std::span<const Character> GetCharacters() const { return characters_; }
  /// Those that truncation left.
  int GetVisibleCharacterCount() const { return static_cast<int>(vertices_.size() / 4); }

  /// The width without wrapping, and the height with it. Measuring draws no glyphs and keeps the result of Populate.
  static float GetPreferredWidth(std::string_view text, const TextSettings& settings);
  static float GetPreferredHeight(std::string_view text, const TextSettings& settings);

 private:
  class Layout;

  void Place(const Layout& layout);
  void AddQuad(const StyledCharacter& character, const Vector2& pen);
  void AlignByGeometry(const Rect& box);
  void Move(int firstCharacter, int endCharacter, const Vector2& by);

  std::string text_;
  TextSettings settings_;
  int atlasVersion_ = -1;
  std::vector<UIVertex> vertices_;
  std::vector<Line> lines_;
  std::vector<Character> characters_;
};

}  // namespace tavrine
