#include "hosts/sdl/sdl_host.h"

#include <SDL.h>
#include <glob.h>
#include <signal.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <optional>
#include <vector>

#include "hosts/sdl/key_map.h"
#include "hosts/sdl/page_changes.h"
#include "hosts/sdl/picture_scaler.h"
#include "hosts/sdl/serial_feed.h"
#include "hosts/sdl/speaker_sound.h"
#include "pc/machine.h"

namespace hosts {

namespace {

bool parseNumber(std::string_view text, uint32_t& value) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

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

bool anyFile(const char* pattern) {
    glob_t found{};
    bool any = glob(pattern, 0, nullptr, &found) == 0 && found.gl_pathc > 0;
    globfree(&found);
    return any;
}
// A graphics processor that OpenGL could use: a DRM render node. Without
// one, any GL renderer is the software rasterizer.
bool renderNodePresent() {
    return anyFile("/dev/dri/renderD*");
}

// Starts SDL video on a real display: an X server, a Wayland compositor or
// the console's kernel mode setting, each tried only where it can be
// there, so that a missing one leaves no messages behind. SDL would
// otherwise end up on its offscreen driver and show nothing. An explicit
// SDL_VIDEODRIVER in the environment is taken as it is.
bool startVideo() {
    // Without a session message bus SDL's video would have the bus library
    // start one for the display (a daemon that outlives the run, or a leak
    // where none can be started): say there is none.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    if (SDL_getenv("SDL_VIDEODRIVER")) return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    std::vector<const char*> drivers;
    if (SDL_getenv("DISPLAY")) drivers.push_back("x11");
    if (SDL_getenv("WAYLAND_DISPLAY")) drivers.push_back("wayland");
    if (anyFile("/dev/dri/card*")) drivers.push_back("KMSDRM");
    for (const char* driver : drivers) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    }
    return false;
}

bool softwareRasterizer(const char* name) {
    if (!name) return true;
    for (const char* software : {"llvmpipe", "softpipe", "Software", "swrast", "SWR"})
        if (std::strstr(name, software)) return true;
    return false;
}

constexpr uint32_t GL_RENDERER_NAME = 0x1F01;  // glGetString(GL_RENDERER)

}  // namespace

const char* const kSdlOptionsUsage =
    "  --window          start in a window instead of full screen (Alt+Enter switches)\n"
    "  --retrace=HZ      a page flip waits for the next retrace at HZ (default 70; 0: no wait)\n"
    "  --com=N:PATH      bytes arriving on the character device or FIFO PATH reach COM N\n";

SdlOptionResult parseSdlOption(std::string_view argument, SdlOptions& options, std::string& error) {
    if (argument == "--window") {
        options.window = true;
        return SdlOptionResult::Taken;
    }
    if (argument.starts_with("--retrace=")) {
        std::string_view value = argument.substr(10);
        if (!parseNumber(value, options.retraceHz) || options.retraceHz > 1000) {
            error = "--retrace needs a rate from 0 to 1000 Hz: " + std::string(argument);
            return SdlOptionResult::Invalid;
        }
        return SdlOptionResult::Taken;
    }
    if (argument.starts_with("--com=")) {
        std::string_view value = argument.substr(6);
        size_t colon = value.find(':');
        uint32_t port = 0;
        if (colon == std::string_view::npos || !parseNumber(value.substr(0, colon), port) ||
            port < 1 || port > 4 || colon + 1 == value.size()) {
            error = "--com needs N:PATH with N from 1 to 4: " + std::string(argument);
            return SdlOptionResult::Invalid;
        }
        options.connections.push_back({int(port), std::string(value.substr(colon + 1))});
        return SdlOptionResult::Taken;
    }
    return SdlOptionResult::NotOurs;
}

struct SdlHost::Impl {
    explicit Impl(SdlOptions o) : options(std::move(o)), serial(options.connections) {}
    ~Impl();

    // --- window -----------------------------------------------------------
    bool open();
    bool createWindow();
    bool tryGpuRenderer();
    void setFullscreen(bool on);
    void present();
    void presentToSurface(int height, bool changed);
    void presentToRenderer(int height, bool changed);
    void renderPage(int height);

    // --- input and time ---------------------------------------------------
    void takeEvents();
    void handleEvent(const SDL_Event& event);
    void handleKey(const SDL_KeyboardEvent& key);
    void handleMouseMotion(int x, int y);
    void handleMouseButton(const SDL_MouseButtonEvent& event);
    void poll();
    void throttleBusyWait();
    void waitUntil(Nanos deadline);

