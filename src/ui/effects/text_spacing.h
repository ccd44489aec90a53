#pragma once

#include <string>
#include <vector>

#include "ui/effects/vertex_effects.h"

namespace tavrine {

class Text;

/// Moves whole glyphs of the text on its object sideways after layout. Both count one glyph (six stream vertices) for
/// each code point of the text, tags and line feeds included, and keep the text's horizontal alignment.
class UITextSpacingEffect : public UIVertexEffect {
  TAVRINE_OBJECT(UITextSpacingEffect, UIVertexEffect)
 protected:
  UITextSpacingEffect() = default;
  /// 0 for the left anchors, 0.5 for the centred ones and 1 for the right ones.
  static float AlignmentFactor(Text& text);
  /// Moves the six vertices of glyph `glyph` right by `x`.
  static void MoveGlyph(std::vector<UIVertex>& vertices, size_t glyph, float x);
  /// The text on its object, or none after the warning.
  Ref<Text> FindText() const;
};

/// Adds a fixed space between letters, in font sizes. Rich-text tags take no room.
class UILetterSpacing : public UITextSpacingEffect {
  TAVRINE_OBJECT(UILetterSpacing, UITextSpacingEffect)
 public:
  struct TagMatch {
    size_t start = 0, length = 0;
  };

  float GetSpacing() const { return spacing; }
  void SetSpacing(float value) { Change(spacing, value); }

  void ModifyMesh(VertexHelper& mesh) override;
  bool Modify(std::vector<UIVertex>& vertices) override;
  /// Stops at the first glyph that the stream lacks, keeping what it moved.
  void Modify(std::vector<UIVertex>& vertices, Text& text, float spacing) const;
  /// The tags of a line, left to right without overlap; `length` becomes the line's length without them.
  static const std::vector<TagMatch>& GetRegexMatchedTags(std::u32string_view line, size_t& length);

 private:
  float spacing = 0;
};

/// Spreads the letters so that the text fills a width: its own when above 0, else its rectangle's. No space is added
/// after the places that `skips` lists on each line; a negative entry counts from the line's last place but one.
class UITextExpand : public UITextSpacingEffect {
  TAVRINE_OBJECT(UITextExpand, UITextSpacingEffect)
 public:
  void ModifyMesh(VertexHelper& mesh) override;
  bool Modify(std::vector<UIVertex>& vertices) override;
  /// False, changing nothing that counts, when the text has more characters than the stream has glyphs.
  bool Modify(std::vector<UIVertex>& vertices, Text& text, float spacing) const;
  bool IsSkip(int index, int length) const;

  float fitWidth = -1;
  std::vector<int> skips;

 private:
  float spacing_ = 0;
};

}  // namespace tavrine
