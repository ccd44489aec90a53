#pragma once

namespace tavrine {

/// A space that may end a line, where it takes no room. U+00A0 is none.
inline bool IsBreakingSpace(char32_t code) { return code == ' ' || code == '\t' || code == 0x200b || code == 0x3000; }

/// Whether a line may end between two characters: after spaces and hyphens, and on either side of a Chinese, Japanese
/// or Korean character, but never before closing punctuation or after opening punctuation.
bool CanBreakBetween(char32_t before, char32_t after);

}  // namespace tavrine
