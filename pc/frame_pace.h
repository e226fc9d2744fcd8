// The pace of the emulated machine's frames, the same for every host that
// keeps real time. On the VGA a frame lasts what the program draws plus its
// frame delay; here a frame lasts a reference period scaled by
//     (kVgaWorkMicros + delay) / (kVgaWorkMicros + 8 ms),
// kVgaWorkMicros being what a 70 Hz VGA period leaves after the default
// delay: the default delay gives exactly one reference period, and each
// millisecond of delay a step as long as on the VGA. The reference rate is
// the display's divided by the whole number that brings it nearest to the
// VGA's 70 (60 -> 60, 75 -> 75, 120 -> 60, 144 -> 72, 240 -> 60), so the
// default pace is smooth on every usual display and no faster on a fast one.
// A finished frame is shown at the display's next refresh after it is due;
// a frame that a newer one follows before that refresh is not shown.
//
// The frame delay is not slept on its own: it lengthens the frame, and the
// host holds the program once per frame, at the flip. Times are a host's
// monotonic nanoseconds.
#pragma once

#include <cstdint>

namespace pc {

class FramePace {
  public:
    using Nanos = int64_t;
    static constexpr Nanos kSecond = 1'000'000'000;
    static constexpr int kVgaHz = 70;
    static constexpr uint32_t kDefaultDelayMs = 8;
    static constexpr int64_t kVgaWorkMicros = 6290;
    // Nothing of the window can be seen: at most this many frames a second.
    static constexpr int kHiddenHz = 5;
    // A wait this long after a frame is no frame delay: the pages stopped
    // flipping (a text screen, the end of the run).
    static constexpr Nanos kFrameGap = kSecond / 10;

    // The whole number that brings displayHz / n nearest to 70; of two as
    // near, the larger (the slower rate). At least 1.
    static int refreshesPerFrame(double displayHz);

    // Frames at the display's rate divided by refreshesPerFrame.
    static FramePace followingDisplay(double displayHz);
    // Frames at referenceHz (0: not paced, every frame as soon as drawn),
    // shown on a display of displayHz.
    static FramePace atRate(double referenceHz, double displayHz);

    bool paced() const { return referencePeriod_ > 0; }
    // Frames a second at the default delay (0 when not paced).
    double referenceHz() const;
    Nanos displayPeriod() const { return displayPeriod_; }
    // How long a frame lasts whose waits add up to delayMs (0 when not
    // paced).
    Nanos framePeriod(uint32_t delayMs) const;

    // The program waits ms milliseconds at now. True when the wait is part
    // of the frame being drawn (the host returns at once and the next flip
    // is held for it); false when the host is to wait it out itself.
    bool takeDelay(uint32_t ms, Nanos now);

    struct Flip {
        Nanos holdUntil;  // the program goes on no sooner than this
        bool show;        // show the new page then
    };
    // The program flipped a page at now.
    Flip pageFlipped(Nanos now);
    // A frame flipped but not shown is to be shown from the first refresh
    // that showed none (it may have passed), if no newer one comes first.
    Nanos nextRefresh() const { return origin_ + (lastShown_ + 1) * displayPeriod_; }
    // The host showed the shown page at now (a flip's, or one left over).
    void shown(Nanos now);

    // Nothing of the picture can be seen: frames slow to kHiddenHz and none
    // is shown.
    void setHidden(bool hidden) { hidden_ = hidden; }
    bool hidden() const { return hidden_; }

    // The pages stopped flipping (a text mode, a new display): the next
    // flip starts the schedule anew.
    void restart() { started_ = false; }

  private:
    FramePace(Nanos referencePeriod, Nanos displayPeriod)
        : referencePeriod_(referencePeriod), displayPeriod_(displayPeriod) {}
    int64_t refreshIndexAtOrAfter(Nanos t) const;

    Nanos referencePeriod_;  // 0: not paced
    Nanos displayPeriod_;
    bool hidden_ = false;
    bool started_ = false;
    Nanos origin_ = 0;          // a refresh of the display, the schedule's start
    Nanos due_ = 0;             // when the last frame was due
    Nanos heldUntil_ = 0;       // when the program went on after it
    uint32_t delayMs_ = 0;      // the waits taken into the frame being drawn
    uint32_t lastDelayMs_ = 0;  // those of the frame before
    int64_t lastShown_ = -1;    // the refresh that last showed a frame
};

}  // namespace pc
