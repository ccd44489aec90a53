/*
 * Checks Curve and Gradient at their keys, between them and outside them, including empty ones.
 */
#include "engine/animation/curve.h"

#include <gtest/gtest.h>

#include "engine/animation/gradient.h"

namespace tavrine {
namespace {

TEST(CurveTest, EvaluatesSlopesStepsAndEnds) {
  // Keys hold time, value, incoming slope and outgoing slope. The infinite slope makes a step: 3
  // holds until the key at 4.
  const Curve curve{{{0, 1, 0, 2}, {2, 3, -1, kInfinity}, {4, 10, 0, 0}}};
  // At half of the first segment: (1 + 3) / 2 + 2 * (2 - -1) / 8.
  const std::pair<float, float> cases[] = {{1, 2.75f}, {2, 3},          {3.9f, 3},       {4, 10},
                                           {-5, 1},    {kInfinity, 10}, {-kInfinity, 1}, {std::nanf(""), 1}};
  for (const auto& [time, value] : cases) EXPECT_FLOAT_EQ(curve.Evaluate(time), value) << time;
  EXPECT_FLOAT_EQ(Curve::Linear(1, 10, 3, 20).Evaluate(1.5f), 12.5f);
  EXPECT_EQ(Curve().Evaluate(1), 0);
}

TEST(CurveTest, GradientsBlendColourAndAlphaApart) {
  // The colour keys' own alpha of 0 has no effect; alpha stays 1 up to 0.5 and is halfway down at
  // 0.75.
  const Gradient gradient{{{0, Color(1, 0, 0, 0)}, {1, Color(0, 0, 1, 0)}}, {{0.5f, 1}, {1, 0}}};
  EXPECT_EQ(gradient.Evaluate(0.25f), Color(0.75f, 0, 0.25f, 1));
  EXPECT_EQ(gradient.Evaluate(0.75f), Color(0.25f, 0, 0.75f, 0.5f));
  EXPECT_EQ(Gradient().Evaluate(0.5f), kWhite);
}

}  // namespace
}  // namespace tavrine