    SdlOptions options;
    pc::Machine* machine = nullptr;
    const Nanos start = monotonicNow();
    SerialFeed serial;
    SpeakerSound speaker;
    bool closed = false;  // the window was closed

    bool videoReady = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;  // only where a graphics processor draws
    SDL_Texture* texture = nullptr;
    int textureHeight = 0;
    bool fullscreen = false;
    int windowedWidth = 1280, windowedHeight = 960;
    bool insert = false;        // the Insert toggle of the shift flags
    uint16_t mouseButtons = 0;  // the driver's button bits

    PictureScaler scaler;
    PageChanges changes;
    std::vector<uint32_t> page, shownPage;  // 640 x up to 480
    int shownHeight = -1;                   // -1: nothing shown yet
    SDL_Surface* staging = nullptr;         // for window surfaces not in 32-bit RGB
    bool redrawAll = true;                  // window new, resized or switched
    bool exposed = false;                   // the window needs its picture again

    Nanos nextRefresh = 0;
    Nanos nextEvents = 0;
    Nanos busySince = 0;
    int busyPolls = 0;

    struct sigaction previousInt {};
    struct sigaction previousTerm {};
};

SdlHost::Impl::~Impl() {
    if (staging) SDL_FreeSurface(staging);
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (videoReady) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlHost::Impl::open() {
    if (window) return true;
    // Signals are ours (they raise the quit flag); the window surface is
    // scaled by us rather than through an OpenGL texture.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (!videoReady) {
        if (!startVideo()) return false;
        videoReady = true;
    }
    if (!createWindow()) return false;
    SDL_ShowCursor(SDL_DISABLE);  // the program never shows the mouse pointer
    speaker.open();
    page.assign(size_t(pc::Vga::kWidth) * 480, 0);
    shownPage.assign(page.size(), 0);
    shownHeight = -1;
    redrawAll = true;
    present();
    return true;
}

bool SdlHost::Impl::createWindow() {
    SDL_Rect usable{0, 0, 1280, 1024};
    SDL_GetDisplayUsableBounds(0, &usable);
    // The largest 4:3 window up to 1280 x 960 that fits, room left for a title bar.
    int width = std::min({1280, usable.w, (usable.h - 40) * 4 / 3});
    width = std::max(width - width % 4, 320);
    int height = width * 3 / 4;
    windowedWidth = width;
    windowedHeight = height;
    auto create = [&] {
        return SDL_CreateWindow("Yulemere", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                height, SDL_WINDOW_RESIZABLE);
    };
    window = create();
    if (!window) return false;
    if (!tryGpuRenderer() && !window) window = create();
    if (!window) return false;
    if (!options.window) setFullscreen(true);
    return renderer || SDL_GetWindowSurface(window) != nullptr;
}

// A GPU draws the scaled picture where one really exists. The software
// rasterizer that OpenGL falls back to costs far more than scaling into the
// window surface ourselves, so it is used only when asked for
// (SDL_FRAMEBUFFER_ACCELERATION=1 in the environment).
bool SdlHost::Impl::tryGpuRenderer() {
    const char* asked = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    bool forced = asked && (*asked == '1' || SDL_strcasecmp(asked, "true") == 0);
    if (!forced && !renderNodePresent()) return false;
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    bool gpu = false;
    if (renderer) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer, &info);
        gpu = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
        if (gpu && !forced && std::strncmp(info.name, "opengl", 6) == 0) {
            using GetString = const unsigned char* (*)(uint32_t);
            auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
            gpu = getString &&
                  !softwareRasterizer(reinterpret_cast<const char*>(getString(GL_RENDERER_NAME)));
        }
        if (gpu || forced) return true;
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    // The attempt may have remade the window for OpenGL: start again with a
    // plain one for the surface.
    SDL_DestroyWindow(window);
    window = nullptr;
    return false;
}

// The window's size and place are set here as well as through the full
// screen flag: without a window manager (a bare X server) the flag alone
// moves nothing.
void SdlHost::Impl::setFullscreen(bool on) {
    fullscreen = on;
    const int display = std::max(SDL_GetWindowDisplayIndex(window), 0);
    SDL_Rect bounds{0, 0, windowedWidth, windowedHeight};
    SDL_GetDisplayBounds(display, &bounds);
    if (on) {
        SDL_SetWindowPosition(window, bounds.x, bounds.y);
        SDL_SetWindowSize(window, bounds.w, bounds.h);
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowSize(window, windowedWidth, windowedHeight);
        SDL_SetWindowPosition(window, int(SDL_WINDOWPOS_CENTERED_DISPLAY(display)),
                              int(SDL_WINDOWPOS_CENTERED_DISPLAY(display)));
    }
    redrawAll = true;
}

