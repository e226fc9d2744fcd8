#include "hosts/sdl/video_start.h"

#include <SDL.h>
#include <glob.h>
#include <stdlib.h>

#include <cstring>
#include <string>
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

const char* environmentValue(const char* name) {
    const char* value = SDL_getenv(name);
    if (value == nullptr || *value != '\0') return value;
    // SDL would read the empty value as a choice of its own and let it
    // override every hint the host gives.
    unsetenv(name);
    return nullptr;
}

std::string sdlFailure() {
    const char* reason = SDL_GetError();
    if (reason != nullptr && *reason != '\0') return reason;
    return renderNodePresent()
               ? "SDL gives no reason"
               : "SDL gives no reason; there is no graphics processor (/dev/dri/renderD*), "
                 "which SDL's Wayland driver needs: an X server (DISPLAY) may do without";
}

// Without one, any GL renderer is the software rasterizer.
bool renderNodePresent() {
    return anyFile("/dev/dri/renderD*");
}

// Each driver is tried only where its display can be there, so that a missing
// one leaves no messages behind. SDL would otherwise end up on its offscreen
// driver and show nothing. An explicit SDL_VIDEODRIVER in the environment is
// taken as it is; an empty one counts as unset.
bool startVideo(std::string& why) {
    // Without a session message bus SDL's video would have the bus library
    // start one for the display (a daemon that outlives the run, or a leak
    // where none can be started): say there is none.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    const std::string advice =
        "; run it in a desktop session (DISPLAY or WAYLAND_DISPLAY names the display), "
        "or with --headless to run without one";
    if (const char* asked = environmentValue("SDL_VIDEODRIVER")) {
        SDL_ClearError();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        why = std::string("cannot start the video driver ") + asked +
              " (SDL_VIDEODRIVER): " + sdlFailure() + advice;
        return false;
    }
    struct Candidate {
        const char* driver;
        std::string display;  // where it would show, for the message
    };
    std::vector<Candidate> drivers;
    if (const char* x = SDL_getenv("DISPLAY"))
        drivers.push_back({"x11", "DISPLAY=" + std::string(x)});
    if (const char* wayland = SDL_getenv("WAYLAND_DISPLAY"))
        drivers.push_back({"wayland", "WAYLAND_DISPLAY=" + std::string(wayland)});
    if (anyFile("/dev/dri/card*")) drivers.push_back({"KMSDRM", "the console"});
    if (drivers.empty()) {
        why =
            "no display found: neither DISPLAY nor WAYLAND_DISPLAY is set, and there is no "
            "console display (/dev/dri/card*)" +
            advice;
        return false;
    }
    std::string failures;
    for (const Candidate& candidate : drivers) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, candidate.driver);
        SDL_ClearError();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        failures +=
            std::string(failures.empty() ? "" : "; ") + candidate.display + ": " + sdlFailure();
    }
    why = "cannot open the display (" + failures + ")" + advice;
    return false;
}

bool softwareRasterizer(const char* name) {
    if (!name) return true;
    for (const char* software : {"llvmpipe", "softpipe", "Software", "swrast", "SWR"})
        if (std::strstr(name, software)) return true;
    return false;
}

}  // namespace hosts
