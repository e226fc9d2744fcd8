// The X server going away under the run (killed, or the session ending).
// Xlib's default answer ends the process with status 1 from inside whatever
// call noticed it, so that nothing is saved. Watched, the connection is only
// marked lost: every later call on it fails at once, and the run ends in
// order, as when its window goes away.
#pragma once

#include <SDL.h>

namespace hosts {

// Watches the X connection that window is drawn through; nothing when it is
// not on X11.
void watchXConnection(SDL_Window* window);

// Whether the X server went away.
bool xConnectionLost();

}  // namespace hosts
