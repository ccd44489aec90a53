#pragma once

#include <optional>
#include <vector>

#include "engine/gfx/resources/texture.h"
#include "engine/text/font_face.h"

namespace tavrine {

/// Packs glyph bitmaps into shelves of one texture, which doubles when it is full. A glyph keeps its pixel position
/// when the texture grows. The texel at the origin is solid, so that a quad with texture coordinates (0, 0), such as an
/// underline, draws in its own colour; glyphs keep clear of it.
class GlyphAtlas {
 public:
  static constexpr int kFirstSide = 256, kLargestSide = 4096;
  /// Empty pixels between glyphs: a quad reaches one pixel beyond its glyph, and filtering one more.
  static constexpr int kGap = 2;
  /// Where glyphs begin, on both axes: beyond the solid texel, and beyond the reach of filtering from a glyph.
  static constexpr int kStart = 2 * kGap;

  /// Takes over the texture's size and pixels.
  explicit GlyphAtlas(Ref<Texture2D> texture);

  /// Where the bitmap's lower left corner went; none when even the largest texture has no room.
  std::optional<Vector2Int> Add(const FontFace::Bitmap& bitmap);
  /// Keeps the size.
  void Clear();

  Vector2Int GetSize() const { return size_; }
  Ref<Texture2D> GetTexture() const { return texture_; }

 private:
  struct Shelf {
    int y, height, usedWidth;
  };

  std::optional<Vector2Int> Reserve(Vector2Int cell);
  bool Grow();

  Ref<Texture2D> texture_;
  Vector2Int size_{kFirstSide};
  std::vector<Shelf> shelves_;
};

}  // namespace tavrine
