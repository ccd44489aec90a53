/*
 * Checks that padding counts 中 as two columns: a width of 3 leaves one space.
 */
#include <gtest/gtest.h>

#include "engine/base/format.h"
#include "engine/math/math.h"

namespace tavrine {
namespace {

TEST(Format, WritesVectorsWithTwoDecimalsAndAlignsBesideThem) {
  EXPECT_EQ(Format("[{0,3}][{0,-3}] {1}", "中", Vector2(1, 2)), "[  中][中  ] (1.00, 2.00)");
}

}  // namespace
}  // namespace tavrine
