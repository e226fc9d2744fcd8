#include "hosts/sdl/sdl_host.h"

#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>

#include "hosts/sdl/sdl_display.h"
#include "hosts/sdl/sdl_input.h"
#include "hosts/sdl/serial_feed.h"
#include "hosts/sdl/speaker_sound.h"
#include "pc/busy_wait.h"
#include "pc/end_signals.h"
#include "pc/frame_pace.h"
#include "pc/machine.h"

namespace hosts {

namespace {

using Nanos = int64_t;
constexpr Nanos kSecond = 1'000'000'000;
// A program that has not flipped a page for this long draws on the shown
// page (the title screen, text mode): the window then takes it at the
// display's rate. While pages flip, only the flips present.
constexpr Nanos kFlipPause = pc::FramePace::kFrameGap;
// Window events are taken in at each present, and this often while the
// program polls without flipping pages (waiting for a key).
constexpr Nanos kEventPeriod = kSecond / 40;

Nanos monotonicNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return Nanos(now.tv_sec) * kSecond + now.tv_nsec;
}

void sleepUntil(Nanos deadline) {
    timespec when{time_t(deadline / kSecond), long(deadline % kSecond)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr) == EINTR) {
    }
}

}  // namespace

struct SdlHost::Impl {
    Impl(SdlOptions o, Recording* r)
        : options(std::move(o)), serial(options.connections), display(options), recording(r) {
        if (recording)
            display.recordInto([this](const pc::ShownPicture& picture) {
                recording->take(picture.pixels(), picture.lines(), millisNow());
            });
    }

    bool open();
    void present();
    void takeEvents();
    void refreshOrTakeEvents(Nanos now);
    Nanos refreshAt() const;
    void followDisplay();
    // Someone sees the window, or a recording takes what it would show.
    bool watched() const { return display.seen() || recording; }
    uint64_t millisNow() const { return uint64_t((monotonicNow() - start) / 1'000'000); }
    void poll();
    void throttleBusyWait();
    void waitUntil(Nanos deadline);

    SdlOptions options;
    pc::Machine* machine = nullptr;
    const Nanos start = monotonicNow();
    SerialFeed serial;
    SpeakerSound speaker;
    bool sounding = false;  // the speaker is on
    SdlDisplay display;
    Recording* recording;
    bool displayFailureReported = false;
    std::optional<SdlInput> input;  // once the machine is attached

    // The frames' pace on the display the window is on (refreshHz), built
    // anew when the window moves to another.
    pc::FramePace pace = pc::FramePace::atRate(0, SdlDisplay::kVgaRefreshHz);
    int paceDisplayHz = 0;
    // A flipped page waits for a refresh that showed none, unless a newer
    // one comes first.
    bool flipUnshown = false;
    Nanos lastFlip = start - kFlipPause;
    Nanos nextRefresh = 0;
    Nanos nextEvents = 0;
    pc::BusyWaitThrottle busyWait;
};

// Without a display the program records only that its graphics mode did not
// start: the reason and the way out go to stderr, once.
bool SdlHost::Impl::open() {
    if (display.isOpen()) return true;
    std::string why;
    if (!display.open(why)) {
        if (!displayFailureReported) std::fprintf(stderr, "yulemere: %s\n", why.c_str());
        displayFailureReported = true;
        return false;
    }
    followDisplay();
    present();
    return true;
}

// --retrace=HZ, else the display's own rate brought near the VGA's.
void SdlHost::Impl::followDisplay() {
    paceDisplayHz = display.refreshHz();
    pace = options.retraceHz ? pc::FramePace::atRate(*options.retraceHz, paceDisplayHz)
                             : pc::FramePace::followingDisplay(paceDisplayHz);
}

void SdlHost::Impl::present() {
    // A window gone under the picture takes nothing more until the run ends.
    if (!display.isOpen() || display.windowGone() || !machine) return;
    takeEvents();
    display.present(machine->vga);
    const Nanos now = monotonicNow();
    nextRefresh = now + kSecond / display.refreshHz();
    flipUnshown = false;
}

// Window events and serial bytes that came in since the last look.
void SdlHost::Impl::takeEvents() {
    nextEvents = monotonicNow() + kEventPeriod;
    if (!machine) return;
    SDL_Event event;
    if (display.isOpen())
        while (SDL_PollEvent(&event)) input->handle(event);
    if (!serial.empty())
        serial.poll([&](int port, uint8_t byte) { machine->serial.receive(port, byte); });
}

