/*
 * Packs glyph bitmaps side by side on shelves stacked up one alpha texture. Add asks Reserve for a
 * cell and lets Grow enlarge the texture until the cell fits or the largest size is reached. Clear
 * forgets the shelves, so positions given out before it no longer hold.
 */
#include "engine/text/glyph_atlas.h"

namespace tavrine {

GlyphAtlas::GlyphAtlas(Ref<Texture2D> texture) : texture_(texture) {
  texture_->wrap = Texture::Wrap::Clamp;
  Clear();
}

std::optional<Vector2Int> GlyphAtlas::Add(const FontFace::Bitmap& bitmap) {
  auto place = Reserve(bitmap.size + kGap);
  while (!place && Grow()) place = Reserve(bitmap.size + kGap);
  if (!place) return {};

  const auto pixels = texture_->EditBytes();
  for (int row = 0; row < bitmap.size.y; ++row) {
    // Bitmap rows run from the top, texture rows from the bottom: with 10 rows placed at y 4, row
    // 0 goes to 13.
    const int y = place->y + bitmap.size.y - 1 - row;
    std::copy_n(bitmap.pixels + row * bitmap.pitch, bitmap.size.x, &pixels[y * size_.x + place->x]);
  }
  return place;
}

void GlyphAtlas::Clear() {
  shelves_.clear();
  texture_->Reset(size_.x, size_.y, TextureFormat::Alpha8);
  texture_->EditBytes()[0] = 255;
}

std::optional<Vector2Int> GlyphAtlas::Reserve(Vector2Int cell) {
  // Heights come in steps, so that the glyphs of one font size share a few shelves.
  const int height = (cell.y + 3) / 4 * 4;
  // Only an equal height will do: a cell 13 high is rounded to 16 and passes over a shelf of 20.
  auto shelf = std::ranges::find_if(
      shelves_, [&](const Shelf& s) { return s.height == height && s.usedWidth + cell.x <= size_.x; });
  if (shelf == shelves_.end()) {
    const int y = shelves_.empty() ? kStart : shelves_.back().y + shelves_.back().height;
    if (y + height > size_.y || kStart + cell.x > size_.x) return {};
    shelf = shelves_.insert(shelf, {y, height, kStart});
  }
  return Vector2Int(std::exchange(shelf->usedWidth, shelf->usedWidth + cell.x), shelf->y);
}

bool GlyphAtlas::Grow() {
  if (size_.y == kLargestSide) return false;
  // Width and height double in turn: 256 by 256, 512 by 256, 512 by 512. Room is added only to the
  // right and above, so the shelves stay valid.
  const Vector2Int grown = size_.x == size_.y ? Vector2Int(size_.x * 2, size_.y) : Vector2Int(size_.x);
  const Bytes old = ToBytes(texture_->GetBytes());
  texture_->Reset(grown.x, grown.y, TextureFormat::Alpha8);
  const auto pixels = texture_->EditBytes();
  for (int y = 0; y < size_.y; ++y) std::copy_n(&old[y * size_.x], size_.x, &pixels[y * grown.x]);
  size_ = grown;
  return true;
}

}  // namespace tavrine
