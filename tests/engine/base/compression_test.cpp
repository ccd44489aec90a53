/*
 * Checks LZMA decoding into a buffer of the caller's size, first with a fixed 19-byte stream and
 * damaged variants of it, then with a round trip of noise.
 */
#include "engine/base/compression.h"

#include <gtest/gtest.h>

#include <random>

namespace tavrine {
namespace {

TEST(Lzma, DecodesOnlyACompleteStreamThatFits) {
  // It states a dictionary of 4 GiB.
  const Bytes stream = {0x5d, 0xff, 0xff, 0xff, 0xff, 0x00, 0x30, 0xea, 0x94, 0xb4,
                        0x61, 0xdf, 0x7f, 0xff, 0xff, 0xf0, 0x84, 0x00, 0x00};
  Bytes output(20);
  EXPECT_EQ(LzmaDecompress(stream, output), 12u);
  EXPECT_EQ(AsText(output).substr(0, 12), "aaaaaaaabbbb");
  EXPECT_EQ(LzmaDecompress(stream, std::span(output).first(12)), 12u);
  EXPECT_FALSE(LzmaDecompress(stream, std::span(output).first(11)));
  // No data at all, the five header bytes alone, and everything but the last byte.
  for (const size_t size : {size_t{0}, size_t{5}, stream.size() - 1}) {
    EXPECT_FALSE(LzmaDecompress(ByteView(stream).first(size), output));
  }
  Bytes badProperties = stream;
  // The first byte packs three settings as (pb * 5 + lp) * 9 + lc, which is at most 224.
  badProperties[0] = 255;
  EXPECT_FALSE(LzmaDecompress(badProperties, output));
}

TEST(Lzma, NoiseSurvivesTheRoundTrip) {
  Bytes noise(100000), output(noise.size());
  std::ranges::generate(noise, std::mt19937(1));
  EXPECT_EQ(LzmaDecompress(LzmaCompress(noise), output), noise.size());
  EXPECT_EQ(output, noise);
}

}  // namespace
}  // namespace tavrine
