/*
 * Exercises a viewer that stands at a point, aims at a target and projects world points onto a
 * viewport. Position and target feed aim(), which sets the elevation, the offset to the target
 * and, when needed, the heading; buildMatrix() turns the angles into fixed-point rows, and
 * projectPoint() applies them together with the scales. Each step works from what an earlier one
 * stored, so the tests call them in that order. The viewport comes from program-wide records, and
 * setMagnification() brings the scales up to date with them.
 */
#include "korvex/viewer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "device/draw_records.h"

namespace {

using korvex::Angle;
using korvex::ScreenPoint;
using korvex::Vec3;
using korvex::Viewer;
using korvex::WorldPoint;

// The scene's viewport: 640 x 350 with the mode's aspect factors. The records
// are program-wide, so each test puts back what it found.
class ViewerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        savedWindow_ = device::drawWindow;
        savedAspect_ = device::aspectFactors;
        setWindow(640, 350);
        device::aspectFactors = {7750, 10000};
    }
    void TearDown() override {
        device::drawWindow = savedWindow_;
        device::aspectFactors = savedAspect_;
    }
    static void setWindow(int width, int height) {
        // The bounds are inclusive, so a width of 640 ends at 639.
        device::drawWindow = {0, 0, int16_t(width - 1), int16_t(height - 1)};
    }

  private:
    device::WindowBounds savedWindow_{};
    device::AspectFactors savedAspect_{};
};

TEST_F(ViewerTest, StartsAtTheOriginWithMagnification50) {
    const Viewer viewer;
    EXPECT_EQ(viewer.position(), (WorldPoint{0, 0, 0}));
    EXPECT_EQ(viewer.precisePosition(), (Vec3{0, 0, 0}));
    EXPECT_EQ(viewer.lastDistance(), 0.0);
    EXPECT_EQ(viewer.heading(), 0);
    EXPECT_EQ(viewer.elevation(), 0);
    EXPECT_EQ(viewer.magnification(), 50.0f);
    EXPECT_EQ(viewer.scaleX(), 258);
    EXPECT_EQ(viewer.scaleY(), 200);
}

// In these cases scaleY is four times the magnification, and scaleX is that times 10000 / 7750
// with the fraction dropped: 60 gives 240 and 309 (from 309.68). The odd height 231 halves to 115.
TEST_F(ViewerTest, ScalesFollowViewportAndMagnification) {
    struct Case {
        int width, height;
        int16_t magnification;
        int16_t halfWidth, halfHeight;
        int32_t scaleX, scaleY;
    };
    const std::vector<Case> cases = {
        {640, 350, 20, 320, 175, 103, 80},
        {640, 350, 75, 320, 175, 387, 300},
        {640, 350, 150, 320, 175, 774, 600},
        {640, 231, 60, 320, 115, 309, 240},  // the band above the help text
    };
    for (const Case& c : cases) {
        setWindow(c.width, c.height);
        Viewer viewer;
        viewer.setMagnification(c.magnification);
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " m" << c.magnification);
        EXPECT_EQ(viewer.halfWidth(), c.halfWidth);
        EXPECT_EQ(viewer.halfHeight(), c.halfHeight);
        EXPECT_EQ(viewer.scaleX(), c.scaleX);
        EXPECT_EQ(viewer.scaleY(), c.scaleY);
    }
}

TEST_F(ViewerTest, MagnificationZeroOrBelowOnlyRecomputesTheScales) {
    Viewer viewer;
    viewer.setMagnification(75);
    setWindow(640, 231);
    // Zero keeps the magnification but reads the viewport again, which is how halfHeight becomes
    // 115.
    viewer.setMagnification(0);
    EXPECT_EQ(viewer.magnification(), 75.0f);
    EXPECT_EQ(viewer.halfHeight(), 115);
    EXPECT_EQ(viewer.scaleX(), 387);
    EXPECT_EQ(viewer.scaleY(), 300);

    viewer.setMagnification(1);
    // 1 - 1 and 1 - 5 are not above zero, so both calls leave the magnification at 1.
    EXPECT_EQ(viewer.decreaseMagnification(1.0f), 1.0f);
    EXPECT_EQ(viewer.decreaseMagnification(5.0f), 1.0f);
    EXPECT_EQ(viewer.increaseMagnification(0.5f), 1.0f);  // 1.5 truncates to 1
    viewer.setMagnification(75);
    EXPECT_EQ(viewer.increaseMagnification(1.0f), 76.0f);
    EXPECT_EQ(viewer.scaleY(), 304);
    EXPECT_EQ(viewer.decreaseMagnification(1.0f), 75.0f);
    EXPECT_EQ(viewer.scaleY(), 300);
}