// When the window next takes the shown page: a flipped page at the refresh
// the pace gives it; while the program flips none, at the display's rate.
// Never while nothing of the window can be seen, unless it is recorded.
Nanos SdlHost::Impl::refreshAt() const {
    if (!watched()) return std::numeric_limits<Nanos>::max();
    if (flipUnshown) return pace.nextRefresh();
    return std::max(nextRefresh, lastFlip + kFlipPause);
}

void SdlHost::Impl::refreshOrTakeEvents(Nanos now) {
    if (display.isOpen() && now >= refreshAt()) {
        present();
        pace.shown(now);
    } else if (now >= nextEvents) {
        takeEvents();
    }
}

// A poll of the keyboard, the mouse, a port or the clock.
void SdlHost::Impl::poll() {
    Nanos now = monotonicNow();
    refreshOrTakeEvents(now);
    speaker.idle(uint64_t((now - start) / 1'000'000));
    throttleBusyWait();
}

void SdlHost::Impl::throttleBusyWait() {
    if (const std::optional<Nanos> until = busyWait.poll(monotonicNow())) {
        sleepUntil(*until);
        busyWait.slept(monotonicNow());
    }
}

// Sleeps until the deadline, waking only when the window is to take the
// shown page meanwhile.
void SdlHost::Impl::waitUntil(Nanos deadline) {
    for (;;) {
        Nanos now = monotonicNow();
        refreshOrTakeEvents(now);
        if (now >= deadline) return;
        sleepUntil(display.isOpen() ? std::min(deadline, refreshAt()) : deadline);
    }
}

SdlHost::SdlHost(SdlOptions options, Recording* recording)
    : impl_(std::make_unique<Impl>(std::move(options), recording)) {}

SdlHost::~SdlHost() = default;

void SdlHost::attach(pc::Machine& machine) {
    impl_->machine = &machine;
    impl_->input.emplace(machine, impl_->display);
}

bool SdlHost::openDisplay() {
    return impl_->open();
}

// Text mode shows nothing of the planes: the window stays, black, until the
// run ends (or a graphics mode is set again).
void SdlHost::closeDisplay() {
    impl_->pace.restart();
    impl_->present();
}

// The new start address is taken at a refresh the pace chooses
// (pc/frame_pace.h), and the program is held until then: the one sleep of a
// frame, its frame delay's included. Events are taken at each flip, shown or
// not, so that a window seen again is known by the next.
void SdlHost::pageFlipped() {
    Impl& host = *impl_;
    host.display.pageFlipped();
    if (host.display.refreshHz() != host.paceDisplayHz) host.followDisplay();
    host.pace.setHidden(!host.watched());
    const pc::FramePace::Flip flip = host.pace.pageFlipped(monotonicNow());
    sleepUntil(flip.holdUntil);
    if (flip.show) {
        host.present();
    } else {
        host.takeEvents();
        // Shown at the next refresh free, unless a newer page comes first.
        host.flipUnshown = !host.pace.hidden();
    }
    host.lastFlip = monotonicNow();
    host.busyWait.reset();
}

void SdlHost::service() {
    impl_->poll();
}

uint64_t SdlHost::millis() {
    impl_->poll();
    return impl_->millisNow();
}

// The frame delay lengthens the frame the next flip holds; a wait while the
// speaker sounds (a beep's length) or outside the frames is slept here.
void SdlHost::delay(uint32_t ms) {
    Impl& host = *impl_;
    const Nanos now = monotonicNow();
    if (!host.sounding && host.pace.takeDelay(ms, now)) return;
    host.waitUntil(now + Nanos(ms) * 1'000'000);
    host.busyWait.reset();
}

void SdlHost::speaker(uint32_t hz) {
    if (hz != 0) impl_->speaker.open();
    impl_->speaker.setFrequency(hz);
    impl_->sounding = hz != 0;
}

bool SdlHost::quitRequested() const {
    return (impl_->input && impl_->input->closed()) || impl_->display.windowGone() ||
           pc::endSignalled();
}

const std::string& SdlHost::openError() const {
    return impl_->serial.error();
}

bool SdlHost::finish() {
    return !impl_->recording || impl_->recording->finish(impl_->millisNow());
}

}  // namespace hosts
