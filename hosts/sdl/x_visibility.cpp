/*
 * Seeds the covered and unmapped flags for one X window in watch, then updates them in handle from
 * the X events SDL passes on.
 */
#include "hosts/sdl/x_visibility.h"

#include <X11/Xlib.h>

namespace hosts {

void XVisibility::watch(SDL_Window* window) {
    covered_ = false;
    unmapped_ = false;
    window_ = 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    window_ = info.info.x11.window;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window_, &attributes)) return;
    // Map and unmap events tell only of changes, so the state at the start is read here.
    unmapped_ = attributes.map_state == IsUnmapped;
    // XSelectInput replaces this client's whole mask: without your_event_mask SDL would lose its
    // own events.
    XSelectInput(display, window_,
                 attributes.your_event_mask | VisibilityChangeMask | StructureNotifyMask);
    // SDL leaves these events off by default, and handle lives on them.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void XVisibility::handle(const SDL_SysWMmsg& message) {
    if (message.subsystem != SDL_SYSWM_X11) return;
    const XEvent& event = message.msg.x11.event;
    // A partly covered window counts as uncovered.
    if (event.type == VisibilityNotify && event.xvisibility.window == window_)
        covered_ = event.xvisibility.state == VisibilityFullyObscured;
    else if (event.type == UnmapNotify && event.xunmap.window == window_)
        unmapped_ = true;
    else if (event.type == MapNotify && event.xmap.window == window_)
        unmapped_ = false;
}

}  // namespace hosts
