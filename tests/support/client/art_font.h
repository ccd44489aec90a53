#pragma once

#include "engine/gfx/resources/bitmap.h"
#include "engine/math/color.h"
#include "support/builder/sources.h"

namespace tavrine {

/// A bitmap font whose picture comes in two steps, as the art font's does: a small picture of one colour in
/// "uis/fonts_texture_lod1", then the full one of another in "uis/fonts_texture". "number.template" of
/// "uis/fonts_bundle" is a canvas with a text "Digits" in that font, which shows its whole picture.
inline Sources ArtFontSources(const Color& small, const Color& full) {
  const auto picture = [](const Color& color) {
    Bitmap bitmap{16, 16};
    bitmap.pixels.assign(16 * 16, Color32(color));
    return std::string(AsText(bitmap.EncodePng()));
  };
  return {{"uis/fonts_bundle/fontatlas.mat", R"({"shader": "packaged/ui/ui_default.shader"})"},
          {"uis/fonts_bundle/digits.font", R"({"name": "digits.font", "material": "fontatlas.mat", "fontSize": 32,
            "ascent": 30, "lineHeight": 32,
            "glyphs": [{"code": 48, "advance": 22, "quad": [0, 0, 32, 32], "uv": [0, 0, 1, 1]}]})"},
          {"uis/fonts_bundle/number.template", R"({"name": "Number",
            "components": [{"type": "Engine.RectTransform"}, {"type": "Engine.Canvas"}],
            "children": [{"name": "Digits", "components": [
              {"type": "Engine.RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
               "sizeDelta": [60, 40]},
              {"type": "Engine.UI.Text", "text": "0", "fontData": {"font": "uis/fonts_bundle/digits.font", "fontSize": 32}},
              {"type": "SrpEngine.WebGL.FontAttach", "fontType": "ArtFont"}]}]})"},
          {"uis/fonts_texture_lod1/fontatlas_lod1.png", picture(small)},
          {"uis/fonts_texture/fontatlas.png", picture(full)}};
}

}  // namespace tavrine