TEST_F(ViewerTest, PositionTruncatesTowardZeroAndHeightMovesBoth) {
    Viewer viewer;
    viewer.setPosition(-1.7, 2.9, -0.5);
    EXPECT_EQ(viewer.position(), (WorldPoint{-1, 2, 0}));
    viewer.raise(100);
    EXPECT_EQ(viewer.height(), 102);
    EXPECT_DOUBLE_EQ(viewer.precisePosition().y, 102.9);
    viewer.lower(300);
    // The whole and the precise height move separately: truncating -197.1 would give -197, not
    // -198.
    EXPECT_EQ(viewer.height(), -198);
    EXPECT_DOUBLE_EQ(viewer.precisePosition().y, -197.1);
}

TEST_F(ViewerTest, MoveForwardFollowsTheLineOfSight) {
    struct Case {
        Angle turnBy;
        int32_t n;
        WorldPoint expected;
    };
    const std::vector<Case> cases = {
        {0, 100, {0, 0, -100}},    {900, 100, {100, 0, 0}}, {0, -100, {0, 0, 100}},
        {450, 100, {70, 0, -70}},  // 70.71 each way, truncated toward zero
        {450, -100, {-70, 0, 70}},
    };
    for (const Case& c : cases) {
        Viewer viewer;
        viewer.turn(c.turnBy);
        viewer.moveForward(c.n);
        EXPECT_EQ(viewer.position(), c.expected) << c.turnBy << " by " << c.n;
    }
}

TEST_F(ViewerTest, TurnNormalisesTheSixteenBitSum) {
    Viewer viewer;
    viewer.turn(-1);
    EXPECT_EQ(viewer.heading(), 3599);
    viewer.turn(2);
    EXPECT_EQ(viewer.heading(), 1);
    viewer.turn(3000);
    viewer.turn(30000);  // 33001 wraps to -32535, one correction gives -28935
    // The heading can therefore stay far outside one turn, and whatever reads it has to cope with
    // that.
    EXPECT_EQ(viewer.heading(), -28935);
}

TEST_F(ViewerTest, AimLooksAtTheTarget) {
    Viewer viewer;
    viewer.setPosition(5400, 3600, 5400);
    viewer.setTarget(0, 2000, 0);
    viewer.aim();
    // The target lies equally far along -x and -z, so the heading is 45 degrees short of a full
    // turn: 3600 - 450.
    EXPECT_EQ(viewer.heading(), 3150);    // -450
    // The drop of 1600 over a level distance of 7636.75 is -11.833 degrees, and 3600 - 118 is
    // 3482.
    EXPECT_EQ(viewer.elevation(), 3482);  // -118.33 truncates to -118
    // What aim() stores is the level distance, without the difference in height.
    EXPECT_DOUBLE_EQ(viewer.lastDistance(), std::sqrt(2 * 5400.0 * 5400.0));
    EXPECT_EQ(viewer.toTarget(), (Vec3{-5400, -1600, -5400}));
}

// Cutting -1.5 tenths first gives -1 and so 3599; normalising first would give 3598.5 and then
// 3598.
TEST_F(ViewerTest, AimTruncatesTheElevationBeforeNormalising) {
    Viewer viewer;
    viewer.setTarget(0, -2.618, -1000);  // -0.15 degrees
    viewer.aim();
    EXPECT_EQ(viewer.elevation(), 3599);
    EXPECT_EQ(viewer.heading(), 0);
}

TEST_F(ViewerTest, AimTwiceWithoutAMoveChangesNothing) {
    Viewer viewer;
    viewer.setPosition(600, 0, 800);
    viewer.setTarget(0, 0, 0);
    viewer.aim();
    EXPECT_EQ(viewer.heading(), 3232);
    // Turning 100 off the aimed 3232 makes it visible whether the second aim() works the heading
    // out again.
    viewer.turn(100);
    viewer.raise(0);
    const double straight = viewer.distance();
    viewer.aim();
    EXPECT_EQ(viewer.heading(), 3332);
    EXPECT_EQ(viewer.lastDistance(), straight);
}

