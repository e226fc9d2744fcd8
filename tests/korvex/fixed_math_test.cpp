/*
 * Pins down, bit for bit, the arithmetic that the 3-D code builds on: products of numbers scaled
 * by 65536, angles in tenths of a degree, a cosine table for a quarter turn, and points stepped
 * along a direction. The tests compare with exact integers, so a change in rounding, truncation or
 * wrapping shows up at once. The table is also checked against the maths library, and the sine,
 * cosine and stepping cases use values that follow from it.
 */
#include "korvex/fixed_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

using korvex::Angle;
using korvex::CosSin;
using korvex::Fixed;
using korvex::WorldPoint;

// The results fit adding 32768 to the 64-bit product and shifting right by 16: -3 x 21845 = -65535
// becomes -32767, which shifts down to -1. INT32_MIN squared is 2^62, so the shift leaves 2^46,
// whose low 32 bits are 0.
TEST(FixedMul, RoundsToNearestWithTiesUpAndKeepsLow32Bits) {
    struct Case {
        Fixed a, b, product;
    };
    const std::vector<Case> cases = {
        {1, 32768, 1},            // +0.5 ulp rounds up
        {-1, 32768, 0},           // -0.5 ulp rounds up too
        {65536, 65536, 65536},    // 1 x 1
        {-98304, 32768, -49152},  // -1.5 x 0.5 = -0.75 exactly
        {3, 21845, 1},            // 0.99998 ulp: nearest
        {-3, 21845, -1},
        {INT32_MAX, INT32_MAX, -65536},  // the product's low 32 bits after the shift
        {INT32_MIN, INT32_MIN, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(korvex::fixedMul(c.a, c.b), c.product) << c.a << " x " << c.b;
    }
}

// A double holds 53 significant bits, so a 32-bit value divided by 65536 loses nothing and plain
// equality is enough.
TEST(FixedToDouble, IsExactForEveryBitPattern) {
    EXPECT_EQ(korvex::fixedToDouble(-1), -1.0 / 65536);
    EXPECT_EQ(korvex::fixedToDouble(98304), 1.5);
    EXPECT_EQ(korvex::fixedToDouble(-98304), -1.5);
    EXPECT_EQ(korvex::fixedToDouble(INT32_MIN), -32768.0);
    EXPECT_EQ(korvex::fixedToDouble(INT32_MAX), 32767.0 + 65535.0 / 65536);
}

// A single correction leaves far angles outside the turn, as 7200 to 3600 shows, so a caller
// cannot count on a result from 0 to 3599.
TEST(NormalizeAngle, CorrectsOnceEachWay) {
    struct Case {
        Angle in, out;
    };
    const std::vector<Case> cases = {
        {-1, 3599}, {3600, 0}, {7200, 3600}, {-3601, -1}, {0, 0}, {3599, 3599},
    };
    for (const Case& c : cases) EXPECT_EQ(korvex::normalizeAngle(c.in), c.out) << c.in;
}

TEST(CosTable, HoldsTheRoundedCosines) {
    EXPECT_EQ(korvex::cosTable[0], 65536);
    EXPECT_EQ(korvex::cosTable[300], 56756);
    EXPECT_EQ(korvex::cosTable[450], 46341);
    EXPECT_EQ(korvex::cosTable[600], 32768);
    EXPECT_EQ(korvex::cosTable[900], 0);
    for (int i = 0; i <= 900; ++i) {
        const double exact = 65536.0 * std::cos(i * std::numbers::pi / 1800);
        EXPECT_EQ(korvex::cosTable[i], std::lround(exact)) << "entry " << i;
    }
}

// One quarter turn serves all four: the cosine of 300 is entry 300 and its sine is entry 600, and
// 2100, half a turn on, gives the same two negated.
TEST(SinCos, FoldsEveryQuadrantOntoTheTable) {
    struct Case {
        Angle a;
        Fixed cos, sin;
    };
    // cosTable[1] is 65536 and cosTable[899] is 114.
    const std::vector<Case> cases = {
        {0, 65536, 0},       {450, 46341, 46341},    {900, 0, 65536},        {1350, -46341, 46341},
        {1800, -65536, 0},   {2250, -46341, -46341}, {2700, 0, -65536},      {3150, 46341, -46341},
        {3600, 65536, 0},    {1, 65536, 114},        {899, 114, 65536},      {901, -114, 65536},
        {1799, -65536, 114}, {1801, -65536, -114},   {2699, -114, -65536},   {2701, 114, -65536},
        {3599, 65536, -114}, {300, 56756, 32768},    {2100, -56756, -32768},
    };
    for (const Case& c : cases) {
        const CosSin r = korvex::sinCos(c.a);
        EXPECT_EQ(r.cos, c.cos) << "cos " << c.a;
        EXPECT_EQ(r.sin, c.sin) << "sin " << c.a;
    }
}

// Angles outside one turn (a heading turned by a huge amount) must not read past
// the table; they behave as the same angle within the turn.
TEST(SinCos, BringsEveryOtherAngleIntoOneTurn) {
    // The counter is an int because a 16-bit one could never pass INT16_MAX and end the loop.
    for (int a = INT16_MIN; a <= INT16_MAX; ++a) {
        if (a >= 0 && a <= 3600) continue;
        const CosSin r = korvex::sinCos(Angle(a));
        // In C++ the remainder keeps the dividend's sign, so -1 gives -1 and needs the added turn
        // to become 3599.
        const CosSin folded = korvex::sinCos(Angle(((a % 3600) + 3600) % 3600));
        ASSERT_EQ(r.cos, folded.cos) << a;
        ASSERT_EQ(r.sin, folded.sin) << a;
    }
}

// Heading 0 points along -z and 900 along +x, while elevation 900 points along +y. A negative
// length steps backward.
TEST(PointAlong, StepsAlongHeadingAndElevation) {
    struct Case {
        Angle heading, elevation;
        int32_t length;
        WorldPoint offset;
    };
    const std::vector<Case> cases = {
        {0, 0, 0, {0, 0, 0}},
        {1234, 567, 0, {0, 0, 0}},
        {0, 0, 100, {0, 0, -100}},
        {0, 0, -100, {0, 0, 100}},
        {900, 0, 100, {100, 0, 0}},
        {1800, 0, 100, {0, 0, 100}},
        {0, 900, 100, {0, 100, 0}},
        {0, 2700, 100, {0, -100, 0}},
        // 46341 / 65536 x 1000 = 707.12 and -707.12: truncated toward zero.
        {450, 0, 1000, {707, 0, -707}},
        {2250, 0, 1000, {-707, 0, 707}},
    };
    const WorldPoint base{300, -40, 5000};
    for (const Case& c : cases) {
        const WorldPoint expected{base.x + c.offset.x, base.y + c.offset.y, base.z + c.offset.z};
        EXPECT_EQ(korvex::pointAlong(base, c.heading, c.elevation, c.length), expected)
            << c.heading << "/" << c.elevation << " x " << c.length;
    }
}

TEST(PointAlong, WrapsAtTheEdgeOfTheWorld) {
    const WorldPoint p = korvex::pointAlong({INT32_MAX, 0, 0}, 900, 0, 1);
    EXPECT_EQ(p, (WorldPoint{INT32_MIN, 0, 0}));
}

}  // namespace
