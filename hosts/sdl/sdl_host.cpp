#include "hosts/sdl/sdl_host.h"

#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "hosts/sdl/sdl_display.h"
#include "hosts/sdl/sdl_input.h"
#include "hosts/sdl/serial_feed.h"
#include "hosts/sdl/speaker_sound.h"
#include "pc/end_signals.h"
#include "pc/machine.h"

namespace hosts {

namespace {

using Nanos = int64_t;
constexpr Nanos kSecond = 1'000'000'000;
// A program that has not flipped a page for this long draws on the shown
// page (the title screen, text mode): the window then takes it at the
// display's rate. While pages flip, only the flips present.
constexpr Nanos kFlipPause = kSecond / 10;
// Window events are taken in at each present, and this often while the
// program polls without flipping pages (waiting for a key).
constexpr Nanos kEventPeriod = kSecond / 40;
// This many polls within one millisecond make a busy wait: the host then
// sleeps until the next millisecond instead of spinning the core.
constexpr int kBusyPolls = 200;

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
    bool present();
    void takeEvents();
    void refreshOrTakeEvents(Nanos now);
    Nanos refreshAt() const;
    Nanos retracePeriod(bool presentWaited) const;
    Nanos heldAt(Nanos now) const { return std::max(now, heldUntil); }
    uint64_t millisNow() const { return uint64_t((heldAt(monotonicNow()) - start) / 1'000'000); }
    void poll();
    void throttleBusyWait();
    void waitUntil(Nanos deadline);

    SdlOptions options;
    pc::Machine* machine = nullptr;
    const Nanos start = monotonicNow();
    SerialFeed serial;
    SpeakerSound speaker;
    SdlDisplay display;
    Recording* recording;
    bool displayFailureReported = false;
    std::optional<SdlInput> input;  // once the machine is attached

    // The program waits after a flip until the retrace that takes the new
    // page. That wait is not slept at once: the frame delay that follows,
    // or the next flip, sleeps it with its own, so that a frame costs one
    // wake-up. Until then the program's clock reads that retrace.
    Nanos heldUntil = 0;
    Nanos lastFlip = start - kFlipPause;
    Nanos nextRefresh = 0;
    Nanos nextEvents = 0;
    Nanos busySince = 0;
    int busyPolls = 0;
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
    present();
    return true;
}

// True when the present waited for the display's refresh (vsync).
bool SdlHost::Impl::present() {
    // A window gone under the picture takes nothing more until the run ends.
    if (!display.isOpen() || display.windowGone() || !machine) return false;
    takeEvents();
    const bool waited = display.present(machine->vga);
    nextRefresh = monotonicNow() + kSecond / display.refreshHz();
    return waited;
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

// When the window next takes the shown page while the program flips none.
Nanos SdlHost::Impl::refreshAt() const {
    return std::max(nextRefresh, lastFlip + kFlipPause);
}

void SdlHost::Impl::refreshOrTakeEvents(Nanos now) {
    if (display.isOpen() && now >= refreshAt())
        present();
    else if (now >= nextEvents)
        takeEvents();
}

// Between two retraces: --retrace=HZ, else the display's own rate. None
// when the present itself waited for the display (vsync); a present that
// did not (a covered window, nothing changed) leaves the pace to the clock.
Nanos SdlHost::Impl::retracePeriod(bool presentWaited) const {
    if (options.retraceHz) return *options.retraceHz > 0 ? kSecond / *options.retraceHz : 0;
    return presentWaited ? 0 : kSecond / display.refreshHz();
}

// A poll of the keyboard, the mouse, a port or the clock.
void SdlHost::Impl::poll() {
    Nanos now = monotonicNow();
    refreshOrTakeEvents(now);
    speaker.idle(uint64_t((now - start) / 1'000'000));
    throttleBusyWait();
}

// A program that waits by polling in a tight loop gets the same answers a
// millisecond later: sleeping until then spares the core.
void SdlHost::Impl::throttleBusyWait() {
    Nanos now = monotonicNow();
    if (now - busySince >= kSecond / 1000) {
        busySince = now;
        busyPolls = 0;
        return;
    }
    if (++busyPolls < kBusyPolls) return;
    sleepUntil(busySince + kSecond / 1000);
    busySince = monotonicNow();
    busyPolls = 0;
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
    impl_->present();
}

// The new start address is taken at the next vertical retrace, and the
// program waits for it. A flip before the last one's retrace first waits
// for that: each retrace shows one page.
void SdlHost::pageFlipped() {
    Impl& host = *impl_;
    if (host.heldUntil > monotonicNow()) sleepUntil(host.heldUntil);
    host.display.pageFlipped();
    // The retrace after the flip, however long the present takes.
    const Nanos flipped = monotonicNow();
    host.lastFlip = flipped;
    const bool presentWaited = host.present();
    const Nanos period = host.retracePeriod(presentWaited);
    host.heldUntil = period > 0 ? host.start + ((flipped - host.start) / period + 1) * period : 0;
    host.busyPolls = 0;
}

void SdlHost::service() {
    impl_->poll();
}

uint64_t SdlHost::millis() {
    impl_->poll();
    return impl_->millisNow();
}

void SdlHost::delay(uint32_t ms) {
    Impl& host = *impl_;
    const Nanos from = host.heldAt(monotonicNow());
    host.heldUntil = 0;
    host.waitUntil(from + Nanos(ms) * 1'000'000);
    host.busyPolls = 0;
}

void SdlHost::speaker(uint32_t hz) {
    if (hz != 0) impl_->speaker.open();
    impl_->speaker.setFrequency(hz);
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