// A change in height alone makes aim() redo the elevation but not the heading. Looking 500 down
// over a level 1000 is -26.565 degrees, cut to -265, hence 3335.
TEST_F(ViewerTest, AimAfterRaiseTiltsAndKeepsTheHeading) {
    Viewer viewer;
    viewer.setPosition(600, 0, 800);
    viewer.setTarget(0, 0, 0);
    viewer.aim();
    viewer.turn(100);  // a heading that aiming from here would not give
    viewer.raise(500);
    viewer.aim();
    EXPECT_EQ(viewer.heading(), 3332);
    EXPECT_EQ(viewer.elevation(), 3335);  // -265.65
    EXPECT_EQ(viewer.toTarget(), (Vec3{-600, -500, -800}));

    // The offset is now -599 and -800, or 36.82 degrees, which is still cut to 368, so the heading
    // goes back to 3232.
    viewer.setTarget(1, 0, 0);  // a sideways change aims the heading again
    viewer.aim();
    EXPECT_EQ(viewer.heading(), 3232);
}

// distance() measures the offset stored by the last aim() and also overwrites lastDistance: the
// level sqrt(40) becomes the straight sqrt(4 + 9 + 36) = 7.
TEST_F(ViewerTest, DistanceIsStraightLineFromTheLastAim) {
    Viewer viewer;
    viewer.setPosition(0, 0, 0);
    viewer.setTarget(2, 3, 6);
    viewer.aim();
    EXPECT_DOUBLE_EQ(viewer.lastDistance(), std::sqrt(40.0));
    viewer.setPosition(100, 100, 100);  // not aimed yet: still the old offset
    EXPECT_EQ(viewer.distance(), 7.0);
    EXPECT_EQ(viewer.lastDistance(), 7.0);
}

// orbit() places the viewer on the circle round the target by angle, so the stray x and z of 50
// and 90 are lost while the height of 70 stays. The angle 1432 is 3232 - 1800. The result is
// 599.02 and not 600 because aim() had cut 36.87 degrees to 36.8. The stored offset stays that of
// the last aim().
TEST_F(ViewerTest, OrbitZeroThenTurnZeroReturnsToTheAimedCircle) {
    Viewer viewer;
    viewer.setPosition(600, 0, 800);
    viewer.setTarget(0, 0, 0);
    viewer.aim();  // radius 1000, heading 3232
    viewer.setPosition(50, 70, 90);
    EXPECT_EQ(viewer.orbit(0), 1432);
    viewer.turn(0);
    EXPECT_EQ(viewer.heading(), 3232);
    EXPECT_EQ(viewer.lastDistance(), 1000.0);
    // 143.2 degrees round from -z: the side opposite the heading.
    EXPECT_NEAR(viewer.precisePosition().x, 599.0236, 1e-4);
    EXPECT_NEAR(viewer.precisePosition().z, 800.7314, 1e-4);
    EXPECT_EQ(viewer.position(), (WorldPoint{599, 70, 800}));
    EXPECT_EQ(viewer.precisePosition().y, 70.0);
    EXPECT_EQ(viewer.toTarget(), (Vec3{-600, 0, -800}));
}

// The value returned is the angle before the step, 1432 in each case, and the heading does not
// follow the move. For 900 the viewer ends at 2332, and 1000 x sin(233.2 degrees) is -800.73.
TEST_F(ViewerTest, OrbitStepsAlongTheCircleWithASixteenBitSum) {
    struct Case {
        Angle n;
        double x, z;
    };
    const std::vector<Case> cases = {
        {900, -800.7314, 599.0236},
        {-900, 800.7314, -599.0236},
        {32000, 493.9419, -869.4949},  // 1432 + 32000 wraps to -32104
    };
    for (const Case& c : cases) {
        Viewer viewer;
        viewer.setPosition(600, 0, 800);
        viewer.setTarget(0, 0, 0);
        viewer.aim();
        EXPECT_EQ(viewer.orbit(c.n), 1432);
        EXPECT_NEAR(viewer.precisePosition().x, c.x, 1e-4) << c.n;
        EXPECT_NEAR(viewer.precisePosition().z, c.z, 1e-4) << c.n;
        EXPECT_EQ(viewer.heading(), 3232);
    }
}

