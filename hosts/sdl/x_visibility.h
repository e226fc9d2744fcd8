// Whether an X window of SDL's is wholly covered by others, as the X server
// reports it (VisibilityNotify), or unmapped (another program's window taken
// off the screen, as a screen saver takes its window away). Without a
// compositing manager a covered window shows nothing of what is sent to it,
// and the server asks for its picture again (an expose) when it comes out.
// Under a compositing manager a window is never reported covered.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

namespace hosts {

class XVisibility {
  public:
    // Asks the X server to report the window's visibility, besides whatever
    // SDL asked of it; nothing where the window is not on an X server.
    void watch(SDL_Window* window);
    // An event that SDL passes on from the window system.
    void handle(const SDL_SysWMmsg& message);
    bool covered() const { return covered_; }
    bool unmapped() const { return unmapped_; }

  private:
    unsigned long window_ = 0;
    bool covered_ = false;
    bool unmapped_ = false;
};

}  // namespace hosts
