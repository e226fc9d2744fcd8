#include "hosts/sdl/sdl_host.h"

#include <SDL.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "hosts/sdl/sdl_display.h"
#include "hosts/sdl/sdl_input.h"
#include "hosts/sdl/serial_feed.h"
#include "hosts/sdl/speaker_sound.h"
#include "pc/machine.h"

namespace hosts {

namespace {

using Nanos = int64_t;
constexpr Nanos kSecond = 1'000'000'000;
// While the program waits or polls, the screen is refreshed this often.
constexpr Nanos kRefreshPeriod = kSecond / 70;
// Window events are taken in at least this often while the program polls.
constexpr Nanos kEventPeriod = kSecond / 250;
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

// SIGINT and SIGTERM end the run in order: the handler only raises a flag
// that the program sees through quitRequested().
volatile sig_atomic_t signalled = 0;
extern "C" void onTerminationSignal(int) {
    signalled = 1;
}

}  // namespace

struct SdlHost::Impl {
    explicit Impl(SdlOptions o)
        : options(std::move(o)), serial(options.connections), display(options) {}

    bool open();
    void present();
    void takeEvents();
    void poll();
    void throttleBusyWait();
    void waitUntil(Nanos deadline);

    SdlOptions options;
    pc::Machine* machine = nullptr;
    const Nanos start = monotonicNow();
    SerialFeed serial;
    SpeakerSound speaker;
    SdlDisplay display;
    bool displayFailureReported = false;
    std::optional<SdlInput> input;  // once the machine is attached

    Nanos nextRefresh = 0;
    Nanos nextEvents = 0;
    Nanos busySince = 0;
    int busyPolls = 0;

    struct sigaction previousInt {};
    struct sigaction previousTerm {};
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
    speaker.open();
    present();
    return true;
}

void SdlHost::Impl::present() {
    // A window gone under the picture takes nothing more until the run ends.
    if (!display.isOpen() || display.windowGone() || !machine) return;
    takeEvents();
    display.present(machine->vga);
    nextRefresh = monotonicNow() + kRefreshPeriod;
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

// A poll of the keyboard, the mouse, a port or the clock.
void SdlHost::Impl::poll() {
    Nanos now = monotonicNow();
    if (now >= nextEvents) takeEvents();
    if (display.isOpen() && now >= nextRefresh) present();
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

void SdlHost::Impl::waitUntil(Nanos deadline) {
    for (;;) {
        Nanos now = monotonicNow();
        if (now >= nextEvents) takeEvents();
        if (display.isOpen() && now >= nextRefresh) present();
        if (now >= deadline) return;
        Nanos wake = deadline;
        if (display.isOpen()) wake = std::min(wake, nextRefresh);
        sleepUntil(wake);
    }
}

SdlHost::SdlHost(SdlOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &impl_->previousInt);
    sigaction(SIGTERM, &action, &impl_->previousTerm);
}

SdlHost::~SdlHost() {
    sigaction(SIGINT, &impl_->previousInt, nullptr);
    sigaction(SIGTERM, &impl_->previousTerm, nullptr);
}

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

void SdlHost::pageFlipped() {
    Impl& host = *impl_;
    if (host.options.retraceHz > 0) {
        // The new start address is taken at the next vertical retrace.
        const Nanos period = kSecond / Nanos(host.options.retraceHz);
        Nanos sinceStart = monotonicNow() - host.start;
        host.waitUntil(host.start + (sinceStart / period + 1) * period);
    }
    host.present();
    host.busyPolls = 0;
}

void SdlHost::service() {
    impl_->poll();
}

uint64_t SdlHost::millis() {
    impl_->poll();
    return uint64_t((monotonicNow() - impl_->start) / 1'000'000);
}

void SdlHost::delay(uint32_t ms) {
    impl_->waitUntil(monotonicNow() + Nanos(ms) * 1'000'000);
    impl_->busyPolls = 0;
}

void SdlHost::speaker(uint32_t hz) {
    if (hz != 0) impl_->speaker.open();
    impl_->speaker.setFrequency(hz);
}

bool SdlHost::quitRequested() const {
    return (impl_->input && impl_->input->closed()) || impl_->display.windowGone() ||
           signalled != 0;
}

const std::string& SdlHost::openError() const {
    return impl_->serial.error();
}

}  // namespace hosts
