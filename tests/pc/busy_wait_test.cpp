#include "pc/busy_wait.h"

#include <gtest/gtest.h>

namespace {

using pc::BusyWaitThrottle;
constexpr BusyWaitThrottle::Nanos kMs = BusyWaitThrottle::kMillisecond;

// The polls of one millisecond: the last of kBusyPolls asks for a sleep to
// the millisecond's end, the ones before it for none.
TEST(BusyWaitThrottle, ManyPollsInAMillisecondSleepToItsEnd) {
    BusyWaitThrottle throttle;
    const BusyWaitThrottle::Nanos start = 10 * kMs;
    EXPECT_FALSE(throttle.poll(start));  // a new millisecond begins here
    for (int i = 1; i < BusyWaitThrottle::kBusyPolls; ++i)
        ASSERT_FALSE(throttle.poll(start + i)) << "poll " << i;
    EXPECT_EQ(throttle.poll(start + 500'000), start + kMs);
}

// Polls spread out, a page flip or a delay between them, or a sleep taken
// make no busy wait.
TEST(BusyWaitThrottle, SpreadOrInterruptedPollsNeverSleep) {
    BusyWaitThrottle throttle;
    BusyWaitThrottle::Nanos now = 0;
    for (int i = 0; i < 3 * BusyWaitThrottle::kBusyPolls; ++i, now += kMs / 100)
        ASSERT_FALSE(throttle.poll(now)) << "spread poll " << i;

    now = 100 * kMs;
    throttle.poll(now);
    for (int i = 0; i < 3 * BusyWaitThrottle::kBusyPolls; ++i) {
        if (i % 100 == 99) throttle.reset();
        ASSERT_FALSE(throttle.poll(now + 1)) << "poll " << i << " after resets";
    }

    throttle.reset();
    for (int i = 0; i < BusyWaitThrottle::kBusyPolls - 1; ++i) throttle.poll(now + 2);
    ASSERT_TRUE(throttle.poll(now + 2));
    throttle.slept(now + kMs);
    EXPECT_FALSE(throttle.poll(now + kMs + 1));
}

}  // namespace
