#include "pc/frame_pace.h"

#include <algorithm>
#include <cmath>

namespace pc {

namespace {

using Nanos = FramePace::Nanos;

Nanos periodOf(double hz) {
    return Nanos(std::llround(double(FramePace::kSecond) / hz));
}

// A display that reports no rate is taken to refresh at the VGA's.
Nanos displayPeriodOf(double displayHz) {
    return periodOf(displayHz > 0 ? displayHz : FramePace::kVgaHz);
}

// a / b rounded up, for b > 0 and any a.
int64_t ceilDiv(int64_t a, int64_t b) {
    return a >= 0 ? (a + b - 1) / b : -(-a / b);
}

int64_t floorDiv(int64_t a, int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

}  // namespace

int FramePace::refreshesPerFrame(double displayHz) {
    int best = 1;
    for (int n = 2; displayHz / n >= kVgaHz / 2.0; ++n)
        if (std::abs(displayHz / n - kVgaHz) <= std::abs(displayHz / best - kVgaHz)) best = n;
    return best;
}

FramePace FramePace::followingDisplay(double displayHz) {
    const Nanos display = displayPeriodOf(displayHz);
    // Whole refreshes, so that at the default delay every frame falls on one.
    return FramePace(display * refreshesPerFrame(displayHz > 0 ? displayHz : kVgaHz), display);
}

FramePace FramePace::atRate(double referenceHz, double displayHz) {
    return FramePace(referenceHz > 0 ? periodOf(referenceHz) : 0, displayPeriodOf(displayHz));
}

double FramePace::referenceHz() const {
    return paced() ? double(kSecond) / double(referencePeriod_) : 0;
}

FramePace::Nanos FramePace::framePeriod(uint32_t delayMs) const {
    constexpr int64_t kDefaultFrameMicros = kVgaWorkMicros + kDefaultDelayMs * 1000;
    const int64_t micros = kVgaWorkMicros + int64_t(delayMs) * 1000;
    return (referencePeriod_ * micros + kDefaultFrameMicros / 2) / kDefaultFrameMicros;
}

// A wait is the frame's own while the pages flip: after a flip, before the
// pages have stood still for kFrameGap, and as long as the frame's waits
// add up to no more than that.
bool FramePace::takeDelay(uint32_t ms, Nanos now) {
    if (!paced() || !started_ || now - heldUntil_ > kFrameGap) return false;
    if (framePeriod(delayMs_ + ms) > kFrameGap + framePeriod(0)) return false;
    delayMs_ += ms;
    return true;
}

int64_t FramePace::refreshIndexAtOrAfter(Nanos t) const {
    return ceilDiv(t - origin_, displayPeriod_);
}

FramePace::Flip FramePace::pageFlipped(Nanos now) {
    const Nanos hiddenPeriod = kSecond / kHiddenHz;
    Nanos period = framePeriod(delayMs_);
    if (hidden_) period = std::max(period, hiddenPeriod);
    lastDelayMs_ = delayMs_;
    delayMs_ = 0;

    if (!started_) {
        started_ = true;
        origin_ = now;
        due_ = now;
        lastShown_ = -1;
    } else {
        due_ += period;
        // Late by a whole frame (a slow machine, a busy core, the window
        // seen again): the schedule starts again at the refresh now falls
        // in, without hurrying to catch up.
        if (now > due_ + period)
            due_ = origin_ + floorDiv(now - origin_, displayPeriod_) * displayPeriod_;
    }
    Flip flip{std::max(now, due_), false};
    if (!hidden_) {
        // A frame drawn late, or not paced, is shown at once when the
        // refresh it falls in showed none yet; else at the next.
        const int64_t current = floorDiv(now - origin_, displayPeriod_);
        const int64_t refresh =
            !paced()
                ? current
                : std::max(lastShown_ + 1, due_ <= now ? current : refreshIndexAtOrAfter(due_));
        const Nanos showAt = std::max(now, origin_ + refresh * displayPeriod_);
        // Paced, a frame is not shown when the next one at this delay is due
        // by the same refresh.
        const bool superseded =
            paced() ? due_ + framePeriod(lastDelayMs_) <= showAt : refresh <= lastShown_;
        if (!superseded) {
            flip = {showAt, true};
            lastShown_ = refresh;
        }
    }
    heldUntil_ = flip.holdUntil;
    return flip;
}

void FramePace::shown(Nanos now) {
    lastShown_ = std::max(lastShown_, floorDiv(now - origin_, displayPeriod_));
}

}  // namespace pc
