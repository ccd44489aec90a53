/*
 * Compares formatting, Unicode conversion, number parsing and encodings with fixed answers,
 * malformed input included.
 */
#include "engine/base/text.h"

#include <gtest/gtest.h>

#include "engine/base/encoding.h"
#include "engine/base/format.h"

namespace tavrine {
namespace {

// Negative, sparse and large values, so a name cannot be found by plain index. Speed(3) has no
// name and prints as its number.
enum class Speed { Unknown = -1, Slow, Fast = 7, Warp = 1 << 20 };

TEST(Format, FillsSlots) {
  // A slot without an argument and a lone brace stay as written, and widths count characters, not
  // bytes.
  const std::pair<std::string, const char*> cases[] = {
      {Format("{1} {0} {{0}} {2} {", "a", true), "True a {0} {2} {"},
      {Format("{0} {1} {2} {3}", Speed::Unknown, Speed::Fast, Speed::Warp, Speed(3)), "Unknown Fast Warp 3"},
      {Format("{0} {1} {2} {3} {4}", 0.1f, 1 / 3.f, 1 / 3.0, 1e21, -0.f), "0.1 0.3333333 0.333333333333333 1E+21 0"},
      {Format("{0:0.0} {0:F3} {0:0.###} {1:00} {1:0.#}", 2.26, 7), "2.3 2.260 2.26 07 7"},
      {Format("{0:X} {0:x4} {0:D5} {1:N0}", 255, -1234567), "FF 00ff 00255 -1,234,567"},
      {Format("[{0,3}][{0,-3}]", "中"), "[  中][中  ]"},
  };
  for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
}

TEST(Text, ConvertsAndSurvivesMalformedInput) {
  EXPECT_EQ(Utf16Length("a中😀"), 4);
  EXPECT_EQ(ToUtf16("a中😀"), u"a中😀");
  EXPECT_EQ(FromUtf16(u"a中😀"), "a中😀");
  EXPECT_EQ(FromUtf16(u"\xD800z"), "\uFFFDz");
  // Each byte of the cut-off sequence becomes a U+FFFD of its own.
  EXPECT_EQ(DecodeUtf8("a\xE4\xB8"), U"a\uFFFD\uFFFD");
}

TEST(Text, AbridgesOnlyALongTextAndBetweenItsCharacters) {
  EXPECT_EQ(Abridge("a中b", 5), "a中b");
  // 中 takes bytes 1 to 3, so a cut at 3 would split it and moves back to 1.
  EXPECT_EQ(Abridge("a中b", 3), "a… (5 bytes)");
  EXPECT_EQ(Abridge("a中b", 4), "a中… (5 bytes)");
}

TEST(Text, ParsesOnlyWholeNumbersInRange) {
  EXPECT_EQ(ParseNumber<int>("-12"), -12);
  for (const char* bad : {"", "1x", " 1", "2147483648"}) EXPECT_FALSE(ParseNumber<int>(bad)) << bad;
}

TEST(Encoding, MatchesKnownAnswers) {
  EXPECT_EQ(Md5Hex({}), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(ToBase64(AsBytes("hello")), "aGVsbG8=");
  EXPECT_EQ(FromBase64("aGVs\nbG8="), ToBytes("hello"));
  // One character carries only six bits, less than a byte, and padding may not come before data.
  for (const char* bad : {"a", "aG=s", "a===", "aG!s"}) EXPECT_FALSE(FromBase64(bad)) << bad;
}

}  // namespace
}  // namespace tavrine
