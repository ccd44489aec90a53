/*
 * Converts text between UTF-8, code points and UTF-16, and adds small helpers for case, trimming,
 * splitting and replacing. Whatever reads UTF-8 as code points goes through ForEachCodePoint, so
 * malformed bytes come out alike everywhere. FromUtf16 joins surrogate pairs and leaves the rest
 * to EncodeUtf8. Trim, Split and SplitOnce return views into the caller's text, which has to
 * outlive them. Intern alone keeps state between calls, behind a mutex.
 */
#include "engine/base/text.h"

#include <utf8cpp/utf8/core.h>
#include <utf8cpp/utf8/unchecked.h>

#include <mutex>
#include <unordered_set>

namespace tavrine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

template <class Visit>
void ForEachCodePoint(std::string_view text, Visit visit) {
  for (auto at = text.begin(); at != text.end();) {
    uint32_t codePoint = 0;
    // A failed validation leaves `at` where it was, so the loop itself steps on by one byte. Each
    // bad byte thus gives its own U+FFFD: the cut-off sequence E2 82 gives two.
    if (utf8::internal::validate_next(at, text.end(), codePoint) != utf8::internal::UTF8_OK) {
      codePoint = kReplacement;
      ++at;
    }
    visit(codePoint);
  }
}

std::string ShiftLetters(std::string_view text, char from, char to) {
  std::string shifted(text);
  for (char& c : shifted) {
    // Bytes of multi-byte characters lie outside both letter ranges, so UTF-8 passes through
    // intact.
    if (c >= from && c < from + 26) c = static_cast<char>(c - from + to);
  }
  return shifted;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string codePoints;
  DecodeUtf8(text, codePoints);
  return codePoints;
}

void DecodeUtf8(std::string_view text, std::u32string& codePoints) {
  codePoints.clear();
  ForEachCodePoint(text, [&](char32_t c) { codePoints += c; });
}

std::string EncodeUtf8(std::u32string_view codePoints) {
  std::string text;
  for (const char32_t c : codePoints) {
    // The unchecked append does no test of its own; lone surrogates and values above 0x10FFFF are
    // replaced here.
    utf8::unchecked::append(utf8::internal::is_code_point_valid(c) ? c : kReplacement, std::back_inserter(text));
  }
  return text;
}

std::u16string ToUtf16(std::string_view text) {
  std::u16string units;
  ForEachCodePoint(text, [&](char32_t c) {
    // 0xD7C0 is 0xD800 less 0x10000 >> 10, which saves subtracting 0x10000 first. U+1F600 gives
    // 0xD7C0 + 0x7D = 0xD83D, then 0xDC00 + 0x200 = 0xDE00.
    if (c > 0xFFFF) units += static_cast<char16_t>(0xD7C0 + (c >> 10));
    units += static_cast<char16_t>(c > 0xFFFF ? 0xDC00 + (c & 0x3FF) : c);
  });
  return units;
}

std::string FromUtf16(std::u16string_view units) {
  std::u32string codePoints;
  for (const char32_t unit : units) {
    // A trail joins only a lead directly before it. Once joined, the code point is no surrogate,
    // so a second trail stays alone and ends up as U+FFFD.
    const bool endsPair = utf8::internal::is_trail_surrogate(unit) && !codePoints.empty() &&
                          utf8::internal::is_lead_surrogate(codePoints.back());
    if (endsPair) {
      codePoints.back() = ((codePoints.back() - 0xD7C0) << 10) + (unit & 0x3FF);
    } else {
      codePoints += unit;
    }
  }
  return EncodeUtf8(codePoints);
}

int Utf16Length(std::string_view text) {
  int length = 0;
  ForEachCodePoint(text, [&](char32_t c) { length += c > 0xFFFF ? 2 : 1; });
  return length;
}

bool IsWhiteSpace(char32_t c) {
  constexpr std::u32string_view kOthers = U" \u0085\u00A0\u1680\u2028\u2029\u202F\u205F\u3000";
  return (c >= 0x09 && c <= 0x0D) || (c >= 0x2000 && c <= 0x200A) || kOthers.find(c) != kOthers.npos;
}

std::string ToLower(std::string_view text) { return ShiftLetters(text, 'A', 'a'); }
std::string ToUpper(std::string_view text) { return ShiftLetters(text, 'a', 'A'); }

std::string_view Trim(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\n\v\f\r";
  const size_t first = text.find_first_not_of(kBlanks);
  return first == text.npos ? std::string_view() : text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string Replace(std::string_view text, std::string_view from, std::string_view to) {
  std::string replaced;
  // An empty `from` would match at 0 forever, so it skips the loop and the text comes back
  // unchanged. Inserted text is not searched again: "aaa" with "aa" to "b" gives "ba".
  for (size_t at; !from.empty() && (at = text.find(from)) != text.npos; text.remove_prefix(at + from.size())) {
    replaced.append(text.substr(0, at)).append(to);
  }
  return replaced.append(text);
}

std::string Abridge(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return std::string(text);
  // The byte at `end` exists, as the text is longer than maxBytes. While it continues a character,
  // the cut moves back: "aé", three bytes, cut at 2 keeps only "a".
  size_t end = maxBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end)).append("… (").append(std::to_string(text.size())).append(" bytes)");
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (size_t at; (at = text.find(separator)) != text.npos; text.remove_prefix(at + 1)) {
    parts.push_back(text.substr(0, at));
  }
  parts.push_back(text);
  return parts;
}

std::pair<std::string_view, std::string_view> SplitOnce(std::string_view text, char separator) {
  const size_t at = text.find(separator);
  if (at == text.npos) return {text, {}};
  return {text.substr(0, at), text.substr(at + 1)};
}

const std::string& Intern(std::string_view text) {
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
  };
  static std::mutex mutex;
  // Never destroyed: what it hands out must outlive every record that keeps it.
  static auto& texts = *new std::unordered_set<std::string, Hash, std::equal_to<>>();
  const std::lock_guard lock(mutex);
  const auto found = texts.find(text);
  // Set nodes stay put when the table grows, so references given out earlier remain valid.
  return found != texts.end() ? *found : *texts.emplace(text).first;
}

}  // namespace tavrine
