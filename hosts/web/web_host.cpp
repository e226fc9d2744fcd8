#include "hosts/web/web_host.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "hosts/web/browser_keys.h"
#include "hosts/web/directory_storage.h"
#include "hosts/web/page_calls.h"
#include "pc/frame_pace.h"
#include "pc/machine.h"
#include "pc/shown_picture.h"

namespace hosts {

namespace {

constexpr const char* kCanvas = "#screen";
// A program that has not flipped a page for this long draws on the shown
// page (the title): the host then shows it this often.
constexpr double kFlipPauseMs = double(pc::FramePace::kFrameGap) / 1e6;
constexpr double kPausedShowPeriodMs = 1000.0 / 60;
// The program's directory is looked at this often for a rewritten file.
constexpr double kStoragePeriodMs = 100;
// This many polls without a wait make a busy wait: the host then sleeps a
// millisecond, and the browser gets its turn.
constexpr int kBusyPolls = 200;

}  // namespace

struct WebHost::Impl {
    explicit Impl(std::string directory) : storage(std::move(directory)) {}

    void show();
    // Sleeps ms, or until the page's next animation frame has drawn (none).
    void sleepFor(std::optional<double> ms);
    void poll();
    void keepPace();
    pc::FramePace::Nanos nanosNow() const {
        return pc::FramePace::Nanos((emscripten_get_now() - start) * 1e6);
    }
    void takeKey(int type, const EmscriptenKeyboardEvent& event);
    void takeMouseMove(const EmscriptenMouseEvent& event);
    void takeMouseButton(int type, const EmscriptenMouseEvent& event);
    void forgetHeldKeys();

    static EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* event, void* self);
    static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* self);
    static EM_BOOL onBlur(int type, const EmscriptenFocusEvent* event, void* self);

    pc::Machine* machine = nullptr;
    DirectoryStorage storage;
    const double start = emscripten_get_now();
    pc::ShownPicture picture;  // follows the shown page by what was written
    std::vector<uint32_t> page = std::vector<uint32_t>(size_t(pc::Vga::kWidth) * 480);

    // The program's own time since the last page flip, waits left out.
    double busyMs = 0;
    double wokeAt = start;
    double shownAt = start;
    double flippedAt = start;
    double storageLookedAt = start;
    int polls = 0;
    // The frames' pace (pc/frame_pace.h) at the rate of the page's animation
    // frames: the VGA's until that is known, then built anew when it changes.
    pc::FramePace pace = pc::FramePace::followingDisplay(0);
    int paceHz = 0;
    bool sounding = false;  // the speaker is on

    BrowserModifiers modifiers;
    bool insert = false;        // the Insert toggle of the shift flags
    uint16_t mouseButtons = 0;  // the driver's button bits
};

// The shown page as the canvas takes it: red, green, blue and alpha bytes.
// Only the display bytes that changed since the last show are turned into
// them, and the canvas takes only the lines that hold changes.
void WebHost::Impl::show() {
    shownAt = emscripten_get_now();
    const pc::PageChanges& changes = picture.update(machine->vga);
    const int height = picture.lines();
    if (height == 0) {
        yulemere_screen_show(nullptr, pc::Vga::kWidth, 0, 0, 0);
        return;
    }
    if (!changes.any()) return;
    auto canvasOrder = [](uint32_t pixel) {
        return (pixel & 0xFF00FF00u) | (pixel >> 16 & 0xFFu) | (pixel & 0xFFu) << 16;
    };
    const uint32_t* pixels = picture.pixels();
    int top = height, bottom = 0;
    changes.forEachRun([&](int line, int first, int end) {
        const size_t from = size_t(line) * pc::Vga::kWidth + size_t(first) * 8;
        const size_t to = size_t(line) * pc::Vga::kWidth + size_t(end) * 8;
        for (size_t at = from; at < to; ++at) page[at] = canvasOrder(pixels[at]);
        top = std::min(top, line);
        bottom = line + 1;
    });
    yulemere_screen_show(reinterpret_cast<const uint8_t*>(page.data()), pc::Vga::kWidth, height,
                         top, bottom);
}

