/*
 * Gives text its measurements and glyph rectangles, either from a font face drawn into an atlas on
 * demand or from a fixed table of bitmap glyphs. With a face, RequestCharacters has to come before
 * GetGlyph, which only looks up what PlaceAll recorded in placed_; advances come straight from the
 * face. When the atlas grows or is emptied, earlier texture coordinates no longer hold, so the
 * version rises and textureRebuilt is raised.
 */
#include "engine/text/font.h"

#include "engine/base/clock.h"
#include "engine/base/containers.h"
#include "engine/base/text.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

// The code fills the upper 32 bits, the size starts at bit 2 and the style has the lowest two, so
// a style must stay below 4. Code 65 at size 16 with style 1 gives 65 << 32 | 65.
uint64_t KeyOf(char32_t code, int size, FontStyle style) {
  return static_cast<uint64_t>(code) << 32 | static_cast<uint32_t>(size) << 2 | static_cast<uint32_t>(style);
}

Rect Scaled(const Rect& rect, const Vector2& by) { return Rect::FromMinMax(rect.GetMin() * by, rect.GetMax() * by); }

}  // namespace

void Font::BitmapGlyph::Declare(Declaration<BitmapGlyph>& type) {
  type.Field("code", &BitmapGlyph::code);
  type.Field("advance", &BitmapGlyph::advance);
  type.Field("quad", &BitmapGlyph::quad);
  type.Field("uv", &BitmapGlyph::uv);
}

TAVRINE_DEFINE(Font, "Engine.Font") {
  type.Field("file", &Font::file_);
  type.Field("fontSize", &Font::fontSize_);
  type.Field("material", &Font::material_);
  type.Field("ascent", &Font::ascent_);
  type.Field("lineHeight", &Font::lineHeight_);
  type.Field("glyphs", &Font::glyphs_);
}

Ref<Font> Font::FromFile(Bytes file) {
  // The face reads the vector's buffer, which moving leaves where it is.
  auto face = std::make_unique<FontFace>(file);
  // Made only after the face has accepted the file, so a DataError leaves no half-built font
  // behind.
  const Ref<Font> font = New<Font>();
  font->face_ = std::move(face);
  font->file_ = std::move(file);
  return font;
}

void Font::OnFieldsRead() {
  face_.reset();
  if (!file_.empty()) face_ = std::make_unique<FontFace>(file_);
  // The map points into glyphs_, whose elements may have moved when the fields were read. If a
  // code occurs twice, the later glyph wins.
  glyphsByCode_.clear();
  for (const BitmapGlyph& glyph : glyphs_) glyphsByCode_[glyph.code] = &glyph;
}

Ref<Texture> Font::GetTexture() {
  if (IsDynamic()) return GetAtlas().GetTexture();
  return material_ ? material_->GetMainTexture() : Ref<Texture>();
}

// A face measures in ems, a bitmap font in pixels at its own size: an ascent of 12 at font size 16
// becomes 24 at size 32.
float Font::GetAscent(int size) {
  return std::round(face_ ? face_->GetAscent() * size : ascent_ * GetBitmapScale(size));
}

float Font::GetLineHeight(int size) {
  return std::round(face_ ? (face_->GetAscent() + face_->GetDescent()) * size : lineHeight_ * GetBitmapScale(size));
}

bool Font::HasCharacter(char32_t code) { return face_ ? face_->HasCharacter(code) : FindBitmapGlyph(code) != nullptr; }

float Font::GetAdvance(char32_t code, int size, FontStyle style) {
  if (face_) return face_->GetAdvance(code, size, style);
  const BitmapGlyph* glyph = FindBitmapGlyph(code);
  return glyph ? glyph->advance * GetBitmapScale(size) : 0;
}

void Font::RequestCharacters(std::span<const StyledCharacter> characters) {
  if (!face_) return;
  // GetAtlas also creates the atlas on first use; PlaceAll relies on that.
  const Vector2Int sizeBefore = GetAtlas().GetSize();
  // Texts that together need more room than the largest atlas would otherwise empty it for each other in turn, and
  // each would be left drawing from glyphs that the other has since replaced.
  const bool isEmptied =
      !PlaceAll(characters) && std::exchange(emptiedInFrame_, Time::GetFrameCount()) != Time::GetFrameCount();
  if (isEmptied) {
    // Both are cleared together, since placed_ holds positions of pixels that are now gone.
    atlas_->Clear();
    placed_.clear();
    PlaceAll(characters);
  }
  // Growth keeps pixel positions but changes the size that GetGlyph divides by, so it counts as a
  // rebuild too.
  if (!isEmptied && atlas_->GetSize() == sizeBefore) return;
  ++atlasVersion_;
  textureRebuilt(this);
}

void Font::RequestCharacters(std::string_view text, int size, FontStyle style) {
  std::vector<StyledCharacter> characters;
  for (const char32_t code : DecodeUtf8(text)) characters.push_back({code, size, style});
  RequestCharacters(characters);
}

Font::Glyph Font::GetGlyph(char32_t code, int size, FontStyle style) {
  if (const BitmapGlyph* glyph = FindBitmapGlyph(code)) {
    return {Scaled(glyph->quad, Vector2(GetBitmapScale(size))), glyph->uv};
  }
  const Placed* placed = FindValue(placed_, KeyOf(code, size, style));
  // Glyphs without pixels, such as a space, are recorded with no size.
  if (!placed || placed->size.x == 0) return {};
  // The margin keeps the soft edge of a glyph that does not land on whole pixels.
  const auto withMargin = [&](const Vector2Int& corner) {
    // Quad and texture rectangle get the same margin, which keeps one texel to a pixel. An 8 by 10
    // glyph at offset (1, -2) gets a quad from (0, -3) to (10, 9).
    return Rect::FromMinMax(corner - 1, corner + placed->size + 1);
  };
  return {withMargin(placed->offset), Scaled(withMargin(placed->position), 1.f / Vector2(atlas_->GetSize()))};
}

void Font::OnDestroy() {
  if (atlas_) DestroyImmediate(atlas_->GetTexture());
}

GlyphAtlas& Font::GetAtlas() {
  if (!atlas_) atlas_.emplace(New<Texture2D>());
  return *atlas_;
}

const Font::BitmapGlyph* Font::FindBitmapGlyph(char32_t code) {
  const auto* found = FindValue(glyphsByCode_, code);
  return found ? *found : nullptr;
}

bool Font::PlaceAll(std::span<const StyledCharacter> characters) {
  for (const StyledCharacter& c : characters) {
    const uint64_t key = KeyOf(c.code, c.size, c.style);
    if (c.isHidden || placed_.contains(key)) continue;
    // The key keeps the size asked for while the drawing is clamped, so GetGlyph finds the glyph
    // under the caller's own size.
    const FontFace::Bitmap bitmap = face_->Render(c.code, Clamp(c.size, 1, kLargestSize), c.style);
    // The pixels last only until the next Render, so Add copies them at once.
    const auto position = bitmap.pixels ? atlas_->Add(bitmap) : Vector2Int();
    if (!position) return false;
    placed_[key] = {bitmap.offset, bitmap.size, *position};
  }
  return true;
}

}  // namespace tavrine
