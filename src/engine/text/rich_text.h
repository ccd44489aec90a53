#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/text/text_style.h"

namespace tavrine {

/// One character of a text and how it looks.
struct StyledCharacter {
  char32_t code = 0;
  int size = 0;
  FontStyle style = FontStyle::Normal;
  Color32 color;
  /// Not drawn, like the characters of a tag that took effect.
  bool isHidden = false;
};

/// Applies the tags <b>, <i>, <size=N>, <color=#RRGGBBAA or a name> and <material=N> (accepted, without effect) to
/// characters that hold the base look. A tag that is malformed, unclosed or unmatched stays ordinary text. A tag's
/// alpha is multiplied by the base alpha, so that fading a text fades all of it.
void ApplyRichTextTags(std::span<StyledCharacter> text);

}  // namespace tavrine
