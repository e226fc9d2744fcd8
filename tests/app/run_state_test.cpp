/*
 * Checks the state a run starts with and the two rules it rests on: which dates are in season and
 * how many frames lie between two snow checks. The season rule is tested directly on month and
 * day, then through the date of a test machine's clock, which initialRunState reads when called.
 */
#include "app/run_state.h"

#include <gtest/gtest.h>

#include <vector>

#include "pc/bare_host.h"
#include "pc/machine.h"
#include "support/test_machine.h"

namespace {

// inSeason is 1 or 0, the same form in which the lights and the star are switched.
struct SeasonCase {
    int month, day;
    int16_t inSeason;
};

class Season : public testing::TestWithParam<SeasonCase> {};

TEST_P(Season, RunsFromTheFirstOfOctoberToTheFifteenthOfJanuary) {
    const SeasonCase& c = GetParam();
    EXPECT_EQ(app::inSeasonOn(c.month, c.day), c.inSeason) << c.month << "-" << c.day;
}

// Both edges are covered from each side: 15 and 16 January, 30 September and 1 October.
INSTANTIATE_TEST_SUITE_P(Dates, Season,
                         testing::Values(SeasonCase{1, 1, 1}, SeasonCase{1, 15, 1},
                                         SeasonCase{1, 16, 0}, SeasonCase{2, 1, 0},
                                         SeasonCase{6, 15, 0}, SeasonCase{9, 30, 0},
                                         SeasonCase{10, 1, 1}, SeasonCase{11, 30, 1},
                                         SeasonCase{12, 31, 1}));

TEST(RunState, StartsWithTheLightsOnOnlyInSeasonAsDosGivesTheDate) {
    test_support::TestMachine<> test;
    pc::Machine& machine = test.machine;
    // The date must be set before initialRunState, which decides the lights once; the later change
    // leaves the state in off as it is.
    machine.clock.setStartDate({2025, 1, 16});
    app::RunState off = app::initialRunState();
    EXPECT_EQ(off.lightsOn, 0);
    EXPECT_EQ(off.starOn, 0);
    machine.clock.setStartDate({2025, 10, 1});
    app::RunState on = app::initialRunState();
    EXPECT_EQ(on.lightsOn, 1);
    EXPECT_EQ(on.starOn, 1);

    EXPECT_EQ(on.watchPorts, 0);
    EXPECT_EQ(on.watchMouse, 0);
    EXPECT_EQ(on.motionGrace, 50);
    EXPECT_EQ(on.frameCount, 0);
    EXPECT_EQ(on.starColourIndex, 112);
    EXPECT_EQ(on.starColourPresses, 0);
    EXPECT_EQ(on.cameraIdleCountdown, 300);
    EXPECT_EQ(on.autoColorCountdown, 150);
    // A quarter turn in radians, pi / 2.
    EXPECT_DOUBLE_EQ(on.orbitScale, 1.5707963267948966);
}

TEST(RunState, ChecksTheSnowEveryFiveSecondsOfFramesOfTheBoundedRate) {
    // The rate is bounded to 5 to 60 before it is multiplied by 5: 61 counts as 60 and gives 300,
    // -5 counts as 5 and gives 25. Unbounded, 6554 would give 32770, above the 16-bit limit of
    // 32767.
    struct Case {
        int16_t frameRate, frames;
    };
    // -F0, -FX, -F-5 and 6554 or more (whose five times would not fit) check
    // as the nearest rate in bounds does.
    for (const Case& c : std::vector<Case>{{20, 100},
                                           {5, 25},
                                           {60, 300},
                                           {0, 25},
                                           {-5, 25},
                                           {61, 300},
                                           {6554, 300},
                                           {-32768, 25}})
        EXPECT_EQ(app::framesPerCheck(c.frameRate), c.frames) << c.frameRate;
}

}  // namespace
