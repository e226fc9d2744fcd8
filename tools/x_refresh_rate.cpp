// Gives an X server's first screen a mode of its present size refreshed HZ
// times a second, so that programs on it (SDL among them) read that rate: a
// bare Xvfb reports none. The server keeps a mode only while the client that
// made it stays: this one prints "ready" once the mode is in use, then holds
// it until it is ended or the server goes away.
//   x_refresh_rate DISPLAY HZ &
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int fail(const char* why) {
    std::fprintf(stderr, "x_refresh_rate: %s\n", why);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: x_refresh_rate DISPLAY HZ");
    const int hz = std::atoi(argv[2]);
    if (hz <= 0 || hz > 1000) return fail("HZ must be from 1 to 1000");
    Display* x = XOpenDisplay(argv[1]);
    if (!x) return fail("cannot open the display");
    const Window root = DefaultRootWindow(x);
    XRRScreenResources* resources = XRRGetScreenResources(x, root);
    if (!resources || resources->noutput < 1 || resources->ncrtc < 1)
        return fail("the screen has no output to set");
    const RROutput output = resources->outputs[0];
    const RRCrtc crtc = resources->crtcs[0];
    XRRCrtcInfo* current = XRRGetCrtcInfo(x, resources, crtc);
    if (!current) return fail("the screen's output shows nothing");
    // Blanking as a monitor's timings have it; the pixel clock gives the rate.
    const unsigned width = current->width, height = current->height;
    std::string name = std::to_string(width) + "x" + std::to_string(height) + "@" + argv[2];
    XRRModeInfo mode{};
    mode.width = width;
    mode.height = height;
    mode.hSyncStart = width + 48;
    mode.hSyncEnd = width + 160;
    mode.hTotal = width + 408;
    mode.vSyncStart = height + 1;
    mode.vSyncEnd = height + 4;
    mode.vTotal = height + 42;
    mode.dotClock = (unsigned long)mode.hTotal * mode.vTotal * unsigned(hz);
    mode.name = name.data();
    mode.nameLength = unsigned(name.size());
    mode.modeFlags = RR_HSyncPositive | RR_VSyncPositive;
    const RRMode id = XRRCreateMode(x, root, &mode);
    XRRAddOutputMode(x, output, id);
    RROutput outputs[] = {output};
    const Status set = XRRSetCrtcConfig(x, resources, crtc, CurrentTime, current->x, current->y, id,
                                        current->rotation, outputs, 1);
    XRRFreeCrtcInfo(current);
    XRRFreeScreenResources(resources);
    if (set != RRSetConfigSuccess) return fail("the server refused the mode");
    std::printf("ready\n");
    std::fflush(stdout);
    // Xlib ends the process when the server goes.
    for (;;) {
        XEvent event;
        XNextEvent(x, &event);
    }
}
