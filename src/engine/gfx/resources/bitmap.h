#pragma once

#include <vector>

#include "engine/base/bytes.h"
#include "engine/math/color.h"

namespace tavrine {

/// A picture in memory. Row 0 is the bottom one.
struct Bitmap {
  /// PNG or JPEG. Throws DataError.
  static Bitmap Decode(ByteView file);
  Bytes EncodePng() const;

  /// Throws for a place outside the picture.
  Color32 At(int x, int y) const;

  int width = 0, height = 0;
  std::vector<Color32> pixels;
};

}  // namespace tavrine