// The rows are the directions right, down and forward as seen by the viewer. The view rows are the
// same entries divided by 64 and cut toward zero: -56756 / 64 = -886.8 gives -886, where an
// arithmetic shift would give -887.
TEST_F(ViewerTest, MatrixKeepsTheOperandSignsAndTruncatesViewRows) {
    struct Case {
        double targetY;  // target at (0, targetY, -1000) from the origin
        // Added after aim(), which finds heading 0 for a target straight along -z.
        Angle turnBy;
        Angle elevation, heading;
        korvex::FixedMatrix rotation;
        korvex::ViewMatrix viewRows;
    };
    // The nonzero heights aim half a tenth of a degree past the wanted elevation: 1000 x tan(30.05
    // degrees) = 578.51. Truncation then lands on 300 even if the last bits of the arctangent
    // differ.
    const std::vector<Case> cases = {
        {0,
         0,
         0,
         0,
         {{{65536, 0, 0}, {0, -65536, 0}, {0, 0, -65536}}},
         {{{1024, 0, 0}, {0, -1024, 0}, {0, 0, -1024}}}},
        // -fixedMul(-32768, 229) is 114 where fixedMul(32768, 229) is 115.
        {4.3634,
         300,
         2,
         300,
         {{{56756, 0, 32768}, {114, -65536, -198}, {32768, 229, -56756}}},
         {{{886, 0, 512}, {1, -1024, -3}, {512, 3, -886}}}},
        {-578.5144,
         3150,
         3300,
         3150,
         {{{46341, 0, -46341}, {23170, -56756, 23170}, {-40133, -32768, -40133}}},
         {{{724, 0, -724}, {362, -886, 362}, {-627, -512, -627}}}},
        {1735.5468,
         300,
         600,
         300,
         {{{56756, 0, 32768}, {28378, -32768, -49152}, {16384, 56756, -28378}}},
         {{{886, 0, 512}, {443, -512, -768}, {256, 886, -443}}}},
    };
    for (const Case& c : cases) {
        Viewer viewer;
        viewer.setTarget(0, c.targetY, -1000);
        viewer.aim();
        viewer.turn(c.turnBy);
        viewer.buildMatrix();
        SCOPED_TRACE(testing::Message() << "elevation " << c.elevation << " heading " << c.heading);
        EXPECT_EQ(viewer.elevation(), c.elevation);
        EXPECT_EQ(viewer.heading(), c.heading);
        EXPECT_EQ(viewer.rotation(), c.rotation);
        EXPECT_EQ(viewer.viewRows(), c.viewRows);
    }
}

// A heading far outside one turn builds the matrix of the same angle within it.
TEST_F(ViewerTest, MatrixOfAWildHeadingMatchesItsAngleInOneTurn) {
    Viewer wild;
    wild.turn(3001);
    wild.turn(30000);
    ASSERT_EQ(wild.heading(), -28935);
    wild.buildMatrix();
    Viewer tame;
    // Adding nine turns gives 3465, the same direction within one turn.
    tame.turn(-28935 + 9 * 3600);
    tame.buildMatrix();
    EXPECT_EQ(wild.rotation(), tame.rotation());
}

// Looking along -z from an eye away from the origin, at magnification 75 in the
// full 640 x 350 viewport (scales 387 and 300).
class ProjectionTest : public ViewerTest {
  protected:
    void SetUp() override {
        ViewerTest::SetUp();
        // viewer_ is constructed before SetUp() runs, so its scales must be worked out again once
        // the base class has set the viewport.
        viewer_.setMagnification(75);
        viewer_.setPosition(eye_.x, eye_.y, eye_.z);
        viewer_.setTarget(eye_.x, eye_.y, eye_.z - 10);
        viewer_.aim();
        viewer_.buildMatrix();
    }

    // Offsets from the eye; an invisible point must keep the marker values.
    struct Case {
        int32_t dx, dy, dz;
        bool visible;
        int16_t x, y;
    };
    void check(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            // The visible field starts at 1, so a hidden point proves that the flag is cleared and
            // not merely left alone.
            ScreenPoint out{-7, -9, 1};
            const WorldPoint p{eye_.x + c.dx, eye_.y + c.dy, eye_.z + c.dz};
            const uint8_t flag = viewer_.projectPoint(p, out);
            SCOPED_TRACE(testing::Message() << "(" << c.dx << ", " << c.dy << ", " << c.dz << ")");
            EXPECT_EQ(flag, c.visible ? 1 : 0);
            EXPECT_EQ(out.visible, flag);
            EXPECT_EQ(out.x, c.visible ? c.x : -7);
            EXPECT_EQ(out.y, c.visible ? c.y : -9);
        }
    }

    const WorldPoint eye_{1000, 500, 2000};
    Viewer viewer_;
};