// The shown page as pixels, and where it differs from the one on screen.
void SdlHost::Impl::renderPage(int height) {
    if (height > 0) machine->vga.renderShownPage(page.data());
    if (height != shownHeight)
        changes.all(pc::Vga::kWidth, height);
    else
        changes.compare(page.data(), shownPage.data(), pc::Vga::kWidth, height);
}

void SdlHost::Impl::present() {
    if (!window || !machine) return;
    takeEvents();
    int height = machine->vga.height();
    renderPage(height);
    bool changed = height != shownHeight || changes.any();
    if (renderer)
        presentToRenderer(height, changed);
    else
        presentToSurface(height, changed);
    if (changed) {
        std::swap(page, shownPage);
        shownHeight = height;
    }
    nextRefresh = monotonicNow() + kRefreshPeriod;
}

void SdlHost::Impl::presentToSurface(int height, bool changed) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return;
    PictureRect picture = pictureRect(surface->w, surface->h);
    if (height != shownHeight || !(scaler.picture() == picture) || scaler.pageHeight() != height)
        redrawAll = true;
    if (!changed && !redrawAll) {
        if (exposed) SDL_UpdateWindowSurface(window);
        exposed = false;
        return;
    }
    if (redrawAll) {
        scaler.configure(pc::Vga::kWidth, height, picture);
        changes.all(pc::Vga::kWidth, height);
    }

    const SDL_PixelFormat* format = surface->format;
    bool direct = format->BytesPerPixel == 4 && format->Rmask == 0xFF0000 &&
                  format->Gmask == 0xFF00 && format->Bmask == 0xFF;
    SDL_Surface* target = surface;
    if (!direct) {
        if (!staging || staging->w != surface->w || staging->h != surface->h) {
            if (staging) SDL_FreeSurface(staging);
            staging = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32,
                                                     SDL_PIXELFORMAT_ARGB8888);
            if (!staging) return;
        }
        target = staging;
    }
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
    if (redrawAll) SDL_FillRect(target, nullptr, 0);
    // Each run of changed pieces of each changed line.
    uint32_t* pixels = static_cast<uint32_t*>(target->pixels);
    const int pitch = target->pitch / 4;
    auto column = [](int piece) { return std::min(piece * PageChanges::kPiece, pc::Vga::kWidth); };
    for (int y = changes.top(); y < changes.bottom(); ++y) {
        uint64_t pieces = changes.line(y);
        if (pieces == 0) continue;
        const int left = std::countr_zero(pieces), right = 64 - std::countl_zero(pieces);
        while (pieces != 0) {
            int first = std::countr_zero(pieces);
            int end = first + std::countr_one(pieces >> first);
            pieces &= end >= 64 ? 0 : ~uint64_t(0) << end;
            scaler.spreadColumns(page.data(), y, column(first), column(end), pixels, pitch);
        }
        // Between the changed pieces the line is as it was: one copy takes them all.
        scaler.copyDown(y, column(left), column(right), pixels, pitch);
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);

    SDL_Rect area{0, 0, surface->w, surface->h};
    if (!redrawAll && changes.any()) {
        area.x = picture.x + scaler.firstColumn(changes.left());
        area.y = picture.y + scaler.firstLine(changes.top());
        area.w = picture.x + scaler.firstColumn(changes.right()) - area.x;
        area.h = picture.y + scaler.firstLine(changes.bottom()) - area.y;
    }
    if (!direct) SDL_BlitSurface(staging, &area, surface, &area);
    if (redrawAll || exposed)
        SDL_UpdateWindowSurface(window);
    else if (area.w > 0 && area.h > 0)
        SDL_UpdateWindowSurfaceRects(window, &area, 1);
    redrawAll = false;
    exposed = false;
}

