#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavrine {

// Text is UTF-8. Malformed sequences read as U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
/// The same into `codePoints`, whose memory is reused.
void DecodeUtf8(std::string_view text, std::u32string& codePoints);
std::string EncodeUtf8(std::u32string_view codePoints);
std::u16string ToUtf16(std::string_view text);
std::string FromUtf16(std::u16string_view units);
/// The length that scripts and peers see.
int Utf16Length(std::string_view text);
bool IsWhiteSpace(char32_t codePoint);

// Case and trimming consider ASCII only.
std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
std::string_view Trim(std::string_view text);

/// The one lasting copy of a text, for names that many short-lived records keep, such as those of assets: asking
/// for it again costs a lookup instead of memory. It lives as long as the program. Any thread.
const std::string& Intern(std::string_view text);

inline bool Contains(std::string_view text, std::string_view part) { return text.find(part) != text.npos; }
std::string Replace(std::string_view text, std::string_view from, std::string_view to);
/// For quoting outside text in a line: the whole text when it has at most `maxBytes` bytes, else as much of its head
/// as fits, cut between characters, with "…" and the whole length after it, as in "{"a": 1… (2000000 bytes)".
std::string Abridge(std::string_view text, size_t maxBytes);
/// Keeps empty parts, so there is always at least one. The parts point into `text`.
std::vector<std::string_view> Split(std::string_view text, char separator);
/// What comes before and after the first separator; without one, the whole text and nothing.
std::pair<std::string_view, std::string_view> SplitOnce(std::string_view text, char separator);

template <class Texts>
std::string Join(const Texts& texts, std::string_view separator) {
  std::string joined;
  std::string_view before;
  for (const auto& text : texts) joined.append(std::exchange(before, separator)).append(text);
  return joined;
}

/// None unless the whole text is one decimal number within T's range.
template <class T>
std::optional<T> ParseNumber(std::string_view text) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? std::optional(value) : std::nullopt;
}

}  // namespace tavrine
