/*
 * Gathers SDL's displays, then Xinerama's heads over a short-lived X connection, and lets a rule
 * that touches neither library pick one of the two lists. SDL's video has to be running first:
 * without it there is no driver name and no display to count.
 */
#include "hosts/sdl/monitors.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>

#include <cstring>

namespace hosts {

namespace {

// Right and bottom edges are outside, so side-by-side areas never both hold a point: with widths
// of 1280, x = 1280 is in the second only.
bool holds(const MonitorRect& area, int x, int y) {
    return x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
}

MonitorRect fromSdl(const SDL_Rect& rect) {
    return {rect.x, rect.y, rect.w, rect.h};
}

// Xinerama's heads, on a connection of their own: SDL lends its own only
// through a window, and the windows are placed by what this finds.
std::vector<MonitorRect> xineramaHeads() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return {};
    Display* display = XOpenDisplay(nullptr);
    if (!display) return {};
    std::vector<MonitorRect> heads;
    // Stays 0 when Xinerama is inactive, so the loop never reads the null screens.
    int count = 0;
    XineramaScreenInfo* screens =
        XineramaIsActive(display) ? XineramaQueryScreens(display, &count) : nullptr;
    for (int i = 0; i < count; ++i)
        heads.push_back({screens[i].x_org, screens[i].y_org, screens[i].width, screens[i].height});
    if (screens) XFree(screens);
    XCloseDisplay(display);
    return heads;
}

}  // namespace

std::vector<Monitor> chooseMonitors(const std::vector<Monitor>& displays,
                                    const std::vector<MonitorRect>& heads) {
    // A tie keeps SDL's list, which knows the usable areas; so does an empty head list.
    if (heads.size() <= displays.size()) return displays;
    std::vector<Monitor> monitors;
    for (const MonitorRect& head : heads) {
        int display = 0;
        // One 2560 x 1024 display with two 1280-wide heads: centres 640 and 1920 both give display
        // 0.
        for (size_t i = 0; i < displays.size(); ++i)
            if (holds(displays[i].bounds, head.x + head.width / 2, head.y + head.height / 2)) {
                display = int(i);
                break;
            }
        monitors.push_back({head, head, display});
    }
    return monitors;
}

std::vector<Monitor> listMonitors() {
    std::vector<Monitor> displays;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds{0, 0, 1280, 1024};
        SDL_GetDisplayBounds(i, &bounds);
        // Stays the whole bounds if SDL cannot tell the usable area.
        SDL_Rect usable = bounds;
        SDL_GetDisplayUsableBounds(i, &usable);
        displays.push_back({fromSdl(bounds), fromSdl(usable), i});
    }
    std::vector<Monitor> monitors = chooseMonitors(displays, xineramaHeads());
    if (monitors.empty()) monitors.push_back({{0, 0, 1280, 1024}, {0, 0, 1280, 1024}, 0});
    return monitors;
}

}  // namespace hosts
