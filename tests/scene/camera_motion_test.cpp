/*
 * Runs CameraMotion against a viewer and checks which moves it draws, how their amounts spread
 * over the frames and where they stop. startMove draws a turn or a height move from the shared
 * random generator, and step then carries it out frame by frame until active() turns 0. The viewer
 * is shared state: its height decides which height moves are open, and step changes it. Tests that
 * need one particular move call seedBefore ahead of startMove, since an extra draw in between
 * would shift the pattern. Angles are in tenths of a degree.
 */
#include "scene/camera_motion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "scene_fixture.h"

namespace scene_test {
namespace {

using scene::CameraMotion;

// Pi/2, the inverse of the mean of a sine over its half wave. Steps weighted by the sine and by
// this factor add up to about the drawn amount: for 100 frames of 16 the sines sum to 63.66, and
// 63.66 x 16 x 1.5708 is 1600.
constexpr double kOrbitScale = 1.5707963267948966;
constexpr uint16_t kSearchSeed = 4321;

class Camera : public SceneTest {
  protected:
    // Steps the running move to its end; the number of steps taken.
    int runToEnd(CameraMotion& camera, bool updown) {
        int steps = 0;
        while (camera.active()) {
            camera.step(updown, kOrbitScale);
            ++steps;
        }
        return steps;
    }
    double radius() const {
        return std::hypot(viewer.precisePosition().x, viewer.precisePosition().z);
    }
};

// Holds after startMove(true), where a height move leaves the angle at 0. After startMove(false) a
// height move keeps the last turn's angle and would pass for a turn.
bool isTurn(const CameraMotion& c) {
    return c.turnAngle() != 0;
}

TEST_F(Camera, NeverMoreThanTwoOfAKindInARow) {
    CameraMotion camera(viewer);
    int run = 0, turns = 0, heights = 0, pairsOfTurns = 0, pairsOfHeights = 0;
    bool lastTurn = false;
    for (int move = 0; move < 3000; ++move) {
        camera.startMove(true);
        const bool turn = isTurn(camera);
        // The first move has no predecessor, so it opens a run of 1 whatever lastTurn holds. Turn,
        // turn, height gives 1, 2, 1.
        run = move > 0 && turn == lastTurn ? run + 1 : 1;
        lastTurn = turn;
        ASSERT_LE(run, 2) << "move " << move;
        if (run == 2) (turn ? pairsOfTurns : pairsOfHeights)++;
        EXPECT_EQ(camera.active(), 1);
        EXPECT_EQ(camera.phase(), 0.0);
        // framesLeft is an integer, so the quotient is cut: 198 frames give 9, not 9.09, and the
        // phase then ends a little short of 1800, the half wave.
        EXPECT_EQ(camera.phaseStep(), 1800 / camera.framesLeft());
        if (turn) {
            ++turns;
            EXPECT_EQ(camera.verticalDistance(), 0);
            EXPECT_GE(camera.framesLeft(), 100);
            EXPECT_LE(camera.framesLeft(), 198);
            EXPECT_EQ(camera.framesLeft() % 2, 0);
            EXPECT_GE(camera.turnAngle(), 1000);
            EXPECT_LE(camera.turnAngle(), 2599);
            EXPECT_EQ(camera.turnStep(), camera.turnAngle() / camera.framesLeft());
            EXPECT_EQ(camera.heightMovesInRow(), 0);
        } else {
            ++heights;
            EXPECT_GE(camera.framesLeft(), 50);
            EXPECT_LE(camera.framesLeft(), 99);
            EXPECT_GE(std::abs(camera.verticalDistance()), 4000);
            EXPECT_LE(std::abs(camera.verticalDistance()), 6999);
            EXPECT_EQ(camera.verticalStep(), camera.verticalDistance() / camera.framesLeft());
            EXPECT_EQ(camera.turnsInRow(), 0);
        }
    }
    EXPECT_GT(turns, 1000);
    EXPECT_GT(heights, 1000);
    EXPECT_GT(pairsOfTurns, 100);
    EXPECT_GT(pairsOfHeights, 100);
}

struct HeightCase {
    int32_t height;
    bool mayGoUp;
    bool mayGoDown;
};

class CameraHeight : public Camera, public ::testing::WithParamInterface<HeightCase> {};

TEST_P(CameraHeight, DirectionOfHeightMoves) {
    const HeightCase& c = GetParam();
    // The height must be set before startMove, which depends on it for the direction; as nothing
    // steps the camera here, it holds for all 600 draws.
    placeViewer(5400, c.height, 5400, 2000);
    CameraMotion camera(viewer);
    int up = 0, down = 0;
    for (int move = 0; move < 600; ++move) {
        camera.startMove(true);
        if (isTurn(camera)) continue;
        (camera.verticalDistance() > 0 ? up : down)++;
    }
    EXPECT_EQ(up > 0, c.mayGoUp);
    EXPECT_EQ(down > 0, c.mayGoDown);
}

// The pairs 7000/6999 and 501/500 sit on both sides of the two limits: at 7000 just down is left,
// at 500 just up. The height names the case, so no two cases may share one.
INSTANTIATE_TEST_SUITE_P(
    Heights, CameraHeight,
    ::testing::Values(HeightCase{8000, false, true}, HeightCase{7000, false, true},
                      HeightCase{6999, true, true}, HeightCase{3600, true, true},
                      HeightCase{501, true, true}, HeightCase{500, true, false},
                      HeightCase{300, true, false}),
    [](const auto& testCase) { return std::to_string(testCase.param.height); });

TEST_F(Camera, HundredFrameTurn) {
    // The draws: kind 2 (a turn), 50 + 0 frames (doubled), 1000 + 600 tenths.
    ASSERT_TRUE(seedBefore(kSearchSeed, {{3, 2}, {50, 0}, {1600, 600}}));
    CameraMotion camera(viewer);
    camera.startMove(true);
    ASSERT_EQ(camera.framesLeft(), 100);
    ASSERT_EQ(camera.turnAngle(), 1600);
    EXPECT_EQ(camera.turnStep(), 16);
    EXPECT_EQ(camera.phaseStep(), 18);

    const korvex::WorldPoint start = viewer.position();
    const korvex::Angle startHeading = viewer.heading();
    const double startRadius = radius();
    // The sine of 0: an orbit and a turn by nothing, which only puts the eye
    // back on its circle (to the unit).
    camera.step(true, kOrbitScale);
    EXPECT_NEAR(viewer.position().x, start.x, 1);
    EXPECT_NEAR(viewer.position().z, start.z, 1);
    EXPECT_EQ(viewer.position().y, start.y);
    EXPECT_EQ(viewer.heading(), startHeading);
    EXPECT_EQ(camera.framesLeft(), 99);

    // Sums the turn actually made. The untruncated amounts come to 1600, and the 99 frames that
    // follow lose less than one tenth each, so the sum stays above 1501.
    int turned = 0;
    korvex::Angle heading = viewer.heading();
    for (int frame = 2; frame <= 100; ++frame) {
        ASSERT_EQ(camera.active(), 1) << "frame " << frame;
        camera.step(true, kOrbitScale);
        // Adding 3600 before the modulus carries the difference over the wrap: 3590 to 5 gives 15.
        // A turn the other way by 1 gives 3599 and breaks the limit below.
        const int delta = (viewer.heading() - heading + 3600) % 3600;
        EXPECT_LE(delta, 26);  // at most 16 x pi/2 a frame, always the same way
        turned += delta;
        heading = viewer.heading();
        EXPECT_EQ(viewer.height(), start.y);
        EXPECT_NEAR(radius(), startRadius, 1.0);
    }
    EXPECT_EQ(camera.active(), 0);
    EXPECT_EQ(camera.framesLeft(), 0);
    // About the drawn angle, less the truncation of each frame's amount.
    EXPECT_GT(turned, 1450);
    EXPECT_LE(turned, 1600);

    const korvex::WorldPoint end = viewer.position();
    camera.step(true, kOrbitScale);
    EXPECT_EQ(viewer.position(), end);
}

struct LimitCase {
    int32_t startHeight;
    int16_t kind;  // 0 rises below 7000, 1 sinks above 500
    bool up;
};

class CameraLimit : public Camera, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(CameraLimit, HeightMoveStopsAtTheBand) {
    const LimitCase& c = GetParam();
    placeViewer(5400, c.startHeight, 5400, 2000);
    // The kind, any frame count, a distance of 4000 + 1000.
    ASSERT_TRUE(seedBefore(kSearchSeed, {{3, c.kind}, {50, -1}, {3000, 1000}}));
    CameraMotion camera(viewer);
    camera.startMove(true);
    ASSERT_EQ(camera.verticalDistance(), c.up ? 5000 : -5000);