// A coordinate is half the viewport plus scale x offset / depth, with the quotient cut toward
// zero: 387 x 12800 / 128000 = 38.7 adds 38 to 320 and gives 358. Screen y grows downward, so a
// point above the eye lands below 175.
TEST_F(ProjectionTest, NamedPoints) {
    ASSERT_EQ(viewer_.scaleX(), 387);
    ASSERT_EQ(viewer_.scaleY(), 300);
    check({
        {0, 0, -100, true, 320, 175},
        {100, 0, -1000, true, 358, 175},  // depth 128000, ex 12800
        {0, 100, -1000, true, 320, 145},
        {-1, 0, -100, true, 317, 175},  // -3.87 truncates toward zero
        {0, -1, -100, true, 320, 178},
    });
}

// A depth of zero has to be turned away before the division, and a negative one would mirror the
// point onto the screen.
TEST_F(ProjectionTest, AtOrBehindTheEyeIsNotVisible) {
    check({
        {0, 0, 0, false, 0, 0},
        {100, 0, 0, false, 0, 0},  // level with the eye across the line of sight
        {0, 50, 0, false, 0, 0},
        {0, 0, 100, false, 0, 0},  // behind
        {300, -20, 1, false, 0, 0},
    });
}

// The limit applies to the finished coordinate: 320 + 679 = 999 passes and 320 + 680 = 1000 does
// not. It is wider than the viewport, so a point flagged visible may still lie off the screen.
TEST_F(ProjectionTest, ScreenCoordinatesStayWithinPlusMinus999) {
    // At depth 387 (x) or 300 (y) one world unit is one pixel.
    check({
        {679, 0, -387, true, 999, 175},
        {680, 0, -387, false, 0, 0},
        {-1319, 0, -387, true, -999, 175},
        {-1320, 0, -387, false, 0, 0},
        {0, -824, -300, true, 320, 999},
        {0, -825, -300, false, 0, 0},  // x passed, yet out.x stays too
        {0, 1174, -300, true, 320, -999},
        {0, 1175, -300, false, 0, 0},
    });
}

// 32-bit overflow in the projection is part of the program's behaviour: the
// sums wrap, they must not trap.
TEST_F(ViewerTest, ProjectionWrapsInThirtyTwoBits) {
    struct Case {
        double eyeX;
        WorldPoint p;
        bool visible;
        int16_t x, y;
    };
    const std::vector<Case> cases = {
        // 3,000,000 ahead: -3e6 x -1024 wraps to a negative depth.
        {0, {0, 0, -3000000}, false, 0, 0},
        // 3,000,000 behind: the depth wraps positive and the point shows at the centre.
        {0, {0, 0, 3000000}, true, 320, 175},
        // Across the edge of the world: the difference in x wraps to +100.
        {2147483600.0, {-2147483596, 0, -1000}, true, 358, 175},
        // 387 x 128,000,000 wraps to -2003607552, far off to the left.
        {0, {1000000, 0, -1000}, false, 0, 0},
    };
    for (const Case& c : cases) {
        Viewer viewer;
        viewer.setMagnification(75);
        viewer.setPosition(c.eyeX, 0, 0);
        viewer.setTarget(c.eyeX, 0, -10);
        viewer.aim();
        viewer.buildMatrix();
        ScreenPoint out{-7, -9, 0};
        EXPECT_EQ(viewer.projectPoint(c.p, out), c.visible ? 1 : 0) << c.p.x << "," << c.p.z;
        EXPECT_EQ(out.x, c.visible ? c.x : -7);
        EXPECT_EQ(out.y, c.visible ? c.y : -9);
    }
}

TEST_F(ViewerTest, ProjectsAlongTheHeading) {
    Viewer viewer;
    viewer.setMagnification(75);
    // No aim() is needed here, since a new viewer has elevation 0 and the turn alone sets the
    // direction.
    viewer.turn(900);  // looking along +x: +z is to the right
    viewer.buildMatrix();
    ScreenPoint out;
    ASSERT_TRUE(viewer.projectPoint({100, 0, 0}, out));
    EXPECT_EQ(out.x, 320);
    EXPECT_EQ(out.y, 175);
    ASSERT_TRUE(viewer.projectPoint({1000, 100, 100}, out));
    EXPECT_EQ(out.x, 358);
    EXPECT_EQ(out.y, 145);
    EXPECT_FALSE(viewer.projectPoint({-100, 0, 0}, out));
}

}  // namespace
