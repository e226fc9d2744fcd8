#include "pc/frame_pace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using pc::FramePace;
using Nanos = FramePace::Nanos;
constexpr Nanos kMs = 1'000'000;

// A program on a host that keeps the pace: each frame takes drawMs to draw,
// then its page is flipped (the host holds it as the pace says) and its
// frame delay is waited. What the display showed, and when.
struct PacedRun {
    int frames = 0;
    std::vector<Nanos> shownAt;

    double shownPerSecond(Nanos over) const { return double(shownAt.size()) * 1e9 / double(over); }
    Nanos longestGap() const {
        Nanos longest = 0;
        for (size_t i = 1; i < shownAt.size(); ++i)
            longest = std::max(longest, shownAt[i] - shownAt[i - 1]);
        return longest;
    }
};

PacedRun runFor(FramePace& pace, Nanos& now, Nanos until, uint32_t delayMs, Nanos draw = kMs / 4) {
    PacedRun run;
    while (now < until) {
        now += draw;
        const FramePace::Flip flip = pace.pageFlipped(now);
        ++run.frames;
        EXPECT_GE(flip.holdUntil, now);
        now = flip.holdUntil;
        if (flip.show) run.shownAt.push_back(now);
        if (delayMs != 0 && !pace.takeDelay(delayMs, now)) now += delayMs * kMs;
    }
    return run;
}

TEST(FramePaceTest, TheReferenceRateIsTheDisplaysNearestTheVgas) {
    struct Case {
        double displayHz;
        int refreshes;
        double referenceHz;
    };
    const std::vector<Case> cases = {
        {60, 1, 60},  {70, 1, 70},    {75, 1, 75},  {100, 2, 50}, {120, 2, 60},
        {144, 2, 72}, {165, 2, 82.5}, {240, 4, 60},  // 80 and 60 are as near: the slower
        {360, 5, 72}, {0, 1, 70},                    // no rate reported: the VGA's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.displayHz);
        if (c.displayHz > 0) {
            EXPECT_EQ(FramePace::refreshesPerFrame(c.displayHz), c.refreshes);
        }
        EXPECT_NEAR(FramePace::followingDisplay(c.displayHz).referenceHz(), c.referenceHz, 0.01);
    }
    EXPECT_NEAR(FramePace::atRate(70, 60).referenceHz(), 70, 0.001);
    EXPECT_FALSE(FramePace::atRate(0, 60).paced());
}

TEST(FramePaceTest, EveryDelayStepLengthensTheFrameAsOnTheVga) {
    const FramePace pace = FramePace::followingDisplay(60);
    // The default delay: one reference period, that is one refresh.
    EXPECT_EQ(pace.framePeriod(FramePace::kDefaultDelayMs), pace.displayPeriod());
    for (uint32_t delay = 0; delay < 20; ++delay) {
        SCOPED_TRACE(delay);
        const double step = double(pace.framePeriod(delay + 1) - pace.framePeriod(delay));
        // A millisecond of the VGA's is 60 / 70 of one here.
        EXPECT_NEAR(step, 1e6 * 70 / 60, 5e3);
    }
    // At 70 a second the frame lasts what it did on the VGA: 1/70 s at the
    // default, the delay on top of the drawing otherwise.
    const FramePace vga = FramePace::atRate(70, 70);
    EXPECT_NEAR(double(vga.framePeriod(8)), 1e9 / 70, 1e3);
    EXPECT_NEAR(double(vga.framePeriod(20)), 1e9 / 70 + 12e6, 5e3);
}