void SdlHost::Impl::presentToRenderer(int height, bool changed) {
    if (!changed && !redrawAll && !exposed) return;
    if (height > 0 && (!texture || textureHeight != height)) {
        if (texture) SDL_DestroyTexture(texture);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    pc::Vga::kWidth, height);
        textureHeight = height;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (height > 0 && texture) {
        if (changed || redrawAll)
            SDL_UpdateTexture(texture, nullptr, page.data(), pc::Vga::kWidth * 4);
        int width = 0, windowHeight = 0;
        SDL_GetRendererOutputSize(renderer, &width, &windowHeight);
        PictureRect picture = pictureRect(width, windowHeight);
        SDL_Rect area{picture.x, picture.y, picture.width, picture.height};
        SDL_RenderCopy(renderer, texture, nullptr, &area);
    }
    SDL_RenderPresent(renderer);
    redrawAll = false;
    exposed = false;
}

// Window events and serial bytes that came in since the last look.
void SdlHost::Impl::takeEvents() {
    nextEvents = monotonicNow() + kEventPeriod;
    if (!machine) return;
    SDL_Event event;
    if (window)
        while (SDL_PollEvent(&event)) handleEvent(event);
    if (!serial.empty())
        serial.poll([&](int port, uint8_t byte) { machine->serial.receive(port, byte); });
}

void SdlHost::Impl::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            closed = true;
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    closed = true;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    redrawAll = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    exposed = true;
                    break;
                // Modifiers let go in another window: take them as they are now.
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    machine->keyboard.setShiftFlags(shiftFlags(SDL_GetModState(), insert));
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            handleKey(event.key);
            break;
        case SDL_MOUSEMOTION:
            handleMouseMotion(event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            handleMouseButton(event.button);
            break;
        default:
            break;
    }
}

void SdlHost::Impl::handleKey(const SDL_KeyboardEvent& key) {
    const bool down = key.type == SDL_KEYDOWN;
    const SDL_Scancode code = key.keysym.scancode;
    if ((code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) &&
        (key.keysym.mod & KMOD_ALT)) {
        if (down && !key.repeat) setFullscreen(!fullscreen);
        return;  // the switch is the window's, not the program's
    }
    if (down && code == SDL_SCANCODE_INSERT && !key.repeat) insert = !insert;
    const uint8_t flags = shiftFlags(key.keysym.mod, insert);
    machine->keyboard.setShiftFlags(flags);
    if (!down) return;
    // Held keys come again at the window system's repeat rate, as they did from the BIOS.
    std::optional<pc::Key> pcKeyDown = pcKey(code);
    if (!pcKeyDown) return;
    if (std::optional<uint16_t> word = pc::keyWord({*pcKeyDown, flags}))
        machine->keyboard.press(*word);
}

// The pointer in the driver's coordinates: the picture spans the mode's
// 640 pixels and its lines (200 in text mode), the letterbox clamps to the edges.
void SdlHost::Impl::handleMouseMotion(int x, int y) {
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    PictureRect picture = pictureRect(windowWidth, windowHeight);
    if (picture.width <= 0 || picture.height <= 0) return;
    const int lines = machine->vga.height() > 0 ? machine->vga.height() : 200;
    auto scale = [](int at, int start, int size, int range) {
        int value = int(int64_t(at - start) * range / size);
        return int16_t(std::clamp(value, 0, range - 1));
    };
    machine->mouse.moveTo(scale(x, picture.x, picture.width, pc::Vga::kWidth),
                          scale(y, picture.y, picture.height, lines));
}

// Each button event in turn (not the state at the end of the batch), so
// that a click shorter than a poll still counts as a press.
void SdlHost::Impl::handleMouseButton(const SDL_MouseButtonEvent& event) {
    uint16_t bit = 0;
    switch (event.button) {
        case SDL_BUTTON_LEFT:
            bit = 1;
            break;
        case SDL_BUTTON_RIGHT:
            bit = 2;
            break;
        case SDL_BUTTON_MIDDLE:
            bit = 4;
            break;
        default:
            return;
    }
    if (event.state == SDL_PRESSED)
        mouseButtons |= bit;
    else
        mouseButtons &= uint16_t(~bit);
    machine->mouse.setButtons(mouseButtons);
}

// A poll of the keyboard, the mouse, a port or the clock.
void SdlHost::Impl::poll() {
    Nanos now = monotonicNow();
    if (now >= nextEvents) takeEvents();
    if (window && now >= nextRefresh) present();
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
        if (window && now >= nextRefresh) present();
        if (now >= deadline) return;
        Nanos wake = deadline;
        if (window) wake = std::min(wake, nextRefresh);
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
    return impl_->closed || signalled != 0;
}

const std::string& SdlHost::openError() const {
    return impl_->serial.error();
}

}  // namespace hosts
