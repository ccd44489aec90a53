/*
 * Fills the numbered slots of a format string. FormatList copies plain text and hands each slot to
 * FillSlot, which picks the argument, has its ToText apply the style and pads the result. Numbers
 * go on to NumberToText, which leaves pictures to FillPicture.
 */
#include "engine/base/format.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/base/text.h"

namespace tavrine {
namespace {

std::string GroupThousands(std::string text) {
  const int first = text.starts_with('-');
  // In "-1234567.8" commas go in at 5 and then at 2, giving "-1,234,567.8". Stopping at the sign
  // keeps "-123" from becoming "-,123".
  for (int at = static_cast<int>(std::min(text.find('.'), text.size())) - 3; at > first; at -= 3) text.insert(at, ",");
  return text;
}

/// "0" is a digit that is always written, "#" one that is written unless it is a trailing zero.
std::string FillPicture(double value, std::string_view picture) {
  const size_t point = std::min(picture.find('.'), picture.size());
  const std::string_view decimals = picture.substr(std::min(point + 1, picture.size()));
  // fmt's width covers the whole text, so the point and decimals count too: "00.0" gives 4, and 7
  // becomes "07.0". A minus sign gets one place more.
  const size_t width = std::ranges::count(picture.substr(0, point), '0') + decimals.size() + !decimals.empty();
  std::string text = fmt::format("{:0{}.{}f}", value, width + (value < 0), decimals.size());
  // Only as many zeros may go as there are "#": with "0.0#", 3 is first "3.00" and then "3.0".
  for (auto optional = std::ranges::count(decimals, '#'); optional > 0 && text.back() == '0'; --optional) {
    text.pop_back();
  }
  if (text.back() == '.') text.pop_back();
  return text;
}

template <class T>
std::string NumberToText(T value, std::string_view style) {
  const auto real = static_cast<double>(value);
  if (std::isnan(real)) return "NaN";
  if (std::isinf(real)) return real > 0 ? "Infinity" : "-Infinity";

  const char kind = style.empty() ? 'G' : style[0];
  const auto digits = style.empty() ? std::nullopt : ParseNumber<uint8_t>(style.substr(1));
  if (kind == '0' || kind == '#') return FillPicture(real, style);
  if (kind == 'F' || kind == 'f') return fmt::format("{:.{}f}", real, digits.value_or(2));
  if (kind == 'N' || kind == 'n') return GroupThousands(fmt::format("{:.{}f}", real, digits.value_or(2)));
  if constexpr (std::is_floating_point_v<T>) {
    // Adding 0.0 turns a negative zero into a plain one, so that "-0" is not written.
    return fmt::format("{:.{}G}", real + 0.0, std::is_same_v<T, float> ? 7 : 15);
  } else {
    // The sign takes a place besides the digits: -5 in style "D2" has width 3 and becomes "-05".
    const int width = std::max<int>(1, digits.value_or(1) + (real < 0));
    if (kind == 'X') return fmt::format("{:0{}X}", value, width);
    if (kind == 'x') return fmt::format("{:0{}x}", value, width);
    return fmt::format("{:0{}}", value, width);
  }
}

std::optional<std::string> FillSlot(std::string_view slot, std::initializer_list<FormatArg> args) {
  const auto [place, style] = SplitOnce(slot, ':');
  const auto [number, padding] = SplitOnce(place, ',');
  const auto index = ParseNumber<uint32_t>(number);
  if (!index || *index >= args.size()) return std::nullopt;

  std::string text = args.begin()[*index].ToText(style);
  if (const auto width = ParseNumber<int16_t>(Trim(padding))) {
    // A negative width pads at the end, others in front. Text longer than the width is not cut, as
    // the count stops at 0.
    text.insert(*width < 0 ? text.size() : 0, std::max(0, std::abs(*width) - Utf16Length(text)), ' ');
  }
  return text;
}

}  // namespace

std::string FormatArg::ToText(std::string_view style) const {
  return std::visit(
      [&]<class T>(const T& value) {
        if constexpr (std::is_arithmetic_v<T>) {
          return NumberToText(value, style);
        } else {
          return std::string(value);
        }
      },
      value_);
}

std::string FormatList(std::string_view format, std::initializer_list<FormatArg> args) {
  std::string text;
  for (size_t at = 0; at < format.size(); ++at) {
    const char c = format[at];
    if ((c == '{' || c == '}') && at + 1 < format.size() && format[at + 1] == c) {
      ++at;
    } else if (const size_t end = c == '{' ? format.find('}', at) : format.npos; end != format.npos) {
      // When this fails, just the brace is copied below and the scan goes on right after it, so
      // the slot appears as written.
      if (const auto filled = FillSlot(format.substr(at + 1, end - at - 1), args)) {
        text += *filled;
        at = end;
        continue;
      }
    }
    text += c;
  }
  return text;
}

}  // namespace tavrine