// Every wait of the program ends up here: the browser runs meanwhile.
void WebHost::Impl::sleepFor(std::optional<double> ms) {
    const double now = emscripten_get_now();
    if (machine && now - flippedAt >= kFlipPauseMs && now - shownAt >= kPausedShowPeriodMs) show();
    if (now - storageLookedAt >= kStoragePeriodMs) {
        storage.storeIfChanged();
        storageLookedAt = now;
    }
    busyMs += emscripten_get_now() - wokeAt;
    if (ms)
        emscripten_sleep(unsigned(std::max(0.0, std::ceil(*ms))));
    else
        yulemere_wait_for_draw();
    wokeAt = emscripten_get_now();
    polls = 0;
}

void WebHost::Impl::poll() {
    if (++polls >= kBusyPolls) sleepFor(1);
}

void WebHost::Impl::takeKey(int type, const EmscriptenKeyboardEvent& event) {
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    const std::string_view code = event.code;
    if (code == "ShiftLeft") modifiers.leftShift = down;
    if (code == "ShiftRight") modifiers.rightShift = down;
    if (!event.shiftKey) modifiers.leftShift = modifiers.rightShift = false;
    if (event.shiftKey && !modifiers.leftShift && !modifiers.rightShift) modifiers.leftShift = true;
    modifiers.ctrl = event.ctrlKey;
    modifiers.alt = event.altKey;
    const int locks = yulemere_lock_keys();
    modifiers.capsLock = (locks & 1) != 0;
    modifiers.numLock = (locks & 2) != 0;
    modifiers.scrollLock = (locks & 4) != 0;
    if (down && code == "Insert" && !event.repeat) insert = !insert;
    const uint8_t flags = shiftFlags(modifiers, insert);
    machine->keyboard.setShiftFlags(flags);
    if (!down) return;
    // Held keys come again at the browser's repeat rate, as they did from the BIOS.
    std::optional<pc::Key> key = pc::keyByLabel(pcKeyOfCode(code), keyLabel(event.key));
    if (!key) return;
    if (std::optional<uint16_t> word = pc::keyWord({*key, flags})) machine->keyboard.press(*word);
}

// The pointer in the driver's coordinates: the canvas spans the mode's 640
// pixels and its lines (200 in text mode).
void WebHost::Impl::takeMouseMove(const EmscriptenMouseEvent& event) {
    double width = 0, height = 0;
    if (emscripten_get_element_css_size(kCanvas, &width, &height) != EMSCRIPTEN_RESULT_SUCCESS ||
        width <= 0 || height <= 0)
        return;
    const int lines = machine->vga.height() > 0 ? machine->vga.height() : 200;
    auto scale = [](long at, double size, int range) {
        int value = int(double(at) * range / size);
        return int16_t(std::clamp(value, 0, range - 1));
    };
    machine->mouse.moveTo(scale(event.targetX, width, pc::Vga::kWidth),
                          scale(event.targetY, height, lines));
}

// Each button event in turn, so that a click shorter than a poll still
// counts as a press.
void WebHost::Impl::takeMouseButton(int type, const EmscriptenMouseEvent& event) {
    uint16_t bit = 0;
    switch (event.button) {
        case 0:
            bit = 1;
            break;
        case 2:
            bit = 2;
            break;
        case 1:
            bit = 4;
            break;
        default:
            return;
    }
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN)
        mouseButtons |= bit;
    else
        mouseButtons &= uint16_t(~bit);
    machine->mouse.setButtons(mouseButtons);
}

// Keys and buttons let go while the canvas had no focus are not reported:
// take them as released. The locks stay as the last key event gave them.
void WebHost::Impl::forgetHeldKeys() {
    modifiers.leftShift = modifiers.rightShift = modifiers.ctrl = modifiers.alt = false;
    machine->keyboard.setShiftFlags(shiftFlags(modifiers, insert));
    mouseButtons = 0;
    machine->mouse.setButtons(0);
}

EM_BOOL WebHost::Impl::onKey(int type, const EmscriptenKeyboardEvent* event, void* self) {
    Impl& host = *static_cast<Impl*>(self);
    const std::string_view code = event->code;
    if (code == "Enter" && event->altKey) {
        // The switch is the page's, not the program's.
        if (type == EMSCRIPTEN_EVENT_KEYDOWN && !event->repeat) yulemere_toggle_fullscreen();
        return EM_TRUE;
    }
    host.takeKey(type, *event);
    // The program's keys are kept from the browser; with Ctrl or Alt they
    // stay the browser's shortcuts as well. Tab still moves the focus on,
    // so that the page's buttons can be reached from the keyboard.
    return pcKeyOfCode(code) && code != "Tab" && !event->ctrlKey && !event->altKey;
}

