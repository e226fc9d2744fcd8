#include "hosts/sdl/foreign_window.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>
#include <optional>

#include "hosts/sdl/sdl_options.h"

namespace hosts {

namespace {

// Xlib's error handler is one for the whole process and takes no context,
// hence these. By default an error ends the process; an error about the
// watched window means the window went away under the program, and the run
// then ends in order instead. So does any error about a missing window or
// drawable: the watched window is the only one there is, and SDL asks about
// it in ways that name other ids (0 for a parent it no longer finds, when
// the window is destroyed while SDL takes in its last events). Every other
// error goes on to the handler found.
XID watchedWindow = 0;
bool watchedWindowGone = false;
XErrorHandler previousHandler = nullptr;

int onXError(Display* display, XErrorEvent* error) {
    const bool windowMissing = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (watchedWindow != 0 && (error->resourceid == watchedWindow || windowMissing)) {
        watchedWindowGone = true;
        return 0;
    }
    return previousHandler ? previousHandler(display, error) : 0;
}

bool onX11() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "x11") == 0;
}

}  // namespace

uint32_t ForeignWindow::rootWindow() {
    if (const char* given = SDL_getenv("XSCREENSAVER_WINDOW")) {
        if (std::optional<uint32_t> id = parseWindowId(given)) return *id;
        std::fprintf(stderr,
                     "yulemere: XSCREENSAVER_WINDOW is not a window id: '%s': the root window "
                     "is drawn into instead\n",
                     given);
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 0;
    uint32_t id = uint32_t(DefaultRootWindow(display));
    XCloseDisplay(display);
    return id;
}

SDL_Window* ForeignWindow::adopt(uint32_t id) {
    if (id == 0 || !onX11()) return nullptr;
    // Before SDL looks at the window: a window id that names nothing is an
    // error already there. SDL put its own handler in when its video started.
    watchedWindow = id;
    watchedWindowGone = false;
    XErrorHandler found = XSetErrorHandler(onXError);
    if (found != onXError) previousHandler = found;

    SDL_Window* window = SDL_CreateWindowFrom(reinterpret_cast<const void*>(uintptr_t(id)));
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && !watchedWindowGone) {
        // SDL asks a foreign window for no events: its size changes (which
        // SDL then follows), its end and its exposures are asked for here,
        // on SDL's own connection, added to whatever that connection asked before.
        Display* display = info.info.x11.display;
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, info.info.x11.window, &attributes);
        XSelectInput(display, info.info.x11.window,
                     attributes.your_event_mask | StructureNotifyMask | ExposureMask);
        XSync(display, False);
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }
    if (window && watchedWindowGone) {
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    return window;
}

void ForeignWindow::handle(const SDL_SysWMmsg& message) {
    if (message.subsystem != SDL_SYSWM_X11) return;
    const XEvent& event = message.msg.x11.event;
    if (event.type == DestroyNotify && event.xdestroywindow.window == watchedWindow)
        watchedWindowGone = true;
}

bool ForeignWindow::gone() const {
    return watchedWindowGone;
}

}  // namespace hosts
