/*
 * Decides whether a line may end between two characters by a row of tests, of which the first that
 * applies settles the answer.
 */
#include "engine/text/line_breaking.h"

#include <string_view>

namespace tavrine {
namespace {

constexpr char32_t kNoBreakSpace = 0xa0;
constexpr std::u32string_view kNeverFirst = U"!%),.:;?]}·’”…—、。々〉》」』】〕〗！％），．：；？］｝～ー";
constexpr std::u32string_view kNeverLast = U"([{$£¥‘“〈《「『【〔〖（［｛￥";

bool IsWrittenWithoutSpaces(char32_t code) {
  return (code >= 0x2e80 && code <= 0xd7af) || (code >= 0xf900 && code <= 0xfaff) ||
         (code >= 0xfe30 && code <= 0xffef) || (code >= 0x1f000 && code <= 0x3ffff);
}

}  // namespace

bool CanBreakBetween(char32_t before, char32_t after) {
  // Coming before the next test, this keeps a run of spaces together, with the break after its
  // last one.
  if (IsBreakingSpace(after)) return false;
  if (IsBreakingSpace(before)) return true;
  if (before != '-' && !IsWrittenWithoutSpaces(before) && !IsWrittenWithoutSpaces(after)) return false;
  // Needed where a no-break space meets a hyphen or a character such as U+4E00, which the test
  // above lets through.
  if (before == kNoBreakSpace || after == kNoBreakSpace) return false;
  // A hyphen before a digit is a minus sign.
  if (before == '-' && after >= '0' && after <= '9') return false;
  return kNeverFirst.find(after) == kNeverFirst.npos && kNeverLast.find(before) == kNeverLast.npos;
}

}  // namespace tavrine
