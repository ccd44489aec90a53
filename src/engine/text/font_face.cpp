/*
 * Measures and draws the glyphs of one font file through FreeType, with one library shared by all
 * faces. Measurements are taken in font units and do not depend on the pixel size set on the face.
 * Render sets that size when it changes, and its result lies in the face's single glyph slot,
 * which the next call overwrites.
 */
#include "engine/text/font_face.h"

#include <ft2build.h>
#include FT_ADVANCES_H
#include FT_FREETYPE_H
#include FT_OUTLINE_H

namespace tavrine {
namespace {

constexpr float kBoldEms = 1 / 24.f;
// In 16.16 fixed point, x gains 0x3600 / 0x10000 of y: a point 100 above the base line moves about
// 21 to the right.
constexpr FT_Matrix kItalicShear{0x10000, 0x3600, 0, 0x10000};

/// Never released, since fonts may be destroyed at any point of the program's exit.
FT_Library GetLibrary() {
  static const FT_Library library = [] {
    FT_Library made = nullptr;
    if (FT_Init_FreeType(&made)) throw Error("FreeType could not be started");
    return made;
  }();
  return library;
}

FT_UInt FindGlyph(FT_Face face, char32_t code) { return FT_Get_Char_Index(face, code == 0xa0 ? ' ' : code); }

}  // namespace

FontFace::FontFace(ByteView file) {
  if (FT_New_Memory_Face(GetLibrary(), file.data(), file.size(), 0, &face_)) throw DataError("not a font file");
  if (FT_IS_SCALABLE(face_) && face_->units_per_EM > 0) return;
  // A destructor does not run for an object whose constructor throws, so the face is released
  // here.
  FT_Done_Face(face_);
  throw DataError("the font has no outlines");
}

FontFace::~FontFace() { FT_Done_Face(face_); }

float FontFace::GetAscent() const { return static_cast<float>(face_->ascender) / face_->units_per_EM; }
float FontFace::GetDescent() const { return static_cast<float>(-face_->descender) / face_->units_per_EM; }
bool FontFace::HasCharacter(char32_t code) const { return FindGlyph(face_, code) != 0; }

float FontFace::GetAdvance(char32_t code, int size, FontStyle style) const {
  FT_Fixed units = 0;
  // On failure units stays 0. Otherwise 1024 units of 2048 at size 20 give 10 pixels, or 11 in
  // bold after rounding 10.83.
  FT_Get_Advance(face_, FindGlyph(face_, code), FT_LOAD_NO_SCALE, &units);
  const float ems = static_cast<float>(units) / face_->units_per_EM;
  return std::round((HasStyle(style, FontStyle::Bold) ? ems + kBoldEms : ems) * size);
}

FontFace::Bitmap FontFace::Render(char32_t code, int size, FontStyle style) {
  if (std::exchange(size_, size) != size) FT_Set_Pixel_Sizes(face_, 0, size);
  if (FT_Load_Glyph(face_, FindGlyph(face_, code), FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT)) return {};

  const FT_GlyphSlot glyph = face_->glyph;
  // Strengths are in 64ths of a pixel: at size 48, two pixels across and one up. The horizontal
  // one matches what GetAdvance adds.
  if (HasStyle(style, FontStyle::Bold))
    FT_Outline_EmboldenXY(&glyph->outline, size * kBoldEms * 64, size * kBoldEms * 32);
  if (HasStyle(style, FontStyle::Italic)) FT_Outline_Transform(&glyph->outline, &kItalicShear);
  if (FT_Render_Glyph(glyph, FT_RENDER_MODE_NORMAL) || !glyph->bitmap.buffer) return {};

  const Vector2Int extent(glyph->bitmap.width, glyph->bitmap.rows);
  // bitmap_top is measured up from the base line to the top row, so a top of 12 with 15 rows puts
  // the lower edge at -3.
  return {glyph->bitmap.buffer, glyph->bitmap.pitch, extent, {glyph->bitmap_left, glyph->bitmap_top - extent.y}};
}

}  // namespace tavrine
