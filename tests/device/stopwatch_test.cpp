/*
 * Checks a tick-counting stopwatch against the machine's BIOS clock. The tests set the tick
 * counter through dos::biostime, start and stop the stopwatch around a new count or a host delay,
 * then compare the two counts it recorded and the seconds worked out from them. The machine and
 * the stopwatch belong to the fixture, and gtest builds a new fixture for each test, so no count
 * carries over.
 */
#include "device/stopwatch.h"

#include <gtest/gtest.h>

#include "pc/bare_host.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "support/test_machine.h"

namespace {

class StopwatchTest : public ::testing::Test, protected test_support::TestMachine<> {
  protected:
    StopwatchTest() { machine.clock.setStartTimeOfDay(0); }

    device::Stopwatch stopwatch;
};

TEST_F(StopwatchTest, CountsWholeTicksOfTheBiosClock) {
    struct Case {
        int32_t startAt;
        int32_t stopAt;
        double seconds;
    };
    // 100 to 110 is 10 ticks, 10 / 18.2 or about 0.549 s; 5000 to 5001 shows that the starting
    // count drops out.
    const Case cases[] = {
        {100, 100, 0.0},
        {100, 110, 10 / 18.2},
        {0, 19, 19 / 18.2},
        {5000, 5001, 1 / 18.2},
    };
    for (const Case& c : cases) {
        dos::biostime(1, c.startAt);
        stopwatch.start();
        dos::biostime(1, c.stopAt);
        stopwatch.stop();
        EXPECT_EQ(stopwatch.startTicks(), c.startAt);
        EXPECT_EQ(stopwatch.stopTicks(), c.stopAt);
        EXPECT_DOUBLE_EQ(stopwatch.seconds(), c.seconds) << c.startAt << " to " << c.stopAt;
    }
}

TEST_F(StopwatchTest, ClearSetsBothCountsToZero) {
    dos::biostime(1, 1234);
    stopwatch.start();
    stopwatch.stop();
    stopwatch.clear();
    EXPECT_EQ(stopwatch.startTicks(), 0);
    EXPECT_EQ(stopwatch.stopTicks(), 0);
    EXPECT_EQ(stopwatch.seconds(), 0.0);
}

TEST_F(StopwatchTest, FollowsTheClockAsTimePasses) {
    dos::biostime(1, 0);
    stopwatch.start();
    host.delay(1000);  // 18.2 ticks go by: the counter shows 18
    stopwatch.stop();
    EXPECT_EQ(stopwatch.stopTicks() - stopwatch.startTicks(), 18);
    EXPECT_NEAR(stopwatch.seconds(), 1.0, 1 / 18.2);
}

// The counter starts again from 0 at midnight; a measurement across it still
// gives the few ticks that passed, not a negative time.
TEST_F(StopwatchTest, MeasuresAcrossMidnight) {
    dos::biostime(1, device::Stopwatch::kTicksPerDay - 3);
    stopwatch.start();
    host.delay(1000);
    stopwatch.stop();
    // From 3 ticks before midnight, 18 ticks bring the counter round to 15, below the start.
    EXPECT_LT(stopwatch.stopTicks(), stopwatch.startTicks());
    EXPECT_NEAR(stopwatch.seconds(), 18 / 18.2, 1 / 18.2);
}

}  // namespace
