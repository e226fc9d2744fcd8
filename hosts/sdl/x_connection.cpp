#include "hosts/sdl/x_connection.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace hosts {

namespace {

// Xlib calls the handler without context: one flag for the process.
bool connectionLost = false;

// Returning, rather than exiting, leaves the connection marked as failed.
int onIoError(Display*) {
    connectionLost = true;
    return 0;
}

void onConnectionLost(Display*, void*) {
    connectionLost = true;
}

}  // namespace

void watchXConnection(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    // Both: Xlib's own handler of the error ends the process too.
    XSetIOErrorHandler(onIoError);
    XSetIOErrorExitHandler(info.info.x11.display, onConnectionLost, nullptr);
}

bool xConnectionLost() {
    return connectionLost;
}

}  // namespace hosts
