#pragma once

#include "engine/base/files.h"
#include "engine/text/font.h"

namespace tavrine {

/// The sample's font, with Latin and Chinese glyphs.
inline Ref<Font> LoadTestFont() {
  return Font::FromFile(ReadFile("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc").value());
}

}  // namespace tavrine