EM_BOOL WebHost::Impl::onMouse(int type, const EmscriptenMouseEvent* event, void* self) {
    Impl& host = *static_cast<Impl*>(self);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE)
        host.takeMouseMove(*event);
    else
        host.takeMouseButton(type, *event);
    return EM_FALSE;
}

EM_BOOL WebHost::Impl::onBlur(int, const EmscriptenFocusEvent*, void* self) {
    static_cast<Impl*>(self)->forgetHeldKeys();
    return EM_FALSE;
}

WebHost::WebHost(std::string programDirectory)
    : impl_(std::make_unique<Impl>(std::move(programDirectory))) {}

WebHost::~WebHost() = default;

void WebHost::attach(pc::Machine& machine) {
    Impl& host = *impl_;
    host.machine = &machine;
    host.storage.load();
    yulemere_page_start();
    emscripten_set_keydown_callback(kCanvas, &host, EM_FALSE, Impl::onKey);
    emscripten_set_keyup_callback(kCanvas, &host, EM_FALSE, Impl::onKey);
    emscripten_set_mousemove_callback(kCanvas, &host, EM_FALSE, Impl::onMouse);
    emscripten_set_mousedown_callback(kCanvas, &host, EM_FALSE, Impl::onMouse);
    emscripten_set_mouseup_callback(kCanvas, &host, EM_FALSE, Impl::onMouse);
    emscripten_set_blur_callback(kCanvas, &host, EM_FALSE, Impl::onBlur);
}

bool WebHost::openDisplay() {
    return true;
}

// Text mode shows nothing of the planes: the canvas stays black until the
// run ends (or a graphics mode is set again).
void WebHost::closeDisplay() {
    impl_->pace.restart();
    impl_->show();
}

// The newest page goes to the canvas at once, which draws it at its next
// animation frame. The program is held as the pace says: a frame to be shown
// until the animation frame nearest the refresh the pace gives it (none come
// while the tab is hidden, and the program waits), one that a newer frame
// overtakes only until it is due.
void WebHost::Impl::keepPace() {
    const int hz = int(std::lround(yulemere_display_hz()));
    if (hz > 0 && hz != paceHz) {
        paceHz = hz;
        pace = pc::FramePace::followingDisplay(hz);
    }
    const pc::FramePace::Flip flip = pace.pageFlipped(nanosNow());
    if (!flip.show) {
        sleepFor(double(flip.holdUntil - nanosNow()) / 1e6);
        return;
    }
    while (nanosNow() < flip.holdUntil - pace.displayPeriod() / 2) sleepFor(std::nullopt);
}

void WebHost::pageFlipped() {
    Impl& host = *impl_;
    host.show();
    const double now = emscripten_get_now();
    host.flippedAt = now;
    yulemere_frame_done(host.busyMs + (now - host.wokeAt));
    host.busyMs = 0;
    host.keepPace();
    host.busyMs = 0;
}

void WebHost::service() {
    impl_->poll();
}

uint64_t WebHost::millis() {
    impl_->poll();
    return uint64_t(emscripten_get_now() - impl_->start);
}

// The frame delay lengthens the frame the next flip holds; a wait while the
// speaker sounds (a beep's length) or outside the frames is slept here.
void WebHost::delay(uint32_t ms) {
    Impl& host = *impl_;
    if (!host.sounding && host.pace.takeDelay(ms, host.nanosNow())) return;
    host.sleepFor(ms);
}

void WebHost::speaker(uint32_t hz) {
    impl_->sounding = hz != 0;
    yulemere_speaker(hz);
}

void WebHost::offerCommand(const char* group, const char* key, const char* description) {
    yulemere_page_command(group, key, description);
}

void WebHost::offerSetting(int index, const char* key, const char* label, bool checkbox, int min,
                           int max, int initial) {
    yulemere_page_setting(index, key, label, checkbox ? 1 : 0, min, max, initial);
}

void WebHost::storeNow() {
    impl_->storage.storeIfChanged();
}

bool WebHost::finish() {
    storeNow();
    yulemere_speaker(0);
    return true;
}

}  // namespace hosts
