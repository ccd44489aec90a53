#pragma once

#include "engine/base/bytes.h"
#include "engine/math/math.h"
#include "engine/text/text_style.h"

struct FT_FaceRec_;

namespace tavrine {

/// The outlines of a TrueType or OpenType file (of a collection: its first face). Sizes are pixels to the em.
class FontFace {
 public:
  /// One byte of coverage a pixel, top row first. Valid until the next call of Render.
  struct Bitmap {
    const uint8_t* pixels = nullptr;
    int pitch = 0;
    Vector2Int size;
    /// From the pen to the lower left corner.
    Vector2Int offset;
  };

  /// Reads `file` in place and on demand, so it must outlive the face. Throws DataError when it is no scalable font.
  explicit FontFace(ByteView file);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  /// Above and below the base line, in ems; both positive.
  float GetAscent() const;
  float GetDescent() const;
  bool HasCharacter(char32_t code) const;
  /// In whole pixels. A character that the font lacks is measured and drawn as the font's replacement box.
  float GetAdvance(char32_t code, int size, FontStyle style) const;
  Bitmap Render(char32_t code, int size, FontStyle style);

 private:
  FT_FaceRec_* face_ = nullptr;
  int size_ = 0;
};

}  // namespace tavrine