// The default on the usual displays: one frame at each refresh, or at each
// second one, shown evenly.
TEST(FramePaceTest, TheDefaultDelayIsShownEvenlyOnEveryUsualDisplay) {
    struct Case {
        double displayHz;
        double shownHz;
    };
    for (const Case& c : std::vector<Case>{{60, 60}, {75, 75}, {120, 60}, {144, 72}, {240, 60}}) {
        SCOPED_TRACE(c.displayHz);
        FramePace pace = FramePace::followingDisplay(c.displayHz);
        Nanos now = 0;
        const PacedRun run = runFor(pace, now, 10'000 * kMs, FramePace::kDefaultDelayMs);
        EXPECT_NEAR(run.shownPerSecond(now), c.shownHz, 0.2);
        EXPECT_EQ(run.frames, int(run.shownAt.size()));
        EXPECT_LE(double(run.longestGap()), 1e9 / c.shownHz + 1e3);
    }
}

// On a 60 Hz display each step of the delay makes fewer frames; faster
// than the display, the frames are made and only the newest are shown.
TEST(FramePaceTest, EveryDelayStepChangesThePace) {
    double madeBefore = 0;
    for (uint32_t delay = 0; delay <= 20; delay += 2) {
        SCOPED_TRACE(delay);
        FramePace pace = FramePace::followingDisplay(60);
        Nanos now = 0;
        const PacedRun run = runFor(pace, now, 10'000 * kMs, delay);
        const double made = run.frames * 1e9 / double(now);
        EXPECT_NEAR(made, 1e9 / double(pace.framePeriod(delay)), 0.5);
        if (delay > 0) {
            EXPECT_LT(made, 0.95 * madeBefore);
        }
        if (delay > FramePace::kDefaultDelayMs) {
            EXPECT_GT(made, 0.8 * madeBefore);
        }
        madeBefore = made;
        EXPECT_NEAR(run.shownPerSecond(now), std::min(made, 60.0), 0.5);
        // Never two frames at one refresh.
        for (size_t i = 1; i < run.shownAt.size(); ++i)
            ASSERT_GE(run.shownAt[i] - run.shownAt[i - 1], pace.displayPeriod());
    }
}

// A machine slower than the pace is not hurried to make up for lost time.
TEST(FramePaceTest, ASlowFrameStartsTheScheduleAgain) {
    FramePace pace = FramePace::followingDisplay(60);
    Nanos now = 0;
    runFor(pace, now, 1000 * kMs, 8);
    now += 500 * kMs;  // the process stopped for half a second
    const PacedRun after = runFor(pace, now, now + 1000 * kMs, 8);
    EXPECT_NEAR(after.shownPerSecond(1000 * kMs), 60, 1.5);
    EXPECT_LE(after.longestGap(), pace.displayPeriod() + kMs / 1000);
    // Drawing slower than the display: a frame as soon as each is drawn.
    const PacedRun slow = runFor(pace, now, now + 1000 * kMs, 8, 30 * kMs);
    EXPECT_NEAR(slow.frames, 1000 / 30, 2);
}

TEST(FramePaceTest, HiddenItMakesFewFramesAndShowsNoneUntilSeenAgain) {
    FramePace pace = FramePace::followingDisplay(60);
    Nanos now = 0;
    runFor(pace, now, 1000 * kMs, 8);
    pace.setHidden(true);
    const Nanos hiddenAt = now;
    const PacedRun hidden = runFor(pace, now, now + 10'000 * kMs, 8);
    EXPECT_LE(hidden.frames * 1e9 / double(now - hiddenAt), FramePace::kHiddenHz + 0.2);
    EXPECT_TRUE(hidden.shownAt.empty());
    pace.setHidden(false);
    const Nanos seenAt = now;
    const PacedRun seen = runFor(pace, now, now + 1000 * kMs, 8);
    ASSERT_FALSE(seen.shownAt.empty());
    EXPECT_LE(seen.shownAt.front() - seenAt, 1000 * kMs / FramePace::kHiddenHz + 20 * kMs);
    EXPECT_GE(seen.shownAt.size(), 57u);
}

// The frame delay is the frame's own; a wait before the pages flip, after
// they stopped, or one too long for a frame is the host's to wait out.
TEST(FramePaceTest, OnlyAWaitBetweenFlipsIsTakenIntoTheFrame) {
    FramePace pace = FramePace::followingDisplay(60);
    EXPECT_FALSE(pace.takeDelay(8, 0));  // no page flipped yet
    const FramePace::Flip first = pace.pageFlipped(kMs);
    EXPECT_TRUE(first.show);
    EXPECT_TRUE(pace.takeDelay(8, first.holdUntil + kMs));
    EXPECT_TRUE(pace.takeDelay(20, first.holdUntil + kMs));  // a beep's, in the same frame
    EXPECT_FALSE(pace.takeDelay(300, first.holdUntil + kMs));
    // The next flip is held for both waits.
    const FramePace::Flip second = pace.pageFlipped(first.holdUntil + 2 * kMs);
    EXPECT_GE(second.holdUntil - first.holdUntil, pace.framePeriod(28));
    EXPECT_FALSE(pace.takeDelay(8, second.holdUntil + FramePace::kFrameGap + kMs));

    pace.restart();  // back in text mode
    EXPECT_FALSE(pace.takeDelay(8, second.holdUntil + kMs));

    FramePace unpaced = FramePace::atRate(0, 60);
    unpaced.pageFlipped(0);
    EXPECT_FALSE(unpaced.takeDelay(8, kMs));
}

// Not paced, the program is never held; the display still takes one
// frame a refresh, and the host shows the last one left over at the next.
TEST(FramePaceTest, UnpacedFramesAreNeverHeldAndShownOnceARefresh) {
    FramePace pace = FramePace::atRate(0, 60);
    Nanos now = 0;
    int shown = 0, frames = 0;
    for (; now < 1000 * kMs; now += kMs / 10, ++frames) {
        const FramePace::Flip flip = pace.pageFlipped(now);
        EXPECT_EQ(flip.holdUntil, now);
        shown += flip.show;
    }
    EXPECT_EQ(frames, 10'000);
    EXPECT_NEAR(shown, 60, 1);
    const Nanos next = pace.nextRefresh();
    EXPECT_GT(next, now - pace.displayPeriod());
    EXPECT_LE(next, now + pace.displayPeriod());
    pace.shown(next);
    EXPECT_EQ(pace.nextRefresh(), next + pace.displayPeriod());
    EXPECT_FALSE(pace.pageFlipped(next + kMs / 10).show);
    EXPECT_TRUE(pace.pageFlipped(next + pace.displayPeriod()).show);
}

}  // namespace
