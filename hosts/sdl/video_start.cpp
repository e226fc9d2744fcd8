#include "hosts/sdl/video_start.h"

#include <SDL.h>
#include <glob.h>
#include <stdlib.h>

#include <cstring>
#include <vector>

namespace hosts {

namespace {

bool anyFile(const char* pattern) {
    glob_t found{};
    bool any = glob(pattern, 0, nullptr, &found) == 0 && found.gl_pathc > 0;
    globfree(&found);
    return any;
}

}  // namespace

// Without one, any GL renderer is the software rasterizer.
bool renderNodePresent() {
    return anyFile("/dev/dri/renderD*");
}

// Each driver is tried only where its display can be there, so that a missing
// one leaves no messages behind. SDL would otherwise end up on its offscreen
// driver and show nothing. An explicit SDL_VIDEODRIVER in the environment is
// taken as it is.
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

}  // namespace hosts