    int32_t previous = viewer.height();
    while (camera.active()) {
        camera.step(true, kOrbitScale);
        EXPECT_LE(viewer.height(), CameraMotion::kHighestHeight);
        EXPECT_GE(viewer.height(), CameraMotion::kLowestHeight);
        EXPECT_TRUE(c.up ? viewer.height() >= previous : viewer.height() <= previous);
        // Left alone once the move has ended, so previous keeps the height from before the last
        // step; the equality after the loop then shows that this step did not move the viewer.
        if (camera.active()) previous = viewer.height();
    }
    // Stopped before its frames were used up, on a frame that did not move,
    // within one step of the limit.
    EXPECT_GT(camera.framesLeft(), 0);
    EXPECT_EQ(viewer.height(), previous);
    // The sine is at most 1, so this bounds what one frame can add; a wider gap to the limit would
    // mean the move stopped too soon.
    const double maxStep = std::abs(camera.verticalStep()) * kOrbitScale;
    if (c.up)
        EXPECT_GT(viewer.height() + maxStep, CameraMotion::kHighestHeight);
    else
        EXPECT_LT(viewer.height() - maxStep, CameraMotion::kLowestHeight);
}

INSTANTIATE_TEST_SUITE_P(Limits, CameraLimit,
                         ::testing::Values(LimitCase{6000, 0, true}, LimitCase{4000, 1, false}),
                         [](const auto& testCase) { return testCase.param.up ? "Up" : "Down"; });

// With up and down off, a height move neither clears the turn nor resets turnsInRow. After two
// turns the count stays at 2, which bars a third, so later moves run the second turn's step again
// with new frame counts.
TEST_F(Camera, WithoutUpDownMovesRepeatTheSecondTurn) {
    CameraMotion camera(viewer);
    int seenTurns = 0;
    int16_t angle = 0;
    double step = 0.0;
    for (int move = 0; move < 200; ++move) {
        const int16_t turnsBefore = camera.turnsInRow();
        camera.startMove(false);
        EXPECT_EQ(camera.verticalDistance(), 0);
        EXPECT_EQ(camera.heightMovesInRow(), 0);
        if (camera.turnsInRow() > turnsBefore) {
            ++seenTurns;
            angle = camera.turnAngle();
            step = camera.turnStep();
            ASSERT_LE(seenTurns, 2) << "a third turn in a row";
        } else {
            // A height move changes nothing but its frame count.
            EXPECT_EQ(camera.turnAngle(), angle);
            EXPECT_EQ(camera.turnStep(), step);
            EXPECT_GE(camera.framesLeft(), 50);
            EXPECT_LE(camera.framesLeft(), 99);
        }
        const int32_t height = viewer.height();
        korvex::Angle heading = viewer.heading();
        while (camera.active()) {
            camera.step(false, kOrbitScale);
            EXPECT_LE((viewer.heading() - heading + 3600) % 3600, 26);
            heading = viewer.heading();
        }
        EXPECT_EQ(viewer.height(), height);
    }
    EXPECT_EQ(seenTurns, 2);
    EXPECT_EQ(camera.turnsInRow(), 2);
}

TEST_F(Camera, HeightMoveStandsStillOnceUpDownIsOff) {
    // A height move started while up and down was on, run after it went off.
    ASSERT_TRUE(seedBefore(kSearchSeed, {{3, 0}, {50, -1}, {3000, -1}}));
    CameraMotion camera(viewer);
    camera.startMove(true);
    ASSERT_NE(camera.verticalDistance(), 0);
    const korvex::WorldPoint start = viewer.position();
    // Frames still run down with up and down off, at least 50 of them, though the position stays
    // put.
    EXPECT_GT(runToEnd(camera, false), 49);
    EXPECT_EQ(viewer.position(), start);
}

TEST_F(Camera, IdleStepDoesNothing) {
    CameraMotion camera(viewer);
    const korvex::WorldPoint start = viewer.position();
    camera.step(true, kOrbitScale);
    EXPECT_EQ(viewer.position(), start);
    EXPECT_EQ(camera.framesLeft(), 0);
    ASSERT_TRUE(seedBefore(kSearchSeed, {{3, 2}}));
    camera.startMove(true);
    camera.stop();
    camera.step(true, kOrbitScale);
    EXPECT_EQ(viewer.position(), start);
}

}  // namespace
}  // namespace scene_test
