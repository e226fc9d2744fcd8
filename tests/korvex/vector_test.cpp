/*
 * Checks length, dot product and in-place normalising with exact comparisons.
 */
#include "korvex/vector.h"

#include <gtest/gtest.h>

namespace {

using korvex::Vec3;

TEST(Vector, LengthAndDot) {
    const korvex::Vector vector;
    EXPECT_EQ(vector.length({2, 3, 6}), 7.0);
    EXPECT_EQ(vector.length({0, 0, 0}), 0.0);
    EXPECT_EQ(vector.dot({1, 2, 3}, {4, -5, 6}), 12.0);
}

TEST(Vector, NormalizeScalesToUnitLengthAndLeavesZeroAlone) {
    const korvex::Vector vector;
    Vec3 v{3, 0, -4};
    vector.normalize(v);
    // Dividing by 5 gives exactly these doubles; multiplying by 0.2 would give 0.6000000000000001.
    EXPECT_EQ(v, (Vec3{0.6, 0, -0.8}));
    Vec3 zero{0, 0, 0};
    // A length of 0 must not become a divisor.
    vector.normalize(zero);
    EXPECT_EQ(zero, (Vec3{0, 0, 0}));
}

}  // namespace
