// A window of another program that the picture is drawn into, as a
// screen-saver hack draws: the window XScreenSaver makes for it, the root
// window, or one named by its X window id. SDL wraps it; this watches it for
// size changes and for its end, which on the X server would otherwise come
// as an error that ends the process.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace hosts {

class ForeignWindow {
  public:
    // The window --root means: XSCREENSAVER_WINDOW when that is set, else the
    // root window of the display. 0 when there is neither.
    static uint32_t rootWindow();

    // SDL's window over the X window id; nullptr when there is no such
    // window or the video does not run on an X server.
    SDL_Window* adopt(uint32_t id);

    // An event that SDL passes on from the window system.
    void handle(const SDL_SysWMmsg& message);

    // The window went away (destroyed, or no longer usable).
    bool gone() const;
};

}  // namespace hosts
