/*
 * Drives the emulated clock from a host whose time the tests set by hand, and reads it back as
 * ticks, seconds and dates through the DOS and BIOS calls. Start values for the date, time of day
 * and seconds are given to machine.clock, and the host's milliseconds are added to them. Since
 * each reading moves the host on by one millisecond, the order and number of readings matter to
 * the expected values.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pc/bare_host.h"
#include "pc/bios_clock.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "support/test_machine.h"

namespace {

class ClockTest : public ::testing::Test, protected test_support::TestMachine<> {
  protected:
    // The clock sees millis at its next reading (a BareHost's clock moves
    // one millisecond each time it is read).
    void readNextAt(uint64_t millis) { host.now = millis - 1; }
};

TEST_F(ClockTest, TicksCountAtTheTimersRate) {
    struct Case {
        uint64_t millis;
        int32_t ticks;
    };
    // 1193182 / 65536 ticks a second: a tick every 54.925 ms.
    const std::vector<Case> cases = {
        {1, 0}, {54, 0}, {55, 1}, {109, 1}, {110, 2}, {1000, 18}, {10'000, 182}, {3'600'000, 65543},
    };
    // Part ticks are dropped: 54 ms is still tick 0 and 55 ms is tick 1. An hour is 65543.4 ticks,
    // so 65543.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.millis);
        readNextAt(c.millis);
        EXPECT_EQ(dos::biostime(0, 0), c.ticks);
    }
}

TEST_F(ClockTest, EveryReadingAsksTheHost) {
    dos::biostime(0, 0);
    dos::time(nullptr);
    pc::machine().clock.date();
    EXPECT_EQ(host.now, 3u);
}

TEST_F(ClockTest, TicksCountFromTheStartTimeOfDay) {
    machine.clock.setStartTimeOfDay(12 * 3'600'000);  // noon
    readNextAt(1000);
    // The product is about 5 x 10^13, far past 32 bits, so it is formed in 64 bits and divided
    // last. The result is tick 786539.
    EXPECT_EQ(dos::biostime(0, 0), int32_t((12 * 3'600'000ull + 1000) * 1193182 / 65'536'000));
}

TEST_F(ClockTest, MidnightStartsTheCountAgainAndMovesTheDate) {
    machine.clock.setStartDate({2023, 12, 31});
    machine.clock.setStartTimeOfDay(86'399'000);  // 23:59:59
    bios::Registers in, out;
    in.ax = 0x0000;

    readNextAt(1);
    dos::int86(0x1A, in, out);
    EXPECT_EQ(out.al(), 0);
    EXPECT_GT(uint32_t(out.cx) << 16 | out.dx, 0x180000u);

    // Two seconds after 23:59:59 the time is 86,401,000 ms, or tick 1573060. Taking off the BIOS
    // day of 1573040 ticks leaves 20, not the 18 that one second alone would give.
    readNextAt(2000);
    dos::int86(0x1A, in, out);
    EXPECT_EQ(out.al(), 1);                           // a midnight went by
    EXPECT_EQ(uint32_t(out.cx) << 16 | out.dx, 20u);  // the BIOS day is 1800B0h ticks
    dos::int86(0x1A, in, out);
    EXPECT_EQ(out.al(), 0);  // told once

    // The date has moved on even though the midnight flag was already used up by the earlier read.
    dos::date today{};
    dos::getdate(&today);
    EXPECT_EQ(today.da_year, 2024);
    EXPECT_EQ(today.da_mon, 1);
    EXPECT_EQ(today.da_day, 1);
}

TEST_F(ClockTest, SettingTheTicks) {
    readNextAt(5000);
    dos::biostime(1, 100'000);
    EXPECT_EQ(dos::biostime(0, 0), 100'000);  // one millisecond later: same tick
    // 1000 ms is 18.2 ticks, which adds 18 to the count that was set.
    host.delay(1000);
    EXPECT_EQ(dos::biostime(0, 0), 100'018);
}

TEST_F(ClockTest, DateAndSecondsAreTheHostsSettings) {
    machine.clock.setStartDate({2024, 1, 15});
    machine.clock.setStartSeconds(1'700'000'000);
    dos::date today{};
    dos::getdate(&today);
    EXPECT_EQ(today.da_year, 2024);
    EXPECT_EQ(today.da_mon, 1);
    EXPECT_EQ(today.da_day, 15);

    // The half second is dropped, and the result is both returned and stored.
    readNextAt(2500);
    int32_t stored = 0;
    EXPECT_EQ(dos::time(&stored), 1'700'000'002);
    EXPECT_EQ(stored, 1'700'000'002);
}

TEST_F(ClockTest, SecondsWrapInThirtyTwoBits) {
    // One second past the largest signed 32-bit value gives 80000000h, which reads as INT32_MIN.
    machine.clock.setStartSeconds(0x7FFF'FFFFll);
    readNextAt(1000);
    EXPECT_EQ(dos::time(nullptr), INT32_MIN);
}

TEST_F(ClockTest, DelayWaitsThroughTheHost) {
    dos::delay(300);
    EXPECT_EQ(host.now, 300u);
    // A Stopwatch's seconds: whole ticks over 18.2.
    int32_t start = dos::biostime(0, 0);
    // 10,000 ms is about 182.07 ticks, so the difference is 182 or 183 depending on where in a
    // tick it starts. 183 / 18.2 is 10.055, which the tolerance of 0.06 still admits.
    dos::delay(10'000);
    int32_t stop = dos::biostime(0, 0);
    EXPECT_NEAR((stop - start) / 18.2, 10.0, 0.06);
}

}  // namespace
